// Process start-up: application, look, main window, About dialog, message
// loop. Returns the process exit code, which is always 0.
#pragma once

int RunApplication(int argc, char **argv);
