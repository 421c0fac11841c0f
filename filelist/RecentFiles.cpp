/*
 * Keeps the recent files as one settings value, which each addition reads, reorders in memory and
 * writes back whole.
 */
#include "filelist/RecentFiles.h"

#include "filelist/LastFolder.h"

#include <QSettings>

#include <algorithm>

namespace {

const QString RecentKey = QStringLiteral("Files/Recent");

} // namespace

QStringList WithRecentFile(QStringList files, const QString &path, int limit)
{
    if (path.isEmpty())
        return files;
    // Removing before prepending keeps a path single: adding b to a, b, c gives b, a, c.
    files.removeAll(path);
    files.prepend(path);
    // A negative limit counts as zero and empties the list.
    while (files.size() > std::max(0, limit))
        files.removeLast();
    return files;
}

QStringList RecentFiles()
{
    const QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    QStringList files = settings.value(RecentKey).toStringList();
    files.removeAll(QString());
    return files.mid(0, RecentFileLimit);
}

void AddRecentFile(const QString &path)
{
    QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    settings.setValue(RecentKey, WithRecentFile(RecentFiles(), path));
}
