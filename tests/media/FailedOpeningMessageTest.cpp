// The whole way from a bad file to what the user reads, with the real
// graph: a table that cannot open names its file and the reason, and a film
// whose codec is not installed names the codec GStreamer gives it and, with
// no installer on the desktop, what to install.
#include "engine/PlayerState.h"
#include "tests/media/GraphTestKit.h"
#include "tests/support/RealWindowFixture.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct Case {
    const char *name;
    std::function<QString()> file;
    const char *reason; // the start of the line after the file's name
};

class FailedOpening : public RealWindowFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        RealWindowFixture::SetUp();
        savedHelper_ = qgetenv("GST_INSTALL_PLUGINS_HELPER");
        qputenv("GST_INSTALL_PLUGINS_HELPER", QByteArrayLiteral("/nonexistent/installer"));
    }
    void TearDown() override
    {
        qputenv("GST_INSTALL_PLUGINS_HELPER", savedHelper_);
        RealWindowFixture::TearDown();
    }

private:
    QByteArray savedHelper_;
};

TEST_P(FailedOpening, SaysWhichFileAndWhy)
{
    const Case &c = GetParam();
    const QString film = c.file();
    ASSERT_FALSE(film.isEmpty()) << Clips().lastError().toStdString();
    OpenFromList(film);
    EXPECT_FALSE(player.OPENED);
    ASSERT_EQ(messages.size(), 1u);
    const std::string expectedStart = "zideza: unable to render\n" + film.toStdString() + "\n" + c.reason;
    EXPECT_EQ(messages[0].substr(0, expectedStart.size()), expectedStart) << messages[0];
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, FailedOpening,
    ::testing::Values(Case{"sound_only", [] { return ClipPath(AacOnlyM4aRecipe()); }, "It has no video stream"},
                      Case{"cut", [] { return Clips().truncatedMp4(); }, "The file is damaged or cut short."},
                      Case{"not_a_film", [] { return Clips().textFile(); }, "It is not a video file."},
                      Case{"unknown_codec", [] { return Clips().unknownCodecFilm(); },
                           "A codec it needs is not installed: "}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST_F(FailedOpening, AMissingCodecIsNamedWithWhatToInstall)
{
    const QString film = Clips().unknownCodecFilm();
    ASSERT_FALSE(film.isEmpty()) << Clips().lastError().toStdString();
    OpenFromList(film);
    ASSERT_EQ(messages.size(), 1u);
    const std::string &text = messages[0];
    // A stream its container could not name is called by its code.
    EXPECT_NE(text.find("A codec it needs is not installed: the video codec \u201CZQZQ\u201D."), std::string::npos)
        << text;
    EXPECT_NE(text.find("gstreamer1.0-packagekit"), std::string::npos) << text;
}

} // namespace
