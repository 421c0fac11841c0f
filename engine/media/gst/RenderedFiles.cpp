/*
 * Keeps a short in-memory list of render results, each tied to the state its file had on disk when
 * it was recorded. Both the lookup and the recording take a fresh identity of the path first, and
 * a lookup succeeds only if that equals a stored one. The list is shared by all callers under one
 * mutex, which is taken after the file system has answered, so a slow disk holds up no other
 * caller.
 */
#include "engine/media/gst/RenderedFiles.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <mutex>

namespace {

struct FileIdentity {
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    time_t modifiedSec = 0;
    long modifiedNsec = 0;

    bool operator==(const FileIdentity &) const = default;
};

struct Entry {
    FileIdentity identity;
    RenderedFacts facts;
};

// A few files are enough: a table renders one file at a time.
constexpr std::size_t Remembered = 8;

std::mutex mutex;
std::deque<Entry> entries;

std::optional<FileIdentity> identityOf(const QString &path)
{
    struct stat st {};
    // Directories, pipes and devices have no identity here, so they are neither remembered nor
    // found.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileIdentity{path, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

} // namespace

std::optional<RenderedFacts> KnownRenderedFile(const QString &path)
{
    const std::optional<FileIdentity> identity = identityOf(path);
    if (!identity)
        return std::nullopt;
    std::lock_guard lock(mutex);
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const Entry &e) { return e.identity == *identity; });
    if (found == entries.end())
        return std::nullopt;
    return found->facts;
}

void RememberRenderedFile(const QString &path, const RenderedFacts &facts)
{
    const std::optional<FileIdentity> identity = identityOf(path);
    if (!identity)
        return;
    std::lock_guard lock(mutex);
    // An older state of the same path goes first, so a path has one entry at most. Lookups don't
    // reorder the list: the entry recorded longest ago is the one dropped.
    std::erase_if(entries, [&](const Entry &e) { return e.identity.path == path; });
    entries.push_front(Entry{*identity, facts});
    if (entries.size() > Remembered)
        entries.pop_back();
}
