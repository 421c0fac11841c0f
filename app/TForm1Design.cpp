// The main window's design: components, their names, sizes, captions, ranges
// and menus. Handlers are bound elsewhere, by the subsystem that owns them.
#include "app/TForm1.h"
#include "app/widgets/TPageControl.h"
#include "app/widgets/TProgressBar.h"
#include "app/widgets/TStatusBar.h"
#include "table/CellFocusFrame.h"

#include <QActionGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Builds the widget tree of the main window and leaves a pointer to each part in the form's public
// members, which the rest of the program works through. The form's constructor calls the Create
// functions in turn: PageControl1 must exist before a page is added, and the popup menus must
// exist before the Table and Video pages, because their slider boxes capture the menu pointers.
// The helpers create, name and size one kind of part each; makeTransportStrip and stackPage
// combine them, so both video pages share one layout. Icons and event connections come after all
// of this, when the members are filled.
constexpr int StripHeight = 41;
constexpr int ButtonWidth = 100;
// The 41 pixel strip leaves 3 pixels above and below a 35 pixel button: 3 + 35 + 3 = 41. Changing
// one of the two heights means adjusting the other, or the margins in CreateFilesPage.
constexpr int ButtonHeight = 35;
constexpr int BoxWidth = 80;
// Taken off the strip height twice, so the seek bar is 41 - 2 * 9 = 23 pixels high.
constexpr int BarMargin = 9;
constexpr int ListItemHeight = 13;
// The smallest the window may make its parts: a seek bar still worth aiming
// at, and a picture area that still shows a 2 x 2 table.
constexpr int MinimumBarWidth = 60;
// Split evenly into 2 x 2, 160 by 90 gives each cell 80 by 45, still 16:9.
constexpr int MinimumPictureWidth = 160;
constexpr int MinimumPictureHeight = 90;

// List rows of a fixed height, whatever the font's own line height.
class FixedHeightRows : public QStyledItemDelegate {
public:
    // The parent owns the delegate; an item view does not take ownership of the one it is given.
    FixedHeightRows(int height, QObject *parent) : QStyledItemDelegate(parent), height_(height) {}

    // Keeps the width the base class measures from the text and icon, and replaces only the
    // height.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

// Returns the pointer with its own type, so a widget can be created, named and stored in a typed
// member in one expression. The name is read as Latin-1 and copied into the object.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The menu owns the action it creates, so the form's member is only a way to reach it. An
// ampersand in the caption marks the mnemonic letter.
QAction *addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

// A separator is an action too, which is why it can carry an object name and be kept in a member
// like the items.
QAction *addSeparator(QMenu *menu, const char *name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

// The fixed size keeps a layout from stretching the button, so spare room goes to the stretch or
// the seek bar beside it.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = named(new QPushButton(caption, parent), name);
    button->setFixedSize(ButtonWidth, ButtonHeight);
    button->setAccessibleName(caption);
    return button;
}

// A plain strip or area without bevel.
QWidget *makePanel(QWidget *parent, const char *name)
{
    return named(new QWidget(parent), name);
}

// Right-click on the box or its slider opens the preset menu.
void attachPopup(QWidget *widget, QMenu *popup)
{
    // With this policy Qt emits customContextMenuRequested instead of calling the widget's own
    // context menu handler. Without it the connection below would not fire.
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // The popup pointer is copied at this moment, so the menu must already have been created. The
    // widget is also the context object, which ends the connection when it is destroyed. The
    // signal's position is relative to the widget, while popup() wants screen coordinates.
    QObject::connect(widget, &QWidget::customContextMenuRequested, widget,
                     [widget, popup](const QPoint &pos) { popup->popup(widget->mapToGlobal(pos)); });
}

struct SliderBox {
    QGroupBox *box;
    QSlider *slider;
};

// The range is set before the value because a slider clamps its value to the range; 0 lies inside
// both ranges in use, 0 to 100 and -9 to 6. No handlers are connected yet, so nothing reacts to
// these settings.
SliderBox makeSliderBox(QWidget *parent, const char *boxName, const QString &caption, const char *sliderName,
                        int minimum, int maximum, int tickInterval, QMenu *popup, const QString &accessibleName)
{
    auto *box = named(new QGroupBox(caption, parent), boxName);
    box->setFixedSize(BoxWidth, StripHeight);
    auto *slider = named(new QSlider(Qt::Horizontal, box), sliderName);
    slider->setRange(minimum, maximum);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(tickInterval);
    // A page step moves exactly one tick mark: 10 for the volume, 1 for the speed.
    slider->setPageStep(tickInterval);
    slider->setValue(0);
    slider->setAccessibleName(accessibleName);
    auto *layout = new QVBoxLayout(box);
    // The box itself keeps room for its caption above the slider.
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(slider);
    // Box and slider are connected separately, since each reports the click in its own
    // coordinates.
    attachPopup(box, popup);
    attachPopup(slider, popup);
    return {box, slider};
}

// Where a built transport strip's parts go: the form's own members.
struct TransportParts {
    // References to the form's pointers, so an assignment through this struct fills the member
    // itself. The initialiser is positional: swapping two entries of the same type, such as the
    // two group boxes, still compiles but crosses the controls.
    QWidget *&strip;
    QGroupBox *&soundBox;
    QSlider *&soundSlider;
    QGroupBox *&speedBox;
    QSlider *&speedSlider;
    TProgressBar *&progress;
    QPushButton *&play;
    QPushButton *&pause;
};

// Listed in the same order as TransportParts. All entries have one type, so the compiler cannot
// notice a wrong order.
struct TransportNames {
    const char *strip, *soundBox, *soundSlider, *speedBox, *speedSlider, *progress, *play, *pause;
};

// The bottom strip shared by the Table and Video pages: volume and speed
// boxes on the left, the seek bar in the middle, Play and Pause on the right.
void makeTransportStrip(QWidget *page, const TransportNames &n, const TransportParts &out, QMenu *volumePopup,
                        QMenu *speedPopup, const QString &what)
{
    QWidget *strip = makePanel(page, n.strip);
    strip->setFixedHeight(StripHeight);
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(3, 0, 3, 0);
    layout->setSpacing(6);

    SliderBox sound = makeSliderBox(strip, n.soundBox, QStringLiteral("Sound:"), n.soundSlider, 0, 100, 10,
                                    volumePopup, QStringLiteral("Volume"));
    // The page's word goes into the accessible names, giving "Table speed" or "Video speed"; the
    // volume slider is called "Volume" on both pages.
    SliderBox speed = makeSliderBox(strip, n.speedBox, QStringLiteral("Speed: 1"), n.speedSlider, -9, 6, 1,
                                    speedPopup, what + QStringLiteral(" speed"));
    auto *progress = named(new TProgressBar(strip), n.progress);
    // A fixed scale of 1000 steps, independent of the bar's width in pixels and of the film's
    // length.
    progress->setRange(0, 1000);
    progress->setValue(0);
    progress->setFixedHeight(StripHeight - 2 * BarMargin);
    progress->setMinimumWidth(MinimumBarWidth);
    progress->setAccessibleName(what + QStringLiteral(" progress"));
    // Reached by Tab and by a click: the arrow keys seek from here too.
    progress->setFocusPolicy(Qt::StrongFocus);
    QPushButton *play = makeButton(strip, n.play, QStringLiteral("Play"));
    QPushButton *pause = makeButton(strip, n.pause, QStringLiteral("Pause"));

    // The least width of this row is 6 for the margins, 160 for the boxes, 60 for the bar, 200 for
    // the buttons and 24 for four gaps: 450 pixels. That exceeds MinimumPictureWidth, so the strip
    // decides how narrow a page can get.
    layout->addWidget(sound.box);
    layout->addWidget(speed.box);
    // The only item with a stretch factor, so the bar takes all extra width while boxes and
    // buttons keep their size.
    layout->addWidget(progress, 1, Qt::AlignVCenter);
    layout->addWidget(play, 0, Qt::AlignVCenter);
    layout->addWidget(pause, 0, Qt::AlignVCenter);

    // From here on the form's members point to the new parts; the widgets themselves belong to the
    // page through their parents.
    out.strip = strip;
    out.soundBox = sound.box;
    out.soundSlider = sound.slider;
    out.speedBox = speed.box;
    out.speedSlider = speed.slider;
    out.progress = progress;
    out.play = play;
    out.pause = pause;
}

// A page: its content area above, its strip below.
void stackPage(QWidget *page, QWidget *area, QWidget *strip)
{
    // The minimum goes on the area alone, because the strip already has a fixed height. With
    // stretch 1 the area also receives all the extra height.
    area->setMinimumSize(MinimumPictureWidth, MinimumPictureHeight);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(area, 1);
    layout->addWidget(strip);
}

} // namespace

// Fills the menu bar from left to right and sets the starting check marks. Items that need an icon
// get it later from AssignPictures, so they must exist by the time that runs.
void TForm1::CreateMenus()
{
    // Captions carry their mnemonics: Alt+F opens "File", and so on.
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    File1 = named(bar->addMenu(QStringLiteral("&File")), "File1");
    Open1 = addItem(File1, "Open1", QStringLiteral("&Open"));
    Recent1 = named(File1->addMenu(QStringLiteral("&Recent")), "Recent1");
    // A submenu appears in its parent through a separate action. It gets the same name as the
    // menu, so a lookup by name has to ask for the right type, QMenu or QAction.
    Recent1->menuAction()->setObjectName(QStringLiteral("Recent1"));
    Savepicture1 = addItem(File1, "Savepicture1", QStringLiteral("&Save picture…"));
    Savelabels1 = addItem(File1, "Savelabels1", QStringLiteral("&Moments on saved pictures"));
    Savelabels1->setCheckable(true);
    N2 = addSeparator(File1, "N2");
    Clear1 = addItem(File1, "Clear1", QStringLiteral("&Clear"));
    N1 = addSeparator(File1, "N1");
    Exit1 = addItem(File1, "Exit1", QStringLiteral("E&xit"));

    able1 = named(bar->addMenu(QStringLiteral("&Table")), "able1");
    // An exclusive group unchecks the previous size when another is checked. The form owns the
    // group, while the actions still belong to their menu.
    auto *sizes = new QActionGroup(this);
    sizes->setObjectName(QStringLiteral("TableSizeGroup"));
    sizes->setExclusive(true);
    // Addresses of the members, so the loop can store each new action in its own pointer. This
    // array and the names below must keep the same order.
    QAction **items[] = {&N2x21, &N3x31, &N4x41, &N5x51, &N6x61};
    const char *names[] = {"N2x21", "N3x31", "N4x41", "N5x51", "N6x61"};
    for (int k = 0; k < 5; ++k) {
        // k = 0 gives n = 2 and the caption "&2x2", k = 4 gives "&6x6". A single arg() call
        // replaces both %1 marks, and the digit becomes the mnemonic.
        const int n = k + 2;
        QAction *item = addItem(able1, names[k], QStringLiteral("&%1x%1").arg(n));
        item->setCheckable(true);
        sizes->addAction(item);
        *items[k] = item;
    }
    // Agrees with the 3 columns and 3 rows the constructor sets in the player state; change both
    // together.
    N3x31->setChecked(true);

    N11 = addSeparator(able1, "N11");
    Soundfrom1 = named(able1->addMenu(QStringLiteral("&Sound from")), "Soundfrom1");
    Soundfrom1->menuAction()->setObjectName(QStringLiteral("Soundfrom1"));
    auto *sources = new QActionGroup(this);
    sources->setObjectName(QStringLiteral("SoundFromGroup"));
    sources->setExclusive(true);
    Everycell1 = addItem(Soundfrom1, "Everycell1", QStringLiteral("&Every cell"));
    Chosencell1 = addItem(Soundfrom1, "Chosencell1", QStringLiteral("The cell under the &pointer or in focus"));
    Nocell1 = addItem(Soundfrom1, "Nocell1", QStringLiteral("&No cell"));
    for (QAction *item : {Everycell1, Chosencell1, Nocell1}) {
        item->setCheckable(true);
        sources->addAction(item);
    }
    // One source is checked from the start, so the exclusive group is never without a choice.
    Everycell1->setChecked(true);

    View1 = named(bar->addMenu(QStringLiteral("&View")), "View1");
    FullScreen1 = addItem(View1, "FullScreen1", QStringLiteral("&Fullscreen"));
    FullScreen1->setCheckable(true);

    Help1 = named(bar->addMenu(QStringLiteral("&Help")), "Help1");
    Manual1 = addItem(Help1, "Manual1", QStringLiteral("&Manual"));
    N3 = addSeparator(Help1, "N3");
    About1 = addItem(Help1, "About1", QStringLiteral("&About"));
}

// The form owns all four menus. PopupMenu2 serves the volume boxes of both pages, so its items are
// shared, while PopupMenu3 belongs to the table's speed box and PopupMenu4 to the single view's.
void TForm1::CreatePopupMenus()
{
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    Play1 = addItem(PopupMenu1, "Play1", QStringLiteral("Play"));
    Pause1 = addItem(PopupMenu1, "Pause1", QStringLiteral("Pause"));
    Stop1 = addItem(PopupMenu1, "Stop1", QStringLiteral("Stop"));
    MoveTo1 = addItem(PopupMenu1, "MoveTo1", QStringLiteral("MoveTo"));
    Open2 = addItem(PopupMenu1, "Open2", QStringLiteral("Open"));
    Rewind1 = addItem(PopupMenu1, "Rewind1", QStringLiteral("Rewind"));
    Getcoords1 = addItem(PopupMenu1, "Getcoords1", QStringLiteral("Get coords"));
    Setcoords1 = addItem(PopupMenu1, "Setcoords1", QStringLiteral("Set coords"));
    Filesinfo1 = addItem(PopupMenu1, "Filesinfo1", QStringLiteral("Files info"));
    N4 = addSeparator(PopupMenu1, "N4");
    Playone1 = addItem(PopupMenu1, "Playone1", QStringLiteral("Play one"));
    Pauseone1 = addItem(PopupMenu1, "Pauseone1", QStringLiteral("Pause one"));
    Openone1 = addItem(PopupMenu1, "Openone1", QStringLiteral("Open one"));
    Closeone1 = addItem(PopupMenu1, "Closeone1", QStringLiteral("Close one"));
    Moveone1 = addItem(PopupMenu1, "Moveone1", QStringLiteral("Move one"));
    Rewindone1 = addItem(PopupMenu1, "Rewindone1", QStringLiteral("Rewind one"));

    PopupMenu2 = named(new QMenu(this), "PopupMenu2");
    Mute1 = addItem(PopupMenu2, "Mute1", QStringLiteral("&Mute"));
    N5 = addSeparator(PopupMenu2, "N5");
    Middle1 = addItem(PopupMenu2, "Middle1", QStringLiteral("M&iddle"));
    N6 = addSeparator(PopupMenu2, "N6");
    Maximum1 = addItem(PopupMenu2, "Maximum1", QStringLiteral("Ma&ximum"));

    PopupMenu3 = named(new QMenu(this), "PopupMenu3");
    Minimum1 = addItem(PopupMenu3, "Minimum1", QStringLiteral("Mi&nimum"));
    N7 = addSeparator(PopupMenu3, "N7");
    Normal1 = addItem(PopupMenu3, "Normal1", QStringLiteral("&Normal"));
    N8 = addSeparator(PopupMenu3, "N8");
    Maximum2 = addItem(PopupMenu3, "Maximum2", QStringLiteral("Ma&ximum"));

    PopupMenu4 = named(new QMenu(this), "PopupMenu4");
    Minimum2 = addItem(PopupMenu4, "Minimum2", QStringLiteral("Mi&nimum"));
    N9 = addSeparator(PopupMenu4, "N9");
    Normal2 = addItem(PopupMenu4, "Normal2", QStringLiteral("&Normal"));
    N10 = addSeparator(PopupMenu4, "N10");
    Maximum3 = addItem(PopupMenu4, "Maximum3", QStringLiteral("Ma&ximum"));
}

void TForm1::CreateFilesPage()
{
    // Created without a parent and handed to PageControl1 at the end of the function, once its
    // contents are complete.
    TabSheet1 = named(new QWidget, "TabSheet1");
    ListBox1 = named(new QListWidget(TabSheet1), "ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Lets the view measure one item and reuse the result for the others, which keeps long lists
    // quick. The fixed-height delegate below makes that hold for the row height.
    ListBox1->setUniformItemSizes(true);
    ListBox1->setItemDelegate(new FixedHeightRows(ListItemHeight, ListBox1));
    ListBox1->setAccessibleName(QStringLiteral("Files"));

    Panel5 = makePanel(TabSheet1, "Panel5");
    Panel5->setFixedHeight(StripHeight);
    auto *buttons = new QHBoxLayout(Panel5);
    buttons->setContentsMargins(3, 3, 3, 3);
    buttons->setSpacing(6);
    // The leading stretch takes the spare width and pushes the three buttons to the right edge.
    buttons->addStretch(1);
    BitBtn5 = makeButton(Panel5, "BitBtn5", QStringLiteral("Add"));
    BitBtn6 = makeButton(Panel5, "BitBtn6", QStringLiteral("Delete"));
    BitBtn7 = makeButton(Panel5, "BitBtn7", QStringLiteral("Clear list"));
    buttons->addWidget(BitBtn5);
    buttons->addWidget(BitBtn6);
    buttons->addWidget(BitBtn7);

    auto *layout = new QVBoxLayout(TabSheet1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A nested layout gives the list its 3 pixel border without also insetting the button strip,
    // which runs the full width of the page.
    auto *listArea = new QVBoxLayout;
    listArea->setContentsMargins(3, 3, 3, 3);
    listArea->addWidget(ListBox1);
    layout->addLayout(listArea, 1);
    layout->addWidget(Panel5);
    PageControl1->addPage(TabSheet1, QStringLiteral("Files"));
}

void TForm1::CreateTablePage()
{
    TabSheet2 = named(new QWidget, "TabSheet2");
    // The constructor later passes this panel to SetVideoSlotHost as the place where the table's
    // pictures appear.
    Panel1 = makePanel(TabSheet2, "Panel1");
    Panel1->setAccessibleName(QStringLiteral("Table video"));
    Panel1->setAttribute(Qt::WA_StyledBackground, true);
    Panel1->setAutoFillBackground(true);
    // Together with the automatic fill, this paints the panel in the palette's shadow colour
    // wherever no picture covers it.
    Panel1->setBackgroundRole(QPalette::Shadow);
    // The pictures take the keys (seeking, the cell frame), by click or Tab.
    Panel1->setFocusPolicy(Qt::StrongFocus);
    CellFrame = new CellFocusFrame(Panel1);

    // The names and the members are two parallel lists in the order of the structs. The members
    // are passed by reference and are still null here; the call fills them, so Panel2 can be used
    // by stackPage only afterwards.
    makeTransportStrip(TabSheet2,
                       {"Panel2", "GroupBox1", "TrackBar1", "GroupBox2", "TrackBar2", "ProgressBar1", "BitBtn1",
                        "BitBtn2"},
                       {Panel2, GroupBox1, TrackBar1, GroupBox2, TrackBar2, ProgressBar1, BitBtn1, BitBtn2},
                       PopupMenu2, PopupMenu3, QStringLiteral("Table"));

    stackPage(TabSheet2, Panel1, Panel2);
    PageControl1->addPage(TabSheet2, QStringLiteral("Table"));
}

void TForm1::CreateVideoPage()
{
    TabSheet3 = named(new QWidget, "TabSheet3");
    Panel6 = makePanel(TabSheet3, "Panel6");
    // Panel6 is the backdrop: when its layout has margins, the shadow colour shows as bars around
    // Panel3.
    Panel6->setAutoFillBackground(true);
    Panel6->setBackgroundRole(QPalette::Shadow);
    Panel3 = makePanel(Panel6, "Panel3");
    Panel3->setAccessibleName(QStringLiteral("Single video"));
    Panel3->setFocusPolicy(Qt::StrongFocus);
    // Panel3 fills Panel6 inside margins that the letterbox step sets.
    auto *fill = new QVBoxLayout(Panel6);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(Panel3);

    makeTransportStrip(TabSheet3,
                       {"Panel4", "GroupBox3", "TrackBar3", "GroupBox4", "TrackBar4", "ProgressBar2", "BitBtn3",
                        "BitBtn4"},
                       {Panel4, GroupBox3, TrackBar3, GroupBox4, TrackBar4, ProgressBar2, BitBtn3, BitBtn4},
                       PopupMenu2, PopupMenu4, QStringLiteral("Video"));

    // The outer Panel6 is stacked, not Panel3, so the minimum size applies to the picture together
    // with its bars.
    stackPage(TabSheet3, Panel6, Panel4);
    PageControl1->addPage(TabSheet3, QStringLiteral("Video"));
}

// The form takes ownership through setStatusBar and places the bar below the page control, outside
// the pages, so it stays visible whichever page is active.
void TForm1::CreateStatusBar()
{
    const Qt::Alignment centred = Qt::AlignHCenter;
    StatusBar1 = named(new TStatusBar({{90, centred, QStringLiteral("files")},
                                       {150, centred, QStringLiteral("table playing")},
                                       {200, centred, QStringLiteral("position")},
                                       {200, centred, QStringLiteral("duration")},
                                       {200, centred, QStringLiteral("video format")},
                                       {50, Qt::AlignLeft, QStringLiteral("unused")}},
                                      this),
                       "StatusBar1");
    StatusBar1->setFixedHeight(19);
    setStatusBar(StatusBar1);
}
