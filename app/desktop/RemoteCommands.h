// What a desktop's media controls do to the window: play, pause, stop and
// step through the file list, on the page that plays, through the same
// handlers as the buttons. While a modal box or dialog is up (a failed
// opening's message runs its own loop, which delivers the desktop's calls
// too) the commands do nothing and handed-over files wait, so no opening
// ever starts inside another one.
#pragma once

#include <QString>
#include <QStringList>

class TForm1;

class RemoteCommands {
public:
    explicit RemoteCommands(TForm1 &form) : form_(form) {}

    // The single view when the Video page shows it, otherwise the table
    // (its page shown); with nothing open, the list's current file opens as
    // a table.
    void play();
    void pause();
    void playPause();
    // Stops the table and with it the single view.
    void stop();
    // The file after or before the one open (or the current one), opened
    // as a table.
    void next();
    void previous();
    void raise();
    // Files a later start hands over: appended, the first of them opened,
    // the window raised; held back until no modal box is up.
    void openHandedOver(const QStringList &files);

    bool canPlay() const;
    bool canGoNext() const;
    bool canGoPrevious() const;

    // The list row of the file that plays; the current row when none is
    // open; -1 when the list is empty.
    int fileRow() const;

    static bool windowBusy();

private:
    bool singleViewShown() const;
    void openRow(int row);

    TForm1 &form_;
};
