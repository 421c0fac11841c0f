// Where a film's data is found damaged or cut, shared by the pictures of
// every graph of one file. Each cell finds the damage where its own data
// gives out, and a cell that seeks into the missing part finds no moment
// at all; the table says one moment in every black cell: the earliest any
// of them found.
#pragma once

#include <QString>

#include <gst/gst.h>

#include <memory>
#include <mutex>
#include <vector>

class FrameMailbox;

class FilmDamage {
public:
    // Any thread: damage found at this moment of the film (its own time);
    // GST_CLOCK_TIME_NONE when the moment is not known. The pictures
    // watching are told when the earliest moment moves.
    void found(GstClockTime at);
    // Any thread: the earliest moment found; GST_CLOCK_TIME_NONE when none
    // is known.
    GstClockTime earliest();
    // Any thread: a picture to tell, for as long as it lives.
    void watch(const std::shared_ptr<FrameMailbox> &mailbox);

private:
    std::mutex mutex_;
    GstClockTime earliest_ = GST_CLOCK_TIME_NONE;
    std::vector<std::weak_ptr<FrameMailbox>> watching_;
};

// GUI thread: the damage record of the file at `path`, shared while any
// graph of it holds it.
std::shared_ptr<FilmDamage> FilmDamageOf(const QString &path);
