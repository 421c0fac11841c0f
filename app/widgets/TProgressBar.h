// A progress bar that reports mouse presses with their position, so a click
// on it can seek.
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

signals:
    // x and y in the bar's client pixels.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
