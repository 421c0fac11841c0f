/*
 * Stores folders by key in one INI file, opened afresh by each call; the open dialog's two
 * functions pass their own key to the general pair.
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

QString RememberedFolder(const QString &key)
{
    const QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    const QString folder = settings.value(key).toString();
    // A folder that is gone reads as none, but its entry stays in the file and counts again once
    // the folder is back.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void RememberFolder(const QString &key, const QString &folder)
{
    QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    settings.setValue(key, folder);
}

QString LastOpenFolder()
{
    return RememberedFolder(FolderKey);
}

void RememberOpenFolder(const QString &folder)
{
    RememberFolder(FolderKey, folder);
}
