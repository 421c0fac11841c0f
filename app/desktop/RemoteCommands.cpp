/*
 * Turns the desktop's commands into calls of the window's own click handlers, choosing between
 * single view, table and file list by the open flags and the shown page. The playback commands
 * give up while windowBusy is true, whereas openHandedOver tries again later. Stepping starts from
 * fileRow, which looks up the open file in the list.
 */
#include "app/desktop/RemoteCommands.h"

#include "app/TForm1.h"
#include "app/desktop/PlaybackStatus.h"
#include "app/widgets/TPageControl.h"
#include "engine/PlayerState.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

namespace {

constexpr int TablePage = 1;
constexpr int VideoPage = 2;
// How often held-back files look again for a window free of modal boxes.
constexpr int RetryMs = 200;

} // namespace

bool RemoteCommands::singleViewShown() const
{
    // The single view can be open while another page is shown, so both are checked.
    return player.OPENED1 && form_.PageControl1->activePageIndex() == VideoPage;
}

void RemoteCommands::play()
{
    if (windowBusy())
        return;
    if (singleViewShown()) {
        form_.Playone1Click();
    } else if (player.OPENED) {
        // The page rules let only the shown page's pictures play.
        form_.PageControl1->setActivePageIndex(TablePage);
        form_.Play1Click();
    } else if (fileRow() >= 0) {
        openRow(fileRow());
    }
}

void RemoteCommands::pause()
{
    if (windowBusy())
        return;
    form_.Pauseone1Click();
    form_.Pause1Click();
}

void RemoteCommands::playPause()
{
    // Stopped leads to play as well, so with nothing open this opens a file from the list.
    if (PlaybackStatusOf(player) == PlaybackStatus::Playing)
        pause();
    else
        play();
}

void RemoteCommands::stop()
{
    if (windowBusy())
        return;
    if (player.OPENED)
        form_.Stop1Click();
    else if (player.OPENED1)
        form_.Closeone1Click();
}

void RemoteCommands::next()
{
    if (windowBusy())
        return;
    if (canGoNext())
        openRow(fileRow() + 1);
}

void RemoteCommands::previous()
{
    if (windowBusy())
        return;
    if (canGoPrevious())
        openRow(fileRow() - 1);
}

void RemoteCommands::raise()
{
    if (form_.isMinimized())
        form_.showNormal();
    form_.show();
    form_.raise();
    form_.activateWindow();
}

void RemoteCommands::openHandedOver(const QStringList &files)
{
    if (windowBusy()) {
        // The form is the timer's context, so its destruction cancels the retry. The lambda copies
        // the files and builds a new RemoteCommands from the form, and so does not depend on this
        // object living until then.
        QTimer::singleShot(RetryMs, &form_, [form = &form_, files] { RemoteCommands(*form).openHandedOver(files); });
        return;
    }
    raise();
    // A start without files only raises the window.
    if (!files.isEmpty())
        form_.OpenFromCommandLine(files);
}

bool RemoteCommands::windowBusy()
{
    return QApplication::activeModalWidget() != nullptr;
}

bool RemoteCommands::canPlay() const
{
    return player.OPENED || player.OPENED1 || fileRow() >= 0;
}

bool RemoteCommands::canGoNext() const
{
    const int row = fileRow();
    // With three rows, row 2 gives 3 < 3 and there is no next; an empty list fails at row -1.
    return row >= 0 && row + 1 < form_.ListBox1->count();
}

bool RemoteCommands::canGoPrevious() const
{
    return fileRow() > 0;
}

int RemoteCommands::fileRow() const
{
    const QListWidget &list = *form_.ListBox1;
    const int current = list.currentRow();
    if (player.OPENED && !player.PlayFile.isEmpty()) {
        // The current row first: the same file may stand in the list twice.
        if (current >= 0 && current < list.count() && list.item(current)->text() == player.PlayFile)
            return current;
        for (int row = 0; row < list.count(); ++row)
            if (list.item(row)->text() == player.PlayFile)
                return row;
    }
    // Reached when no table is open or its file is no longer listed. Without a valid current row
    // the first one counts.
    return current >= 0 && current < list.count() ? current : (list.count() > 0 ? 0 : -1);
}

void RemoteCommands::openRow(int row)
{
    // The handler takes no row, so the row has to be made current before the call.
    form_.ListBox1->setCurrentRow(row);
    form_.ListBox1DblClick();
}
