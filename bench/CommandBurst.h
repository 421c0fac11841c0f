// Quick commands, as an impatient user gives them: a table is opened, then
// 50 random presses of Play, Pause, the table sizes and the progress bar
// follow each other a few tens of milliseconds apart. Measured: how long
// after the last press the window answers (a posted event runs) and how
// long until every graph has carried out what it was last asked
// (no pipeline worker has work left).
#pragma once

#include <QJsonObject>
#include <QString>

struct CommandBurstSettings {
    QString clip;
    int presses = 50;
    int gapMs = 40;
    unsigned seed = 20261216u; // the same presses every run
};

// "burst_answer_ms", "burst_settled_ms". Runs in a process of its own with a
// QApplication already made.
QJsonObject RunCommandBurst(const CommandBurstSettings &settings);
