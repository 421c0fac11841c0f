/*
 * Keeps the screen awake while wanted_ is true, trying the ScreenSaver service, then the desktop
 * portal, then X11; without a bus it goes straight to X11. The bus calls are asynchronous: asking_
 * marks a request under way, and its answer is checked against wanted_, which may have changed
 * meanwhile. way_ records which hold was obtained, so that release can undo that one.
 */
#include "app/desktop/ScreenAwake.h"

#include "app/desktop/X11ScreenSaver.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString ScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString ScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString PortalInhibit = QStringLiteral("org.freedesktop.portal.Inhibit");
const QString PortalRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString Reason = QStringLiteral("Playing a video");

// The portal's flag for "the session must not go idle".
constexpr std::uint32_t PortalInhibitIdle = 8;
// How long the release at exit may wait for the service.
constexpr int ExitReleaseMs = 500;

} // namespace

ScreenAwake::ScreenAwake(QDBusConnection bus, QObject *parent) : QObject(parent), bus_(std::move(bus)) {}

ScreenAwake::~ScreenAwake()
{
    wanted_ = false;
    // Waits for the reply, for 500 ms at most, so a service that hangs cannot hold up the exit for
    // longer.
    release(true);
}

void ScreenAwake::setPlaying(bool playing)
{
    // Called at every tick, so only a change gets past here. It also means that after all ways
    // have failed, the next attempt comes when playback stops and starts again.
    if (playing == wanted_)
        return;
    wanted_ = playing;
    if (asking_)
        return; // the answer looks at wanted_ again
    if (playing && way_ == Way::None)
        askScreenSaver();
    else if (!playing)
        release(false);
}

void ScreenAwake::askScreenSaver()
{
    if (!bus_.isConnected()) {
        suspendX11();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(ScreenSaverService, ScreenSaverPath, ScreenSaverService,
                                                       QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << Reason;
    asking_ = true;
    // The watcher is a child of this object and goes with it, so no answer reaches a destroyed
    // ScreenAwake.
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &ScreenAwake::screenSaverAnswered);
}

void ScreenAwake::screenSaverAnswered(QDBusPendingCallWatcher *call)
{
    // Deletion waits for the event loop, so the call can still be read below.
    call->deleteLater();
    const QDBusPendingReply<std::uint32_t> reply = *call;
    // asking_ stays true across the move to the portal, so setPlaying cannot start a second round
    // in between.
    if (reply.isError() && wanted_) {
        askPortal();
        return;
    }
    asking_ = false;
    if (reply.isError())
        return;
    // The service identifies the hold by this number, and release must hand it back.
    cookie_ = reply.value();
    way_ = Way::ScreenSaver;
    // Playback stopped while the request was out, and setPlaying left it at that; the hold just
    // gained is given back here.
    if (!wanted_)
        release(false);
}

void ScreenAwake::askPortal()
{
    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, PortalInhibit, QStringLiteral("Inhibit"));
    call << QString() << PortalInhibitIdle << QVariantMap{{QStringLiteral("reason"), Reason}};
    asking_ = true;
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &ScreenAwake::portalAnswered);
}

void ScreenAwake::portalAnswered(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    asking_ = false;
    const QDBusPendingReply<QDBusObjectPath> reply = *call;
    if (reply.isError()) {
        if (wanted_)
            suspendX11();
        return;
    }
    // The portal ends the hold when this request object is closed, so its path is kept for
    // release.
    portalRequest_ = reply.value();
    way_ = Way::Portal;
    if (!wanted_)
        release(false);
}

void ScreenAwake::suspendX11()
{
    asking_ = false;
    // If this fails too, way_ stays None and there is nothing to release later.
    if (wanted_ && SuspendX11ScreenSaver(true))
        way_ = Way::X11;
}

void ScreenAwake::release(bool wait)
{
    QDBusMessage call;
    switch (way_) {
    case Way::None:
        return;
    case Way::ScreenSaver:
        call = QDBusMessage::createMethodCall(ScreenSaverService, ScreenSaverPath, ScreenSaverService,
                                              QStringLiteral("UnInhibit"));
        call << cookie_;
        break;
    case Way::Portal:
        call = QDBusMessage::createMethodCall(PortalService, portalRequest_.path(), PortalRequest, QStringLiteral("Close"));
        break;
    case Way::X11:
        SuspendX11ScreenSaver(false);
        break;
    }
    // Cleared whether or not the call succeeds, so a second release returns at once.
    way_ = Way::None;
    // The X11 way is already undone above and leaves call without a method, so nothing is sent.
    if (call.type() != QDBusMessage::MethodCallMessage)
        return;
    // At exit the call must be out before the connection goes; otherwise
    // nobody waits for the answer.
    if (wait)
        bus_.call(call, QDBus::Block, ExitReleaseMs);
    else
        bus_.asyncCall(call);
}
