// GoogleTest entry point for the tests of the media layer and the engine:
// graphs need a QApplication on the GUI thread and the media framework
// initialised. Nothing here can touch the system volume.
#include "tests/support/TestRun.h"

int main(int argc, char **argv)
{
    return RunQtTests(argc, argv);
}
