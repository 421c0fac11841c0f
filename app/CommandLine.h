// The program's command line: TessaplayDevo [--help] [--help-all] [--version] [FILE|URI]...
// (and the contact sheet's, ContactSheetCommand.h)
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The application's name, as the desktop and --version show it.
QString ProgramName();

struct CommandLine {
    // The arguments that name files, in their order.
    QStringList files;
    // Set when the command line has been answered (help, version, a wrong
    // option): the program ends with this code without opening a window.
    std::optional<int> exitCode;
};

// Answers --help, --help-all, --version and a wrong option before the
// window system is touched, so they work without a display too. Returns the
// exit code when it answered; nothing when the window is to open.
std::optional<int> AnswerWithoutWindow(int argc, char **argv);

// Reads the application's arguments (Qt's own options already removed).
// Writes help and version to standard output and errors to standard error.
CommandLine ReadCommandLine(const QStringList &arguments);
