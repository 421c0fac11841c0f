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
#include <string>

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

class MediaTrace : public ::testing::Test {
protected:
    void TearDown() override
    {
        g.release();
        setMediaDebug(false);
    }

    void open(const QString &path)
    {
        panel.resize(640, 480);
        panel.show();
        ASSERT_NO_FATAL_FAILURE(OpenInPanel(g, panel, path));
    }

    // Waits until a seek to `seconds` has landed, as the position says.
    void seekAndLand(double seconds)
    {
        ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), seconds));
        ASSERT_TRUE(PollUntil([&] {
            PositionSeconds(g.seek.get()); // the query sees the landing
            return messages.lines().filter(QStringLiteral("seeking -> landed")).size() >= landings + 1;
        }, 10s)) << messages.lines().join(QLatin1Char('\n')).toStdString();
        ++landings;
    }

    QWidget panel;
    TestGraph g;
    MediaMessages messages;
    qsizetype landings = 0;
};

TEST_F(MediaTrace, EveryPhaseAndLineChangeIsLoggedFromAndToInOrder)
{
    setMediaDebug(true);
    ASSERT_NO_FATAL_FAILURE(open(ClipPath(H264AacMp4Recipe())));
    ASSERT_NO_FATAL_FAILURE(seekAndLand(2.0));
    ASSERT_GE(g.control->Run(), 0);
    ASSERT_NO_FATAL_FAILURE(seekAndLand(4.0));
    ASSERT_GE(g.control->Pause(), 0);

    const QStringList expected = {
        QStringLiteral("empty -> landed"),  QStringLiteral("landed -> seeking, seek 1"),
        QStringLiteral("seeking -> landed"), QStringLiteral("line paused -> playing"),
        QStringLiteral("landed -> seeking, seek 2"), QStringLiteral("seeking -> landed"),
        QStringLiteral("line playing -> paused"),
    };
    QString missing;
    EXPECT_TRUE(messages.inOrder(expected, missing))
        << "no \"" << missing.toStdString() << "\" in order in:\n"
        << messages.lines().join(QLatin1Char('\n')).toStdString();
    // Each names the file and where the time line stands.
    for (const QString &line : messages.lines().filter(QStringLiteral(" -> "))) {
        EXPECT_TRUE(line.contains(QFileInfo(ClipPath(H264AacMp4Recipe())).fileName())) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral(", line ")))
            << line.toStdString();
    }
}

TEST_F(MediaTrace, NothingIsLoggedUnlessSwitchedOn)
{
    setMediaDebug(false);
    ASSERT_NO_FATAL_FAILURE(open(ClipPath(H264AacMp4Recipe())));
    ASSERT_EQ(S_OK, SeekToSeconds(g.seek.get(), 2.0));
    ASSERT_GE(g.control->Run(), 0);
    ProcessEventsFor(500ms);
    PositionSeconds(g.seek.get());
    EXPECT_TRUE(messages.lines().filter(QStringLiteral(" -> ")).isEmpty())
        << messages.lines().join(QLatin1Char('\n')).toStdString();
}

} // namespace
