// TessaplayDevo --contact-sheet OUT.png [--grid N] [--width W] [--labels] FILE:
// writes a contact sheet of FILE without a window (no display needed).
#pragma once

class QCommandLineParser;

// Whether the command line asks for a contact sheet.
bool AsksForContactSheet(int argc, char **argv);

// Makes the sheet; messages go to standard error. 0 when written, 1 when
// the film or the output failed, 2 for a wrong command line.
int RunContactSheet(int argc, char **argv);

// Adds the sheet's options to the program's help.
void AddContactSheetOptions(QCommandLineParser &parser);
