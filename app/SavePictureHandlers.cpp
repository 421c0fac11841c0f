// File → Save picture… (Ctrl+S): on the Table page a PNG of the table as it
// stands, every cell's picture found exactly at its current moment; on the
// Video page the single view's picture at the film's own size. The picture
// is made on a thread of its own (PictureSaver), so the table plays on.
#include "app/MessageBox.h"
#include "app/SaveDialog.h"
#include "app/TForm1.h"
#include "app/widgets/TPageControl.h"
#include "engine/PlayerState.h"
#include "engine/TimeText.h"
#include "engine/Truncate.h"
#include "table/ContactSheet.h"
#include "table/PictureSaver.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr int TablePage = 1;
constexpr int VideoPage = 2;
constexpr std::int64_t NsPerUnit = 100;

// Where a graph stands, in nanoseconds; `fallback` when it cannot say.
std::int64_t positionNs(IMediaSeeking *seek, double fallbackSec)
{
    LONGLONG units = 0;
    if (!seek || FAILED(seek->GetCurrentPosition(&units)) || units < 0)
        units = SecondsToUnits(fallbackSec);
    return units * NsPerUnit;
}

// "<film>-<moment>.png" in the folder of the last picture (else the user's
// pictures folder); the moment as H-MM-SS, which any file system takes.
QString suggestedPath(const QString &film, std::int64_t momentNs)
{
    QString folder = LastSaveFolder();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString moment = MomentLabel(momentNs).replace(QLatin1Char(':'), QLatin1Char('-'));
    return QDir(folder).filePath(QFileInfo(film).completeBaseName() + QLatin1Char('-') + moment +
                                 QStringLiteral(".png"));
}

} // namespace

void TForm1::ConnectSavePictureEvents()
{
    Savepicture1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    PictureSaver1 = new PictureSaver(this);
    connect(Savepicture1, &QAction::triggered, this, &TForm1::Savepicture1Click);
    connect(PictureSaver1, &PictureSaver::finished, this, [](bool saved, const QString &, const QString &message) {
        if (!saved)
            ShowMessage(message);
    });
}

void TForm1::Savepicture1Click()
{
    PlayerState &s = player;
    PictureJob job;
    job.film = s.PlayFile;
    const int page = PageControl1->activePageIndex();
    if (page == TablePage && s.OPENED) {
        job.grid = s.COLS;
        for (int i = 0; i < s.ITEMS; ++i)
            job.momentsNs.push_back(positionNs(s.g_pSeek[i], s.POSITION[i]));
        job.labels = Savelabels1->isChecked();
    } else if (page == VideoPage && s.OPENED1) {
        job.grid = 1;
        job.momentsNs.push_back(positionNs(s.g_pSeek1, 0.0));
    } else {
        return;
    }
    if (PictureSaver1->busy())
        return;
    const std::optional<QString> out = ChooseSavePath(this, suggestedPath(job.film, job.momentsNs.front()));
    if (!out || out->isEmpty())
        return;
    RememberSaveFolder(QFileInfo(*out).absolutePath());
    job.out = *out;
    PictureSaver1->start(std::move(job));
}
