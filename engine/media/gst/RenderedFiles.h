// Files this process has already rendered, with what their preroll found.
// A table renders the same file up to 36 times in a row: once one graph has
// prerolled it, the others need not wait for a preroll of their own to know
// that the file plays and what it holds, as long as it is still the same
// file (same device, inode, size and modification time).
#pragma once

#include "engine/media/gst/FirstPicture.h"
#include "engine/media/video/VideoFormat.h"

#include <QString>

#include <memory>
#include <optional>

struct RenderedFacts {
    VideoFormat format;
    gint64 durationNs = -1; // -1: not known
    std::shared_ptr<const FilmOrigin> origin; // where the film's time starts
    bool seeksLandLate = false; // SeekFromBefore.h
};

// What an earlier render of this very file found; nothing when the file was
// not rendered yet or has changed since.
std::optional<RenderedFacts> KnownRenderedFile(const QString &path);

void RememberRenderedFile(const QString &path, const RenderedFacts &facts);
