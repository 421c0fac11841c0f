/*
 * Answers the desktop's calls and property reads by handing them on. Playback values are worked
 * out from the player state when they are read, and none is kept here. Player commands run through
 * RemoteCommands and then have the service announce what changed, while Quit goes to the global
 * Form1.
 */
#include "app/desktop/MprisAdaptors.h"

#include "app/TForm1.h"
#include "app/desktop/MprisService.h"
#include "app/desktop/PlaybackStatus.h"
#include "engine/PlayerState.h"

#include <QGuiApplication>

MprisRootAdaptor::MprisRootAdaptor(QObject *object, MprisService &service)
    : QDBusAbstractAdaptor(object), service_(service)
{
}

QString MprisRootAdaptor::identity() const
{
    return QGuiApplication::applicationName();
}

QString MprisRootAdaptor::desktopEntry() const
{
    return QGuiApplication::desktopFileName();
}

void MprisRootAdaptor::Raise()
{
    service_.commands().raise();
}

void MprisRootAdaptor::Quit()
{
    // With Form1 null the call is dropped.
    if (Form1)
        Form1->Exit1Click();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject *object, MprisService &service)
    : QDBusAbstractAdaptor(object), service_(service)
{
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return service_.playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return service_.metadata();
}

qlonglong MprisPlayerAdaptor::position() const
{
    return service_.positionUs();
}

bool MprisPlayerAdaptor::canGoNext() const
{
    return service_.commands().canGoNext();
}

bool MprisPlayerAdaptor::canGoPrevious() const
{
    return service_.commands().canGoPrevious();
}

bool MprisPlayerAdaptor::canPlay() const
{
    return service_.commands().canPlay();
}

bool MprisPlayerAdaptor::canPause() const
{
    // Open counts, paused or not. MprisService::playerProperties repeats this expression for its
    // change signal, so the two must be changed together.
    return player.OPENED || player.OPENED1;
}

void MprisPlayerAdaptor::Next()
{
    command(&RemoteCommands::next);
}

void MprisPlayerAdaptor::Previous()
{
    command(&RemoteCommands::previous);
}

void MprisPlayerAdaptor::Pause()
{
    command(&RemoteCommands::pause);
}

void MprisPlayerAdaptor::PlayPause()
{
    command(&RemoteCommands::playPause);
}

void MprisPlayerAdaptor::Stop()
{
    command(&RemoteCommands::stop);
}

void MprisPlayerAdaptor::Play()
{
    command(&RemoteCommands::play);
}

// Each command tells the bus its outcome at once rather than at the next
// tick.
void MprisPlayerAdaptor::command(void (RemoteCommands::*what)())
{
    (service_.commands().*what)();
    // follow sends differences only, so a command without effect, such as Next on the last row,
    // causes no signal by itself.
    service_.follow();
}

void MprisPlayerAdaptor::OpenUri(const QString &uri)
{
    // While a modal box is up the file is only queued; a later tick then announces the opening.
    service_.commands().openHandedOver({uri});
    service_.follow();
}
