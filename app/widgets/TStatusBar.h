// A status bar of fixed-width text panels, numbered from 0. For assistive
// technology each panel is named by its current text and described by its
// number and role ("Status panel 3: duration").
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

private:
    QVector<QLabel *> labels_;
};
