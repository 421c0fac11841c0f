// Keeps the screen from blanking while something plays. Asks the desktop's
// screen saver on the session bus first, then the desktop portal, and on X11
// without either suspends the X server's own screen saver and power saving.
// Every bus call is asynchronous, so a slow or missing service never holds
// the window; only the release at exit waits, briefly.
#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>

#include <cstdint>

class QDBusPendingCallWatcher;

class ScreenAwake : public QObject {
    Q_OBJECT

public:
    enum class Way { None, ScreenSaver, Portal, X11 };

    explicit ScreenAwake(QDBusConnection bus, QObject *parent = nullptr);
    ~ScreenAwake() override;

    // Held while playing is true; released as soon as it is false.
    void setPlaying(bool playing);

    // How the screen is kept awake now; None when it is not.
    Way heldBy() const { return way_; }

private:
    void askScreenSaver();
    void askPortal();
    void suspendX11();
    // Answers to the requests; each releases at once what is no longer
    // wanted by the time it comes.
    void screenSaverAnswered(QDBusPendingCallWatcher *call);
    void portalAnswered(QDBusPendingCallWatcher *call);
    void release(bool wait);

    QDBusConnection bus_;
    bool wanted_ = false;
    bool asking_ = false;
    Way way_ = Way::None;
    std::uint32_t cookie_ = 0;
    QDBusObjectPath portalRequest_;
};
