// Runs a test program's tests the way every Qt test program here does: with
// a QApplication on the GUI thread and the media framework initialised, and
// released graphs stopped before the program returns.
#pragma once

#include <functional>

// beforeTests runs once the application exists, before the first test.
int RunQtTests(int argc, char **argv, const std::function<void()> &beforeTests = {});
