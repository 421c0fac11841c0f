// A corpus of damaged films, made afresh from small clips by seeded bit
// flips and cuts, opened through the real graph as a table opens its cells:
// none may crash or hang the program, and every opening ends within the
// time a user waits. The files are opened by damaged_file_opener in
// processes of their own, a batch each, so a crash names its file instead of
// ending this test; a batch that dies is opened again one file at a time.
#include "tests/media/GraphTestKit.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The longest an opening may take, the graph's own preroll limit included.
constexpr long long OpeningLimitMs = 5000;
// An opener silent this long hangs. Its start (the media layer loading its
// plug-in registry) may take longer on a loaded machine.
constexpr auto SilenceLimit = std::chrono::seconds(30);
constexpr auto StartLimit = std::chrono::seconds(120);
// Files per opener process, and processes at once (one per core).
constexpr int FilesPerBatch = 21;
constexpr int OpenersAtOnce = 2;

// Small clips, one per container, each with sound, key frames every half
// second, of the kinds collections hold. The MPEG program stream is
// progressive.
std::vector<ClipRecipe> sourceRecipes()
{
    const auto clip = [](const char *name, const char *video, const char *audio, QStringList outputArgs = {}) {
        return ClipRecipe{.fileName = QString::fromLatin1(name), .videoCodec = QString::fromLatin1(video),
                          .audioCodec = QString::fromLatin1(audio), .width = 160, .height = 120, .fps = 25,
                          .seconds = 2.0, .keyframeInterval = 12, .outputArgs = outputArgs};
    };
    return {
        // The index at the front, as streamed files have it, and at the end,
        // where ffmpeg and cameras write it.
        clip("damage-source-index-first.mp4", "libx264", "aac", {QStringLiteral("-movflags"), QStringLiteral("+faststart")}),
        clip("damage-source-index-last.mp4", "libx264", "aac"),
        clip("damage-source.mkv", "libx264", "libvorbis"),
        clip("damage-source.avi", "mpeg4", "libmp3lame", {QStringLiteral("-vtag"), QStringLiteral("XVID")}),
        clip("damage-source.mpg", "mpeg2video", "mp2", {QStringLiteral("-f"), QStringLiteral("vob")}),
    };
}

// One way to damage a file.
struct Damage {
    QString name;
    double cutAt = 1.0;     // keep this fraction of the file
    qint64 keepBytes = -1;  // or this many bytes
    int flips = 0;          // bits flipped
    qint64 flipWithin = -1; // only in the first bytes; -1: anywhere
};

// Forty damages per source: cuts at fractions from inside the header to
// inside a trailing index, cuts a few bytes into the header, and bit flips
// in powers of two from 1 to 64, inside the first 8 KB (headers, index at
// the front) and anywhere.
std::vector<Damage> damages()
{
    std::vector<Damage> list;
    for (double fraction : {0.02, 0.05, 0.1, 0.25, 0.5, 0.75, 0.9, 0.98})
        list.push_back({.name = QStringLiteral("cut%1").arg(fraction), .cutAt = fraction});
    for (qint64 bytes : {64, 512, 2048})
        list.push_back({.name = QStringLiteral("head%1").arg(bytes), .keepBytes = bytes});
    for (int variant = 0; variant < 28; ++variant) {
        const bool inHeader = variant < 14;
        const int flips = 1 << (variant % 7);
        list.push_back({.name = QStringLiteral("flip%1-%2-%3").arg(QLatin1String(inHeader ? "head" : "any")).arg(flips).arg(variant),
                        .flips = flips,
                        .flipWithin = inHeader ? 8192 : -1});
    }
    list.push_back({.name = QStringLiteral("flip-and-cut"), .cutAt = 0.6, .flips = 16});
    return list;
}

QByteArray damaged(QByteArray bytes, const Damage &d, std::uint32_t seed)
{
    std::mt19937 generator(seed);
    const qint64 span = d.flipWithin > 0 ? std::min<qint64>(d.flipWithin, bytes.size()) : bytes.size();
    for (int i = 0; i < d.flips && span > 0; ++i) {
        const qint64 at = static_cast<qint64>(generator() % static_cast<std::uint32_t>(span));
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << (generator() % 8)));
    }
    if (d.keepBytes >= 0)
        bytes.truncate(d.keepBytes);
    else if (d.cutAt < 1.0)
        bytes.truncate(static_cast<qsizetype>(static_cast<double>(bytes.size()) * d.cutAt));
    return bytes;
}

struct CorpusFile {
    QString path;
    bool intact = false; // an undamaged source: it must render
};

// The sources and their damaged copies, the same bytes on every run.
std::vector<CorpusFile> makeCorpus()
{
    std::vector<CorpusFile> corpus;
    const QDir folder(Clips().folder());
    const std::vector<Damage> list = damages();
    std::uint32_t seed = 20260101u;
    for (const ClipRecipe &recipe : sourceRecipes()) {
        const QString source = ClipPath(recipe);
        if (source.isEmpty())
            return {};
        QFile file(source);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << source.toStdString();
        const QByteArray bytes = file.readAll();
        corpus.push_back({source, true});
        const QFileInfo info(source);
        for (const Damage &d : list) {
            const QString path = folder.filePath(info.completeBaseName() + QLatin1Char('-') + d.name +
                                                 QLatin1Char('.') + info.suffix());
            QFile out(path);
            const QByteArray content = damaged(bytes, d, seed++);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(content) == content.size()) << path.toStdString();
            corpus.push_back({path, false});
        }
    }
    return corpus;
}

struct Opening {
    unsigned hr = 0;
    long long ms = -1;
};

// One opener process and what it said so far.
class Opener {
public:
    Opener(std::vector<int> batch, bool alone) : batch_(std::move(batch)), alone_(alone) {}

    void start(const std::vector<CorpusFile> &corpus)
    {
        QStringList args;
        for (int index : batch_)
            args << corpus[static_cast<std::size_t>(index)].path;
        process_.setProgram(QStringLiteral(DAMAGED_FILE_OPENER));
        process_.setArguments(args);
        process_.start();
        lastSign_ = Clock::now();
    }

    // Reads what arrived; true once the process has ended or been stopped
    // as hung.
    bool poll(std::map<int, Opening> &openings)
    {
        process_.waitForReadyRead(20);
        readLines(openings);
        log_ += process_.readAllStandardError();
        if (process_.state() == QProcess::NotRunning) {
            readLines(openings);
            log_ += process_.readAllStandardError();
            return true;
        }
        const auto limit = ready_ ? SilenceLimit : StartLimit;
        if (Clock::now() - lastSign_ > limit) {
            hung_ = true;
            process_.kill();
            process_.waitForFinished();
            return true;
        }
        return false;
    }

    bool succeeded() const
    {
        return !hung_ && done_ && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

    // What went wrong, with the end of the opener's own report (a
    // sanitizer's stack, a GStreamer critical).
    std::string failure() const
    {
        std::string what;
        if (hung_)
            what = "hung: nothing for " + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(SilenceLimit).count()) +
                   " s after \"" + lastLine_.toStdString() + "\"";
        else if (process_.exitStatus() == QProcess::CrashExit)
            what = "crashed after \"" + lastLine_.toStdString() + "\"";
        else
            what = "ended with " + std::to_string(process_.exitCode()) + " after \"" + lastLine_.toStdString() + "\"";
        constexpr qsizetype Tail = 12000;
        const QByteArray tail = log_.size() > Tail ? log_.right(Tail) : log_;
        return what + "\n--- its error output (end) ---\n" + tail.toStdString();
    }

    // The files that were open when it failed; all it opened when it failed
    // after closing them (while tearing down or ending).
    std::vector<int> suspects() const
    {
        if (!open_.empty())
            return {open_.begin(), open_.end()};
        return {batch_.begin(), batch_.begin() + static_cast<std::ptrdiff_t>(opened_)};
    }

    std::vector<int> neverOpened() const
    {
        return {batch_.begin() + static_cast<std::ptrdiff_t>(opened_), batch_.end()};
    }

    bool alone() const { return alone_; }

private:
    void readLines(std::map<int, Opening> &openings)
    {
        pending_ += process_.readAllStandardOutput();
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
            const QByteArray line = pending_.left(end).trimmed();
            pending_.remove(0, end + 1);
            lastSign_ = Clock::now();
            lastLine_ = QString::fromUtf8(line);
            const QList<QByteArray> words = line.split(' ');
            const int index = words.size() > 1 ? words[1].toInt() : -1;
            const int file = index >= 0 && index < static_cast<int>(batch_.size()) ? batch_[static_cast<std::size_t>(index)] : -1;
            if (words[0] == "ready") {
                ready_ = true;
            } else if (words[0] == "done") {
                done_ = true;
            } else if (words[0] == "open" && file >= 0) {
                open_.insert(file);
                opened_ = std::max(opened_, static_cast<std::size_t>(index) + 1);
            } else if (words[0] == "closed" && file >= 0) {
                open_.erase(file);
            } else if (words[0] == "render" && file >= 0 && words.size() == 4) {
                openings[file] = {words[2].toUInt(nullptr, 16), words[3].toLongLong()};
            }
        }
    }

    std::vector<int> batch_;
    bool alone_ = false;
    QProcess process_;
    QByteArray pending_;
    QByteArray log_;
    QString lastLine_;
    Clock::time_point lastSign_{};
    std::set<int> open_;
    std::size_t opened_ = 0;
    bool ready_ = false;
    bool done_ = false;
    bool hung_ = false;
};

std::string nameOf(const std::vector<CorpusFile> &corpus, int index)
{
    return QFileInfo(corpus[static_cast<std::size_t>(index)].path).fileName().toStdString();
}

TEST(DamagedFileCorpus, EveryFileOpensWithoutCrashOrHangWithinFiveSeconds)
{
    const Clock::time_point start = Clock::now();
    const std::vector<CorpusFile> corpus = makeCorpus();
    ASSERT_FALSE(corpus.empty());
    ASSERT_FALSE(HasFailure());
    const double madeIn = std::chrono::duration<double>(Clock::now() - start).count();

    // Batches mix the containers, so each process meets several demuxers.
    std::vector<int> order(corpus.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::shuffle(order.begin(), order.end(), std::mt19937(7u));
    std::deque<std::pair<std::vector<int>, bool>> queue;
    for (std::size_t first = 0; first < order.size(); first += FilesPerBatch)
        queue.push_back({std::vector<int>(order.begin() + static_cast<std::ptrdiff_t>(first),
                                          order.begin() + static_cast<std::ptrdiff_t>(std::min(order.size(), first + FilesPerBatch))),
                         false});

    std::map<int, Opening> openings;
    std::vector<std::unique_ptr<Opener>> running;
    int failedOpeners = 0;
    while (!queue.empty() || !running.empty()) {
        while (static_cast<int>(running.size()) < OpenersAtOnce && !queue.empty()) {
            running.push_back(std::make_unique<Opener>(queue.front().first, queue.front().second));
            queue.pop_front();
            running.back()->start(corpus);
        }
        for (auto it = running.begin(); it != running.end();) {
            Opener &opener = **it;
            if (!opener.poll(openings)) {
                ++it;
                continue;
            }
            if (!opener.succeeded()) {
                ++failedOpeners;
                const std::vector<int> suspects = opener.suspects();
                std::string names;
                for (int index : suspects)
                    names += " " + nameOf(corpus, index);
                ADD_FAILURE() << (opener.alone() ? "File" : "Batch with") << names << ": " << opener.failure();
                // Each suspect alone, to name the file; the rest as before.
                if (!opener.alone() && suspects.size() > 1) {
                    for (int index : suspects)
                        queue.push_back({{index}, true});
                }
                if (!opener.neverOpened().empty())
                    queue.push_back({opener.neverOpened(), false});
            }
            it = running.erase(it);
        }
    }

    int rendered = 0;
    long long slowestMs = 0;
    std::string slowest;
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        const auto found = openings.find(static_cast<int>(i));
        if (found == openings.end()) {
            ADD_FAILURE() << nameOf(corpus, static_cast<int>(i)) << " was never opened";
            continue;
        }
        const Opening &o = found->second;
        const bool ok = static_cast<std::int32_t>(o.hr) >= 0;
        rendered += ok ? 1 : 0;
        if (corpus[i].intact) {
            EXPECT_TRUE(ok) << "undamaged " << nameOf(corpus, static_cast<int>(i)) << " did not render: 0x" << std::hex << o.hr;
        }
        EXPECT_LE(o.ms, OpeningLimitMs) << nameOf(corpus, static_cast<int>(i)) << ": RenderFile took " << o.ms
                                        << " ms, answered 0x" << std::hex << o.hr;
        if (o.ms > slowestMs) {
            slowestMs = o.ms;
            slowest = nameOf(corpus, static_cast<int>(i));
        }
    }
    std::printf("[ figures  ] damaged-file corpus: %zu files (made in %.1f s), %d rendered, %zu refused, %d openers "
                "failed; slowest opening %lld ms (%s); %.1f s in all\n",
                corpus.size(), madeIn, rendered, corpus.size() - static_cast<std::size_t>(rendered), failedOpeners,
                slowestMs, slowest.c_str(), std::chrono::duration<double>(Clock::now() - start).count());
}

} // namespace
