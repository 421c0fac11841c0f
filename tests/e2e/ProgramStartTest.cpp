// Starts the real program on the X display, finds its main window by title,
// looks at its icon and closes it like a user would: the process must end
// with exit code 0.
#include "tests/support/X11Windows.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

TEST(ProgramStart, ShowsMainWindowAndExitsWithZeroWhenClosed)
{
    X11Windows x11;
    if (!x11.connected())
        GTEST_SKIP() << "no X display; run through scripts/test.sh";

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TESSAPLAY_EXE), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    const auto window = x11.waitForWindow("Tessaplay (lite version)", 30s);
    ASSERT_TRUE(window.has_value()) << "main window did not appear";

    // The task switcher and the title bar show the program's own icon, at a
    // small and a large size, not a blank one.
    const auto pictures = x11.iconPictures(*window);
    ASSERT_FALSE(pictures.empty()) << "the window has no icon";
    bool small = false, large = false;
    for (const auto &picture : pictures) {
        EXPECT_GT(picture.opaquePixels, picture.width * picture.height / 2) << picture.width << " px";
        small |= picture.width <= 32;
        large |= picture.width >= 64;
    }
    EXPECT_TRUE(small && large) << pictures.size() << " pictures";

    ASSERT_TRUE(x11.requestClose(*window));
    ASSERT_TRUE(program.waitForFinished(30000)) << "program did not end after its window was closed";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
