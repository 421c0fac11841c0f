/*
 * Turns the benchmark's measurements, held as JSON objects, into one plain-text report: a table
 * with a line per clip and grid size, a legend, notes on films and a list of targets marked met or
 * NOT met. A row is first built by CombineRow, which sets a table's raw figures against plain
 * decoding and a decoding ceiling; AddFilmCeiling can add ffmpeg's figures to it. FormatReport
 * then reads the finished rows, so derived keys such as ratio, evenness and share_of_ceiling must
 * be in place by then. The key names are the whole contract between these steps, and the presence
 * of a key such as error or heavy_share decides which text is printed.
 */
#include "bench/BenchReport.h"

#include <QJsonArray>

#include <algorithm>
#include <functional>

namespace {

// Plain decoding runs on one core; the table has the machine's two.
constexpr double TwoCores = 2.0;

QString number(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

// Builds one table line without a line break; FormatReport adds that. The order of the arg calls
// is the order of the columns, and it has to stay in step with the heading in FormatReport.
QString row(const QJsonObject &r)
{
    // A failed row has no figures worth printing, so the message takes the place of the columns.
    // Both %2 markers are filled by the single n, giving 6x6 for n = 6.
    if (r.contains(QStringLiteral("error")))
        return QStringLiteral("%1 %2x%2  failed: %3")
            .arg(r[QStringLiteral("clip")].toString())
            .arg(r[QStringLiteral("n")].toInt())
            .arg(r[QStringLiteral("error")].toString());
    // Frames per second a cell ought to show; it is the base for the slowest cell's percentage.
    const double due = r[QStringLiteral("fps_due")].toDouble();
    // With 30 frames due and a slowest cell at 28.5 this gives 95 percent. A row without a due
    // rate gets 0 instead of a division by zero.
    const double minShare = due > 0.0 ? r[QStringLiteral("fps_min")].toDouble() / due * 100.0 : 0.0;
    // The default of -1 makes a missing figure look the same as the bench's own "not all cells
    // painted" value, and both print as a dash below.
    const double allShown = r[QStringLiteral("all_shown_s")].toDouble(-1.0);
    // The same clip and size can be measured both offscreen and in a real window, so the suffix is
    // what tells the two lines apart in the table.
    const QString clipLabel = r[QStringLiteral("platform")].toString() == QLatin1String("xcb")
                                  ? r[QStringLiteral("clip")].toString() + QStringLiteral("/x")
                                  : r[QStringLiteral("clip")].toString();
    // Each arg call fills the lowest-numbered marker still left, so adding a column means
    // renumbering the format and inserting its arg at the same position. A percent sign inside a
    // filled value is harmless here because a space follows it, not a digit. Absent optional
    // figures are shown as "-", "?" or blank rather than as 0, which would read as a measured
    // value. Widths are minimums: a longer value is not cut but pushes the rest of its line to the
    // right.
    return QStringLiteral("%1 %2x%2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13 %14 %15 %16 %17 %18 %19 %20 %21 %22")
        .arg(clipLabel, -7)
        .arg(r[QStringLiteral("n")].toInt())
        .arg(number(r[QStringLiteral("open_s")].toDouble(), 2), 7)
        .arg(allShown >= 0.0 ? number(allShown, 2) : QStringLiteral("-"), 7)
        .arg(number(r[QStringLiteral("fps_mean")].toDouble(), 1), 6)
        .arg(number(r[QStringLiteral("fps_min")].toDouble(), 1), 6)
        .arg(number(minShare, 0) + QLatin1Char('%'), 6)
        .arg(number(r[QStringLiteral("cores")].toDouble(), 2) + QLatin1Char('+') +
                 (r[QStringLiteral("server_cores")].isDouble()
                      ? number(r[QStringLiteral("server_cores")].toDouble(), 2)
                      : QStringLiteral("?")),
             9)
        .arg(number(r[QStringLiteral("cpu_per_frame_ms")].toDouble(), 2), 7)
        .arg(number(r[QStringLiteral("plain_cpu_per_frame_ms")].toDouble(), 2), 7)
        .arg(number(r[QStringLiteral("ratio")].toDouble(), 2), 6)
        .arg(number(r[QStringLiteral("peak_mb")].toDouble(), 0), 6)
        .arg(number(r[QStringLiteral("late_median_ms")].toDouble(), 1) + QLatin1Char('/') +
                 number(r[QStringLiteral("late_p99_ms")].toDouble(), 1),
             10)
        .arg(number(r[QStringLiteral("spread_ms")].toDouble(), 0), 7)
        .arg(r.contains(QStringLiteral("heavy_share"))
                 ? number(r[QStringLiteral("heavy_share")].toDouble() * 100.0, 0) + QStringLiteral("% ") +
                       number(r[QStringLiteral("evenness")].toDouble() * 100.0, 0) + QLatin1Char('%')
                 : QString(),
             9)
        .arg(number(r[QStringLiteral("frozen_max_ms")].toDouble(), 0), 7)
        .arg(number(r[QStringLiteral("loop_ms")].toDouble(), 0), 6)
        .arg(r[QStringLiteral("loop_late_ms")].isDouble() ? number(r[QStringLiteral("loop_late_ms")].toDouble(), 0)
                                                           : QStringLiteral("-"),
             6)
        .arg(r[QStringLiteral("loop_silence_max_ms")].isDouble()
                 ? number(r[QStringLiteral("loop_silence_max_ms")].toDouble(), 0) + QLatin1Char('/') +
                       number(r[QStringLiteral("silence_max_ms")].toDouble(), 0)
                 : QStringLiteral("?"),
             9)
        .arg(number(r[QStringLiteral("share_of_ceiling")].toDouble(), 2), 5)
        .arg(r.contains(QStringLiteral("speed_ms")) ? number(r[QStringLiteral("speed_ms")].toDouble(), 0) : QStringLiteral("-"), 6)
        .arg(r[QStringLiteral("load")].toString(), 5);
}

// One pass-or-fail check on a single row. Both functions get the same row: met decides from the
// raw numbers, figure formats what was measured, so a change of the key in one has to be made in
// the other too.
struct Target {
    QString clip;
    // Cells along one side of the grid, so 6 stands for a 6x6 table; together with clip it selects
    // the row to judge.
    int n;
    // The label printed in the report. Its limit is written out by hand and is not derived from
    // met, so the two must be changed together.
    QString text;
    std::function<bool(const QJsonObject &)> met;
    std::function<QString(const QJsonObject &)> figure;
};

// Shorthand for the target checks. A key that is missing or does not hold a number reads as 0.0,
// so code that has to tell "absent" from "zero" looks at the QJsonValue itself with isDouble or
// contains, or passes its own default.
double f(const QJsonObject &r, const char *key)
{
    return r[QLatin1String(key)].toDouble();
}

// Every cell painted a picture of its own within that many seconds of the
// double click (-1: not all of them within the bench's 10 s wait).
bool shownWithin(const QJsonObject &r, double seconds)
{
    // A missing figure falls back to -1 and so counts as not shown.
    const double shown = r[QStringLiteral("all_shown_s")].toDouble(-1.0);
    // The lower bound is needed because -1 would otherwise pass as a very fast time. The limit
    // itself still counts: 5.0 s meets a limit of 5.
    return shown >= 0.0 && shown <= seconds;
}

// The figure printed beside a shownWithin verdict; it reads the same key with the same -1 default,
// so "never" goes together with a failed check.
QString shownText(const QJsonObject &r)
{
    const double shown = r[QStringLiteral("all_shown_s")].toDouble(-1.0);
    return shown >= 0.0 ? number(shown, 2) + QStringLiteral(" s") : QStringLiteral("never");
}

// Writes the target section in four steps: the fixed list below, the loop check for rows that
// looped, the single view, and the comparisons between two rows. Rows are judged as they come from
// the report, so CombineRow must have added the derived figures. Targets without a usable row are
// listed as not measured, which keeps them visible in the report.
QString targetLines(const QJsonArray &rows, const QJsonObject &single)
{
    // The report keeps this order. Several entries may judge the same row with different limits: a
    // light 6x6 peak of 500 MB meets the 700 MB target and misses the 350 MB one. Limits that
    // depend on the clip are worked out from fps_due, so at 30 frames due the slowest cell needs
    // 28.5 for the 95% targets, and the one-frame spread limit is 1000 / 30 + 0.5, about 33.8 ms.
    const std::vector<Target> targets{
        {QStringLiteral("short"), 6, QStringLiteral("short 6x6 loop_ms <= 200"),
         [](const QJsonObject &r) { return f(r, "loop_ms") <= 200.0; },
         [](const QJsonObject &r) { return number(f(r, "loop_ms"), 0) + QStringLiteral(" ms"); }},
        {QStringLiteral("short"), 6, QStringLiteral("short 6x6 frozen_max_ms <= 300"),
         [](const QJsonObject &r) { return f(r, "frozen_max_ms") <= 300.0; },
         [](const QJsonObject &r) { return number(f(r, "frozen_max_ms"), 0) + QStringLiteral(" ms"); }},
        {QStringLiteral("short"), 6, QStringLiteral("short 6x6 spread <= 33 ms"),
         [](const QJsonObject &r) { return f(r, "spread_ms") <= 33.0; },
         [](const QJsonObject &r) { return number(f(r, "spread_ms"), 0) + QStringLiteral(" ms"); }},
        {QStringLiteral("light"), 6, QStringLiteral("light 6x6 share_of_ceiling >= 0.9"),
         [](const QJsonObject &r) { return f(r, "share_of_ceiling") >= 0.9; },
         [](const QJsonObject &r) { return number(f(r, "share_of_ceiling"), 2); }},
        {QStringLiteral("light"), 6, QStringLiteral("light 6x6 slowest cell >= 85% of the mean"),
         [](const QJsonObject &r) { return f(r, "evenness") >= 0.85; },
         [](const QJsonObject &r) { return number(f(r, "evenness") * 100.0, 0) + QLatin1Char('%'); }},
        {QStringLiteral("light"), 6, QStringLiteral("light 6x6 Timer1 late p99 <= 30, max <= 100 ms"),
         [](const QJsonObject &r) { return f(r, "late_p99_ms") <= 30.0 && f(r, "late_max_ms") <= 100.0; },
         [](const QJsonObject &r) {
             // Both halves of the check are printed, p99 before the maximum, since either one
             // alone can make the target fail.
             return number(f(r, "late_p99_ms"), 0) + QLatin1Char('/') + number(f(r, "late_max_ms"), 0) +
                    QStringLiteral(" ms");
         }},
        {QStringLiteral("light"), 6, QStringLiteral("light 6x6 frozen_max_ms <= 500"),
         [](const QJsonObject &r) { return f(r, "frozen_max_ms") <= 500.0; },
         [](const QJsonObject &r) { return number(f(r, "frozen_max_ms"), 0) + QStringLiteral(" ms"); }},
        {QStringLiteral("light"), 6, QStringLiteral("light 6x6 speed_ms <= 500"),
         [](const QJsonObject &r) { return f(r, "speed_ms") <= 500.0; },
         [](const QJsonObject &r) { return number(f(r, "speed_ms"), 0) + QStringLiteral(" ms"); }},
        {QStringLiteral("light"), 6, QStringLiteral("light 6x6 peak memory <= 700 MB"),
         [](const QJsonObject &r) { return f(r, "peak_mb") <= 700.0; },
         [](const QJsonObject &r) { return number(f(r, "peak_mb"), 0) + QStringLiteral(" MB"); }},
        {QStringLiteral("heavy"), 6, QStringLiteral("heavy 6x6 slowest cell >= 0.5 frames/s"),
         [](const QJsonObject &r) { return f(r, "fps_min") >= 0.5; },
         [](const QJsonObject &r) { return number(f(r, "fps_min"), 2); }},
        {QStringLiteral("heavy"), 6, QStringLiteral("heavy 6x6 frozen_max_ms <= 2500"),
         [](const QJsonObject &r) { return f(r, "frozen_max_ms") <= 2500.0; },
         [](const QJsonObject &r) { return number(f(r, "frozen_max_ms"), 0) + QStringLiteral(" ms"); }},
        {QStringLiteral("heavy"), 6, QStringLiteral("heavy 6x6 spread <= 2000 ms"),
         [](const QJsonObject &r) { return f(r, "spread_ms") <= 2000.0; },
         [](const QJsonObject &r) { return number(f(r, "spread_ms"), 0) + QStringLiteral(" ms"); }},
        {QStringLiteral("heavy"), 6, QStringLiteral("heavy 6x6 Timer1 late max <= 100 ms"),
         [](const QJsonObject &r) { return f(r, "late_max_ms") <= 100.0; },
         [](const QJsonObject &r) { return number(f(r, "late_max_ms"), 0) + QStringLiteral(" ms"); }},
        {QStringLiteral("light"), 3, QStringLiteral("light 3x3 every cell 30 frames/s"),
         [](const QJsonObject &r) { return f(r, "fps_min") >= 0.95 * f(r, "fps_due"); },
         [](const QJsonObject &r) { return number(f(r, "fps_min"), 1); }},
        {QStringLiteral("light"), 6, QStringLiteral("6x6 opens in <= 1.5 s"),
         [](const QJsonObject &r) { return f(r, "open_s") <= 1.5; },
         [](const QJsonObject &r) { return number(f(r, "open_s"), 2) + QStringLiteral(" s"); }},
        {QStringLiteral("light"), 3, QStringLiteral("3x3 opens in <= 0.5 s"),
         [](const QJsonObject &r) { return f(r, "open_s") <= 0.5; },
         [](const QJsonObject &r) { return number(f(r, "open_s"), 2) + QStringLiteral(" s"); }},
        {QStringLiteral("light"), 6, QStringLiteral("6x6 slowest cell shows >= 95% of due frames"),
         [](const QJsonObject &r) { return f(r, "fps_min") >= 0.95 * f(r, "fps_due"); },
         [](const QJsonObject &r) { return number(f(r, "fps_min") / f(r, "fps_due") * 100.0, 1) + QLatin1Char('%'); }},
        {QStringLiteral("light"), 6, QStringLiteral("6x6 uses <= 1.2 cores"),
         [](const QJsonObject &r) { return f(r, "cores") <= 1.2; },
         [](const QJsonObject &r) { return number(f(r, "cores"), 2) + QStringLiteral(" cores"); }},
        {QStringLiteral("light"), 6, QStringLiteral("6x6 CPU per shown frame <= 1.3 x plain decoding"),
         [](const QJsonObject &r) { return f(r, "ratio") <= 1.3; },
         [](const QJsonObject &r) { return number(f(r, "ratio"), 2) + QStringLiteral(" x"); }},
        {QStringLiteral("light"), 6, QStringLiteral("6x6 peak memory <= 350 MB"),
         [](const QJsonObject &r) { return f(r, "peak_mb") <= 350.0; },
         [](const QJsonObject &r) { return number(f(r, "peak_mb"), 0) + QStringLiteral(" MB"); }},
        {QStringLiteral("light"), 6, QStringLiteral("6x6 timer lateness p99 <= 20 ms"),
         [](const QJsonObject &r) { return f(r, "late_p99_ms") <= 20.0; },
         [](const QJsonObject &r) { return number(f(r, "late_p99_ms"), 1) + QStringLiteral(" ms"); }},
        {QStringLiteral("light"), 6, QStringLiteral("6x6 spread after 20 s <= one frame"),
         [](const QJsonObject &r) { return f(r, "spread_ms") <= 1000.0 / f(r, "fps_due") + 0.5; },
         [](const QJsonObject &r) { return number(f(r, "spread_ms"), 1) + QStringLiteral(" ms"); }},
        {QStringLiteral("heavy"), 6, QStringLiteral("heavy 6x6 shows >= 70% of two cores' plain decoding"),
         [](const QJsonObject &r) { return f(r, "heavy_share") >= 0.7; },
         [](const QJsonObject &r) { return number(f(r, "heavy_share") * 100.0, 1) + QLatin1Char('%'); }},
        {QStringLiteral("heavy"), 6, QStringLiteral("heavy 6x6 slowest cell >= 80% of the mean"),
         [](const QJsonObject &r) { return f(r, "evenness") >= 0.8; },
         [](const QJsonObject &r) { return number(f(r, "evenness") * 100.0, 1) + QLatin1Char('%'); }},
        {QStringLiteral("phone30"), 3, QStringLiteral("phone30 3x3 share_of_ceiling >= 0.95"),
         [](const QJsonObject &r) { return f(r, "share_of_ceiling") >= 0.95; },
         [](const QJsonObject &r) { return number(f(r, "share_of_ceiling"), 2); }},
        {QStringLiteral("phone30"), 3, QStringLiteral("phone30 3x3 slowest cell >= 85% of the mean"),
         [](const QJsonObject &r) { return f(r, "evenness") >= 0.85; },
         [](const QJsonObject &r) { return number(f(r, "evenness") * 100.0, 0) + QLatin1Char('%'); }},
        {QStringLiteral("phone30"), 3, QStringLiteral("phone30 3x3 frozen_max_ms <= 1000"),
         [](const QJsonObject &r) { return f(r, "frozen_max_ms") <= 1000.0; },
         [](const QJsonObject &r) { return number(f(r, "frozen_max_ms"), 0) + QStringLiteral(" ms"); }},
        {QStringLiteral("phone30"), 6, QStringLiteral("phone30 6x6 every cell painted within 5 s"),
         [](const QJsonObject &r) { return shownWithin(r, 5.0); },
         [](const QJsonObject &r) { return shownText(r); }},
        {QStringLiteral("phone30"), 6, QStringLiteral("phone30 6x6 frozen_max_ms <= 1500"),
         [](const QJsonObject &r) { return f(r, "frozen_max_ms") <= 1500.0; },
         [](const QJsonObject &r) { return number(f(r, "frozen_max_ms"), 0) + QStringLiteral(" ms"); }},
        {QStringLiteral("phone30"), 6, QStringLiteral("phone30 6x6 black_share 0"),
         [](const QJsonObject &r) { return f(r, "black_share") == 0.0; },
         [](const QJsonObject &r) { return number(f(r, "black_share"), 3); }},
        {QStringLiteral("phone30"), 6, QStringLiteral("phone30 6x6 outside_share <= 0.01"),
         [](const QJsonObject &r) { return f(r, "outside_share") <= 0.01; },
         [](const QJsonObject &r) { return number(f(r, "outside_share"), 3); }},
        {QStringLiteral("phone30"), 6, QStringLiteral("phone30 6x6 mean >= 2.5 frames/s, slowest >= 85%"),
         [](const QJsonObject &r) { return f(r, "fps_mean") >= 2.5 && f(r, "evenness") >= 0.85; },
         [](const QJsonObject &r) {
             // Mean rate, then the slowest cell as a percentage of that mean, the two values the
             // check combines: a mean of 3 with an evenness of 0.9 prints 3.0/90%.
             return number(f(r, "fps_mean"), 1) + QLatin1Char('/') + number(f(r, "evenness") * 100.0, 0) +
                    QLatin1Char('%');
         }},
        {QStringLiteral("phone30"), 6, QStringLiteral("phone30 6x6 peak memory <= 1200 MB"),
         [](const QJsonObject &r) { return f(r, "peak_mb") <= 1200.0; },
         [](const QJsonObject &r) { return number(f(r, "peak_mb"), 0) + QStringLiteral(" MB"); }},
        {QStringLiteral("uhd10"), 6, QStringLiteral("uhd10 6x6 failed_pipelines 0"),
         [](const QJsonObject &r) { return f(r, "failed_pipelines") == 0.0; },
         [](const QJsonObject &r) { return QString::number(r[QStringLiteral("failed_pipelines")].toInt()); }},
        {QStringLiteral("uhd10"), 6, QStringLiteral("uhd10 6x6 every cell painted within 10 s"),
         [](const QJsonObject &r) { return shownWithin(r, 10.0); },
         [](const QJsonObject &r) { return shownText(r); }},
        {QStringLiteral("uhd10"), 6, QStringLiteral("uhd10 6x6 frozen_max_ms <= 5000"),
         [](const QJsonObject &r) { return f(r, "frozen_max_ms") <= 5000.0; },
         [](const QJsonObject &r) { return number(f(r, "frozen_max_ms"), 0) + QStringLiteral(" ms"); }},
        {QStringLiteral("uhd10"), 6, QStringLiteral("uhd10 6x6 black_share 0"),
         [](const QJsonObject &r) { return f(r, "black_share") == 0.0; },
         [](const QJsonObject &r) { return number(f(r, "black_share"), 3); }},
        {QStringLiteral("uhd10"), 6, QStringLiteral("uhd10 6x6 progress within 0-100"),
         [](const QJsonObject &r) { return f(r, "progress_min") >= 0.0 && f(r, "progress_max") <= 100.0; },
         [](const QJsonObject &r) { return number(f(r, "progress_min"), 1) + QStringLiteral("..") +
                                           number(f(r, "progress_max"), 1); }},
        {QStringLiteral("uhd10"), 6, QStringLiteral("uhd10 6x6 peak memory <= 2000 MB"),
         [](const QJsonObject &r) { return f(r, "peak_mb") <= 2000.0; },
         [](const QJsonObject &r) { return number(f(r, "peak_mb"), 0) + QStringLiteral(" MB"); }},
        {QStringLiteral("uhd10"), 6, QStringLiteral("uhd10 6x6 Timer1 late max <= 100 ms"),
         [](const QJsonObject &r) { return f(r, "late_max_ms") <= 100.0; },
         [](const QJsonObject &r) { return number(f(r, "late_max_ms"), 0) + QStringLiteral(" ms"); }},
        {QStringLiteral("uhd10"), 3, QStringLiteral("uhd10 3x3 every cell painted within 4 s"),
         [](const QJsonObject &r) { return shownWithin(r, 4.0); },
         [](const QJsonObject &r) { return shownText(r); }},
        {QStringLiteral("uhd10"), 3, QStringLiteral("uhd10 3x3 frozen_max_ms <= 1500"),
         [](const QJsonObject &r) { return f(r, "frozen_max_ms") <= 1500.0; },
         [](const QJsonObject &r) { return number(f(r, "frozen_max_ms"), 0) + QStringLiteral(" ms"); }},
        {QStringLiteral("uhd10"), 3, QStringLiteral("uhd10 3x3 peak memory <= 1500 MB"),
         [](const QJsonObject &r) { return f(r, "peak_mb") <= 1500.0; },
         [](const QJsonObject &r) { return number(f(r, "peak_mb"), 0) + QStringLiteral(" MB"); }},
    };
    QString text = QStringLiteral("\nTargets\n");
    // The targets drive the loop, not the rows, so a row that no target names adds nothing here,
    // and one row can serve many targets.
    for (const Target &t : targets) {
        // Takes the first match, so if a clip and size occur twice, the earlier row is the one
        // judged.
        const auto hit = std::find_if(rows.begin(), rows.end(), [&t](const QJsonValue &v) {
            const QJsonObject r = v.toObject();
            // Rows played in a real window are left out, so that these limits apply to the other
            // rows of the clip; the window rows are judged by the loop check and the xcb
            // comparison further down. A failed row is passed over as well, and a later good row
            // of the same clip and size can still match.
            return r[QStringLiteral("clip")].toString() == t.clip && r[QStringLiteral("n")].toInt() == t.n &&
                   r[QStringLiteral("platform")].toString() != QLatin1String("xcb") &&
                   !r.contains(QStringLiteral("error"));
        });
        // This must come before hit is dereferenced, as the end iterator points to no row.
        if (hit == rows.end()) {
            text += QStringLiteral("  %1  not measured\n").arg(t.text, -52);
            continue;
        }
        const QJsonObject r = hit->toObject();
        // The label goes in first, so it must not contain a percent sign directly followed by a
        // digit: the next arg call would take that for a marker. A negative width pads on the
        // right and so left-aligns the labels, while the figure is right-aligned in 12 characters.
        text += QStringLiteral("  %1  %2  %3\n")
                    .arg(t.text, -52)
                    .arg(t.figure(r), 12)
                    .arg(t.met(r) ? QStringLiteral("met") : QStringLiteral("NOT met"));
    }
    // Every table row that looped: the sound never silent for more than
    // 20 ms at a loop, and the loop within one frame of its moment.
    for (const QJsonValue &v : rows) {
        const QJsonObject r = v.toObject();
        // A missing loops count reads as 0, so clips that did not loop get no line at all, unlike
        // the fixed targets, which would say "not measured". Window rows are not filtered out
        // here.
        if (r.contains(QStringLiteral("error")) || r[QStringLiteral("loops")].toInt() == 0)
            continue;
        // The /x suffix matches the one in the table, so that a window row and its offscreen
        // counterpart can be told apart.
        const QString name = QStringLiteral("%1 %2x%2%3 loop: silence <= 20 ms, late <= 1 frame")
                                 .arg(r[QStringLiteral("clip")].toString())
                                 .arg(r[QStringLiteral("n")].toInt())
                                 .arg(r[QStringLiteral("platform")].toString() == QLatin1String("xcb")
                                          ? QStringLiteral("/x")
                                          : QString());
        // Both values are kept as QJsonValue instead of going through f, because f would turn a
        // missing measurement into 0 and that would pass the limits.
        const QJsonValue silence = r[QStringLiteral("loop_silence_max_ms")];
        const QJsonValue late = r[QStringLiteral("loop_late_ms")];
        const double fps = f(r, "fps_due");
        // Length of one frame in ms: 25 frames per second give 40, so a loop 38 ms late still
        // passes. Without a due rate the limit becomes 0, and a loop that is late at all fails.
        const double frameMs = fps > 0.0 ? 1000.0 / fps : 0.0;
        // A row that looped but lacks one of the two measurements counts as NOT met; the figure
        // then shows a question mark in the place of the missing one.
        const bool met = silence.isDouble() && late.isDouble() && silence.toDouble() <= 20.0 &&
                         late.toDouble() <= frameMs;
        const QString figure = (silence.isDouble() ? number(silence.toDouble(), 0) : QStringLiteral("?")) +
                               QLatin1Char('/') + (late.isDouble() ? number(late.toDouble(), 0) : QStringLiteral("?")) +
                               QStringLiteral(" ms");
        text += QStringLiteral("  %1  %2  %3\n")
                    .arg(name, -52)
                    .arg(figure, 12)
                    .arg(met ? QStringLiteral("met") : QStringLiteral("NOT met"));
    }
    // Targets that set two rows of the same run against each other.
    const auto find = [&rows](const QString &clip, int n, bool xcb) {
        for (const QJsonValue &v : rows) {
            const QJsonObject r = v.toObject();
            // The inner comparison yields a bool that must equal xcb, so passing false accepts
            // rows with another platform or none named.
            if (r[QStringLiteral("clip")].toString() == clip && r[QStringLiteral("n")].toInt() == n &&
                (r[QStringLiteral("platform")].toString() == QLatin1String("xcb")) == xcb &&
                !r.contains(QStringLiteral("error")))
                return r;
        }
        // An empty object and not a null of some kind: the lambda's return type is deduced, so
        // this return has to have the same type as the one in the loop.
        return QJsonObject();
    };
    // Judges a by its mean frame rate relative to b, with both limits included. For example 27.6
    // against 30 gives 0.92, printed as 92% and met for a lower limit of 0.9.
    const auto compare = [&text](const QString &label, const QJsonObject &a, const QJsonObject &b, double atLeast,
                                 double atMost) {
        // Besides missing rows this catches a reference that showed no frames, which would make
        // the division below meaningless.
        if (a.isEmpty() || b.isEmpty() || f(b, "fps_mean") <= 0.0) {
            text += QStringLiteral("  %1  not measured\n").arg(label, -52);
            return;
        }
        // The verdict uses this unrounded ratio, so 0.896 is printed as 90% and still fails a
        // limit of 0.9.
        const double ratio = f(a, "fps_mean") / f(b, "fps_mean");
        text += QStringLiteral("  %1  %2  %3\n")
                    .arg(label, -52)
                    .arg(number(ratio * 100.0, 0) + QLatin1Char('%'), 12)
                    .arg(ratio >= atLeast && ratio <= atMost ? QStringLiteral("met") : QStringLiteral("NOT met"));
    };
    // A report without a single-view run gets no lines for it. A run that was tried and failed
    // does get its three lines, marked as not measured.
    if (!single.isEmpty()) {
        const bool measured = !single.contains(QStringLiteral("error"));
        // The caller works out figure and met before this is called, even for a failed run; both
        // are then dropped, and the label alone is printed.
        const auto line = [&](const QString &label, const QString &figure, bool met) {
            text += measured ? QStringLiteral("  %1  %2  %3\n")
                                   .arg(label, -52)
                                   .arg(figure, 12)
                                   .arg(met ? QStringLiteral("met") : QStringLiteral("NOT met"))
                             : QStringLiteral("  %1  not measured\n").arg(label, -52);
        };
        line(QStringLiteral("uhd10 single view >= 29 frames/s"), number(f(single, "fps"), 1), f(single, "fps") >= 29.0);
        line(QStringLiteral("uhd10 single view no gap over 100 ms"), number(f(single, "gap_max_ms"), 0) +
             QStringLiteral(" ms"), f(single, "gap_max_ms") <= 100.0);
        line(QStringLiteral("uhd10 single view first picture <= 1.5 s after the click"),
             number(f(single, "first_picture_s"), 2) + QStringLiteral(" s"), f(single, "first_picture_s") <= 1.5);
    }
    // The upper limit of 1e9 leaves this comparison open at the top: the short clip may be faster
    // than the light one without failing.
    compare(QStringLiteral("short 6x6 mean >= 90% of light 6x6"), find(QStringLiteral("short"), 6, false),
            find(QStringLiteral("light"), 6, false), 0.9, 1e9);
    // Here both directions count: a window row well above the offscreen one fails just like one
    // well below it, since the aim is that the two agree.
    compare(QStringLiteral("xcb light 6x6 mean within 10% of offscreen"), find(QStringLiteral("light"), 6, true),
            find(QStringLiteral("light"), 6, false), 0.9, 1.1);
    return text;
}

} // namespace

// Works on its own copy of table and returns it, so the caller's object stays as it was and the
// result has to be stored. The input must already hold the raw figures such as cells, fps_mean,
// fps_min, fps_due and cpu_per_frame_ms. Divisions are guarded and give 0 when their base is 0 or
// missing.
QJsonObject CombineRow(const QString &clip, int n, QJsonObject table, const QJsonObject &plain,
                       const QJsonObject &ceiling)
{
    // Clip and size are set before the error checks, because the report needs them to label a
    // failed row too.
    table[QStringLiteral("clip")] = clip;
    table[QStringLiteral("n")] = n;
    // Without plain decoding there is nothing to compare with, so its failure fails the whole row.
    // An error of the table itself takes precedence and is not overwritten.
    if (plain.contains(QStringLiteral("error")) && !table.contains(QStringLiteral("error")))
        table[QStringLiteral("error")] = QStringLiteral("plain decoding: ") + plain[QStringLiteral("error")].toString();
    // A failed row leaves here without the derived keys; the readers below test for error before
    // they use them.
    if (table.contains(QStringLiteral("error")))
        return table;
    // CPU time of one plainly decoded frame, the yardstick for both ratio and the two-core rate.
    const double plainMs = plain[QStringLiteral("cpu_per_frame_ms")].toDouble();
    table[QStringLiteral("plain_cpu_per_frame_ms")] = plainMs;
    table[QStringLiteral("plain_fps")] = plain[QStringLiteral("fps")].toDouble();
    // Cost of a shown frame in units of plain decoding: 6 ms against 5 ms gives 1.2.
    table[QStringLiteral("ratio")] = plainMs > 0.0 ? table[QStringLiteral("cpu_per_frame_ms")].toDouble() / plainMs : 0.0;
    const double mean = table[QStringLiteral("fps_mean")].toDouble();
    // fps_mean is per cell, so it is multiplied up to the whole table: 10 frames per second in 36
    // cells make 360.
    const double shownPerSecond = mean * table[QStringLiteral("cells")].toDouble();
    // Converts ms per frame into frames per second on two cores: 5 ms per frame gives 2 * 1000 / 5
    // = 400.
    const double twoCoresPerSecond = plainMs > 0.0 ? TwoCores * 1000.0 / plainMs : 0.0;
    table[QStringLiteral("shown_per_s")] = shownPerSecond;
    table[QStringLiteral("plain_two_cores_per_s")] = twoCoresPerSecond;
    // The slowest cell over the mean, 1.0 when all cells run alike: a minimum of 8.5 with a mean
    // of 10 gives 0.85.
    table[QStringLiteral("evenness")] = mean > 0.0 ? table[QStringLiteral("fps_min")].toDouble() / mean : 0.0;
    // Set for this clip alone, and the table prints its share/even column just where the key
    // exists. With the numbers above, 360 shown of 400 possible make 0.9. Evenness, in contrast,
    // is stored for all rows that get this far, as targets of other clips use it.
    if (clip == QLatin1String("heavy"))
        table[QStringLiteral("heavy_share")] = twoCoresPerSecond > 0.0 ? shownPerSecond / twoCoresPerSecond : 0.0;
    // Frames due per second over the whole table, for instance 30 * 36 = 1080.
    const double due = table[QStringLiteral("fps_due")].toDouble() * table[QStringLiteral("cells")].toDouble();
    // Decoders running freely may reach more than the clip asks for. Capping at the frames due
    // keeps a table that shows all its frames at a share of 1: with 2000 decoded and 1080 due, the
    // ceiling is 1080.
    const double ceilingFps = std::min(ceiling[QStringLiteral("ceiling_raw_fps")].toDouble(), due);
    table[QStringLiteral("ceiling_fps")] = ceilingFps;
    table[QStringLiteral("share_of_ceiling")] = ceilingFps > 0.0 ? shownPerSecond / ceilingFps : 0.0;
    // A failed ceiling run is noted under a key of its own and does not fail the row, so the rest
    // of its figures stay in the report.
    if (ceiling.contains(QStringLiteral("error")))
        table[QStringLiteral("ceiling_error")] = ceiling[QStringLiteral("error")];
    return table;
}

// Changes row in place, unlike CombineRow. The row must already have cells and fps_due for the
// ceiling per cell. The keys written here are also what makes filmLines list the row.
void AddFilmCeiling(QJsonObject &row, const QJsonObject &filmCeiling)
{
    // The failure goes under ffmpeg_error and not under error, so the row still counts as measured
    // in the table and the targets. Since that key is present, the row keeps its line among the
    // films, where the cell ceiling then reads 0.0.
    if (filmCeiling.contains(QStringLiteral("error"))) {
        row[QStringLiteral("ffmpeg_error")] = filmCeiling[QStringLiteral("error")];
        return;
    }
    const double all = filmCeiling[QStringLiteral("all_fps")].toDouble();
    const double cells = row[QStringLiteral("cells")].toDouble();
    row[QStringLiteral("ffmpeg_all_fps")] = all;
    row[QStringLiteral("ffmpeg_key_fps")] = filmCeiling[QStringLiteral("key_fps")].toDouble();
    // Shares ffmpeg's total evenly among the cells and caps it at the rate due: 90 pictures per
    // second over 36 cells are 2.5 each, while 1800 would give 50 and are cut to a due rate of 30.
    row[QStringLiteral("ffmpeg_cell_fps")] =
        cells > 0.0 ? std::min(all / cells, row[QStringLiteral("fps_due")].toDouble()) : 0.0;
}

namespace {

// What the films' rows add: what a user sees go wrong, against what the
// cores could decode.
QString filmLines(const QJsonObject &report)
{
    QString text;
    for (const QJsonValue &v : report[QStringLiteral("rows")].toArray()) {
        const QJsonObject r = v.toObject();
        // A row counts as a film by these keys and not by its clip name, so a new film clip needs
        // no change here as long as AddFilmCeiling has been applied to it.
        if (!r.contains(QStringLiteral("ffmpeg_all_fps")) && !r.contains(QStringLiteral("ffmpeg_error")))
            continue;
        // The legend is added with the first film row found, so a report without such rows does
        // not get it.
        if (text.isEmpty())
            text = QStringLiteral("\nFilms: black: cell looks without a picture after its first; outside: pictures "
                                  "from outside the cell's stretch;\nfailed: pipelines that said they failed; "
                                  "progress: lowest..highest the status bar showed, and its steps back; "
                                  "cell ceiling: ffmpeg's\npictures per second on two threads over the cells\n");
        if (r.contains(QStringLiteral("error"))) {
            text += QStringLiteral("  %1 %2x%2  failed: %3\n")
                        .arg(r[QStringLiteral("clip")].toString(), -8)
                        .arg(r[QStringLiteral("n")].toInt())
                        .arg(r[QStringLiteral("error")].toString());
            continue;
        }
        // The calls with several strings fill that many markers at once, which is why one arg can
        // stand for both ends of the progress range. They need strings throughout, so the numbers
        // are formatted beforehand.
        text += QStringLiteral("  %1 %2x%2  black %3  outside %4  failed %5  progress %6..%7 (%8 back)  "
                               "cell ceiling %9  fps/c %10 (min %11)\n")
                    .arg(r[QStringLiteral("clip")].toString(), -8)
                    .arg(r[QStringLiteral("n")].toInt())
                    .arg(number(f(r, "black_share"), 3))
                    .arg(number(f(r, "outside_share"), 3))
                    .arg(r[QStringLiteral("failed_pipelines")].toInt())
                    .arg(number(f(r, "progress_min"), 1), number(f(r, "progress_max"), 1))
                    .arg(r[QStringLiteral("progress_backsteps")].toInt())
                    .arg(number(f(r, "ffmpeg_cell_fps"), 1), number(f(r, "fps_mean"), 1), number(f(r, "fps_min"), 1));
    }
    // One line per ffmpeg run, whether or not a row uses it, giving the undivided totals behind
    // the cell ceilings above.
    for (const QJsonValue &v : report[QStringLiteral("film_ceilings")].toArray()) {
        const QJsonObject c = v.toObject();
        text += c.contains(QStringLiteral("error"))
                    ? QStringLiteral("  ffmpeg %1: failed: %2\n")
                          .arg(c[QStringLiteral("clip")].toString(), c[QStringLiteral("error")].toString())
                    : QStringLiteral("  ffmpeg -threads 2 %1: all pictures %2/s, key frames only %3/s (%4 ms each)\n")
                          .arg(c[QStringLiteral("clip")].toString(), number(f(c, "all_fps"), 1),
                               number(f(c, "key_fps"), 1), number(f(c, "key_frame_ms"), 0));
    }
    // A missing entry turns into an empty object, and the line is left out.
    const QJsonObject single = report[QStringLiteral("single")].toObject();
    if (!single.isEmpty()) {
        text += single.contains(QStringLiteral("error"))
                    ? QStringLiteral("  single view of %1: failed: %2\n")
                          .arg(single[QStringLiteral("clip")].toString(), single[QStringLiteral("error")].toString())
                    : QStringLiteral("  single view of %1 at %2x%3: first picture %4 s after the middle click, %5 "
                                     "frames/s, longest gap %6 ms, %7 gaps over 100 ms, peak %8 MB\n")
                          .arg(single[QStringLiteral("clip")].toString())
                          .arg(single[QStringLiteral("single_w")].toInt())
                          .arg(single[QStringLiteral("single_h")].toInt())
                          .arg(number(f(single, "first_picture_s"), 2), number(f(single, "fps"), 1),
                               number(f(single, "gap_max_ms"), 0))
                          .arg(single[QStringLiteral("gaps_over_100ms")].toInt())
                          .arg(number(f(single, "peak_mb"), 0));
    }
    return text;
}

} // namespace

// Puts the report together in a fixed order: heading, rows, legend, burst of commands, machine
// load, films, targets. It only reads the report; missing parts come out as empty arrays or
// objects and drop out or show as not measured.
QString FormatReport(const QJsonObject &report)
{
    // The columns from "open s" on have the same widths as in row(), so a width changed in one
    // place must be changed in the other to keep headings above their figures.
    QString text = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13 %14 %15 %16 %17 %18 %19 %20 %21 %22\n")
               .arg(QStringLiteral("clip"), -7)
               .arg(QStringLiteral("size"), 3)
               .arg(QStringLiteral("open s"), 7)
               .arg(QStringLiteral("shown s"), 7)
               .arg(QStringLiteral("fps/c"), 6)
               .arg(QStringLiteral("min"), 6)
               .arg(QStringLiteral("min%"), 6)
               .arg(QStringLiteral("cores+srv"), 9)
               .arg(QStringLiteral("ms/frm"), 7)
               .arg(QStringLiteral("plain"), 7)
               .arg(QStringLiteral("ratio"), 6)
               .arg(QStringLiteral("peakMB"), 6)
               .arg(QStringLiteral("late ms"), 10)
               .arg(QStringLiteral("spread"), 7)
               .arg(QStringLiteral("share/even"), 9)
               .arg(QStringLiteral("frozen"), 7)
               .arg(QStringLiteral("loop"), 6)
               .arg(QStringLiteral("l.late"), 6)
               .arg(QStringLiteral("quiet"), 9)
               .arg(QStringLiteral("ceil"), 5)
               .arg(QStringLiteral("speed"), 6)
               .arg(QStringLiteral("load"), 5);
    const QJsonArray rows = report[QStringLiteral("rows")].toArray();
    for (const QJsonValue &v : rows)
        text += row(v.toObject()) + QLatin1Char('\n');
    text += QStringLiteral("\nopen s: double click to the table opened; shown s: double click to a picture in every cell;\n");
    // Appended as it stands, without arg, so its percent signs are plain text.
    text += QStringLiteral("fps/c: frames painted per cell per second (mean over cells), min: slowest cell, min%: "
                           "slowest cell's share of the frames due;\ncores+srv: processor cores used by the program, and by "
                           "the sound server meanwhile; ms/frm: process CPU ms per painted frame, "
                           "plain: CPU ms per frame of plain single-threaded decode-and-scale at the cell size,\n"
                           "ratio = ms/frm / plain; late: Timer1 tick lateness median/p99; spread: spread of "
                           "(position - start offset) across cells after the play time, in ms;\nshare/even (heavy): "
                           "frames shown per second over what plain decoding reaches on two cores, slowest cell over "
                           "the mean;\nfrozen: the longest any cell painted no new picture, ms; loop: the worst time "
                           "from a loop's tick until every cell painted its offset's picture, ms;\nl.late: how late "
                           "the loops' wraps came against the table's time line (read off the pictures before "
                           "them), worst cell, ms; quiet: the longest digital silence on the sound sink within 1 s "
                           "of a loop / over the whole row, ms;\nceil: frames shown "
                           "per second over what N x N plain decoders reach at once (capped at the frames due); "
                           "speed: time from a speed change until every cell runs at the new rate, ms;\nload: the "
                           "machine's 1-minute load after the row; clip/x: played into a real window (xcb).\n");
    // Optional, like the single view: without a burst entry no line is printed, while a failed one
    // is reported with its message.
    const QJsonObject burst = report[QStringLiteral("burst")].toObject();
    if (!burst.isEmpty()) {
        text += burst.contains(QStringLiteral("error"))
                    ? QStringLiteral("50 quick commands: failed: %1\n").arg(burst[QStringLiteral("error")].toString())
                    : QStringLiteral("50 quick commands: the window answered %1 ms after the last, every graph had done "
                                     "what it was last asked after %2 ms (longest press %3 ms)\n")
                          .arg(number(burst[QStringLiteral("burst_answer_ms")].toDouble(), 0),
                               number(burst[QStringLiteral("burst_settled_ms")].toDouble(), 0),
                               number(burst[QStringLiteral("burst_longest_press_ms")].toDouble(), 0));
    }
    // Both loads are stored as text and printed unchanged; they let a reader judge whether other
    // work on the machine may have disturbed the figures.
    text += QStringLiteral("Machine load (1 min) before/after: %1 / %2\n")
                .arg(report[QStringLiteral("load_before")].toString(), report[QStringLiteral("load_after")].toString());
    // The targets come last so that the verdicts end the report. They get the same rows array as
    // the table.
    return text + filmLines(report) + targetLines(rows, report[QStringLiteral("single")].toObject());
}
