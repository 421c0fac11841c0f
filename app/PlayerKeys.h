// The keys players answer to, beyond the menus' shortcuts: seeking, volume,
// mute, page changes, the table's cell frame, and fullscreen.
#pragma once

#include <QObject>

class TForm1;

class PlayerKeys : public QObject {
public:
    explicit PlayerKeys(TForm1 *form);

    // Seconds a plain arrow seeks, and with Shift.
    static constexpr double ShortStep = 5.0;
    static constexpr double LongStep = 30.0;
    // Volume percent that Up, Down, + and - move.
    static constexpr int VolumeStep = 5;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handle(QWidget *focus, int key, Qt::KeyboardModifiers modifiers);
    void turnPage(int by);

    TForm1 *form_;
};
