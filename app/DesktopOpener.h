// Hands a file or web address to the desktop's default application. No shell
// and no command line are involved. Tests replace the opener to record calls
// and to play a desktop that has, or lacks, an application for a file.
#pragma once

#include <QUrl>

#include <functional>

// True when an application took the address. A local file that is missing,
// or of a kind no installed application opens, is not taken.
bool OpenWithDesktop(const QUrl &url);

using DesktopOpener = std::function<bool(const QUrl &)>;

// An empty function restores the desktop's own opener. Returns the previous.
DesktopOpener SetDesktopOpener(DesktopOpener opener);
