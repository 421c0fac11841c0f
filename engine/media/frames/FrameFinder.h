// Finds the pictures of a film at exact moments, off the GUI thread and
// beside the table: pipelines of its own (FramePipeline), one per processor
// asked for, each taking the next moment still to find, so the seeks and
// their decoding run on every core at once. Pictures come upright and in
// the film's display aspect, as the table's cells show them.
#pragma once

#include "engine/media/com/ComTypes.h"
#include "engine/media/frames/FramePipeline.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

struct FilmFacts {
    VideoFormat format;               // the picture as shown
    std::optional<gint64> durationNs; // empty when the film does not say
};

class FrameFinder {
public:
    // Opens the film with a first pipeline, which tells its facts. A failure
    // code as FramePipeline::open gives it.
    HRESULT open(const QString &path);
    const FilmFacts &facts() const { return facts_; }

    // One picture per moment (nanoseconds into the film), in their order, at
    // pictureSize (upright; empty: the size shown); a null picture where
    // the film's picture has ended before its moment. `pipelines` at most
    // (0: one per processor this process may run on). Blocks until every
    // picture is found, a pipeline fails (hr says how) or `cancel` is set.
    std::vector<QImage> find(const std::vector<gint64> &momentsNs, QSize pictureSize, int pipelines, HRESULT &hr,
                             const std::atomic<bool> *cancel = nullptr);

private:
    QString path_;
    std::unique_ptr<FramePipeline> first_;
    FilmFacts facts_;
};

// The processors this process may run on (its affinity), at least 1.
int UsableProcessors();
