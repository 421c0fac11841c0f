// GoogleTest entry point for every test program: widget and media tests need
// a QApplication on the GUI thread, and the media framework initialised.
// No test touches the desktop's real volume unless it puts a volume in place
// itself: a slider test must not blast the speakers of a developer's desk.
#include "engine/media/com/Com.h"
#include "engine/media/gst/MediaTeardown.h"
#include "sound/SystemVolume.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    CoInitialize(nullptr);
    SetSystemVolume(std::make_unique<NoSystemVolume>());
    const int result = RUN_ALL_TESTS();
    // Released graphs may still be stopping on the teardown thread.
    ShutdownMediaTeardown();
    CoUninitialize();
    return result;
}
