// A file the real graph cannot render says why: each kind of bad file made
// at test time, read back from the note the graph leaves next to its
// failure code, and for a codec nobody has installed the name GStreamer
// gives it and what its installer would need.
#include "engine/media/com/RenderFailure.h"
#include "tests/media/GraphTestKit.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <unistd.h>

namespace {

// A film nobody may read; empty when the test runs with the power to read
// it anyway (as root).
QString unreadableFilm()
{
    const QString copy = QDir(Clips().folder()).filePath(QStringLiteral("locked.mp4"));
    QFile::remove(copy);
    if (!QFile::copy(ClipPath(H264AacMp4Recipe()), copy) || !QFile::setPermissions(copy, QFileDevice::Permissions()))
        return {};
    return ::access(QFile::encodeName(copy).constData(), R_OK) == 0 ? QString() : copy;
}

struct Case {
    const char *name;
    std::function<QString()> file;
    RenderProblem problem;
};

class FailureReason : public ::testing::TestWithParam<Case> {};

TEST_P(FailureReason, IsNotedNextToTheFailure)
{
    const Case &c = GetParam();
    const QString path = c.file();
    if (path.isEmpty())
        GTEST_SKIP() << "this machine cannot make the file (" << c.name << ")";
    TestGraph g = CreateTestGraph();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ForgetRenderFailure();
    EXPECT_LT(RenderPath(g.graph.get(), path), 0);
    const RenderFailure &why = LastRenderFailure();
    EXPECT_EQ(why.problem, c.problem) << c.name;
    // Only a missing codec names pieces to install.
    EXPECT_EQ(why.missing.isEmpty(), c.problem != RenderProblem::MissingCodec) << why.missing.join(u',').toStdString();
    EXPECT_EQ(why.installerDetails.isEmpty(), c.problem != RenderProblem::MissingCodec);
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, FailureReason,
    ::testing::Values(Case{"missing", [] { return Clips().missingFile(); }, RenderProblem::Missing},
                      Case{"folder", [] { return Clips().directory(); }, RenderProblem::NotAFile},
                      Case{"empty", [] { return Clips().emptyFile(); }, RenderProblem::Empty},
                      Case{"unreadable", unreadableFilm, RenderProblem::NoPermission},
                      Case{"text", [] { return Clips().textFile(); }, RenderProblem::NotAMediaFile},
                      Case{"cut", [] { return Clips().truncatedMp4(); }, RenderProblem::Damaged},
                      Case{"sound_only", [] { return ClipPath(AacOnlyM4aRecipe()); }, RenderProblem::NoVideoStream},
                      Case{"still_picture", [] { return Clips().stillPicture(); }, RenderProblem::NoVideoStream},
                      Case{"unknown_codec", [] { return Clips().unknownCodecFilm(); }, RenderProblem::MissingCodec}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
