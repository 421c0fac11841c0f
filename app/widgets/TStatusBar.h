// A status bar of text panels, numbered from 0, each at its design width
// while the window is wide enough. In a narrower window the panels shrink
// together and elide their texts, so no text runs over another; the last
// panel, which the design leaves empty, is the first to go. For assistive
// technology each panel is named by its whole current text and described by
// its number and role ("Status panel 3: duration").
#pragma once

#include <QStatusBar>
#include <QVector>

class QLabel;

class TStatusBar : public QStatusBar {
    Q_OBJECT

public:
    struct PanelDesign {
        int width;
        Qt::Alignment alignment;
        QString role; // what the panel shows, in a few words
    };

    TStatusBar(const QVector<PanelDesign> &panels, QWidget *parent = nullptr);

    int panelCount() const { return static_cast<int>(labels_.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString &text);
    QLabel *panel(int index) const { return labels_.value(index); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placePanels();

    QWidget *row_;
    QVector<QLabel *> labels_;
    QVector<int> designWidths_;
};
