// The keyboard's mark on one table cell: a bright frame around it, drawn
// over the cells' pictures, letting every mouse event through to the panel.
#pragma once

#include <QWidget>

class CellFocusFrame : public QWidget {
    Q_OBJECT

public:
    explicit CellFocusFrame(QWidget *panel);

    // Frames the cell rectangle (panel pixels); an empty one hides the frame.
    void surround(const QRect &cell);

protected:
    void paintEvent(QPaintEvent *event) override;
};
