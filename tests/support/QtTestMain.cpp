// GoogleTest entry point for every test program: widget and media tests need
// a QApplication on the GUI thread, and the media framework initialised.
#include "engine/media/Com.h"
#include "engine/media/MediaTeardown.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    CoInitialize(nullptr);
    const int result = RUN_ALL_TESTS();
    // Released graphs may still be stopping on the teardown thread.
    ShutdownMediaTeardown();
    CoUninitialize();
    return result;
}
