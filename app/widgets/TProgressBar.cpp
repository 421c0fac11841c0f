/*
 * Keeps positions inside the bar's range and turns each mouse press into a signal.
 */
#include "app/widgets/TProgressBar.h"

#include <QMouseEvent>

#include <algorithm>

TProgressBar::TProgressBar(QWidget *parent) : QProgressBar(parent)
{
    setTextVisible(false);
}

void TProgressBar::setPosition(int value)
{
    // In a range of 0 to 100, 130 becomes 100.
    setValue(std::clamp(value, minimum(), maximum()));
}

void TProgressBar::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    emit mouseDown(event->button(), event->modifiers(), p.x(), p.y());
    event->accept();
}
