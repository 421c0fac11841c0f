// The program's main window as a measurement drives it: shown, with its About
// box, and the messages it would show in a box collected instead.
#pragma once

#include "app/TAboutBox.h"
#include "app/TForm1.h"

#include "app/MessageBox.h"

#include <QStringList>

class BenchWindow {
public:
    BenchWindow();
    ~BenchWindow();

    BenchWindow(const BenchWindow &) = delete;
    BenchWindow &operator=(const BenchWindow &) = delete;

    TForm1 form;
    TAboutBox about{&form};
    // What the window said in its message boxes, in order.
    QStringList messages;

private:
    MessageSink previousSink_;
};

// Lets the event loop run for this long (nothing for no time).
void RunEventsFor(double seconds);

// Chooses the table size N x N through its menu command (6 x 6 for anything
// above 5).
void ChooseTableSize(TForm1 &form, int n);
