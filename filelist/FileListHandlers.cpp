// The file list on the "Files" page: add, delete, clear, list status.
#include "app/TForm1.h"
#include "app/widgets/TPageControl.h"
#include "app/widgets/TStatusBar.h"
#include "filelist/TOpenDialog.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Index of the page that adding, deleting and clearing bring to the front once the list has
// changed.
constexpr int FilesPage = 0;

} // namespace

void TForm1::ConnectFileListEvents()
{
    connect(BitBtn5, &QPushButton::clicked, this, &TForm1::BitBtn5Click);
    connect(Open1, &QAction::triggered, this, &TForm1::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TForm1::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TForm1::BitBtn7Click);
    connect(Clear1, &QAction::triggered, this, &TForm1::BitBtn7Click);
    connect(Filesinfo1, &QAction::triggered, this, &TForm1::Filesinfo1Click);
    // A user's click or key that moves the selection or the current item.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TForm1::ListBox1Click);
    // This also fires when code moves the current row, as AppendFiles does, so the status text
    // follows those moves too.
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TForm1::ListBox1Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm1::ListBox1DblClick);
}

void TForm1::BitBtn5Click()
{
    // A cancelled dialog leaves Files holding the previous choice, so going on here would append
    // those files a second time.
    if (!OpenDialog1->Execute())
        return;
    AppendFiles(OpenDialog1->Files);
}

// Shared by the Add button, dropped files and the command line. Paths are appended as given, so a
// file already listed gets a second row.
void TForm1::AppendFiles(const QStringList &files)
{
    for (const QString &file : files)
        ListBox1->addItem(file);
    // NoUpdate makes row 0 current without selecting it, so BitBtn6Click, which goes by selection,
    // does not delete it unasked.
    if (ListBox1->currentRow() < 0)
        ListBox1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    // Needed even when the current row stays put and sends no signal: with row 2 of 3 current, two
    // more files must turn 2 / 3 into 2 / 5.
    Filesinfo1Click();
    PageControl1->setActivePageIndex(FilesPage);
}

void TForm1::BitBtn6Click()
{
    // Highest index first, so the indices still to visit stay valid.
    for (int i = ListBox1->count() - 1; i >= 0; --i)
        if (ListBox1->item(i)->isSelected())
            delete ListBox1->takeItem(i);
    Filesinfo1Click();
    PageControl1->setActivePageIndex(FilesPage);
}

void TForm1::BitBtn7Click()
{
    ListBox1->clear();
    Filesinfo1Click();
    PageControl1->setActivePageIndex(FilesPage);
}

void TForm1::Filesinfo1Click()
{
    const int count = ListBox1->count();
    // Rows count from 0 and no current row is -1, so the text then reads 0 / count.
    const QString text = count <= 0 ? QString()
                                    : QStringLiteral("Files: %1 / %2").arg(ListBox1->currentRow() + 1).arg(count);
    StatusBar1->setPanelText(0, text);
}

void TForm1::ListBox1Click()
{
    Filesinfo1Click();
}
