#include "app/TAboutBox.h"

#include "app/AboutFigure.h"
#include "app/widgets/TLinkLabel.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

TAboutBox *AboutBox = nullptr;

namespace {

constexpr int ClientWidth = 320;
constexpr int ClientHeight = 232;
constexpr int FigureSize = 100;

// A label at its designed place that grows to show all of its text, in
// whatever font the desktop puts in for the design's.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    const QSize fits = label->sizeHint();
    label->setGeometry(QRect(geometry.topLeft(), geometry.size().expandedTo(fits)));
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About program"));
    setFixedSize(ClientWidth, ClientHeight);
    // The design font: 11 pixels high. A window does not inherit it.
    QFont designFont = font();
    designFont.setPixelSize(11);
    setFont(designFont);
    QFont bold = designFont;
    bold.setBold(true);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 304, 185);
    // Lowered outside, raised inside: an etched frame.
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    ProductName = makeLabel(Panel1, "ProductName", QStringLiteral("Tessaplay Devo"), QRect(111, 21, 164, 13), bold);
    Version = makeLabel(Panel1, "Version", QStringLiteral("Version 1.0"), QRect(111, 40, 65, 13), bold);

    Comments = new TLinkLabel(QStringLiteral("www.example.com"), Panel1);
    Comments->setObjectName(QStringLiteral("Comments"));
    Comments->setGeometry(5, 141, 128, 13);
    Comments->setWordWrap(true);
    Comments->setAccessibleDescription(QStringLiteral("Opens the product page in the web browser"));
    connect(Comments, &TLinkLabel::clicked, this, &TAboutBox::CommentsClick);

    // Nine pictures stacked on one place; the timer shows one of them.
    QLabel **const members[] = {&Image1, &Image2, &Image3, &Image4, &Image5,
                                &Image6, &Image7, &Image8, &Image9};
    for (int k = 1; k <= 9; ++k) {
        QLabel *image = new QLabel(Panel1);
        image->setObjectName(QStringLiteral("Image%1").arg(k));
        image->setGeometry(5, 16, FigureSize, FigureSize);
        image->setPixmap(QPixmap::fromImage(DrawAboutFigure(k)));
        image->setAccessibleName(QStringLiteral("Figure"));
        image->hide();
        *members[k - 1] = image;
        images_[k - 1] = image;
    }

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(110, 199, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // Runs from creation, shown or not, so the dialog opens with the right
    // picture already chosen.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TAboutBox::Timer1Timer);
    Timer1->start();
}

void TAboutBox::setVisible(bool visible)
{
    if (visible && !placed_) {
        PlaceOverMainWindow();
        placed_ = true;
    }
    QDialog::setVisible(visible);
}

void TAboutBox::PlaceOverMainWindow()
{
    QWidget *main = parentWidget() ? parentWidget()->window() : nullptr;
    if (!main)
        return; // no main window: the toolkit centres it on the screen
    const QRect outer = main->frameGeometry();
    // This window's frame is not known before it is first shown; the main
    // window's frame is the best guess for it.
    const QRect inner = main->geometry();
    const QSize frame(outer.width() - inner.width(), outer.height() - inner.height());
    const QSize dialogOuter = size() + frame;
    int x = outer.left() + (outer.width() - dialogOuter.width()) / 2;
    int y = outer.top() + (outer.height() - dialogOuter.height()) / 2;
    if (const QScreen *screen = main->screen()) {
        const QRect desktop = screen->availableGeometry();
        x = std::max(x, desktop.left());
        y = std::max(y, desktop.top());
    }
    move(x, y);
}
