#include "app/widgets/TStatusBar.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>
#include <QPainter>

namespace {

constexpr int PanelGap = 2;

// A panel that shows as much of its text as fits, ending in "…"; its text
// (and so its accessible name) stays whole.
class ElidingPanel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        drawFrame(&painter);
        const QRect room = contentsRect().adjusted(margin() + 2, 0, -margin() - 2, 0);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(room, static_cast<int>(alignment()),
                         fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
    }
};

// Widths for the panels in a row of the given width: the design's while the
// panels that show text fit; otherwise those shrink in proportion and the
// last, always empty panel keeps its width beyond the edge.
QVector<int> panelWidths(const QVector<int> &design, int room)
{
    QVector<int> widths = design;
    const int shown = static_cast<int>(design.size()) - 1;
    int wanted = 0;
    for (int i = 0; i < shown; ++i)
        wanted += design[i] + PanelGap;
    if (shown <= 0 || wanted <= room)
        return widths;
    const int spare = std::max(0, room - shown * PanelGap);
    int given = 0;
    for (int i = 0; i < shown; ++i) {
        const int total = wanted - shown * PanelGap;
        widths[i] = total > 0 ? static_cast<int>(static_cast<long long>(design[i]) * spare / total) : 0;
        given += widths[i];
    }
    widths[shown - 1] += std::max(0, spare - given);
    return widths;
}

} // namespace

TStatusBar::TStatusBar(const QVector<PanelDesign> &panels, QWidget *parent) : QStatusBar(parent), row_(new QWidget(this))
{
    setSizeGripEnabled(false);
    // The design's panels are wider together (890 pixels) than the window's
    // client area (857): the bar never forces the window wider.
    setMinimumWidth(1);
    row_->setObjectName(QStringLiteral("StatusBar1Panels"));
    row_->setMinimumWidth(1);
    row_->installEventFilter(this);
    addWidget(row_, 1);
    for (int i = 0; i < panels.size(); ++i) {
        auto *label = new ElidingPanel(row_);
        label->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        label->setAlignment(panels[i].alignment | Qt::AlignVCenter);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        // No accessible name of its own: a label without one is named by its
        // text, and a change of text is announced as a change of name.
        label->setAccessibleDescription(QStringLiteral("Status panel %1: %2").arg(i).arg(panels[i].role));
        labels_.append(label);
        designWidths_.append(panels[i].width);
    }
    placePanels();
}

bool TStatusBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == row_ && event->type() == QEvent::Resize)
        placePanels();
    return QStatusBar::eventFilter(watched, event);
}

void TStatusBar::placePanels()
{
    const QVector<int> widths = panelWidths(designWidths_, row_->width());
    int x = 0;
    for (int i = 0; i < labels_.size(); ++i) {
        labels_[i]->setGeometry(x, 0, widths[i], row_->height());
        x += widths[i] + PanelGap;
    }
}

QString TStatusBar::panelText(int index) const
{
    QLabel *label = labels_.value(index);
    return label ? label->text() : QString();
}

void TStatusBar::setPanelText(int index, const QString &text)
{
    if (QLabel *label = labels_.value(index))
        label->setText(text);
}
