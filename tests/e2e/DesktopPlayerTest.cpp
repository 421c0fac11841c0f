// The real program on the desktop, driven from outside as a desktop drives
// a media player: through its MPRIS name on the session bus (play, pause,
// stop, the next and previous file, what plays and for how long), a second
// start with files that hands them to the window already running and ends,
// and the X server's screen saver, which stays off while the table plays.
#include "tests/support/MediaClips.h"
#include "tests/support/PollUntil.h"
#include "tests/support/X11Windows.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>
#include <QProcess>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Runs the built program as a separate process and judges it by its answers on the session bus and
// by the X server's state. The fixture prepares three clips, StartPlayingFirst launches the
// program and waits until it is playing, and from then on the tests talk to it through
// RemotePlayer. That order matters, because the bus name only exists once the program has claimed
// it. Tests that need a second process start it with the same helper, so it differs from the first
// only in its arguments.
const QString Service = QStringLiteral("org.mpris.MediaPlayer2.TessaplayDevo");
const QString Path = QStringLiteral("/org/mpris/MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
constexpr int CallMs = 10000;

// The program's player, as a desktop's media keys reach it.
struct RemotePlayer {
    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &args = {}) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(Service, Path, interface, method);
        message.setArguments(args);
        // Blocks without running an event loop. After CallMs (10 s) without an answer it returns
        // an error message, so callers look at the message type.
        return QDBusConnection::sessionBus().call(message, QDBus::Block, CallMs);
    }
    // True means the call was answered without an error, not that playback has already changed;
    // the tests read the status or title for that.
    bool command(const char *method) const
    {
        return call(PlayerInterface, QString::fromLatin1(method)).type() == QDBusMessage::ReplyMessage;
    }
    QVariant property(const char *name) const
    {
        const QDBusMessage answer = call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                         {PlayerInterface, QString::fromLatin1(name)});
        // A failed read gives an invalid QVariant, which turns into an empty string or false.
        // Polls can therefore start before the program answers and simply try again.
        if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
            return {};
        // Get wraps its result in a D-Bus variant, so there are two layers to take off before the
        // plain value.
        return answer.arguments().first().value<QDBusVariant>().variant();
    }
    QString status() const { return property("PlaybackStatus").toString(); }
    QVariantMap metadata() const
    {
        // The map comes as a D-Bus argument to be read out.
        QVariantMap map;
        property("Metadata").value<QDBusArgument>() >> map;
        return map;
    }
    QString title() const { return metadata().value(QStringLiteral("xesam:title")).toString(); }
    bool onTheBus() const
    {
        const auto *bus = QDBusConnection::sessionBus().interface();
        // The interface pointer is null when the bus connection is not open.
        return bus && bus->isServiceRegistered(Service).value();
    }
};

class DesktopPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!x11.connected())
            GTEST_SKIP() << "no X display; run through scripts/test.sh";
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || !QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus; scripts/test-services.sh starts one";
        // Calls are addressed by bus name, so a copy that already owns it would answer in place of
        // the program started here.
        if (remote.onTheBus())
            GTEST_SKIP() << "another copy of the program is on this bus; run through scripts/test.sh";
        for (const char *name : {"first.mp4", "second.mp4", "third.mp4"}) {
            ClipRecipe recipe = H264AacMp4Recipe();
            recipe.fileName = QString::fromLatin1(name);
            // The media keys test expects this length back as 6000000 microseconds, so change both
            // together.
            recipe.seconds = 6.0;
            recipe.width = 160;
            recipe.height = 120;
            films.append(clips.make(recipe));
            ASSERT_FALSE(films.last().isEmpty()) << clips.lastError().toStdString();
        }
    }
    void TearDown() override
    {
        // The pointer is still null when SetUp skipped, since TearDown runs then too. After a
        // successful Quit the process has already ended and there is nothing to kill.
        if (program && program->state() != QProcess::NotRunning) {
            program->kill();
            program->waitForFinished(10000);
        }
    }

    // Returns without waiting for the process to start or end; the caller owns it and does the
    // waiting.
    std::unique_ptr<QProcess> start(const QStringList &arguments) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Forces the X11 platform, so the window can be found on the X display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QStringLiteral(TESSAPLAY_EXE), arguments);
        return process;
    }

    // Starts the program with the first film and waits until it plays.
    void StartPlayingFirst()
    {
        program = start({films[0]});
        // A failed ASSERT only leaves this helper, not the test that called it, so callers check
        // HasFatalFailure() right afterwards.
        ASSERT_TRUE(program->waitForStarted(10000));
        ASSERT_TRUE(x11.waitForWindow("Tessaplay (lite version)", 60s).has_value()) << "main window did not appear";
        ASSERT_TRUE(PollUntil([&] { return remote.onTheBus(); }, 30s)) << "no MPRIS name on the session bus";
        ASSERT_TRUE(PollUntil([&] { return remote.status() == QLatin1String("Playing"); }, 60s)) << remote.status().toStdString();
        EXPECT_EQ(remote.title(), QStringLiteral("first.mp4"));
    }

    QString Name(int i) const { return QFileInfo(films[i]).fileName(); }

    X11Windows x11;
    MediaClips clips;
    QStringList films;
    RemotePlayer remote;
    std::unique_ptr<QProcess> program;
};

TEST_F(DesktopPlayer, ASecondStartHandsItsFilesToTheRunningWindowWhichOpensTheFirstOfThem)
{
    StartPlayingFirst();
    ASSERT_FALSE(HasFatalFailure());

    const std::unique_ptr<QProcess> second = start({films[1], films[2]});
    ASSERT_TRUE(second->waitForFinished(30000)) << "the second start did not end";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);

    // The second process may end before the running window has opened the file, so the title is
    // polled: films[1], second.mp4, has to replace first.mp4.
    EXPECT_TRUE(PollUntil([&] { return remote.title() == Name(1); }, 60s)) << remote.title().toStdString();
    EXPECT_TRUE(PollUntil([&] { return remote.status() == QLatin1String("Playing"); }, 60s));
    // The list holds all three: there is one after the second, and one
    // before it.
    EXPECT_TRUE(remote.property("CanGoNext").toBool());
    EXPECT_TRUE(remote.property("CanGoPrevious").toBool());
    EXPECT_EQ(program->state(), QProcess::Running);
}

TEST_F(DesktopPlayer, MediaKeysPlayPauseStopAndStepThroughTheList)
{
    StartPlayingFirst();
    ASSERT_FALSE(HasFatalFailure());
    // Makes the list first.mp4, second.mp4 with the last one playing. That is why there is no next
    // file below, and no previous one after stepping back.
    const std::unique_ptr<QProcess> second = start({films[1]});
    ASSERT_TRUE(second->waitForFinished(30000));
    ASSERT_TRUE(PollUntil([&] { return remote.title() == Name(1); }, 60s));

    const qlonglong length = remote.metadata().value(QStringLiteral("mpris:length")).toLongLong();
    EXPECT_EQ(length, 6 * 1000000LL); // whole seconds, in microseconds

    ASSERT_TRUE(remote.command("Pause"));
    // Read once, without polling: the new state has to be visible as soon as the command has been
    // answered. Changes of file are polled instead, as opening takes time.
    EXPECT_EQ(remote.status(), QStringLiteral("Paused"));
    ASSERT_TRUE(remote.command("PlayPause"));
    EXPECT_EQ(remote.status(), QStringLiteral("Playing"));
    // The second toggle leaves the player paused, so the Play that follows has something to
    // change.
    ASSERT_TRUE(remote.command("PlayPause"));
    EXPECT_EQ(remote.status(), QStringLiteral("Paused"));
    ASSERT_TRUE(remote.command("Play"));
    EXPECT_EQ(remote.status(), QStringLiteral("Playing"));

    EXPECT_FALSE(remote.property("CanGoNext").toBool());
    ASSERT_TRUE(remote.command("Previous"));
    EXPECT_TRUE(PollUntil([&] { return remote.title() == Name(0); }, 60s)) << remote.title().toStdString();
    EXPECT_FALSE(remote.property("CanGoPrevious").toBool());
    ASSERT_TRUE(remote.command("Next"));
    EXPECT_TRUE(PollUntil([&] { return remote.title() == Name(1); }, 60s)) << remote.title().toStdString();

    ASSERT_TRUE(remote.command("Stop"));
    EXPECT_EQ(remote.status(), QStringLiteral("Stopped"));
    ASSERT_TRUE(remote.command("Play")); // the current file opens again
    EXPECT_TRUE(PollUntil([&] { return remote.status() == QLatin1String("Playing"); }, 60s));

    // Quit belongs to the root interface, not the player one, so command() cannot send it. The
    // reply has to arrive before the process goes.
    ASSERT_EQ(remote.call(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Quit")).type(),
              QDBusMessage::ReplyMessage);
    ASSERT_TRUE(program->waitForFinished(30000)) << "Quit did not end the program";
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_FALSE(remote.onTheBus());
}

// The X server's own screen saver, with its timeout cut to a second for the
// test and given back after it.
class XScreenSaver {
public:
    XScreenSaver() : display_(XOpenDisplay(nullptr))
    {
        if (!display_)
            return;
        // The old values must be read before the next call overwrites them, as the destructor puts
        // them back.
        XGetScreenSaver(display_, &timeout_, &interval_, &blanking_, &exposures_);
        XSetScreenSaver(display_, 1, 0, DefaultBlanking, DefaultExposures);
        XResetScreenSaver(display_);
        // Xlib buffers requests; this sends them and waits until the server has handled them, so
        // the one-second timeout is in force on return.
        XSync(display_, False);
    }
    ~XScreenSaver()
    {
        if (!display_)
            return;
        XSetScreenSaver(display_, timeout_, interval_, blanking_, exposures_);
        XResetScreenSaver(display_);
        // Closing the display also sends the buffered restore requests.
        XCloseDisplay(display_);
    }
    // A copy would restore the settings and close the same display twice.
    XScreenSaver(const XScreenSaver &) = delete;
    XScreenSaver &operator=(const XScreenSaver &) = delete;

    bool usable() const
    {
        int event = 0, error = 0;
        return display_ && XScreenSaverQueryExtension(display_, &event, &error);
    }
    // Needs an open display, so call it only after usable() returned true. A failed query counts
    // as off.
    bool on() const
    {
        XScreenSaverInfo info{};
        return XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), &info) && info.state == ScreenSaverOn;
    }
    void wake()
    {
        XResetScreenSaver(display_);
        XSync(display_, False);
    }

private:
    Display *display_;
    int timeout_ = 0, interval_ = 0, blanking_ = 0, exposures_ = 0;
};

TEST_F(DesktopPlayer, WithNoDesktopServiceTheXScreenSaverStaysOffWhileTheTablePlays)
{
    for (const char *service : {"org.freedesktop.ScreenSaver", "org.freedesktop.portal.Desktop"})
        if (QDBusConnection::sessionBus().interface()->isServiceRegistered(QString::fromLatin1(service)).value())
            GTEST_SKIP() << service << " keeps the screen awake on this bus; run through scripts/test.sh";
    // Lives in the test body, so the old settings come back on an early return too, before
    // TearDown ends the program.
    XScreenSaver saver;
    if (!saver.usable())
        GTEST_SKIP() << "the X server has no screen saver extension";
    StartPlayingFirst();
    ASSERT_FALSE(HasFatalFailure());

    // Starting the program can take longer than the one-second timeout, so the saver may already
    // be on; this clears it before the measured wait.
    saver.wake();
    // Three timeouts long: a saver that is not held back comes on in one.
    PollUntil([] { return false; }, 3s);
    EXPECT_FALSE(saver.on()) << "the screen blanked while the table played";

    ASSERT_TRUE(remote.command("Pause"));
    // Also shows that the saver does come on here when nothing holds it, which gives the check
    // before the pause its meaning.
    EXPECT_TRUE(PollUntil([&] { return saver.on(); }, 10s)) << "the screen saver stayed held after a pause";

    ASSERT_TRUE(remote.command("Play"));
    // The saver came on during the pause. Resetting it after Play means that the next reading
    // reflects only the time since playing resumed.
    saver.wake();
    // The condition is never true, so this is a plain wait of three seconds and its result is
    // ignored.
    PollUntil([] { return false; }, 3s);
    EXPECT_FALSE(saver.on()) << "the screen blanked after playing again";
}

} // namespace
