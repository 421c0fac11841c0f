// Hands a file or web address to the desktop's default application. No shell
// and no command line are involved. Tests replace the opener to record calls.
#pragma once

#include <QUrl>

#include <functional>

void OpenWithDesktop(const QUrl &url);

using DesktopOpener = std::function<void(const QUrl &)>;

// An empty function restores the desktop's own opener. Returns the previous.
DesktopOpener SetDesktopOpener(DesktopOpener opener);
