/*
 * Builds the list of 16 x 16 pictures, preferring a theme icon and otherwise calling the matching
 * drawing function. Those functions pass a lambda to draw, which supplies an antialiased painter
 * on a clear pixmap; page and circle lay down shared backgrounds that the lambdas then paint over.
 * Pixmaps need a running GUI application, so MakeImageList has to be called after it exists.
 */
#include "app/Pictures.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

constexpr int Size = 16;
const QColor Ink(0xE6, 0xE9, 0xEE);
const QColor Paper(0xC9, 0xD1, 0xDB);
const QColor Accent(0x5C, 0xB8, 0x5C);
const QColor Alert(0xD9, 0x53, 0x4F);
const QColor Info(0x4A, 0x90, 0xD9);

QPixmap draw(const std::function<void(QPainter &)> &paint)
{
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return pixmap;
}

void page(QPainter &p)
{
    // A 1-wide pen centred on a half coordinate covers whole pixels: the edge at 3.5 fills column
    // 3. The pen and brush stay set afterwards, so callers choose their own before drawing on.
    QPainterPath sheet;
    sheet.moveTo(3.5, 1.5);
    sheet.lineTo(9.5, 1.5);
    sheet.lineTo(12.5, 4.5);
    sheet.lineTo(12.5, 14.5);
    sheet.lineTo(3.5, 14.5);
    sheet.closeSubpath();
    p.setPen(QPen(Ink, 1));
    p.setBrush(Paper);
    p.drawPath(sheet);
}

void circle(QPainter &p, const QColor &fill)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(1, 1, 14, 14));
}

QPixmap plusOnWindow()
{
    return draw([](QPainter &p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        // Starts at 2, 3 because the frame's pen covers column 1 and row 2; the border stays
        // visible around the strip.
        p.fillRect(QRectF(2, 3, 12, 2), Info);
        p.setPen(QPen(Accent, 2));
        p.drawLine(QPointF(8, 6.5), QPointF(8, 12.5));
        p.drawLine(QPointF(5, 9.5), QPointF(11, 9.5));
    });
}

QPixmap pageWithMinus()
{
    return draw([](QPainter &p) {
        page(p);
        p.setPen(QPen(Alert, 2));
        p.drawLine(QPointF(5, 9), QPointF(11, 9));
    });
}

QPixmap manual()
{
    return draw([](QPainter &p) {
        page(p);
        p.setPen(QPen(QColor(0x55, 0x5F, 0x6B), 1));
        // Gives y 5, 7, 9 and 11, drawn at 5.5 to 11.5: one-pixel lines with one-pixel gaps.
        for (int y = 5; y <= 12; y += 2)
            p.drawLine(QPointF(5, y + 0.5), QPointF(11, y + 0.5));
    });
}

QPixmap pageWithLink()
{
    return draw([](QPainter &p) {
        page(p);
        p.setPen(QPen(Info, 1.5));
        // Clears the paper brush left by page; a filled second ring would hide the first where
        // they overlap, from x 7.5 to 8.5.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4.5, 8, 4, 3));
        p.drawEllipse(QRectF(7.5, 8, 4, 3));
    });
}

QPixmap crossInCircle()
{
    return draw([](QPainter &p) {
        circle(p, Alert);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    });
}

QPixmap doorWithArrow()
{
    return draw([](QPainter &p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(0x8B, 0x5A, 0x2B));
        p.drawRect(QRectF(2.5, 1.5, 7, 13));
        p.setPen(QPen(Accent, 2));
        // The shaft starts inside the door, whose right edge is at 9.5, so the arrow seems to
        // leave it.
        p.drawLine(QPointF(7, 8), QPointF(14, 8));
        p.drawLine(QPointF(11, 5), QPointF(14, 8));
        p.drawLine(QPointF(11, 11), QPointF(14, 8));
    });
}

QPixmap infoInCircle()
{
    return draw([](QPainter &p) {
        circle(p, Info);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(7, 3.5, 2, 2));
        p.drawRect(QRectF(7, 7, 2, 6));
    });
}

QPixmap pauseSign()
{
    return draw([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Ink);
        p.drawRect(QRectF(4, 3, 3, 10));
        p.drawRect(QRectF(9, 3, 3, 10));
    });
}

QPixmap playTriangle()
{
    return draw([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Accent);
        const QPointF triangle[] = {{4, 2.5}, {13.5, 8}, {4, 13.5}};
        p.drawPolygon(triangle, 3);
    });
}

} // namespace

QVector<QPixmap> MakeImageList()
{
    // A row's position is its index in the returned list, so a row inserted in the middle
    // renumbers those after it.
    const struct {
        const char *themeName;
        QPixmap (*fallback)();
    } pictures[] = {
        {"list-add", plusOnWindow},
        {"list-remove", pageWithMinus},
        {"help-contents", manual},
        {"text-html", pageWithLink},
        {"edit-clear", crossInCircle},
        {"application-exit", doorWithArrow},
        {"help-about", infoInCircle},
        {"media-playback-pause", pauseSign},
        {"media-playback-start", playTriangle},
    };
    QVector<QPixmap> list;
    for (const auto &picture : pictures) {
        const QIcon themed = QIcon::fromTheme(QLatin1String(picture.themeName));
        list.append(themed.isNull() ? picture.fallback() : themed.pixmap(Size, Size));
    }
    return list;
}
