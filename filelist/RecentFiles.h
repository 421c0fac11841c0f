// The files opened last, newest first, kept in the user's settings beside
// the open dialog's folder.
#pragma once

#include <QString>
#include <QStringList>

constexpr int RecentFileLimit = 10;

// The remembered files, newest first, at most RecentFileLimit.
QStringList RecentFiles();

// Puts path first; an older entry of it goes, and the oldest beyond the
// limit too.
void AddRecentFile(const QString &path);

// The list with path put first, as AddRecentFile keeps it.
QStringList WithRecentFile(QStringList files, const QString &path, int limit = RecentFileLimit);
