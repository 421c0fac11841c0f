// The About dialog: product name, version, a link to the product page and a
// figure that turns its head toward the mouse cursor.
#pragma once

#include <QDialog>

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);
};
