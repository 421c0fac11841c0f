// The pictures of a table's cells beyond its decode budget (DecodeBudget.h).
// Those cells' pipelines decode no picture (PictureRoute.h); a few
// key-frame readers of the table, each a picture-only pipeline of the film
// (FramePipeline.h) on a worker thread of its own, serve them in turn: the
// cell whose picture is oldest next, a cell sought anew first. A reader
// reads where the cell's time line stands, decodes the key frame at or
// before it, scaled to the cell's size as every cell's picture is, and
// leaves it in the cell's mailbox, so the window draws it as any picture.
// A cell is not read for again before its time line has gone a key-frame
// distance past the picture it shows (the distance as the film showed it).
//
// A picture never comes from outside the cell's stretch: when the key frame
// before the moment lies before the stretch's start, the first one after
// the start is taken; when there is none in the stretch either, the picture
// at the start exactly. A picture read for a pipeline that has since gone
// on to the next cell's stretch goes to the cell that plays its stretch
// now; one read for a seek the cell has since left, elsewhere, is dropped. A pipeline sought anew, or handed on to the next cell at the
// loop, is read for first. A cell that stands (paused, or waiting for its table's start)
// and has its picture is not served again. A reader that fails is left
// out: its cells get fewer pictures, none goes black for it.
//
// Owned by the table's session (TableSession.h); GUI thread only.
// Tearing it down waits for nothing: the readers' own workers set their
// pipelines to NULL.
#pragma once

#include <gst/gst.h>

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PlaybinPipeline;
class QTimer;

class KeyFrameServer {
public:
    // Visits the pipelines the server serves now (the session's cells and
    // spare whose picture comes from key frames).
    using ServedPipelines = std::function<void(const std::function<void(PlaybinPipeline &)> &)>;

    KeyFrameServer(QString file, int readers, ServedPipelines served);
    ~KeyFrameServer();
    KeyFrameServer(const KeyFrameServer &) = delete;
    KeyFrameServer &operator=(const KeyFrameServer &) = delete;

    // Pictures served so far, in all tables. For measurements.
    static long long PicturesServed();

private:
    struct Reader;
    struct Request {
        PlaybinPipeline *pipeline = nullptr;
        guint64 seeks = 0;
        // In the film's time; the stretch on the streams' time too, to
        // judge the picture by.
        gint64 atNs = 0;
        gint64 startNs = 0;
        gint64 startStreamNs = 0;
        gint64 endStreamNs = 0;
        int width = 0;
        int height = 0;
        std::chrono::steady_clock::time_point sentAt{};
    };
    // What was served to one pipeline.
    struct Served {
        PlaybinPipeline *pipeline = nullptr;
        guint64 seeks = 0;
        gint64 stretchStartNs = 0;
        bool shown = false; // its picture since its last seek or hand-over came
        gint64 atNs = 0;    // the moment last asked for it
        gint64 shownNs = 0; // the film's moment of the picture it shows
        std::chrono::steady_clock::time_point askedAt{};
        bool asked = false; // a reader reads for it now
    };

    // The timer's turn and each picture's arrival: every idle reader gets
    // the pipeline that needs a picture most.
    void look();
    std::optional<Request> nextRequest(std::vector<Served> &now);
    void send(Reader &reader, const Request &request);
    void deliver(std::size_t reader, const Request &request, GstSample *picture);
    // The picture goes to the cell whose stretch it lies in: the one read
    // for, or, handed on at a loop meanwhile (a 4K 6 x 6 loops every 1.7 s,
    // a read takes 0.3-0.5 s), the one that plays that stretch now.
    void showWhereItBelongs(const Request &request, GstSample *picture);
    Served *whoseStretchHas(const Request &request, GstSample *picture);

    QString file_;
    ServedPipelines served_;
    std::vector<std::unique_ptr<Reader>> readers_;
    std::vector<Served> records_;
    // The shortest distance seen between two key frames shown one after the
    // other in a cell: before its time line has gone that far past its
    // picture, a cell would be read the same key frame again.
    gint64 keyFrameDistanceNs_ = 0;
    std::unique_ptr<QTimer> timer_;
    // Answers from the readers' threads reach the server only while it lives.
    std::shared_ptr<KeyFrameServer *> alive_;
};
