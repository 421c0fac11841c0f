// A table opened on a file whose data ends early (index in front, the rest
// cut at 30 %): the opening succeeds, since the start of the film plays; the
// cells whose moments lie past the cut show black, and the table still loops
// on time although its last cell never gets any data. The monitor's loop
// reads only the last cell's position.
#include "app/TForm1.h"
#include "app/widgets/TProgressBar.h"
#include "engine/PlayerState.h"
#include "engine/Truncate.h"
#include "engine/media/gst/ThreadHeaps.h"
#include "engine/media/video/VideoWindow.h"
#include "tests/media/GraphTestKit.h"
#include "tests/support/RealWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int ClipSeconds = 10;

// The clip with its index in front, copied to a file of the test's own
// that it may damage.
QString copyOfFaststartClip(const QString &name)
{
    ClipRecipe r = H264AacMp4Recipe();
    r.fileName = QStringLiteral("index_in_front_for_table.mp4");
    r.outputArgs = {QStringLiteral("-movflags"), QStringLiteral("+faststart")};
    const QString whole = ClipPath(r);
    const QString copy = QDir(Clips().folder()).filePath(name);
    QFile::remove(copy);
    return !whole.isEmpty() && QFile::copy(whole, copy) ? copy : QString();
}

// Where a film's data ends when its file is cut at 30 %.
qint64 thirtyPercentOf(const QString &path)
{
    return TruncToInt64(static_cast<double>(QFile(path).size()) * 0.3);
}

// Writes noise over the file from byte `from` to its end.
bool writeNoise(const QString &path, qint64 from)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(from))
        return false;
    std::mt19937 noise(7);
    QByteArray bytes(static_cast<int>(file.size() - from), Qt::Uninitialized);
    for (char &b : bytes)
        b = static_cast<char>(noise());
    return file.write(bytes) == bytes.size();
}

QString cutFaststartClip()
{
    const QString cut = copyOfFaststartClip(QStringLiteral("cut_at_30_percent.mp4"));
    return !cut.isEmpty() && ::truncate(QFile::encodeName(cut).constData(), thirtyPercentOf(cut)) == 0 ? cut : QString();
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

// A film that turns out to be damaged or cut while the table plays, or was
// cut before it opened: each cell left black for want of data says so on
// its picture and in its accessible description, with the moment from which
// the damage stands ("Damaged after 0:00:03"), and no box asks for a click.
enum class Damage { CutBeforeOpening, CutWhilePlaying, OverwrittenWhilePlaying };

struct DamageCase {
    const char *name;
    Damage damage;
};

void PrintTo(const DamageCase &c, std::ostream *os)
{
    *os << c.name;
}

class DamagedWhileShown : public TableOfABrokenFile, public ::testing::WithParamInterface<DamageCase> {
protected:
    // Cuts the file at 30 %, or writes noise over everything past it.
    static bool damage(const QString &path, Damage how)
    {
        const qint64 from = thirtyPercentOf(path);
        if (how == Damage::CutWhilePlaying)
            return ::truncate(QFile::encodeName(path).constData(), from) == 0;
        return writeNoise(path, from);
    }

    // The notice of cell i, empty when it says nothing.
    QString notice(int i) const
    {
        const VideoWindow *w = cellWindow(i);
        return w ? w->accessibleDescription() : QString();
    }
};

TEST_P(DamagedWhileShown, ItsBlackCellsSayFromWhen)
{
    const bool cutFirst = GetParam().damage == Damage::CutBeforeOpening;
    const QString path = cutFirst ? cutFaststartClip() : copyOfFaststartClip(QStringLiteral("damaged_while_shown.mp4"));
    ASSERT_FALSE(path.isEmpty());
    form->N2x21Click();
    OpenFromList(path);
    ASSERT_TRUE(player.OPENED) << FirstMessage();
    form->Timer1->start();
    const int last = player.ITEMS - 1; // starts at 7.5 s, well past the damage
    if (!cutFirst) {
        ASSERT_TRUE(PollUntil([&] { return showsPicture(last); }, 20s)) << "the last cell showed nothing";
        ASSERT_TRUE(damage(path, GetParam().damage));
    }

    // Past the damage, the cells go black and say so, at the latest when
    // the loop seeks them again. The moment said is the earliest that any
    // cell found where its data gave out, and comes down to where the
    // film's data ends, at 30 %, near 3 s; every black cell says the same.
    const QRegularExpression damagedAfter(QStringLiteral("^Damaged after 0:00:(\\d\\d)$"));
    const auto noticeOf = [&](int i) { return showsPicture(i) ? QString() : notice(i); };
    const auto secondsSaid = [&](int i) {
        const QRegularExpressionMatch m = damagedAfter.match(noticeOf(i));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    EXPECT_TRUE(PollUntil([&] {
        const int said = secondsSaid(last);
        return said >= 2 && said <= 4 && noticeOf(last - 1) == noticeOf(last);
    }, 30s)) << "cell " << last - 1 << " says \"" << noticeOf(last - 1).toStdString() << "\", cell " << last
             << " \"" << noticeOf(last).toStdString() << "\"";
    EXPECT_TRUE(messages.empty()) << FirstMessage();
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedWhileShown,
                         ::testing::Values(DamageCase{"CutBeforeOpening", Damage::CutBeforeOpening},
                                           DamageCase{"CutWhilePlaying", Damage::CutWhilePlaying},
                                           DamageCase{"OverwrittenWhilePlaying", Damage::OverwrittenWhilePlaying}),
                         [](const auto &info) { return std::string(info.param.name); });

// The memory a table of a damaged film took while its graphs failed is
// given back once they are parked: a 3 x 3 table of a 60 s 720p film,
// overwritten with noise or cut to 30 % while it plays. Its resident memory
// 10 s after the last failed cell went black is compared with what it was
// before the damage, with a generous margin (the heaps keep some).
enum class Ruin { Noise, CutTo30Percent };

struct RuinCase {
    const char *name;
    Ruin ruin;
};

void PrintTo(const RuinCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each thread its heap, as the program starts (before any thread): the heaps
// decide what memory comes back.
[[maybe_unused]] const bool eachThreadItsHeap = (GiveEachThreadItsOwnHeap(), true);

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class MemoryAfterParking : public TableOfABrokenFile, public ::testing::WithParamInterface<RuinCase> {
protected:
    // Processes events for `span`, keeping the highest resident memory.
    void watchFor(std::chrono::milliseconds span)
    {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            ProcessEventsFor(200ms);
            peak = std::max(peak, residentMegabytes());
        }
    }

    double peak = 0.0;
};

TEST_P(MemoryAfterParking, ComesBackToWhereItWas)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer holds freed memory back on purpose, and decodes 720p too slowly";
#endif
    ClipRecipe r = H264AacMp4Recipe();
    r.fileName = QStringLiteral("memory_720p_60s.mp4");
    r.width = 1280;
    r.height = 720;
    r.seconds = 60.0;
    r.outputArgs = {QStringLiteral("-movflags"), QStringLiteral("+faststart")};
    const QString whole = ClipPath(r);
    ASSERT_FALSE(whole.isEmpty());
    const QString path = QDir(Clips().folder()).filePath(QStringLiteral("ruined_") + QFileInfo(whole).fileName());
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(whole, path));

    OpenFromList(path);
    ASSERT_TRUE(player.OPENED) << FirstMessage();
    ASSERT_EQ(9, player.ITEMS);
    form->Timer1->start();
    ASSERT_TRUE(PollUntil([&] {
        for (int i = 0; i < player.ITEMS; ++i)
            if (!showsPicture(i))
                return false;
        return true;
    }, 30s));
    watchFor(5s);
    const double before = residentMegabytes();

    const bool noise = GetParam().ruin == Ruin::Noise;
    ASSERT_TRUE(noise ? writeNoise(path, 0)
                      : ::truncate(QFile::encodeName(path).constData(), thirtyPercentOf(path)) == 0);
    // Every cell whose moment lies past the damage goes black (noise: all).
    const int firstRuined = noise ? 0 : 3;
    const auto allParked = [&] {
        for (int i = firstRuined; i < player.ITEMS; ++i)
            if (showsPicture(i))
                return false;
        return true;
    };
    const auto parkedBy = std::chrono::steady_clock::now() + 60s;
    while (!allParked() && std::chrono::steady_clock::now() < parkedBy)
        watchFor(200ms);
    ASSERT_TRUE(allParked());
    watchFor(10s);
    const double after = residentMegabytes();
    RecordProperty("resident_before_mb", TruncToInt(before));
    RecordProperty("resident_peak_mb", TruncToInt(peak));
    RecordProperty("resident_after_mb", TruncToInt(after));
    std::printf("%s: resident %.0f MB before, %.0f MB at the peak, %.0f MB 10 s after parking\n", GetParam().name,
                before, peak, after);
    EXPECT_LT(after, before * 1.25 + 40.0) << "before " << before << " MB, peak " << peak << " MB";
}

INSTANTIATE_TEST_SUITE_P(Damages, MemoryAfterParking,
                         ::testing::Values(RuinCase{"Noise", Ruin::Noise},
                                           RuinCase{"CutTo30Percent", Ruin::CutTo30Percent}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
