#include "table/CellFocusFrame.h"

#include <QPainter>

namespace {

// Wide enough to see on a busy picture; the cells stand 2 pixels apart, so
// the frame overlaps the cell's own edge.
constexpr int FrameWidth = 3;

} // namespace

CellFocusFrame::CellFocusFrame(QWidget *panel) : QWidget(panel)
{
    setObjectName(QStringLiteral("CellFocusFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void CellFocusFrame::surround(const QRect &cell)
{
    if (cell.isEmpty()) {
        hide();
        return;
    }
    setGeometry(cell.adjusted(-1, -1, 1, 1));
    // Over the cells' windows, which are siblings created after it.
    raise();
    show();
    update();
}

void CellFocusFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight), FrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const int inset = FrameWidth / 2;
    painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
}
