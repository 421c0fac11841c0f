#include "app/widgets/TStatusBar.h"

#include <QLabel>

TStatusBar::TStatusBar(const QVector<PanelDesign> &panels, QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    // The design's panels are wider together (890 pixels) than the window's
    // client area (857): the bar clips the last panel instead of forcing the
    // window wider than its design.
    setMinimumWidth(1);
    for (int i = 0; i < panels.size(); ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        label->setFixedWidth(panels[i].width);
        label->setAlignment(panels[i].alignment | Qt::AlignVCenter);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        // No accessible name of its own: a label without one is named by its
        // text, and a change of text is announced as a change of name.
        label->setAccessibleDescription(QStringLiteral("Status panel %1: %2").arg(i).arg(panels[i].role));
        addWidget(label);
        labels_.append(label);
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
