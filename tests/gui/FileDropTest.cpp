// Files dropped on the main window from a file manager or as a browser's file
// addresses join the list as Add adds them; anything else is refused.
#include "app/widgets/TPageControl.h"
#include "engine/PlayerState.h"
#include "tests/support/FormFixture.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Sends made-up drag and drop events straight to the main window and checks which of the files
// reach the list. Empty files are laid in a temporary folder first, because a local address with
// no file behind it is not taken. A test asks for the window's answer to the drag and then to the
// drop, and afterwards reads the list, panel 0 and the page that shows.
class FileDrop : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        for (const char *name : {"a.mp4", "b.mkv", "c.webm"}) {
            QFile file(folder.filePath(QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    QUrl Local(const char *name) const { return QUrl::fromLocalFile(folder.filePath(QLatin1String(name))); }
    QString Path(const char *name) const { return folder.filePath(QLatin1String(name)); }

    // What the window answers when the urls are dragged over it.
    bool DragEnterAccepted(const QList<QUrl> &urls)
    {
        // The event keeps a pointer to this data and does not own it, so the data must live until
        // sendEvent() returns.
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Starting from ignored, the answer can turn true only if the window accepts the event
        // itself.
        enter.ignore();
        QApplication::sendEvent(form.get(), &enter);
        return enter.isAccepted();
    }
    bool Drop(const QList<QUrl> &urls)
    {
        QMimeData data;
        data.setUrls(urls);
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        drop.ignore();
        QApplication::sendEvent(form.get(), &drop);
        return drop.isAccepted();
    }

    QTemporaryDir folder;
};

TEST_F(FileDrop, TheWindowTakesDrops)
{
    EXPECT_TRUE(form->acceptDrops());
}

TEST_F(FileDrop, DroppedLocalFilesAreAppendedInOrderAsAddAppends)
{
    // One file is listed beforehand and another page shows, so the test can tell appending from
    // replacing and sees the change back to page 0.
    dialogAnswers.push_back(QStringList{QStringLiteral("/v/first.mp4")});
    form->BitBtn5Click();
    form->PageControl1->setActivePageIndex(2);

    ASSERT_TRUE(DragEnterAccepted({Local("c.webm"), Local("a.mp4")}));
    EXPECT_TRUE(Drop({Local("c.webm"), Local("a.mp4")}));

    EXPECT_EQ(Items(), QStringList({"/v/first.mp4", Path("c.webm"), Path("a.mp4")}));
    EXPECT_EQ(form->ListBox1->currentRow(), 0);
    // The current row stays 0 and the list grows to three: 0 + 1 gives "1 / 3".
    EXPECT_EQ(Panel(0), "Files: 1 / 3");
    EXPECT_EQ(form->PageControl1->activePageIndex(), 0);
    // A drop adds; it opens nothing.
    EXPECT_TRUE(graphs.calls.empty());
    EXPECT_FALSE(player.OPENED);
}

TEST_F(FileDrop, OnlyLocalFilesOfAMixedDropAreTaken)
{
    // Five addresses, two of them files on disk. The folder and the missing file are local
    // addresses too, so being local is not enough to be taken.
    const QList<QUrl> mixed{QUrl(QStringLiteral("https://example.invalid/film.mp4")), Local("b.mkv"),
                            QUrl::fromLocalFile(folder.path()), Local("missing.mp4"), Local("a.mp4")};
    ASSERT_TRUE(DragEnterAccepted(mixed));
    EXPECT_TRUE(Drop(mixed));
    EXPECT_EQ(Items(), QStringList({Path("b.mkv"), Path("a.mp4")}));
    EXPECT_EQ(Panel(0), "Files: 1 / 2");
}

TEST_F(FileDrop, ADropWithoutLocalFilesIsRefusedAndChangesNothing)
{
    form->PageControl1->setActivePageIndex(1);
    // The folder's address keeps this from being a test of remote schemes alone.
    const QList<QUrl> remote{QUrl(QStringLiteral("https://example.invalid/film.mp4")),
                             QUrl(QStringLiteral("ftp://example.invalid/b.mkv")), QUrl::fromLocalFile(folder.path())};
    EXPECT_FALSE(DragEnterAccepted(remote));
    EXPECT_FALSE(Drop(remote));

    QMimeData text;
    text.setText(Path("a.mp4")); // a path as text, not a file
    // The text names a file that exists, so the refusal comes from the kind of data and not from a
    // missing file.
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QApplication::sendEvent(form.get(), &drop);
    EXPECT_FALSE(drop.isAccepted());

    EXPECT_EQ(form->ListBox1->count(), 0);
    // An empty list gives a blank panel, not "Files: 0 / 0".
    EXPECT_EQ(Panel(0), "");
    EXPECT_EQ(form->PageControl1->activePageIndex(), 1);
}

} // namespace
