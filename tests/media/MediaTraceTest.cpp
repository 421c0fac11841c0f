// What the media layer lets one see at run time: with its logging category
// switched on, each change of a pipeline's phase and time line is logged,
// from and to, in the order it happens; switched off (the default), nothing
// is.
#include "engine/media/gst/MediaLog.h"
#include "tests/media/GraphTestKit.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The media layer's messages, collected from any thread.
class MediaMessages {
public:
    MediaMessages() : previous_(qInstallMessageHandler(&MediaMessages::collect)) { current() = this; }
    ~MediaMessages()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    MediaMessages(const MediaMessages &) = delete;
    MediaMessages &operator=(const MediaMessages &) = delete;

    QStringList lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

    // Whether each of `wanted` is in some message, in this order.
    bool inOrder(const QStringList &wanted, QString &missing) const
    {
        const QStringList all = lines();
        qsizetype from = 0;
        for (const QString &w : wanted) {
            qsizetype at = from;
            while (at < all.size() && !all[at].contains(w))
                ++at;
            if (at == all.size()) {
                missing = w;
                return false;
            }
            from = at + 1;
        }
        return true;
    }

private:
    static MediaMessages *&current()
    {
        static MediaMessages *messages = nullptr;
        return messages;
    }

    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        MediaMessages *messages = current();
        if (!messages || !context.category || std::string(context.category) != lcMedia().categoryName()) {
            if (messages && messages->previous_)
                messages->previous_(type, context, text);
            return;
        }
        std::lock_guard lock(messages->mutex_);
        messages->lines_.append(text);
    }

    QtMessageHandler previous_;
    mutable std::mutex mutex_;
    QStringList lines_;
};

void setMediaDebug(bool on)
{
    QLoggingCategory::setFilterRules(on ? QStringLiteral("tessaplay.media.debug=true")
                                        : QStringLiteral("tessaplay.media.debug=false"));
}

// Public: the scenes below drive it.
class MediaTrace : public ::testing::Test {
public:
    void TearDown() override
    {
        g.release();
        h.release();
        setMediaDebug(false);
    }

    void open(TestGraph &graph, int x = 0)
    {
        panel.resize(640, 480);
        panel.show();
        ASSERT_NO_FATAL_FAILURE(OpenInPanel(graph, panel, ClipPath(H264AacMp4Recipe())));
        ASSERT_EQ(S_OK, graph.window->SetWindowPosition(x, 0, 160, 120));
    }

    // Waits, reading the open graphs' positions (the queries see landings
    // and ends), until `text` has been logged `count` times.
    void waitFor(const QString &text, qsizetype count = 1)
    {
        ASSERT_TRUE(PollUntil([&] {
            for (TestGraph *graph : {&g, &h}) {
                if (graph->seek)
                    PositionSeconds(graph->seek.get());
            }
            return messages.lines().filter(text).size() >= count;
        }, 15s)) << "no " << count << " x \"" << text.toStdString() << "\" in:\n"
                 << messages.lines().join(QLatin1Char('\n')).toStdString();
    }

    QWidget panel;
    TestGraph g;
    TestGraph h;
    MediaMessages messages;
};

struct TraceCase {
    const char *name;
    void (*drive)(MediaTrace &trace);
    std::vector<const char *> expected; // in this order
};

class MediaTraceCases : public MediaTrace, public ::testing::WithParamInterface<TraceCase> {};

void PrintTo(const TraceCase &c, std::ostream *os)
{
    *os << c.name;
}

// Seeks while paused and while playing, then a pause.
void seekPausedAndPlaying(MediaTrace &m)
{
    ASSERT_NO_FATAL_FAILURE(m.open(m.g));
    ASSERT_EQ(S_OK, SeekToSeconds(m.g.seek.get(), 2.0));
    ASSERT_NO_FATAL_FAILURE(m.waitFor(QStringLiteral("seeking -> landed")));
    ASSERT_GE(m.g.control->Run(), 0);
    ASSERT_EQ(S_OK, SeekToSeconds(m.g.seek.get(), 4.0));
    ASSERT_NO_FATAL_FAILURE(m.waitFor(QStringLiteral("seeking -> landed"), 2));
    ASSERT_GE(m.g.control->Pause(), 0);
}

// Plays from just before the end of the 10 s clip until its data ends.
void playToTheEnd(MediaTrace &m)
{
    ASSERT_NO_FATAL_FAILURE(m.open(m.g));
    ASSERT_EQ(S_OK, SeekToSeconds(m.g.seek.get(), 9.5));
    ASSERT_NO_FATAL_FAILURE(m.waitFor(QStringLiteral("seeking -> landed")));
    ASSERT_GE(m.g.control->Run(), 0);
    ASSERT_NO_FATAL_FAILURE(m.waitFor(QStringLiteral("-> data ended")));
}

// Two cells of one table seeked together while playing stand at their
// targets until both have landed, then go on together: the table lands,
// then plays.
void seekATableTogether(MediaTrace &m)
{
    ASSERT_NO_FATAL_FAILURE(m.open(m.g, 0));
    ASSERT_NO_FATAL_FAILURE(m.open(m.h, 200));
    ASSERT_GE(m.g.control->Run(), 0);
    ASSERT_GE(m.h.control->Run(), 0);
    ProcessEventsFor(300ms);
    // In one turn of the event loop: one batch.
    ASSERT_EQ(S_OK, SeekToSeconds(m.g.seek.get(), 1.0));
    ASSERT_EQ(S_OK, SeekToSeconds(m.h.seek.get(), 3.0));
    ASSERT_NO_FATAL_FAILURE(m.waitFor(QStringLiteral("line standing -> playing"), 2));
}

TEST_P(MediaTraceCases, EveryPhaseAndLineChangeIsLoggedFromAndToInOrder)
{
    setMediaDebug(true);
    GetParam().drive(*this);
    ASSERT_FALSE(HasFatalFailure());

    QStringList expected;
    for (const char *text : GetParam().expected)
        expected.append(QString::fromUtf8(text));
    QString missing;
    EXPECT_TRUE(messages.inOrder(expected, missing))
        << "no \"" << missing.toStdString() << "\" in order in:\n"
        << messages.lines().join(QLatin1Char('\n')).toStdString();
    // Each names the file, the generation (a pipeline's seek, a table's batch)
    // and where the time line stands.
    const QString file = QFileInfo(ClipPath(H264AacMp4Recipe())).fileName();
    for (const QString &line : messages.lines().filter(QStringLiteral(" -> "))) {
        EXPECT_TRUE(line.contains(file)) << line.toStdString();
        const QString generation =
            line.startsWith(QStringLiteral("table ")) ? QStringLiteral(", batch ") : QStringLiteral(", seek ");
        EXPECT_TRUE(line.contains(generation) && line.contains(QStringLiteral(", line "))) << line.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, MediaTraceCases,
    ::testing::Values(
        TraceCase{"seek_paused_and_playing", seekPausedAndPlaying,
                  {"empty -> landed", "landed -> seeking, seek 1", "seeking -> landed", "line paused -> playing",
                   "landed -> seeking, seek 2", "seeking -> landed", "line playing -> paused"}},
        TraceCase{"play_to_the_end", playToTheEnd,
                  {"landed -> seeking, seek 1", "seeking -> landed", "line paused -> playing",
                   "landed -> data ended"}},
        TraceCase{"seek_a_table_together", seekATableTogether,
                  {"line paused -> playing", "-> seeking", "line playing -> standing", "line playing -> standing",
                   "seeking -> landing, cells 2, batch 1", "line standing -> playing",
                   "line standing -> playing", "landing -> playing, cells 2"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MediaTrace, NothingIsLoggedUnlessSwitchedOn)
{
    setMediaDebug(false);
    ASSERT_NO_FATAL_FAILURE(open(g));
    ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), 2.0));
    ASSERT_GE(g.control->Run(), 0);
    ProcessEventsFor(500ms);
    PositionSeconds(g.seek.get());
    EXPECT_TRUE(messages.lines().filter(QStringLiteral(" -> ")).isEmpty())
        << messages.lines().join(QLatin1Char('\n')).toStdString();
}

} // namespace
