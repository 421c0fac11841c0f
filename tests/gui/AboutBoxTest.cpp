/*
 * Runs the About dialog with a hand-driven clock and a made-up cursor. The fixture stops the
 * timers and feeds the pointer source from a member variable; a test then moves that cursor, calls
 * the tick handler and reads which of nine stacked pictures is not hidden. The choice is checked
 * both through the dialog and as a pure function on the same rectangle. Further tests look at the
 * designed layout, the place of the first and later showings, the link, and the modal run started
 * from the main form. The pointer source, the desktop opener and the AboutBox pointer live outside
 * the fixture, so teardown must reset them.
 */
#include "app/CursorGaze.h"
#include "app/DesktopOpener.h"
#include "app/TAboutBox.h"
#include "app/TForm1.h"
#include "app/widgets/TLinkLabel.h"
#include "engine/PlayerState.h"
#include "table/MiddleButton.h"
#include "tests/support/PollUntil.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form comes first because the dialog is constructed from it; teardown goes the other
        // way round.
        form = std::make_unique<TForm1>();
        form->Timer1->stop();
        form->setGeometry(100, 120, 600, 400);
        box = std::make_unique<TAboutBox>(form.get());
        box->Timer1->stop(); // the test ticks by hand
        AboutBox = box.get();
        // The lambda reads the cursor member at each call, so a test only has to assign it before
        // a tick.
        SetPointerSource({nullptr, [this] { return cursor; }});
    }
    void TearDown() override
    {
        // The installed source captures this fixture, so it has to be dropped before the fixture
        // is destroyed.
        SetPointerSource({});
        SetDesktopOpener({});
        AboutBox = nullptr;
        box.reset();
        form.reset();
    }

    std::vector<int> visiblePictures() const { return visiblePictures(*box); }

    // Gives the 1-based numbers of the pictures not hidden. isHidden() reports a widget's own
    // hidden state, so it also works while the dialog is closed, when isVisible() would be false
    // for all nine.
    static std::vector<int> visiblePictures(const TAboutBox &dialog)
    {
        std::vector<int> shown;
        const QLabel *images[] = {dialog.Image1, dialog.Image2, dialog.Image3, dialog.Image4, dialog.Image5,
                                  dialog.Image6, dialog.Image7, dialog.Image8, dialog.Image9};
        for (int k = 1; k <= 9; ++k)
            if (!images[k - 1]->isHidden())
                shown.push_back(k);
        return shown;
    }

    // The picture shown after one tick with the cursor at `at`.
    int pictureFor(QPoint at)
    {
        cursor = at;
        // Calling the handler directly replaces waiting for the stopped timer.
        box->Timer1Timer();
        const std::vector<int> shown = visiblePictures();
        // An ASSERT cannot be used in a function that returns a value. On an empty list the 0
        // returned below is no picture number, so the caller's comparison fails too.
        EXPECT_EQ(shown.size(), 1u) << "exactly one picture after a tick";
        return shown.empty() ? 0 : shown.front();
    }

    // The picture's rectangle on the screen.
    QRect picture() const { return {box->Image1->mapToGlobal(QPoint(0, 0)), QSize(100, 100)}; }

    std::unique_ptr<TForm1> form;
    std::unique_ptr<TAboutBox> box;
    QPoint cursor;
};

} // namespace

TEST_F(AboutBoxTest, ComponentsAsDesigned)
{
    EXPECT_EQ(box->windowTitle(), QStringLiteral("About program"));
    // Equal minimum and maximum sizes keep the dialog from being resized.
    EXPECT_EQ(box->minimumSize(), QSize(320, 232));
    EXPECT_EQ(box->maximumSize(), QSize(320, 232));
    EXPECT_FALSE(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    EXPECT_EQ(box->Panel1->objectName(), QStringLiteral("Panel1"));
    EXPECT_EQ(box->Panel1->geometry(), QRect(8, 8, 304, 185));
    EXPECT_EQ(box->ProductName->text(), QStringLiteral("Tessaplay Devo"));
    EXPECT_TRUE(box->ProductName->font().bold());
    EXPECT_EQ(box->ProductName->pos(), QPoint(111, 21));
    EXPECT_EQ(box->Version->pos(), QPoint(111, 40));
    // Labels show all of their text, whatever font stands in for the design's.
    for (const QLabel *label : {box->ProductName, box->Version}) {
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
        EXPECT_GE(label->height(), label->sizeHint().height()) << label->objectName().toStdString();
    }
    EXPECT_EQ(box->Version->text(), QStringLiteral("Version 1.0"));
    EXPECT_TRUE(box->Version->font().bold());

    EXPECT_EQ(box->Comments->text(), QStringLiteral("www.example.com"));
    EXPECT_EQ(box->Comments->geometry(), QRect(5, 141, 128, 13));
    EXPECT_EQ(box->Comments->foregroundRole(), QPalette::Link);
    EXPECT_EQ(box->Comments->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(box->Comments->wordWrap());

    EXPECT_EQ(box->OKButton->text(), QStringLiteral("OK"));
    EXPECT_EQ(box->OKButton->geometry(), QRect(110, 199, 75, 25));
    EXPECT_TRUE(box->OKButton->isDefault());

    const QLabel *images[] = {box->Image1, box->Image2, box->Image3, box->Image4, box->Image5,
                              box->Image6, box->Image7, box->Image8, box->Image9};
    for (int k = 1; k <= 9; ++k) {
        const QLabel *image = images[k - 1];
        EXPECT_EQ(image->objectName(), QStringLiteral("Image%1").arg(k));
        EXPECT_EQ(image->parentWidget(), box->Panel1);
        // All nine lie on the same rectangle, so what is seen depends only on which one is not
        // hidden.
        EXPECT_EQ(image->geometry(), QRect(5, 16, 100, 100));
        EXPECT_EQ(image->pixmap().size(), QSize(100, 100));
        EXPECT_TRUE(image->pixmap().hasAlphaChannel());
    }
    // Nine different pictures of one figure.
    for (int k = 1; k < 9; ++k)
        EXPECT_NE(images[k - 1]->pixmap().toImage(), images[k]->pixmap().toImage()) << k;

    // Finding the timer by name proves that it is a descendant of the dialog and carries its
    // object name.
    EXPECT_EQ(box->findChild<QTimer *>(QStringLiteral("Timer1")), box->Timer1);
    EXPECT_EQ(box->Timer1->interval(), 100);
}

TEST_F(AboutBoxTest, NoPictureBeforeTheFirstTickAndTheTimerRunsFromCreation)
{
    // A second dialog is needed because the fixture has already stopped the timer of its own.
    TAboutBox fresh(form.get());
    EXPECT_TRUE(fresh.Timer1->isActive());
    EXPECT_FALSE(fresh.isVisible());
    EXPECT_TRUE(visiblePictures(fresh).empty());
    // Its own ticks choose a picture while it is still hidden.
    cursor = QPoint(-5000, -5000);
    // The far upper-left cursor calls for picture 1. The comparison is with the whole list, so a
    // second picture left showing would fail it.
    EXPECT_TRUE(PollUntil([&] { return visiblePictures(fresh) == std::vector<int>{1}; }));
}

// One cursor position and the picture expected for it. Offsets count from an edge, so the cases do
// not depend on where the dialog ends up on the screen.
struct GazeCase {
    const char *name;
    // The cursor relative to the picture: which edge it counts from, and how far.
    enum Edge { L, R } xFrom;
    int dx;
    enum { T, B } yFrom;
    int dy;
    // Numbered in rows of three: 1 2 3 above the picture, 4 5 6 level with it, 7 8 9 below; 5
    // means the cursor is on the picture itself.
    int picture;
};

class AboutBoxGaze : public AboutBoxTest, public ::testing::WithParamInterface<GazeCase> {};

TEST_P(AboutBoxGaze, CursorChoosesThePicture)
{
    box->move(200, 150);
    box->show();
    const GazeCase &c = GetParam();
    // Read after show(), so any placement done while showing is already in the rectangle.
    const QRect r = picture();
    // The far edge is left + width, one more than QRect::right(). With left 0 and width 100, R
    // with dx -1 gives 99, the last column inside, and R with dx 0 gives 100, the first outside.
    const int x = (c.xFrom == GazeCase::L ? r.left() : r.left() + r.width()) + c.dx;
    const int y = (c.yFrom == GazeCase::T ? r.top() : r.top() + r.height()) + c.dy;
    EXPECT_EQ(pictureFor({x, y}), c.picture);
    // The pure rule agrees.
    EXPECT_EQ(PictureTowardCursor({x, y}, r), c.picture);
}

// The first six cases fix the borders: the left and top edges belong to the picture, the far ones
// do not. BelowLeftEdge has x on the left edge, thus the middle column, and y just below, thus the
// bottom row: picture 8. The rest lie well away in each of the eight directions.
INSTANTIATE_TEST_SUITE_P(
    EdgesAndAround, AboutBoxGaze,
    ::testing::Values(GazeCase{"TopLeftCorner", GazeCase::L, 0, GazeCase::T, 0, 5},
                      GazeCase{"LeftOfTopLeft", GazeCase::L, -1, GazeCase::T, 0, 4},
                      GazeCase{"LastInsidePixel", GazeCase::R, -1, GazeCase::B, -1, 5},
                      GazeCase{"BottomRightOutside", GazeCase::R, 0, GazeCase::B, 0, 9},
                      GazeCase{"AboveRight", GazeCase::R, 0, GazeCase::T, -1, 3},
                      GazeCase{"BelowLeftEdge", GazeCase::L, 0, GazeCase::B, 0, 8},
                      GazeCase{"UpLeft", GazeCase::L, -60, GazeCase::T, -60, 1},
                      GazeCase{"Up", GazeCase::L, 50, GazeCase::T, -60, 2},
                      GazeCase{"UpRight", GazeCase::R, 60, GazeCase::T, -60, 3},
                      GazeCase{"Right", GazeCase::R, 60, GazeCase::T, 50, 6},
                      GazeCase{"DownRight", GazeCase::R, 60, GazeCase::B, 60, 9},
                      GazeCase{"Down", GazeCase::L, 50, GazeCase::B, 60, 8},
                      GazeCase{"DownLeft", GazeCase::L, -60, GazeCase::B, 60, 7},
                      GazeCase{"Left", GazeCase::L, -60, GazeCase::T, 50, 4}),
    [](const ::testing::TestParamInfo<GazeCase> &info) { return std::string(info.param.name); });

TEST_F(AboutBoxTest, NegativeScreenCoordinatesFollowTheSameRule)
{
    box->move(200, 150);
    box->show();
    EXPECT_EQ(pictureFor({-3000, -2000}), 1);
    // Left of the picture and far below it: left column, bottom row.
    EXPECT_EQ(pictureFor({-1, 5000}), 7);
    EXPECT_EQ(PictureTowardCursor({-10, -10}, QRect(-10, -10, 100, 100)), 5);
    // This rectangle covers -10 to 89 both ways. So -11 is just left of it while 89 is still level
    // with it, which gives 4; in the next check 90 is past both far edges, which gives 9.
    EXPECT_EQ(PictureTowardCursor({-11, 89}, QRect(-10, -10, 100, 100)), 4);
    EXPECT_EQ(PictureTowardCursor({90, 90}, QRect(-10, -10, 100, 100)), 9);
}

// The figure looks at the cursor from where it is drawn: inside the panel,
// below the window's frame. The window's outer corner plus the picture's
// place in the panel lies up and to the left of the real picture.
TEST_F(AboutBoxTest, TheRectangleIsThePicturesOwnAndMovesWithTheDialog)
{
    box->move(200, 150);
    box->show();
    const QRect r = picture();
    // The panel sits at (8, 8) in the dialog and the picture at (5, 16) in the panel, together
    // (13, 24).
    EXPECT_EQ(r.topLeft(), box->mapToGlobal(QPoint(8 + 5, 8 + 16)));
    EXPECT_EQ(pictureFor(r.center()), 5);
    // This point misses the panel's own offset of 8, so it is at least 8 pixels left of and above
    // the picture and must give 1, not 5.
    EXPECT_EQ(pictureFor(box->frameGeometry().topLeft() + QPoint(5, 16)), 1);

    const QPoint wasCentre = r.center();
    box->move(600, 450); // dragged down and to the right
    // The same screen point now lies up and to the left of the moved picture; a rectangle
    // remembered from before the move would still give 5.
    EXPECT_EQ(pictureFor(wasCentre), 1);
    EXPECT_EQ(pictureFor(picture().center()), 5);
}

TEST_F(AboutBoxTest, FirstShowingCentresOverTheMainWindowLaterOnesKeepThePlace)
{
    form->show();
    const QRect outer = form->frameGeometry();
    // The main window's frame stands in for the dialog's, and the dialog is centred by its outer
    // size. Without a frame, a 320x232 dialog over the 600x400 form at (100, 120) goes to 100 +
    // 280 / 2 = 240 and 120 + 168 / 2 = 204.
    const QSize frame = outer.size() - form->geometry().size();
    const QSize dialogOuter = box->size() + frame;
    box->show();
    EXPECT_EQ(box->frameGeometry().topLeft(),
              QPoint(outer.left() + (outer.width() - dialogOuter.width()) / 2,
                     outer.top() + (outer.height() - dialogOuter.height()) / 2));
    box->hide();

    // The user dragged it away; the main window moved too.
    box->move(30, 40);
    // Were the dialog centred again at this showing, it would follow the form and leave (30, 40).
    form->move(300, 200);
    box->show();
    EXPECT_EQ(box->frameGeometry().topLeft(), QPoint(30, 40));
    box->hide();
    box->show();
    EXPECT_EQ(box->frameGeometry().topLeft(), QPoint(30, 40));
}

TEST_F(AboutBoxTest, FirstShowingStaysOnTheDesktopsTopLeft)
{
    const QRect desktop = form->screen()->availableGeometry();
    // Centring alone would put the dialog off the desktop: without frames its left would be 500 -
    // 140 = 360 pixels outside and its top 400 - 84 = 316 above. Both coordinates must be held at
    // the desktop's corner.
    form->setGeometry(desktop.left() - 500, desktop.top() - 400, 600, 400);
    box->show();
    EXPECT_EQ(box->frameGeometry().topLeft(), desktop.topLeft());
}

TEST_F(AboutBoxTest, TheLinkOpensTheProductPageAndTheDialogStays)
{
    std::vector<QUrl> opened;
    // Records the address and reports success, so the click opens nothing outside the test.
    SetDesktopOpener([&](const QUrl &url) {
        opened.push_back(url);
        return true;
    });
    box->show();
    const QPointF at(10, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, box->Comments->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The buttons argument is the state after the event, hence NoButton for a release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, box->Comments->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box->Comments, &press);
    QApplication::sendEvent(box->Comments, &release);
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), QUrl(QStringLiteral("https://www.example.com/product.php?id=6")));
    EXPECT_TRUE(box->isVisible());

    // A right click is no click on the link.
    QMouseEvent rightPress(QEvent::MouseButtonPress, at, box->Comments->mapToGlobal(at), Qt::RightButton,
                           Qt::RightButton, Qt::NoModifier);
    QMouseEvent rightRelease(QEvent::MouseButtonRelease, at, box->Comments->mapToGlobal(at), Qt::RightButton,
                             Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box->Comments, &rightPress);
    QApplication::sendEvent(box->Comments, &rightRelease);
    // Still the one address from the left click.
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(AboutBoxTest, AboutShowsTheDialogModallyUntilOK)
{
    bool wasModal = false;
    std::vector<int> shownWhenOpen;
    box->Timer1->start(); // as in the program: the picture is chosen while hidden
    cursor = QPoint(-5000, -5000);
    // Scheduled beforehand because About1Click blocks; the dialog's own event loop runs it. 250 ms
    // leaves room for ticks of the 100 ms timer.
    QTimer::singleShot(250, box.get(), [&] {
        wasModal = QApplication::activeModalWidget() == box.get();
        shownWhenOpen = visiblePictures();
        // Ends the modal loop. Without this click About1Click would not return.
        box->OKButton->click();
    });
    form->About1Click(); // returns when the dialog is closed
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(shownWhenOpen, std::vector<int>{1});
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->result(), QDialog::Accepted);
}
