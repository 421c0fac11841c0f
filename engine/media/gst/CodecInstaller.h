// The desktop's codec installer, as GStreamer reaches it (on Debian through
// PackageKit, package gstreamer1.0-packagekit).
#pragma once

#include <QStringList>

#include <functional>

// Whether the desktop has an installer GStreamer can start.
bool CodecInstallerAvailable();

// Starts the installer for the missing pieces (their installer details).
// `done` runs later on the GUI thread's main loop with whether everything
// was installed; the plugin registry is read again first, so a file opened
// afterwards finds the new codec. False when the installer did not start
// (then `done` never runs).
bool InstallCodecs(const QStringList &installerDetails, std::function<void(bool installed)> done);
