// Cell layout: computing and applying the cell rectangles, the resize
// handler and the five table-size commands.
#include "app/TForm1.h"
#include "app/widgets/TPageControl.h"
#include "engine/PlayerState.h"
#include "table/CellLayout.h"

#include <QAction>

namespace {

constexpr int TablePage = 1;

} // namespace

void TForm1::Getcoords1Click()
{
    PlayerState &s = player;
    // If either dimension is 0, both are replaced, so a known width is never paired with a default
    // height. The default stays in player until Open2Click stores the film's own size.
    if (s.VIDEO_WIDTH == 0 || s.VIDEO_HEIGHT == 0) {
        s.VIDEO_WIDTH = 640;
        s.VIDEO_HEIGHT = 480;
    }
    const GridLayoutInput in{Panel1->width(), Panel1->height(), s.COLS, s.ROWS, s.VIDEO_WIDTH, s.VIDEO_HEIGHT};
    for (int i = 0; i < s.ITEMS && i < MAX_CELLS; ++i) {
        const CellRect r = ComputeCellRect(in, i);
        s._Left[i] = r.left;
        s._Top[i] = r.top;
        s._Width[i] = r.width;
        s._Height[i] = r.height;
    }
}

void TForm1::Setcoords1Click()
{
    PlayerState &s = player;
    // The window pointers are used only while OPENED is set, which Open2Click does once all the
    // cells are built.
    if (!s.OPENED)
        return;
    for (int i = 0; i < s.ITEMS; ++i)
        s.pVidWin[i]->SetWindowPosition(s._Left[i], s._Top[i], s._Width[i], s._Height[i]);
}

void TForm1::FormResize()
{
    // The rectangles are computed before they are applied; the other way round, the windows would
    // lag one resize behind.
    Getcoords1Click();
    Setcoords1Click();
    PlaceCellFocusFrame();
    if (player.OPENED1)
        LetterboxSingleView();
}

namespace {

void setTableSize(TForm1 &form, QAction *item, int n)
{
    const bool wasOpen = player.OPENED;
    // The stop comes before ITEMS changes, because Stop1Click closes ITEMS cells: going from 4 x 4
    // to 2 x 2 the other way round would leave 12 cells open. It also clears OPENED, hence the
    // copy in wasOpen.
    form.Stop1Click();
    item->setChecked(true);
    player.COLS = n;
    player.ROWS = n;
    player.ITEMS = n * n;
    if (wasOpen) {
        form.PageControl1->setActivePageIndex(TablePage);
        form.Open2Click();
    }
}

} // namespace

void TForm1::N2x21Click() { setTableSize(*this, N2x21, 2); }
void TForm1::N3x31Click() { setTableSize(*this, N3x31, 3); }
void TForm1::N4x41Click() { setTableSize(*this, N4x41, 4); }
void TForm1::N5x51Click() { setTableSize(*this, N5x51, 5); }
void TForm1::N6x61Click() { setTableSize(*this, N6x61, 6); }
