// The two MPRIS interfaces, exported on the service's object. Each method
// and property hands over to MprisService, which knows the window.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

class MprisService;
class RemoteCommands;

// Qt exports the properties and slots under the interface named in Q_CLASSINFO. Their names are
// therefore the names callers use on the bus, which is why the slots start with a capital letter:
// renaming one breaks its callers.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    // object becomes the parent, which deletes the adaptor, and it is the object whose
    // registration exports it. service is kept as a reference, so it must stay valid for as long
    // as calls can arrive.
    MprisRootAdaptor(QObject *object, MprisService &service);

    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const;
    QString desktopEntry() const;
    // OpenUri takes file addresses, hence the one scheme.
    QStringList supportedUriSchemes() const { return {QStringLiteral("file")}; }
    QStringList supportedMimeTypes() const { return {}; }

public Q_SLOTS:
    void Raise();
    void Quit();

private:
    MprisService &service_;
};

// Holds no playback state of its own, so a read between two ticks already gives the current value,
// even if the change signal for it has not gone out yet.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    MprisPlayerAdaptor(QObject *object, MprisService &service);

    QString playbackStatus() const;
    // The speed sliders stay the window's own.
    double rate() const { return 1.0; }
    // The property can be written, but the value is dropped and the next read gives 1.0 again.
    // MinimumRate and MaximumRate use the same getter, which leaves a range of exactly one rate.
    void setRate(double) {}
    QVariantMap metadata() const;
    // In microseconds: 2.5 seconds into a file reads as 2500000.
    qlonglong position() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const { return false; }
    bool canControl() const { return true; }

public Q_SLOTS:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    // Seeking is the progress bars' (CanSeek is false): these do nothing.
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath &, qlonglong) {}
    // A file address joins the list and opens, as from the command line.
    void OpenUri(const QString &uri);

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    // Takes a pointer to a RemoteCommands member, so the six plain commands share one order: run,
    // then announce.
    void command(void (RemoteCommands::*what)());

    MprisService &service_;
};
