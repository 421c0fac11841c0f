// Starts the real program on the X display, finds its main window by title
// and closes it like a user would: the process must end with exit code 0.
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

    ASSERT_TRUE(x11.requestClose(*window));
    ASSERT_TRUE(program.waitForFinished(30000)) << "program did not end after its window was closed";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
