/*
 * Swaps the global message sink and AboutBox pointer for the window's lifetime, and turns seconds
 * into nested event loop runs and table sizes into menu clicks.
 */
#include "bench/BenchWindow.h"

#include "engine/PlayerState.h"
#include "engine/Truncate.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <utility>

BenchWindow::BenchWindow()
{
    AboutBox = &about;
    previousSink_ = SetMessageSink([this](const QString &text) { messages << text; });
    form.show();
}

BenchWindow::~BenchWindow()
{
    SetMessageSink(std::move(previousSink_));
    AboutBox = nullptr;
}

void RunEventsFor(double seconds)
{
    // Written this way round, the test also turns away NaN; a tiny positive time still gets 1 ms.
    if (!(seconds > 0.0))
        return;
    QEventLoop loop;
    QTimer::singleShot(std::max(1, TruncToInt(seconds * 1000.0)), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void ChooseTableSize(TForm1 &form, int n)
{
    switch (n) {
    case 2: form.N2x21Click(); break;
    case 3: form.N3x31Click(); break;
    case 4: form.N4x41Click(); break;
    case 5: form.N5x51Click(); break;
    default: form.N6x61Click(); break;
    }
}
