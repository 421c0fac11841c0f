// Tells where the pointer moves over the table's panel, as it moves: the
// cells' pictures let the pointer through to the panel, so the panel sees
// every move over them.
#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QWidget;

class CellUnderPointer : public QObject {
public:
    // Watches panel for the rest of its life; moved(p) gets each place the
    // pointer enters or moves to, in panel's pixels.
    CellUnderPointer(QWidget *panel, std::function<void(QPoint)> moved);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(QPoint)> moved_;
};
