// The window as a media player on the session bus (MPRIS): the desktop's
// media keys, sound menu and lock screen see what plays and control it.
#pragma once

#include "app/desktop/RemoteCommands.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class TForm1;

class MprisService : public QObject {
    Q_OBJECT

public:
    static constexpr const char *ServiceName = "org.mpris.MediaPlayer2.TessaplayDevo";
    static constexpr const char *ObjectPath = "/org/mpris/MediaPlayer2";

    MprisService(TForm1 &form, QDBusConnection bus, QObject *parent = nullptr);
    ~MprisService() override;

    // The name taken on the bus; empty when the bus is not there.
    QString serviceName() const { return serviceName_; }

    // Tells the bus what changed since the last call.
    void follow();

    RemoteCommands &commands() { return commands_; }
    const RemoteCommands &commands() const { return commands_; }

    QString playbackStatus() const;
    QVariantMap metadata() const;
    qlonglong positionUs() const;

private:
    QVariantMap playerProperties() const;

    TForm1 &form_;
    RemoteCommands commands_;
    QDBusConnection bus_;
    QString serviceName_;
    QVariantMap told_;
};
