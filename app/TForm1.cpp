#include "app/TForm1.h"
#include "app/MessageBox.h"
#include "app/Pictures.h"
#include "app/WindowFit.h"
#include "app/widgets/TPageControl.h"
#include "app/widgets/TStatusBar.h"
#include "engine/PlayerState.h"
#include "engine/VideoSlots.h"
#include "filelist/TOpenDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// Client area of the design; the menu bar lies outside it.
constexpr int DesignClientWidth = 857;
constexpr int DesignClientHeight = 486;

// The window manager's frame is not known before the window is first shown.
// Where the design fits the screen with room to spare it opens at its size;
// on a screen too small for it, room is kept for a usual title bar and border.
QMargins FrameAllowance(QSize design, const QScreen &screen)
{
    const QMargins usual(4, 30, 4, 4);
    const QSize room = screen.availableGeometry().size();
    const bool fits = design.width() + usual.left() + usual.right() <= room.width() &&
                      design.height() + usual.top() + usual.bottom() <= room.height();
    return fits ? QMargins() : usual;
}

} // namespace

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tessaplay (lite version)"));
    // The design font: 11 pixels high.
    QFont designFont = font();
    designFont.setPixelSize(11);
    setFont(designFont);

    PageControl1 = new TPageControl(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    setCentralWidget(PageControl1);

    CreateMenus();
    CreatePopupMenus();
    CreateFilesPage();
    CreateTablePage();
    CreateVideoPage();
    CreateStatusBar();
    PageControl1->setActivePageIndex(0);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    ImageList1 = MakeImageList();

    // At the centre of the screen, within its free area, however small.
    const QSize designSize(DesignClientWidth, DesignClientHeight + menuBar()->sizeHint().height());
    if (const QScreen *where = screen())
        setGeometry(FitWindowToScreen(designSize, where->availableGeometry(), FrameAllowance(designSize, *where)));
    else
        resize(designSize);

    // The constructor's own steps: grid defaults, program folder, pictures.
    player.COLS = 3;
    player.ROWS = 3;
    player.ITEMS = 9;
    player.CurPath = QCoreApplication::applicationDirPath();
    AssignPictures();

    ConnectShellEvents();
    ConnectFileListEvents();
    ConnectTableEvents();
    ConnectSingleViewEvents();
    ConnectSoundEvents();
    ConnectKeyboardEvents();
    ConnectRecentEvents();
    ConnectSavePictureEvents();
    setAcceptDrops(true);
    RestoreSettings();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TForm1::SaveSettings);
    // The table's graphs show their pictures in Panel1 and their failures
    // in the program's message box.
    SetVideoSlotHost({Panel1, ShowMessage});

    Timer1->start();
}

TForm1::~TForm1()
{
    if (Form1 == this) {
        Form1 = nullptr;
        SetVideoSlotHost({});
    }
}

void TForm1::AssignPictures()
{
    const struct {
        QPushButton *button;
        int index;
    } buttons[] = {{BitBtn5, 0}, {BitBtn6, 1}, {BitBtn7, 4}, {BitBtn1, 8}, {BitBtn2, 7}, {BitBtn3, 8}, {BitBtn4, 7}};
    for (const auto &b : buttons)
        b.button->setIcon(QIcon(ImageList1.value(b.index)));

    const struct {
        QAction *item;
        int index;
    } items[] = {{Open1, 0}, {Clear1, 4}, {Exit1, 5}, {Manual1, 2}, {About1, 6}};
    for (const auto &m : items)
        m.item->setIcon(QIcon(ImageList1.value(m.index)));
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the application, like "Exit".
    event->accept();
    QCoreApplication::quit();
}
