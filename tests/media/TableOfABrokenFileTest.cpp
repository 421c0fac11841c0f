// A table opened on a file whose data ends early (index in front, the rest
// cut at 30 %): the opening succeeds, since the start of the film plays; the
// cells whose moments lie past the cut show black, and the table still loops
// on time although its last cell never gets any data. The monitor's loop
// reads only the last cell's position.
#include "app/TForm1.h"
#include "app/widgets/TProgressBar.h"
#include "engine/PlayerState.h"
#include "engine/Truncate.h"
#include "engine/media/video/VideoWindow.h"
#include "tests/media/GraphTestKit.h"
#include "tests/support/RealWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int ClipSeconds = 10;

QString cutFaststartClip()
{
    ClipRecipe r = H264AacMp4Recipe();
    r.fileName = QStringLiteral("index_in_front_for_table.mp4");
    r.outputArgs = {QStringLiteral("-movflags"), QStringLiteral("+faststart")};
    const QString whole = ClipPath(r);
    const QString cut = QDir(Clips().folder()).filePath(QStringLiteral("cut_at_30_percent.mp4"));
    QFile::remove(cut);
    if (whole.isEmpty() || !QFile::copy(whole, cut))
        return QString();
    const qint64 keep = TruncToInt64(static_cast<double>(QFile(cut).size()) * 0.3);
    return ::truncate(QFile::encodeName(cut).constData(), keep) == 0 ? cut : QString();
}

class TableOfABrokenFile : public RealWindowFixture {
protected:
    VideoWindow *cellWindow(int i) const
    {
        const QPoint middle = QRect(player._Left[i], player._Top[i], player._Width[i], player._Height[i]).center();
        for (VideoWindow *w : form->Panel1->findChildren<VideoWindow *>())
            if (w->isVisible() && w->geometry().contains(middle))
                return w;
        return nullptr;
    }

    bool showsPicture(int i) const
    {
        const VideoWindow *w = cellWindow(i);
        return w && !w->frame().isNull();
    }

    double lastCellElapsed() const
    {
        const int last = player.ITEMS - 1;
        LONGLONG p = 0;
        player.g_pSeek[last]->GetCurrentPosition(&p);
        return UnitsToSeconds(p) - player.POSITION[last];
    }
};

TEST_F(TableOfABrokenFile, LoopsOnTimeWhileItsLastCellHasNoData)
{
    const QString path = cutFaststartClip();
    ASSERT_FALSE(path.isEmpty());
    form->N2x21Click();
    OpenFromList(path);
    ASSERT_TRUE(player.OPENED) << FirstMessage();
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(4, player.ITEMS);
    ASSERT_EQ(ClipSeconds, player.DurationSec);
    const int last = player.ITEMS - 1; // starts at 7.5 s, well past the cut
    const double segment = player.DurationSec / player.ITEMS;

    form->Timer1->start();
    EXPECT_TRUE(PollUntil([&] { return showsPicture(0) && !showsPicture(last); }, 20s))
        << "first cell " << showsPicture(0) << ", last cell " << showsPicture(last);
    // The progress moves with the last cell's time line, and the table loops.
    EXPECT_TRUE(PollUntil([&] { return form->ProgressBar1->value() >= 500; }, 20s))
        << "progress stands at " << form->ProgressBar1->value();
    ASSERT_TRUE(PollUntil([&] { return lastCellElapsed() > 0.8 * segment; }, 20s))
        << "the last cell stands at " << lastCellElapsed() << " s into its segment";
    EXPECT_TRUE(PollUntil([&] { return lastCellElapsed() < 0.5 * segment; }, 10s)) << "the table did not loop";
    // After the loop the first cell plays its data again, and the last has none.
    EXPECT_TRUE(PollUntil([&] { return showsPicture(0) && !showsPicture(last); }, 20s));
}

} // namespace
