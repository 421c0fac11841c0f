/*
 * Turns mouse events into signals in the bar's own pixels and shows the text given back as a tip
 * and accessible description.
 */
#include "app/widgets/TProgressBar.h"

#include <QCursor>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>

TProgressBar::TProgressBar(QWidget *parent) : QProgressBar(parent)
{
    setTextVisible(false);
    // Without tracking, Qt sends moves only while a button is down.
    setMouseTracking(true);
}

void TProgressBar::setPosition(int value)
{
    setValue(std::clamp(value, minimum(), maximum()));
}

void TProgressBar::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    emit mouseDown(event->button(), event->modifiers(), p.x(), p.y());
    event->accept();
}

void TProgressBar::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMove(event->position().toPoint().x());
    event->accept();
}

void TProgressBar::leaveEvent(QEvent *event)
{
    showUnderPointer(QString());
    QProgressBar::leaveEvent(event);
}

void TProgressBar::showUnderPointer(const QString &text)
{
    // Moves that leave the text unchanged do not set the description again.
    if (accessibleDescription() != text)
        setAccessibleDescription(text);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), text, this);
}
