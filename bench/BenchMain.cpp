// tessaplay_bench: how the real program copes with big tables. The parent
// makes the clips, then runs every measurement in a child process of its own
// (so each has its own peak memory) and prints the table of figures.
//
//   tessaplay_bench [--json] [--clips DIR] [--sizes 3,6] [--short-sizes 6]
//                   [--heavy-sizes 6] [--seconds 20] [--platform offscreen,xcb]
//                   [--no-films | --only-films] [--film-sizes 3,6] [--films phone30,phone60,uhd10]
//                   [--no-single]
// Making the clips that run needs, and nothing else (before a run holds
// itself to its processors):
//   tessaplay_bench --make-clips [the run's options]
// Opening and closing one table again and again, in this process:
//   tessaplay_bench --reopen [--clips DIR | --clip FILM] [--n 6] [--openings 100]
//                   [--file-limit 1024] [--seconds 1] [--json]
// Children (started by the parent):
//   tessaplay_bench --table CLIP --n N --fps F --seconds S [--speed] [--paints]
//                   [--save-picture OUT.png]
//   tessaplay_bench --plain CLIP --cell WxH --frames N
//   tessaplay_bench --ceiling CLIP --cell WxH --decoders N --duration S
//   tessaplay_bench --burst CLIP
//   tessaplay_bench --single CLIP --n N --seconds S
// Contact sheets against ffmpeg (SheetBench.h):
//   tessaplay_bench --sheets [--clips DIR] [--grid 6] [--json]
#include "app/Style.h"
#include "app/TApplication.h"
#include "bench/BenchClips.h"
#include "bench/BenchReport.h"
#include "bench/ChildRun.h"
#include "bench/CommandBurst.h"
#include "bench/DecodeCeiling.h"
#include "bench/FilmCeiling.h"
#include "bench/PlainDecode.h"
#include "bench/ReopenRun.h"
#include "bench/SheetBench.h"
#include "bench/SingleViewRun.h"
#include "bench/TableRun.h"
#include "engine/ReleaseAtExit.h"
#include "engine/media/com/Com.h"
#include "engine/media/gst/MediaTeardown.h"
#include "engine/media/gst/ThreadHeaps.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace {

// Reads argv directly, so it works before an application object exists. The first match wins, and
// the argument after it is taken as the value whatever it looks like. A name in the last place has
// no value and gives the fallback.
QString optionValue(int argc, char **argv, const char *name, const QString &fallback = QString())
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], name) == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return fallback;
}

// True for an exact match in any position, so "--clip" does not match "--clips".
bool hasOption(int argc, char **argv, const char *name)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], name) == 0)
            return true;
    }
    return false;
}

// "320x180" gives 320 by 180. A missing or unreadable part becomes 0, as in "320", which gives 320
// by 0.
QSize cellSize(int argc, char **argv)
{
    const QStringList cell = optionValue(argc, argv, "--cell", QStringLiteral("160x90")).split(QLatin1Char('x'));
    return QSize(cell.value(0).toInt(), cell.value(1).toInt());
}

// A child that drives the real main window: the application, COM and the
// style as the program has them, the result printed, and the graphs and
// their teardown released before COM goes.
int runWindowChild(int argc, char **argv, const std::function<QJsonObject()> &measure)
{
    // The application object comes first, since the style is applied to it and measure() opens
    // windows under it.
    TApplication app(argc, argv);
    CoInitialize(nullptr);
    ApplyCharcoalDarkSlate(app);
    PrintBenchResult(measure());
    ReleaseGraphsAtExit();
    ShutdownMediaTeardown();
    CoUninitialize();
    // Exits with 0 whatever measure() returned; the parent recognises a failed table by the
    // "error" key in its result.
    return 0;
}

// Measures one N x N table. The parent passes the clip, size, frame rate and play time, and adds
// --speed at 6 x 6; --paints and --save-picture are for runs started by hand. The defaults apply
// when an option is left out, while a value that is not a number becomes 0.
int runTableChild(int argc, char **argv)
{
    return runWindowChild(argc, argv, [&] {
        TableRunSettings settings;
        settings.clip = optionValue(argc, argv, "--table");
        settings.n = optionValue(argc, argv, "--n", QStringLiteral("3")).toInt();
        settings.fps = optionValue(argc, argv, "--fps", QStringLiteral("30")).toDouble();
        settings.playSec = optionValue(argc, argv, "--seconds", QStringLiteral("20")).toDouble();
        settings.measureSpeedChange = hasOption(argc, argv, "--speed");
        settings.recordPaints = hasOption(argc, argv, "--paints");
        settings.savePicture = optionValue(argc, argv, "--save-picture");
        return RunTable(settings);
    });
}

// The parent passes the clip alone, so its runs use the defaults here: a 2 x 2 table and 10 s of
// play.
int runSingleChild(int argc, char **argv)
{
    return runWindowChild(argc, argv, [&] {
        SingleViewSettings settings;
        settings.clip = optionValue(argc, argv, "--single");
        settings.n = optionValue(argc, argv, "--n", QStringLiteral("2")).toInt();
        settings.playSec = optionValue(argc, argv, "--seconds", QStringLiteral("10")).toDouble();
        return RunSingleView(settings);
    });
}

// Decodes without the main window, as a yardstick for the table: the parent passes the cell size
// the table reported, so both produce pictures of the same size. Unlike the window children it
// sets up no application, COM or style here.
int runPlainChild(int argc, char **argv)
{
    PlainDecodeSettings settings;
    settings.clip = optionValue(argc, argv, "--plain");
    settings.frameSize = cellSize(argc, argv);
    settings.frames = optionValue(argc, argv, "--frames", QStringLiteral("450")).toInt();
    PrintBenchResult(RunPlainDecode(settings));
    return 0;
}

// Runs in the process the user started, with no parent above it, so it finds its own clip, prints
// its own report and sets its own exit code. The setup and the teardown follow the same order as
// in runWindowChild.
int runReopen(int argc, char **argv)
{
    TApplication app(argc, argv);
    CoInitialize(nullptr);
    ApplyCharcoalDarkSlate(app);
    QString error;
    ReopenSettings settings;
    // A film of one's own, or the light clip.
    settings.clip = optionValue(argc, argv, "--clip");
    // A film named with --clip wins, and --clips is then not looked at.
    if (settings.clip.isEmpty()) {
        settings.clip = MakeBenchClip(
            LightClip(), optionValue(argc, argv, "--clips", QDir::temp().filePath(QStringLiteral("tessaplay-bench-clips"))),
            error);
    }
    if (settings.clip.isEmpty()) {
        std::fprintf(stderr, "no clip: %s\n", qPrintable(error));
        return 1;
    }
    settings.n = optionValue(argc, argv, "--n", QStringLiteral("6")).toInt();
    settings.openings = optionValue(argc, argv, "--openings", QStringLiteral("100")).toInt();
    settings.fileLimit = optionValue(argc, argv, "--file-limit", QStringLiteral("0")).toInt();
    settings.playSec = optionValue(argc, argv, "--seconds", QStringLiteral("1")).toDouble();
    const QJsonObject result = RunReopen(settings);
    QTextStream out(stdout);
    if (hasOption(argc, argv, "--json"))
        out << QJsonDocument(result).toJson(QJsonDocument::Indented);
    else
        out << FormatReopen(result);
    // The stream is buffered: without this the report would come out only when the stream is
    // destroyed, after the teardown below.
    out.flush();
    ReleaseGraphsAtExit();
    ShutdownMediaTeardown();
    CoUninitialize();
    // The report is printed in either case; the exit code lets a script notice a failed run.
    return result.contains(QStringLiteral("error")) ? 1 : 0;
}

// Sets the clip alone; the other settings keep the defaults of their struct.
int runBurstChild(int argc, char **argv)
{
    return runWindowChild(argc, argv, [&] {
        CommandBurstSettings settings;
        settings.clip = optionValue(argc, argv, "--burst");
        return RunCommandBurst(settings);
    });
}

// Measures many plain decoders at once, the upper bound a table is compared with. The parent
// passes n * n decoders, one for each cell, and the clip's length as the duration; the default of
// 36 matches a 6 x 6 table.
int runCeilingChild(int argc, char **argv)
{
    DecodeCeilingSettings settings;
    settings.clip = optionValue(argc, argv, "--ceiling");
    settings.frameSize = cellSize(argc, argv);
    settings.decoders = optionValue(argc, argv, "--decoders", QStringLiteral("36")).toInt();
    settings.durationSec = optionValue(argc, argv, "--duration", QStringLiteral("60")).toDouble();
    PrintBenchResult(RunDecodeCeiling(settings));
    return 0;
}

// The one-minute load, kept as text: "0.52 0.58 0.59 1/389 1234" gives "0.52". Where the file
// cannot be opened, as on systems without /proc, the report shows "?".
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 0);
}

// Keeps the sizes from 2 to 6 and drops the rest without a message: "3,6,9,x" gives 3 and 6, as 9
// is too big and "x" reads as 0. Order and repeats stay, so "6,6" measures the same table twice.
// An empty result leaves the clip's tables out.
QList<int> sizeList(const QString &text)
{
    QList<int> sizes;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int n = part.toInt();
        if (n >= 2 && n <= 6)
            sizes << n;
    }
    return sizes;
}

// Works in stages: reads the options, lists the clips with their table sizes, then either makes
// the clips and stops or measures clip by clip, runs the quick commands and prints the report. A
// failure is recorded in its place in the report and the run goes on, since one bad clip should
// not cost the other figures.
int runParent(int argc, char **argv)
{
    // A core application is enough, as the windows open in the child processes.
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays tables of generated clips through the main window and prints what it measured.\n"
        "At the loops: loop_ms is the time from the timer tick that looped the table until every cell\n"
        "painted its offset's picture; loop_late_ms is how late the cells' wraps came against the\n"
        "moment the table's time line gives them (the line read off the pictures before the loop;\n"
        "target: one frame); loop_silence_max_ms is the longest digital silence (below -80 dBFS)\n"
        "on the sound sink's monitor within 1 s of a loop (target: 20 ms), silence_max_ms the\n"
        "longest over the whole row.\n"
        "At the opening: open_after_first_ms is how long the opening held the GUI thread after the\n"
        "first cell's preroll; late_after_first_preroll_ms is Timer1's longest lateness from then\n"
        "until every cell painted a picture (target on the 4K film's 6x6: 100 ms)."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("json"), QStringLiteral("Print the results as JSON.")});
    parser.addOption({QStringLiteral("clips"), QStringLiteral("Folder for the generated clips."),
                      QStringLiteral("dir"), QDir::temp().filePath(QStringLiteral("tessaplay-bench-clips"))});
    parser.addOption({QStringLiteral("sizes"), QStringLiteral("Table sizes for the light clip."), QStringLiteral("list"),
                      QStringLiteral("3,6")});
    parser.addOption({QStringLiteral("short-sizes"), QStringLiteral("Table sizes for the short clip."),
                      QStringLiteral("list"), QStringLiteral("6")});
    parser.addOption({QStringLiteral("no-burst"), QStringLiteral("Leave out the 50 quick commands.")});
    parser.addOption({QStringLiteral("platform"),
                      QStringLiteral("Qt platforms to play on, e.g. offscreen,xcb (xcb: a real window on $DISPLAY)."),
                      QStringLiteral("list"), QStringLiteral("offscreen")});
    parser.addOption({QStringLiteral("heavy-sizes"), QStringLiteral("Table sizes for the heavy clip."),
                      QStringLiteral("list"), QStringLiteral("6")});
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("Play time per table before the last sample."),
                      QStringLiteral("s"), QStringLiteral("20")});
    parser.addOption({QStringLiteral("no-films"),
                      QStringLiteral("Leave out the films like a phone's and a camera's (1080p30 and 1080p60 H.264, "
                                     "4K HEVC Main10), their single view and their ffmpeg ceilings.")});
    parser.addOption({QStringLiteral("only-films"),
                      QStringLiteral("Only those films: no light, short or heavy rows, no quick commands.")});
    parser.addOption({QStringLiteral("film-sizes"), QStringLiteral("Table sizes for those films."),
                      QStringLiteral("list"), QStringLiteral("3,6")});
    parser.addOption({QStringLiteral("films"),
                      QStringLiteral("Which of those films to play (their rows, single view and ceilings)."),
                      QStringLiteral("list"), QStringLiteral("phone30,phone60,uhd10")});
    parser.addOption({QStringLiteral("no-single"), QStringLiteral("Leave out the single view of the 4K film.")});
    parser.addOption({QStringLiteral("make-clips"),
                      QStringLiteral("Make the clips this run needs in the clip folder, and nothing else.")});
    // Ends the program here on --help or on an unknown option.
    parser.process(app);
    // Progress goes to standard error, so standard output holds the report alone and its JSON can
    // be piped.
    QTextStream err(stderr);

    const bool films = !parser.isSet(QStringLiteral("no-films"));
    // With both options given --no-films wins, and the light, short and heavy rows run as usual.
    const bool onlyFilms = films && parser.isSet(QStringLiteral("only-films"));
    // An empty list is how a clip is switched off: the loops below skip a clip without sizes
    // unless something else needs it.
    const auto sizesOf = [&](const char *option) {
        return onlyFilms ? QList<int>() : sizeList(parser.value(QLatin1String(option)));
    };
    const QList<int> filmSizes = films ? sizeList(parser.value(QStringLiteral("film-sizes"))) : QList<int>();
    const QStringList filmsChosen = parser.value(QStringLiteral("films")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Labels must match exactly; an unknown name in --films is ignored.
    const auto sizesOfFilm = [&](const char *label) {
        return filmsChosen.contains(QLatin1String(label)) ? filmSizes : QList<int>();
    };
    // N x N plain decoders of a 4K film at once hold some 200 MB each: the
    // ceiling of the bigger tables is ffmpeg's whole-film decoding instead.
    constexpr int AnyCells = 36, UhdCeilingCells = 9;
    // One clip and what to measure on it. The list below fills the fields by position, so their
    // order matters. plainFrames is the length of the plain decoding run, shorter for clips that
    // are costlier to decode. ceilingCells is the largest n * n at which that many plain decoders
    // are run together.
    struct Work {
        QString label;
        BenchClip clip;
        QList<int> sizes;
        int plainFrames;
        bool film = false;
        int ceilingCells = AnyCells;
    };
    // With the limit of 9, the 4K film gets its plain decoders at 3 x 3 (9 cells) but not at 4 x 4
    // (16). The limit of 36 lets through every size sizeList accepts.
    const QList<Work> work{{QStringLiteral("light"), LightClip(), sizesOf("sizes"), 450},
                           {QStringLiteral("short"), ShortClip(), sizesOf("short-sizes"), 450},
                           {QStringLiteral("heavy"), HeavyClip(), sizesOf("heavy-sizes"), 150},
                           {QStringLiteral("phone30"), PhoneClip(), sizesOfFilm("phone30"), 150, true},
                           {QStringLiteral("phone60"), Phone60Clip(), sizesOfFilm("phone60"), 150, true},
                           {QStringLiteral("uhd10"), UhdClip(), sizesOfFilm("uhd10"), 60, true, UhdCeilingCells}};
    // Does not depend on --film-sizes: the single view is measured even when the 4K film has no
    // table to play.
    const bool single =
        films && filmsChosen.contains(QLatin1String("uhd10")) && !parser.isSet(QStringLiteral("no-single"));
    const bool burst = !onlyFilms && !parser.isSet(QStringLiteral("no-burst"));
    if (parser.isSet(QStringLiteral("make-clips"))) {
        int failed = 0;
        for (const Work &w : work) {
            // Mirrors what the measuring run uses: the light clip also serves the quick commands
            // and the 4K film the single view, so either may be needed without any table size. A
            // new use of a clip has to be added here too, or the measuring run would have to
            // encode it itself.
            const bool needed = !w.sizes.isEmpty() || (w.label == QLatin1String("light") && burst) ||
                                (w.label == QLatin1String("uhd10") && single);
            if (!needed)
                continue;
            err << "making the " << w.label << " clip (once)..." << Qt::endl;
            QString error;
            // A failed clip is counted and the others are still made; the exit code then tells
            // that something is missing.
            if (MakeBenchClip(w.clip, parser.value(QStringLiteral("clips")), error).isEmpty()) {
                err << w.label << ": " << error << Qt::endl;
                ++failed;
            }
        }
        return failed > 0 ? 1 : 0;
    }
    const QStringList platforms =
        parser.value(QStringLiteral("platform")).split(QLatin1Char(','), Qt::SkipEmptyParts);

    QJsonObject report;
    // Read before and after the run, and once after each table, so that figures disturbed by other
    // work on the machine can be recognised.
    report[QStringLiteral("load_before")] = loadAverage();
    QJsonArray rows;
    QJsonArray filmCeilings;
    for (const Work &w : work) {
        const bool singleHere = single && w.label == QLatin1String("uhd10");
        if (w.sizes.isEmpty() && !singleHere)
            continue;
        err << "making the " << w.label << " clip (once)..." << Qt::endl;
        QString error;
        // Returns at once when the film is already in the folder. On failure the path is empty,
        // and the branches below put the error text into the report.
        const QString path = MakeBenchClip(w.clip, parser.value(QStringLiteral("clips")), error);
        QJsonObject filmCeiling;
        // Measured once for each film, as it depends on neither platform nor table size; the same
        // figures are then added to every row of that film.
        if (w.film) {
            err << w.label << ": ffmpeg's ceilings, all pictures and key frames only..." << Qt::endl;
            filmCeiling = path.isEmpty() ? QJsonObject{{QStringLiteral("error"), error}} : MeasureFilmCeiling(path);
            filmCeiling[QStringLiteral("clip")] = w.label;
            filmCeilings.append(filmCeiling);
        }
        for (const QString &platform : platforms) {
            for (int n : w.sizes) {
                if (path.isEmpty()) {
                    // A row with the error keeps the table's place in the report.
                    rows.append(CombineRow(w.label, n, {{QStringLiteral("error"), error}}, {}, {}));
                    continue;
                }
                err << w.label << " " << n << "x" << n << " (" << platform << "): table..." << Qt::endl;
                // The frame rate comes from the clip's recipe and the play time from --seconds,
                // the same for every table.
                QStringList tableArgs{QStringLiteral("--table"), path, QStringLiteral("--n"), QString::number(n),
                                      QStringLiteral("--fps"), QString::number(w.clip.fps), QStringLiteral("--seconds"),
                                      parser.value(QStringLiteral("seconds"))};
                // The speed change is measured on the biggest table alone.
                if (n == 6)
                    tableArgs << QStringLiteral("--speed");
                QJsonObject table = RunBenchChild(tableArgs, platform);
                table[QStringLiteral("platform")] = platform;
                table[QStringLiteral("load")] = loadAverage();
                QJsonObject plain, ceiling;
                // Without a table result there is no cell size to decode to, so a failed table
                // gets no plain decoding and no ceiling.
                if (!table.contains(QStringLiteral("error"))) {
                    // A size missing from the result reads as 0, and the lower bound of 1 keeps
                    // the picture size valid.
                    const QString cell = QStringLiteral("%1x%2")
                                             .arg(std::max(1, table[QStringLiteral("cell_w")].toInt()))
                                             .arg(std::max(1, table[QStringLiteral("cell_h")].toInt()));
                    err << w.label << " " << n << "x" << n << ": plain decoding..." << Qt::endl;
                    plain = RunBenchChild({QStringLiteral("--plain"), path, QStringLiteral("--cell"), cell,
                                      QStringLiteral("--frames"), QString::number(w.plainFrames)});
                    // A 6 x 6 table of the light clip starts 36 decoders; the 4K film at that size
                    // is over its limit and leaves the ceiling empty.
                    if (n * n <= w.ceilingCells) {
                        err << w.label << " " << n << "x" << n << ": " << n * n << " plain decoders at once..."
                            << Qt::endl;
                        ceiling = RunBenchChild({QStringLiteral("--ceiling"), path, QStringLiteral("--cell"), cell,
                                                 QStringLiteral("--decoders"), QString::number(n * n),
                                                 QStringLiteral("--duration"), QString::number(w.clip.seconds)});
                    }
                }
                // Measurements that were skipped are passed as empty objects.
                QJsonObject combined = CombineRow(w.label, n, table, plain, ceiling);
                if (w.film)
                    AddFilmCeiling(combined, filmCeiling);
                rows.append(combined);
            }
        }
        // Stands outside the platform and size loops, so it runs once. When the clip could not be
        // made, the report gets no "single" entry.
        if (singleHere && !path.isEmpty()) {
            err << w.label << ": the single view after a middle click..." << Qt::endl;
            QJsonObject view = RunBenchChild({QStringLiteral("--single"), path});
            view[QStringLiteral("clip")] = w.label;
            // The clip's own frame rate, for comparison with the rate the view reached.
            view[QStringLiteral("fps_due")] = w.clip.fps;
            report[QStringLiteral("single")] = view;
        }
    }
    report[QStringLiteral("rows")] = rows;
    // The key is left out when no film was measured.
    if (!filmCeilings.isEmpty())
        report[QStringLiteral("film_ceilings")] = filmCeilings;
    if (burst) {
        QString error;
        // Asks for the clip again, as the light tables may have been switched off; if they ran,
        // the cached file is returned.
        const QString light = MakeBenchClip(LightClip(), parser.value(QStringLiteral("clips")), error);
        err << "50 quick commands on the light clip..." << Qt::endl;
        report[QStringLiteral("burst")] =
            light.isEmpty() ? QJsonObject{{QStringLiteral("error"), error}} : RunBenchChild({QStringLiteral("--burst"), light});
    }
    report[QStringLiteral("load_after")] = loadAverage();

    QTextStream out(stdout);
    if (parser.isSet(QStringLiteral("json")))
        out << QJsonDocument(report).toJson(QJsonDocument::Indented);
    else
        out << FormatReport(report);
    // Returns 0 even when rows hold errors, so a script has to look for "error" in the report.
    return 0;
}

} // namespace

// Picks the mode from the raw arguments, because the modes need different application objects and
// none may exist before the choice. The first match in this order decides.
int main(int argc, char **argv)
{
    // As the program does.
    GiveEachThreadItsOwnHeap();
    if (hasOption(argc, argv, "--table"))
        return runTableChild(argc, argv);
    if (hasOption(argc, argv, "--plain"))
        return runPlainChild(argc, argv);
    if (hasOption(argc, argv, "--reopen"))
        return runReopen(argc, argv);
    if (hasOption(argc, argv, "--ceiling"))
        return runCeilingChild(argc, argv);
    if (hasOption(argc, argv, "--burst"))
        return runBurstChild(argc, argv);
    if (hasOption(argc, argv, "--single"))
        return runSingleChild(argc, argv);
    if (hasOption(argc, argv, "--sheet-child"))
        return RunSheetChild(argc, argv);
    if (hasOption(argc, argv, "--sheets"))
        return RunSheetBench(argc, argv);
    // Whatever names no mode above ends here, including --make-clips, --help and misspelt options,
    // which the parent's parser handles.
    return runParent(argc, argv);
}
