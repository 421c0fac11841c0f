// The folder the open dialog starts in: where the user last chose files,
// kept in the user's settings under the freedesktop config folder
// ($XDG_CONFIG_HOME/tessaplay-devo/tessaplay-devo.conf).
#pragma once

#include <QString>

// The remembered folder, or empty when none is remembered or it is gone.
QString LastOpenFolder();

void RememberOpenFolder(const QString &folder);

// The same for any dialog, by its settings key ("OpenDialog/LastFolder").
QString RememberedFolder(const QString &key);
void RememberFolder(const QString &key, const QString &folder);

// The settings file, for the curious and for tests.
QString SettingsFilePath();
