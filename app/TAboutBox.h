// The About dialog: product name, version, a link to the product page and a
// figure that turns its head toward the mouse cursor wherever it is.
#pragma once

#include <QDialog>

#include <array>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class TLinkLabel;

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);

    // --- Components (positions in client pixels) --------------------------
    QFrame *Panel1 = nullptr;
    QLabel *ProductName = nullptr;
    QLabel *Version = nullptr;
    TLinkLabel *Comments = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Image3 = nullptr;
    QLabel *Image4 = nullptr;
    QLabel *Image5 = nullptr;
    QLabel *Image6 = nullptr;
    QLabel *Image7 = nullptr;
    QLabel *Image8 = nullptr;
    QLabel *Image9 = nullptr;
    QPushButton *OKButton = nullptr;
    QTimer *Timer1 = nullptr;

    // --- Handlers (app/AboutHandlers.cpp) ---------------------------------
    void CommentsClick();
    void Timer1Timer();

    // The first showing places the dialog over the main window; later
    // showings keep the place where it was left.
    void setVisible(bool visible) override;

private:
    void PlaceOverMainWindow();

    std::array<QLabel *, 9> images_{};
    bool placed_ = false;
};

// The one About dialog, set by whoever makes it, for Help > About.
extern TAboutBox *AboutBox;
