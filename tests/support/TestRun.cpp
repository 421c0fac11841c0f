/*
 * Brackets the test run with the set-up and release of the application and the media framework.
 */
#include "tests/support/TestRun.h"

#include "engine/media/com/Com.h"
#include "engine/media/gst/MediaTeardown.h"

#include <QApplication>
#include <gtest/gtest.h>

int RunQtTests(int argc, char **argv, const std::function<void()> &beforeTests)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Gets the arguments that InitGoogleTest left after taking out its own flags.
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
