// A progress bar that reports mouse presses with their position, so a click
// on it can seek, and the pointer's moves over it, so it can say where a
// click would go: as a tip beside the pointer and as its accessible
// description, which assistive technology reads out when it changes.
#pragma once

#include <QProgressBar>

class TProgressBar : public QProgressBar {
    Q_OBJECT

public:
    explicit TProgressBar(QWidget *parent = nullptr);

    // Moves the bar; a value outside the range goes to the nearer end, as a
    // desktop progress control does (QProgressBar::setValue would ignore it
    // and leave the bar where it stood).
    void setPosition(int value);

    // What a click at the pointer would do; empty hides it.
    void showUnderPointer(const QString &text);

signals:
    // x and y in the bar's client pixels.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // The pointer is over the bar at x; no button needs to be down.
    void mouseMove(int x);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
