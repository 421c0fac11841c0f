// The window's place on the desktop while it runs: the screen kept awake
// while something plays, and the player on the session bus. Both follow the
// player state at every tick of Timer1, so every way playback starts or
// stops (buttons, pages, the table's loop, the middle-button jump) is seen.
#pragma once

#include "app/desktop/MprisService.h"
#include "app/desktop/ScreenAwake.h"

#include <QDBusConnection>
#include <QObject>

class TForm1;

class DesktopPresence : public QObject {
    Q_OBJECT

public:
    DesktopPresence(TForm1 &form, QDBusConnection bus);

    void follow();

    ScreenAwake &screen() { return screen_; }
    MprisService &mpris() { return mpris_; }

private:
    ScreenAwake screen_;
    MprisService mpris_;
};
