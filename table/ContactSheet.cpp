/*
 * Draws a contact sheet into an image and writes images out as PNG. SheetGeometryFor fixes the
 * layout first, and DrawSheet then paints background, header, and cell by cell the picture with
 * its label on top. Saving goes through QSaveFile, so the target path changes only when commit
 * succeeds. CanSavePicture makes the same opening attempt without leaving a file, which lets a
 * caller learn of a bad path before any picture exists.
 */
#include "table/ContactSheet.h"

#include "engine/TimeText.h"
#include "engine/Truncate.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <climits>

namespace {

const QColor Background(16, 16, 16);
const QColor Text(230, 230, 230);
const QColor LabelShade(0, 0, 0, 160);
constexpr int SmallestHeaderPixels = 10;

// A tenth of the picture's height: 200 gives 20 pixels, while 360 would give 36 and is held at 28.
QFont sheetFont(const SheetContent &content)
{
    QFont font;
    // Labels grow with the pictures, within what stays readable.
    font.setPixelSize(std::clamp(content.picture.height() / 10, 11, 28));
    return font;
}

QFont headerFont()
{
    QFont font;
    font.setPixelSize(16);
    return font;
}

void drawLabel(QPainter &painter, const QRect &cell, const QString &text)
{
    const QFontMetrics metrics(painter.font());
    const int pad = 3;
    // QRect::bottom() is the last row inside the cell, hence the + 1 that sets the box flush with
    // the lower edge.
    QRect box(cell.left(), cell.bottom() + 1 - metrics.height() - 2 * pad, metrics.horizontalAdvance(text) + 2 * pad,
              metrics.height() + 2 * pad);
    // A label wider than its picture is cut at the cell's edge instead of running into the next
    // one.
    box = box.intersected(cell);
    painter.fillRect(box, LabelShade);
    painter.setPen(Text);
    painter.drawText(box, Qt::AlignCenter, text);
}

} // namespace

QString MomentLabel(std::int64_t ns)
{
    // The clamp comes before the narrowing to 32 bits, so negative moments read as zero and huge
    // ones cannot wrap.
    return ClockText(static_cast<std::int32_t>(std::clamp<std::int64_t>(ns / 1000000000, 0, INT32_MAX)));
}

SheetGeometry SheetGeometryFor(const SheetContent &content)
{
    int header = 0;
    // Measured at the full header size, so the pictures stay put even when DrawSheet shrinks the
    // font.
    if (!content.header.isEmpty())
        header = QFontMetrics(headerFont()).height() + SheetGeometry::Gap;
    return {content.grid, content.picture, header};
}

QImage DrawSheet(const SheetContent &content)
{
    const SheetGeometry geometry = SheetGeometryFor(content);
    const QSize size = geometry.size();
    if (size.isEmpty())
        return {};
    QImage sheet(size, QImage::Format_RGB32);
    sheet.fill(Background);
    QPainter painter(&sheet);
    if (!content.header.isEmpty()) {
        const QRect line(SheetGeometry::Gap, SheetGeometry::Gap, size.width() - 2 * SheetGeometry::Gap,
                         geometry.headerHeight);
        // A narrow sheet takes the line in a smaller hand, down to what
        // stays readable, and then cuts it short with an ellipsis.
        QFont font = headerFont();
        const int wide = QFontMetrics(font).horizontalAdvance(content.header);
        // Scales the size by the available share: text 640 wide on a 480 wide line goes from 16 to
        // 12 pixels.
        if (wide > line.width() && wide > 0)
            font.setPixelSize(std::max(SmallestHeaderPixels, font.pixelSize() * line.width() / wide));
        painter.setFont(font);
        painter.setPen(Text);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(content.header, Qt::ElideRight, line.width()));
    }
    painter.setFont(sheetFont(content));
    const int cells = content.grid * content.grid;
    for (int i = 0; i < cells; ++i) {
        const QRect cell = geometry.pictureRect(i);
        const auto at = static_cast<std::size_t>(i);
        // The lists may be shorter than the grid: a cell without a picture turns black, one
        // without a moment goes unlabelled.
        const QImage *picture = at < content.pictures.size() ? &content.pictures[at] : nullptr;
        if (picture && !picture->isNull())
            painter.drawImage(cell, *picture);
        else
            painter.fillRect(cell, Qt::black);
        if (content.labels && at < content.momentsNs.size())
            drawLabel(painter, cell, MomentLabel(content.momentsNs[at]));
    }
    return sheet;
}

bool CanSavePicture(const QString &path, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    // Discards the temporary file, so a file already at the path keeps its content.
    file.cancelWriting();
    return true;
}

bool SavePicture(const QImage &picture, const QString &path, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    if (!picture.save(&file, "PNG")) {
        // Encoding can fail without a device error, and errorString would then explain nothing.
        error = file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("the picture could not be encoded");
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

QString SheetHeaderLine(const QString &fileName, double durationSec, long width, long height,
                        double secondsPerFrame, const QStringList &codecs)
{
    const QString separator = QStringLiteral("   ");
    QStringList parts{fileName, ClockText(TruncToInt(durationSec)), QStringLiteral("%1x%2").arg(width).arg(height)};
    // 0.04 s per frame gives 25.000 fps; the test also keeps zero out of the division.
    parts.append(secondsPerFrame > 0.0 ? QString::asprintf("%.3f fps", 1.0 / secondsPerFrame)
                                       : QStringLiteral("variable frame rate"));
    if (!codecs.isEmpty())
        parts.append(codecs.join(QStringLiteral(", ")));
    return parts.join(separator);
}
