// The screen kept awake while something plays: a stand-in screen saver and
// a stand-in desktop portal on the tests' private session bus, each asked by
// the window as the desktop's own would be, and released on pause, on stop
// and when the window goes. Needs the session bus of scripts/test-services.sh.
#include "app/desktop/ScreenAwake.h"

#include "tests/support/PollUntil.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QSet>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

// org.freedesktop.ScreenSaver as desktops offer it: a cookie per inhibit.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QSet<uint> held;
    int inhibits = 0;
    int releases = 0;
    QString application;
    QString reason;

public Q_SLOTS:
    uint Inhibit(const QString &app, const QString &why)
    {
        application = app;
        reason = why;
        ++inhibits;
        held.insert(nextCookie_);
        return nextCookie_++;
    }
    void UnInhibit(uint cookie)
    {
        ++releases;
        held.remove(cookie);
    }

private:
    uint nextCookie_ = 41;
};

// The portal's request object: closing it ends the inhibit.
class FakePortalRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")

public:
    bool closed = false;

public Q_SLOTS:
    void Close() { closed = true; }
};

class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")

public:
    explicit FakePortal(QDBusConnection bus) : bus_(std::move(bus)) {}

    std::vector<std::unique_ptr<FakePortalRequest>> requests;
    uint flags = 0;
    QString reason;

public Q_SLOTS:
    QDBusObjectPath Inhibit(const QString &, uint how, const QVariantMap &options)
    {
        flags = how;
        reason = options.value(QStringLiteral("reason")).toString();
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/test/%1").arg(requests.size());
        requests.push_back(std::make_unique<FakePortalRequest>());
        bus_.registerObject(path, requests.back().get(), QDBusConnection::ExportAllSlots);
        return QDBusObjectPath(path);
    }

private:
    QDBusConnection bus_;
};

// A connection of its own to the session bus, as another process has; it
// owns the names the test registers and gives them back at the end.
class DesktopServices {
public:
    explicit DesktopServices(const char *name)
        : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QString::fromLatin1(name)))
    {
    }
    ~DesktopServices()
    {
        for (const QString &name : names_)
            bus.unregisterService(name);
        QDBusConnection::disconnectFromBus(bus.name());
    }

    bool offer(const QString &service, const QString &path, QObject *object)
    {
        if (!bus.registerObject(path, object, QDBusConnection::ExportAllSlots) || !bus.registerService(service))
            return false;
        names_.append(service);
        return true;
    }

    QDBusConnection bus;

private:
    QStringList names_;
};

class ScreenAwakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || !QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus; run through scripts/test.sh";
        // On a desktop's own bus its services answer in the stand-ins' place.
        const auto *names = QDBusConnection::sessionBus().interface();
        for (const char *service : {"org.freedesktop.ScreenSaver", "org.freedesktop.portal.Desktop"})
            if (names && names->isServiceRegistered(QString::fromLatin1(service)).value())
                GTEST_SKIP() << service << " already answers on this bus; run through scripts/test.sh";
    }

    // A desktop whose screen saver is the stand-in.
    void OfferScreenSaver()
    {
        desktop = std::make_unique<DesktopServices>("screen-saver");
        ASSERT_TRUE(desktop->offer(QStringLiteral("org.freedesktop.ScreenSaver"),
                                   QStringLiteral("/org/freedesktop/ScreenSaver"), &saver));
    }

    // What the window's side of the bus uses.
    QDBusConnection windowBus = QDBusConnection::sessionBus();
    FakeScreenSaver saver;
    std::unique_ptr<DesktopServices> desktop;
};

TEST_F(ScreenAwakeTest, TheScreenSaverIsInhibitedWhilePlayingAndReleasedOnPauseWithItsCookie)
{
    OfferScreenSaver();
    ASSERT_FALSE(HasFatalFailure());
    ScreenAwake awake(windowBus);

    // Play, pause, play again: each play holds one inhibit, each pause ends it.
    for (int round = 1; round <= 2; ++round) {
        awake.setPlaying(true);
        ASSERT_TRUE(PollUntil([&] { return awake.heldBy() == ScreenAwake::Way::ScreenSaver; }, 10s)) << round;
        EXPECT_EQ(saver.held.size(), 1);
        EXPECT_EQ(saver.inhibits, round);
        EXPECT_FALSE(saver.reason.isEmpty());
        // The ticks that follow while it plays ask nothing more.
        awake.setPlaying(true);
        awake.setPlaying(false);
        ASSERT_TRUE(PollUntil([&] { return saver.held.isEmpty(); }, 10s)) << round;
        EXPECT_EQ(awake.heldBy(), ScreenAwake::Way::None);
        EXPECT_EQ(saver.releases, round);
    }
}

TEST_F(ScreenAwakeTest, APauseBeforeTheAnswerReleasesWhatTheAnswerHolds)
{
    OfferScreenSaver();
    ASSERT_FALSE(HasFatalFailure());
    ScreenAwake awake(windowBus);
    awake.setPlaying(true);
    awake.setPlaying(false); // before any answer came
    ASSERT_TRUE(PollUntil([&] { return saver.inhibits == 1 && saver.releases == 1; }, 10s));
    EXPECT_TRUE(saver.held.isEmpty());
    EXPECT_EQ(awake.heldBy(), ScreenAwake::Way::None);
}

TEST_F(ScreenAwakeTest, TheWindowGoingReleasesTheInhibit)
{
    OfferScreenSaver();
    ASSERT_FALSE(HasFatalFailure());
    {
        ScreenAwake awake(windowBus);
        awake.setPlaying(true);
        ASSERT_TRUE(PollUntil([&] { return awake.heldBy() == ScreenAwake::Way::ScreenSaver; }, 10s));
    }
    ASSERT_TRUE(PollUntil([&] { return saver.held.isEmpty(); }, 10s));
    EXPECT_EQ(saver.releases, 1);
}

TEST_F(ScreenAwakeTest, WithoutAScreenSaverThePortalIsAskedAndItsRequestClosed)
{
    DesktopServices desktop("portal");
    FakePortal portal(desktop.bus);
    ASSERT_TRUE(desktop.offer(QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
                              &portal));
    ScreenAwake awake(windowBus);
    awake.setPlaying(true);
    ASSERT_TRUE(PollUntil([&] { return awake.heldBy() == ScreenAwake::Way::Portal; }, 10s));
    ASSERT_EQ(portal.requests.size(), 1u);
    EXPECT_EQ(portal.flags, 8u); // idle
    EXPECT_FALSE(portal.reason.isEmpty());
    awake.setPlaying(false);
    ASSERT_TRUE(PollUntil([&] { return portal.requests[0]->closed; }, 10s));
    EXPECT_EQ(awake.heldBy(), ScreenAwake::Way::None);
}

TEST_F(ScreenAwakeTest, NoServiceAndNoX11ServerLeavesNothingHeldAndNothingBroken)
{
    // The offscreen platform has no X server to fall back on.
    ScreenAwake awake(windowBus);
    awake.setPlaying(true);
    PollUntil([] { return false; }, 500ms);
    EXPECT_EQ(awake.heldBy(), ScreenAwake::Way::None);
    awake.setPlaying(false);
    EXPECT_EQ(awake.heldBy(), ScreenAwake::Way::None);
}

} // namespace

#include "ScreenAwakeTest.moc"
