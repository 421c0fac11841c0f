// A status bar of fixed-width text panels, numbered from 0.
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
    };

    TStatusBar(const QVector<PanelDesign> &panels, QWidget *parent = nullptr);

    int panelCount() const { return static_cast<int>(labels_.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString &text);
    QLabel *panel(int index) const { return labels_.value(index); }

private:
    QVector<QLabel *> labels_;
};
