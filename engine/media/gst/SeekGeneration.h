// Which seek of a pipeline is current, as one number. A seek is asked for
// on the GUI thread, goes out on the pipeline's worker, and its flush then
// reaches the picture sink on the seeking thread; the position, the frame
// mailbox and the end of the data each need to know how far the newest seek
// has come. Each once kept a count of its own (seeks posted and made, seeks
// awaited, starting and passed, the seek event's number and its mark); here
// one generation per seek carries all of it, each stage written by one
// thread.
#pragma once

#include <gst/gst.h>

#include <atomic>
#include <memory>

class SinkInputWatch;

class SeekGeneration {
public:
    // GUI thread: a new seek, whose event carries `seqnum`; its generation.
    guint64 ask(guint32 seqnum)
    {
        newestSeqnum_ = seqnum;
        markRead_ = false;
        return ++asked_;
    }
    // The newest generation asked for (0 before any).
    guint64 asked() const { return asked_; }

    // Worker: seek n goes out now; its flush may reach the sinks from here.
    void sending(guint64 n) { raise(sending_, n); }
    // Worker: seek n has been made. One that could not be made never
    // flushes: nothing waits for its flush any more.
    void made(guint64 n, bool failed)
    {
        if (failed)
            raise(flushed_, n);
        raise(made_, n);
    }
    // Streaming thread: a flush has reached the picture sink: the seek going
    // out now is through.
    void flushReached() { raise(flushed_, sending_); }

    // Whether the worker has made every seek asked for.
    bool allMade() const { return made_ >= asked_; }
    // Whether seek n's flush has reached the picture sink, or it could not
    // be made.
    bool flushedThrough(guint64 n) const { return flushed_ >= n; }

    // GUI thread, reading the bus: the mark the worker posts as seek n goes
    // out (PipelineBus.h). What the bus says after it belongs to seek n.
    void markRead(guint64 n)
    {
        if (n != 0 && n == asked_)
            markRead_ = true;
    }
    // Whether an end of the data, whose message carries `seqnum`, belongs
    // to the newest seek: it carries that seek's number, or came after its
    // mark. Before any seek, every end counts.
    bool endBelongsToNewest(guint32 seqnum) const { return asked_ == 0 || markRead_ || seqnum == newestSeqnum_; }

private:
    static void raise(std::atomic<guint64> &stage, guint64 n)
    {
        guint64 was = stage;
        while (was < n && !stage.compare_exchange_weak(was, n)) {
        }
    }

    // GUI thread.
    guint64 asked_ = 0;
    guint32 newestSeqnum_ = 0;
    bool markRead_ = false;
    // Worker.
    std::atomic<guint64> sending_{0};
    std::atomic<guint64> made_{0};
    // Streaming thread, or the worker for a seek that failed.
    std::atomic<guint64> flushed_{0};
};

// A rule of the picture sink's input watch: a flush reaching it ends the
// flushing stage of the seek going out.
void EndSeeksAtTheirFlush(SinkInputWatch &pictureInput, std::shared_ptr<SeekGeneration> seeks);
