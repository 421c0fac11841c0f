// GoogleTest entry point for the tests of the window and everything under
// it: widget and media tests need a QApplication on the GUI thread, and the
// media framework initialised. No test touches the desktop's real volume
// unless it puts a volume in place itself: a slider test must not blast the
// speakers of a developer's desk.
#include "sound/SystemVolume.h"
#include "tests/support/TestRun.h"

int main(int argc, char **argv)
{
    return RunQtTests(argc, argv, [] { SetSystemVolume(std::make_unique<NoSystemVolume>()); });
}
