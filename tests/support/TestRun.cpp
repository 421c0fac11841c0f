#include "tests/support/TestRun.h"

#include "engine/media/com/Com.h"
#include "engine/media/gst/MediaTeardown.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int RunQtTests(int argc, char **argv, const std::function<void()> &beforeTests)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Whatever the program remembers (window, table size, recent files)
    // goes to a folder of this run, never the user's, and no run sees what
    // another left: the programs the tests start inherit it too.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    CoInitialize(nullptr);
    if (beforeTests)
        beforeTests();
    const int result = RUN_ALL_TESTS();
    // Released graphs may still be stopping on the teardown thread.
    ShutdownMediaTeardown();
    CoUninitialize();
    return result;
}
