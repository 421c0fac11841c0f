// Process start-up: application, look, main window, About dialog, message
// loop. Returns the process exit code: 0, or 1 for a wrong command-line option.
#pragma once

int RunApplication(int argc, char **argv);
