/*
 * Runs one picture job at a time on a worker thread and reports the result on the thread that owns
 * the saver. start() moves the job into run(), which decodes the frames, composes and saves the
 * picture, and ends in finish(). The worker reads cancel_, which is atomic, but leaves the plain
 * busy_ alone, so start() and busy() belong on the owner's thread.
 */
#include "table/PictureSaver.h"

#include "engine/media/frames/FrameFinder.h"
#include "table/CellMoments.h"
#include "table/ContactSheet.h"

#include <QMetaObject>

#include <algorithm>

namespace {

// Beside a playing table, half the processors: the cells' own decoders
// keep the rest.
int pipelinesBesideTheTable()
{
    return std::max(1, UsableProcessors() / 2);
}

} // namespace

PictureSaver::PictureSaver(QObject *parent) : QObject(parent) {}

PictureSaver::~PictureSaver()
{
    // Set before the join, so that the wait ends at the next check of the flag and not after the
    // whole job.
    cancel_ = true;
    if (thread_.joinable())
        thread_.join();
}

QSize PictureSaver::PictureSizeFor(long filmWidth, long filmHeight, int grid)
{
    // An empty size stands for the film's own; run() then takes the first frame's size.
    if (grid <= 1)
        return {};
    return SheetPictureSize(filmWidth, filmHeight, grid, 0);
}

bool PictureSaver::start(PictureJob job)
{
    if (busy_ || job.momentsNs.empty() || job.grid < 1)
        return false;
    // The last job's thread has ended or is about to, but stays joinable, and assigning over a
    // joinable std::thread terminates the program.
    if (thread_.joinable())
        thread_.join();
    busy_ = true;
    cancel_ = false;
    thread_ = std::thread([this, job = std::move(job)]() mutable { run(std::move(job)); });
    return true;
}

void PictureSaver::run(PictureJob job)
{
    FrameFinder finder;
    if (FAILED(finder.open(job.film))) {
        finish(false, job.out, QStringLiteral("The film cannot be read: ") + job.film);
        return;
    }
    const FilmFacts &facts = finder.facts();
    const QSize size = PictureSizeFor(facts.format.width, facts.format.height, job.grid);
    HRESULT hr = S_OK;
    std::vector<QImage> pictures = finder.find(job.momentsNs, size, pipelinesBesideTheTable(), hr, &cancel_);
    // Only the destructor cancels, so no result is reported.
    if (cancel_)
        return;
    if (FAILED(hr) || pictures.empty()) {
        finish(false, job.out, QStringLiteral("A picture of the film could not be decoded."));
        return;
    }
    QImage picture;
    if (job.grid == 1 && !job.labels && !pictures.front().isNull()) {
        picture = pictures.front();
    } else {
        SheetContent content;
        content.grid = job.grid;
        // Read before the next line moves the pictures away.
        content.picture = size.isEmpty() ? pictures.front().size() : size;
        content.pictures = std::move(pictures);
        content.momentsNs = job.momentsNs;
        content.labels = job.labels;
        picture = DrawSheet(content);
    }
    QString error;
    const bool saved = !picture.isNull() && SavePicture(picture, job.out, error);
    finish(saved, job.out, saved ? QString() : QStringLiteral("The picture cannot be written to %1: %2").arg(job.out, error));
}

void PictureSaver::finish(bool saved, const QString &out, const QString &message)
{
    QMetaObject::invokeMethod(
        this,
        [this, saved, out, message] {
            // Cleared before the signal, so a slot may start the next job at once.
            busy_ = false;
            emit finished(saved, out, message);
        },
        Qt::QueuedConnection);
}
