/*
 * Passes the player state on at each timeout of Timer1: first whether the screen must stay awake,
 * then what changed for the bus.
 */
#include "app/desktop/DesktopPresence.h"

#include "app/TForm1.h"
#include "app/desktop/PlaybackStatus.h"
#include "engine/PlayerState.h"

#include <QTimer>

DesktopPresence::DesktopPresence(TForm1 &form, QDBusConnection bus)
    : QObject(&form), screen_(bus), mpris_(form, bus)
{
    connect(form.Timer1, &QTimer::timeout, this, &DesktopPresence::follow);
}

void DesktopPresence::follow()
{
    screen_.setPlaying(PlaybackStatusOf(player) == PlaybackStatus::Playing);
    mpris_.follow();
}
