// A table that cannot open says which file and why, under the first line
// it always had; a codec nobody installed is named, and the desktop's codec
// installer is offered where there is one (here a stand-in helper program
// that GStreamer starts as it would the real one) or the packages to look
// in are named where there is none.
#include "app/MessageBox.h"
#include "engine/PlayerState.h"
#include "tests/support/FormFixture.h"
#include "tests/support/PollUntil.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

using Strings = std::vector<std::string>;
using fake::FailStep;

const QString Film = QStringLiteral("/films/clip.mp4");
const QString Codec = QStringLiteral("ZQZQ video decoder");
const QString Detail = QStringLiteral("gstreamer|1.0|TessaplayDevo|ZQZQ video decoder|decoder-video/x-gst-fourcc-zqzq");

struct Offer {
    std::string text;
    std::string action;
};

class RenderFailureMessage : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        savedActions_ = SetActionSink([this](const QString &text, const QString &action) {
            offers.push_back({text.toStdString(), action.toStdString()});
            return acceptOffer;
        });
        graphs.failAt(FailStep::Render, 0);
        savedHelper_ = qgetenv("GST_INSTALL_PLUGINS_HELPER");
        // No installer unless a test puts one in place.
        qputenv("GST_INSTALL_PLUGINS_HELPER", QByteArrayLiteral("/nonexistent/installer"));
    }
    void TearDown() override
    {
        qputenv("GST_INSTALL_PLUGINS_HELPER", savedHelper_);
        SetActionSink(std::move(savedActions_));
        FormFixture::TearDown();
    }

    // A helper program in the installer's place: it writes down what it
    // was asked for and ends with code.
    void InstallerEndingWith(int code)
    {
        ASSERT_TRUE(helperDir.isValid());
        asked = helperDir.filePath(QStringLiteral("asked"));
        QFile helper(helperDir.filePath(QStringLiteral("installer")));
        ASSERT_TRUE(helper.open(QIODevice::WriteOnly));
        helper.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\nexit %2\n").arg(asked).arg(code).toUtf8());
        helper.close();
        helper.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("GST_INSTALL_PLUGINS_HELPER", QFile::encodeName(helper.fileName()));
    }

    // Opens a film that lacks a codec, with an installer that ends with
    // code and a user who answers the offer with accept.
    void OpenLackingACodec(int code, bool accept)
    {
        InstallerEndingWith(code);
        acceptOffer = accept;
        graphs.renderFailure = {RenderProblem::MissingCodec, {Codec}, {Detail}};
        OpenTable(Film);
    }

    std::string Asked() const
    {
        QFile file(asked);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    std::vector<Offer> offers;
    bool acceptOffer = false;
    QTemporaryDir helperDir;
    QString asked;

private:
    ActionSink savedActions_;
    QByteArray savedHelper_;
};

struct ReasonCase {
    const char *name;
    RenderFailure why;
    const char *reason; // the message's last line(s); empty: none
};

class RenderFailureReason : public RenderFailureMessage, public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(RenderFailureReason, NamesTheFileAndWhy)
{
    const ReasonCase &c = GetParam();
    graphs.renderFailure = c.why;
    OpenTable(Film);
    EXPECT_FALSE(player.OPENED);
    const std::string expected = "zideza: unable to render\n/films/clip.mp4" + std::string(*c.reason ? "\n" : "") + c.reason;
    EXPECT_EQ(messages, Strings{expected});
    EXPECT_TRUE(offers.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, RenderFailureReason,
    ::testing::Values(
        ReasonCase{"unknown", {}, ""},
        ReasonCase{"missing", {RenderProblem::Missing, {}, {}}, "There is no such file."},
        ReasonCase{"no_permission", {RenderProblem::NoPermission, {}, {}}, "You have no permission to read it."},
        ReasonCase{"not_a_media_file", {RenderProblem::NotAMediaFile, {}, {}}, "It is not a video file."},
        ReasonCase{"no_video", {RenderProblem::NoVideoStream, {}, {}},
                   "It has no video stream: sound only, or a still picture."},
        ReasonCase{"damaged", {RenderProblem::Damaged, {}, {}}, "The file is damaged or cut short."},
        // Without an installer the message says what to install.
        ReasonCase{"missing_codec", {RenderProblem::MissingCodec, {Codec}, {Detail}},
                   "A codec it needs is not installed: ZQZQ video decoder.\nInstall the GStreamer plugin that "
                   "provides it (on Debian it is in gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, "
                   "gstreamer1.0-plugins-ugly or gstreamer1.0-libav), or install gstreamer1.0-packagekit so "
                   "that the right package is offered."}),
    [](const ::testing::TestParamInfo<ReasonCase> &info) { return std::string(info.param.name); });

TEST_F(RenderFailureMessage, AnEmptyFileNameKeepsTheFirstLineAlone)
{
    graphs.renderFailure = {RenderProblem::Missing, {}, {}};
    player.PlayFile.clear();
    form->Open2Click();
    EXPECT_EQ(messages, Strings{"zideza: unable to render"});
}

TEST_F(RenderFailureMessage, AMissingCodecIsOfferedToTheInstallerWhichIsAskedForItAndSaysItIsDone)
{
    OpenLackingACodec(0, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].text, "zideza: unable to render\n/films/clip.mp4\nA codec it needs is not installed: ZQZQ "
                              "video decoder.\nThe desktop's codec installer can install it now.");
    EXPECT_EQ(offers[0].action, "Install…");
    ASSERT_TRUE(PollUntil([&] { return !messages.empty(); })) << "the installer's end was never told";
    EXPECT_EQ(messages, Strings{"The codec is installed. Open the file again to play it."});
    EXPECT_NE(Asked().find(Detail.toStdString()), std::string::npos) << Asked();
}

TEST_F(RenderFailureMessage, AnInstallerThatFailsSaysSo)
{
    OpenLackingACodec(1, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(offers.size(), 1u);
    ASSERT_TRUE(PollUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(messages, Strings{"The codec was not installed."});
}

TEST_F(RenderFailureMessage, ADeclinedOfferStartsNoInstaller)
{
    OpenLackingACodec(0, false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Asked(), "");
}

} // namespace
