/*
 * Filters the panel's events and hands the pointer's place to one callback, called directly while
 * the event is being delivered.
 */
#include "sound/CellUnderPointer.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

#include <utility>

CellUnderPointer::CellUnderPointer(QWidget *panel, std::function<void(QPoint)> moved)
    : QObject(panel), moved_(std::move(moved))
{
    // Moves without a button pressed count too.
    panel->setMouseTracking(true);
    // As the panel's child, the filter is deleted along with it.
    panel->installEventFilter(this);
}

bool CellUnderPointer::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // Entering counts as a move, so the callback learns the place of arrival even if the pointer
    // then rests.
    case QEvent::Enter:
        moved_(static_cast<QEnterEvent *>(event)->position().toPoint());
        break;
    case QEvent::MouseMove:
        moved_(static_cast<QMouseEvent *>(event)->position().toPoint());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
