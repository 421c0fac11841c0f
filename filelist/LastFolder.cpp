/*
 * Keeps one folder path in an INI file; reader and writer each open their own QSettings on the
 * same path, so nothing is cached here between calls.
 */
#include "filelist/LastFolder.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString FolderKey = QStringLiteral("OpenDialog/LastFolder");

} // namespace

QString SettingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tessaplay-devo/tessaplay-devo.conf");
}

QString LastOpenFolder()
{
    const QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    const QString folder = settings.value(FolderKey).toString();
    // A folder that is gone reads as empty, but its key stays stored and counts again if the
    // folder returns.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void RememberOpenFolder(const QString &folder)
{
    QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    settings.setValue(FolderKey, folder);
}
