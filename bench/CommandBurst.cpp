/*
 * Opens a table, sends it a seeded run of random commands and measures how the program keeps up.
 * The presses call the form's handlers directly, with event loop runs between them, so time spent
 * inside a handler is measured apart from the backlog left at the end.
 */
#include "bench/CommandBurst.h"

#include "app/TForm1.h"
#include "app/widgets/TProgressBar.h"
#include "bench/BenchWindow.h"
#include "bench/ProcessStats.h"
#include "engine/PlayerState.h"
#include "engine/Truncate.h"
#include "engine/media/gst/PipelineWorker.h"

#include <QListWidget>
#include <QTimer>

#include <algorithm>
#include <random>

namespace {

// Indexed by what % 8, like the switch in press, so both must keep the same order; the bar holds
// two of the eight places.
const char *const PressNames[] = {"Play", "Pause", "2x2", "3x3", "4x4", "6x6", "bar", "bar"};

void press(TForm1 &form, unsigned what, unsigned where)
{
    switch (what % 8) {
    case 0: form.Play1Click(); break;
    case 1: form.Pause1Click(); break;
    case 2: form.N2x21Click(); break;
    case 3: form.N3x31Click(); break;
    case 4: form.N4x41Click(); break;
    case 5: form.N6x61Click(); break;
    default: {
        // At least 1, because the width is a divisor; a where of 1234 on a bar 500 wide presses at
        // 234.
        const int width = std::max(1, form.ProgressBar1->width());
        form.ProgressBar1MouseDown(Qt::LeftButton, Qt::NoModifier, static_cast<int>(where % static_cast<unsigned>(width)),
                                   2);
        break;
    }
    }
}

} // namespace

QJsonObject RunCommandBurst(const CommandBurstSettings &settings)
{
    QJsonObject out;
    BenchWindow bench;
    TForm1 &form = bench.form;
    const QStringList &messages = bench.messages;
    RunEventsFor(0.5);
    form.N3x31Click();
    form.ListBox1->addItem(settings.clip);
    form.ListBox1->setCurrentRow(0);
    form.ListBox1DblClick();
    if (!player.OPENED) {
        out[QStringLiteral("error")] = QStringLiteral("the table did not open: ") + messages.join(QLatin1Char(' '));
        return out;
    }
    RunEventsFor(2.0);

    std::mt19937 random(settings.seed);
    double longestPress = 0.0;
    QString longestName;
    for (int i = 0; i < settings.presses; ++i) {
        const unsigned what = random();
        const double start = MonotonicSeconds();
        // The second number is drawn even for presses that ignore it, so each press uses up two
        // and the sequence depends on the seed alone.
        press(form, what, random());
        const double took = MonotonicSeconds() - start;
        if (took > longestPress) {
            longestPress = took;
            longestName = QString::fromLatin1(PressNames[what % 8]);
        }
        RunEventsFor(std::max(1, settings.gapMs) / 1000.0);
    }
    const double last = MonotonicSeconds();
    // The window answers when a posted event gets its turn.
    bool answered = false;
    QTimer::singleShot(0, &form, [&answered] { answered = true; });
    // Waiting here also keeps the captured local alive until the timer has fired.
    while (!answered)
        RunEventsFor(0.001);
    const double answer = MonotonicSeconds() - last;
    constexpr double Limit = 60.0;
    // Waiting stops 60 s after last, so a settled figure of 60000 ms or more can mean that work
    // was still pending.
    while (BusyPipelineWorkers() > 0 && MonotonicSeconds() < last + Limit)
        RunEventsFor(0.01);
    out[QStringLiteral("burst_answer_ms")] = answer * 1000.0;
    out[QStringLiteral("burst_settled_ms")] = (MonotonicSeconds() - last) * 1000.0;
    out[QStringLiteral("burst_longest_press_ms")] = longestPress * 1000.0;
    out[QStringLiteral("burst_longest_press")] = longestName;
    form.Stop1Click();
    return out;
}
