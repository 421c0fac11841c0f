/*
 * Times the program's contact sheet against two ffmpeg scripts on generated films and checks by
 * the numbers drawn into the frames whether each cell shows the right one. RunSheetBench makes
 * each chosen film and hands it to benchFilm, which runs this executable again as a child
 * (RunSheetChild) for the program's sheet, then ffmpegScript twice, and reads the three pictures
 * back. Results travel as JSON rows, where an "error" key replaces the figures; the text table is
 * printed from the same rows. COM must be up before benchFilm opens a film.
 */
#include "bench/SheetBench.h"

#include "app/ContactSheetCommand.h"
#include "bench/BenchClips.h"
#include "bench/ChildRun.h"
#include "engine/media/com/Com.h"
#include "engine/media/frames/FrameFinder.h"
#include "table/CellMoments.h"
#include "tests/support/TimeCodeFrames.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A film whose frames show their number (TimeCodeFrames.h) in a strip of
// bars along the top eighth of a moving test pattern; no sound, which a
// sheet does not use. Encoded light, with key frames three seconds apart,
// as films are.
struct SheetFilm {
    QString label;
    // File name in the clips folder, and the text that --film is matched against.
    QString name;
    int width;
    int height;
    int fps;
    int seconds;
    // Output options for ffmpeg. makeFilm puts them after the input and the filter graph, so they
    // apply to the encoded file.
    QStringList encoder;
};

// Both films run at 25 frames/s, so a key frame interval of 75 frames gives the three seconds. A
// changed fps needs new -g and keyint values to keep that.
const SheetFilm films[] = {
    {QStringLiteral("1080p H.264, 2 h"), QStringLiteral("sheet_1080p25_2h_h264.mp4"), 1920, 1080, 25, 7200,
     {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
      QStringLiteral("-b:v"), QStringLiteral("1500k"), QStringLiteral("-maxrate"), QStringLiteral("3M"),
      QStringLiteral("-bufsize"), QStringLiteral("6M"), QStringLiteral("-g"), QStringLiteral("75")}},
    {QStringLiteral("2160p HEVC, 3 min"), QStringLiteral("sheet_2160p25_3min_hevc.mp4"), 3840, 2160, 25, 180,
     {QStringLiteral("-c:v"), QStringLiteral("libx265"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
      QStringLiteral("-x265-params"), QStringLiteral("keyint=75:log-level=error"), QStringLiteral("-b:v"),
      QStringLiteral("8M"), QStringLiteral("-tag:v"), QStringLiteral("hvc1")}},
};

// The number of bars follows from the film's frame count: 25 * 7200 = 180,000 for the two-hour
// film. Drawing and reading both take it from here, since a strip read with another count would
// give wrong numbers.
int bitsOf(const SheetFilm &film)
{
    return TimeCode::BitsFor(film.fps * film.seconds);
}

// Returns the film's path, or an empty string with `error` filled in. The lambda only builds
// ffmpeg's arguments for the output name that MakeCachedFilm passes it.
QString makeFilm(const SheetFilm &film, const QString &folder, QString &error)
{
    return MakeCachedFilm(folder, film.name, [&film](const QString &partial) {
        const int bits = bitsOf(film);
        const QString seconds = QString::number(film.seconds);
        // The bars are drawn one pixel per bar and scaled up: drawing them
        // at full size would cost more than the encoding.
        const QString graph = QStringLiteral("[0:v]split[a][b];[b]scale=%1:1,%2,scale=%3:%4:flags=neighbor[bars];"
                                             "[a][bars]overlay=0:0")
                                  .arg(bits)
                                  .arg(TimeCode::BarsFilter(bits))
                                  .arg(film.width)
                                  .arg(film.height / 8);
        // The graph splits the test picture: one copy becomes a strip of `bits` x 1 pixels with
        // the bars drawn in, is stretched to the full width and an eighth of the height (135 lines
        // of 1080), and is laid over the other copy. Nearest-neighbour scaling keeps the bars'
        // edges hard, so they can still be told apart once the sheet has shrunk the frame.
        return QStringList{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                           QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                           QStringLiteral("-i"),
                           QStringLiteral("testsrc2=size=%1x%2:rate=%3:duration=%4")
                               .arg(film.width)
                               .arg(film.height)
                               .arg(film.fps)
                               .arg(seconds),
                           QStringLiteral("-filter_complex"), graph}
               << film.encoder
               << QStringList{QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-an"),
                              QStringLiteral("-t"), seconds, partial};
    }, error);
}

// Seconds since `timer` started.
double secondsOf(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// The number each picture shows, read from its strip of bars.
std::vector<int> readCells(const QImage &sheet, const std::vector<QRect> &cells, int bits)
{
    // One number per cell, in cell order. A sheet that could not be loaded gives -1 everywhere,
    // which matches no frame number, so it counts as no exact cells. The strip is the same top
    // eighth that makeFilm draws, scaled with the picture: 22 lines of a cell 180 high.
    std::vector<int> numbers;
    for (const QRect &cell : cells)
        numbers.push_back(sheet.isNull() ? -1
                                         : TimeCode::ReadFrameNumber(
                                               sheet, QRect(cell.x(), cell.y(), cell.width(), cell.height() / 8), bits));
    return numbers;
}

// Counts the cells that show exactly the frame on screen at their moment, with no tolerance. At 25
// frames/s the moment 1.5 s gives 1,500,000,000 * 25 / 1,000,000,000 = 37, the frame shown from
// 1.48 to 1.52 s. Multiplying before dividing keeps the fraction of a second, and two hours
// (7.2e12 ns * 25) still fit easily in 64 bits.
int exactCells(const std::vector<int> &numbers, const std::vector<std::int64_t> &moments, int fps)
{
    int exact = 0;
    for (std::size_t i = 0; i < numbers.size() && i < moments.size(); ++i)
        exact += numbers[i] == static_cast<int>(moments[i] * fps / 1000000000);
    return exact;
}

// The program's sheet lies below its header line: the header's height is
// what the picture's height leaves over.
std::vector<QRect> programCells(QSize sheet, int grid, QSize picture)
{
    SheetGeometry geometry{grid, picture, 0};
    // size() is read while the header height is still 0, so the difference is the header alone. A
    // sheet that failed to load has height 0 and gives useless rectangles here, but readCells does
    // not look at them then.
    geometry.headerHeight = sheet.height() - geometry.size().height();
    std::vector<QRect> cells;
    for (int i = 0; i < grid * grid; ++i)
        cells.push_back(geometry.pictureRect(i));
    return cells;
}

// ffmpeg's tile filter puts the pictures side by side, no gaps.
std::vector<QRect> tiledCells(int grid, QSize picture)
{
    // Row by row from the top left, the order in which tile fills its grid and the frames were
    // numbered. With a grid of 6 and pictures of 320 x 180, cell 8 is column 2 of row 1, at (640,
    // 180).
    std::vector<QRect> cells;
    for (int i = 0; i < grid * grid; ++i)
        cells.emplace_back((i % grid) * picture.width(), (i / grid) * picture.height(), picture.width(),
                           picture.height());
    return cells;
}

// A time for ffmpeg's -ss, in seconds with seven decimals: 1,234,567,890 ns becomes "1.2345679".
QString secondsText(std::int64_t ns)
{
    return QString::asprintf("%.7f", static_cast<double>(ns) / 1e9);
}

struct ScriptRun {
    // Set only when every step succeeded; it stays 0 beside an error.
    double seconds = 0.0;
    QString error;
};

// One ffmpeg per frame, then one to tile them, as a script does it.
ScriptRun ffmpegScript(const QString &film, const std::vector<std::int64_t> &moments, QSize picture, int grid,
                       bool accurate, const QString &out)
{
    ScriptRun run;
    // Holds the single frames and is deleted with them on return. It is made before the clock
    // starts and removed after it is read, so neither counts as the script's time.
    QTemporaryDir frames;
    QElapsedTimer timer;
    timer.start();
    for (std::size_t i = 0; i < moments.size(); ++i) {
        QStringList args{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error")};
        if (!accurate)
            args << QStringLiteral("-noaccurate_seek");
        // -ss and -noaccurate_seek are input options and must stand before -i; after it, ffmpeg
        // would decode from the start and drop frames up to the moment. Scaling to the program's
        // own picture size gives both sides the same work and lets tiledCells find the cells.
        args << QStringLiteral("-ss") << secondsText(moments[i]) << QStringLiteral("-i") << film
             << QStringLiteral("-frames:v") << QStringLiteral("1") << QStringLiteral("-vf")
             << QStringLiteral("scale=%1:%2").arg(picture.width()).arg(picture.height()) << QStringLiteral("-y")
             << frames.filePath(QString::asprintf("frame_%03d.png", static_cast<int>(i)));
        // The first failure ends the script, as a sheet with a frame missing could not be
        // compared.
        if (!RunFfmpeg(args, run.error))
            return run;
    }
    // Here the %03d is for ffmpeg, which reads the files as a numbered sequence from frame_000.png
    // on. The grid * grid frames fill exactly one tiled picture.
    if (!RunFfmpeg({QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                    frames.filePath(QStringLiteral("frame_%03d.png")), QStringLiteral("-vf"),
                    QStringLiteral("tile=%1x%1").arg(grid), QStringLiteral("-y"), out},
                   run.error))
        return run;
    run.seconds = secondsOf(timer);
    return run;
}

// One row of the comparison. The three sheets are made one after the other, so they do not compete
// for the processor, and each is checked outside the measured time. Any failure returns a row with
// "error" in place of the figures.
QJsonObject benchFilm(const SheetFilm &film, const QString &path, int grid, const QString &work)
{
    QJsonObject row{{QStringLiteral("film"), film.label}, {QStringLiteral("grid"), grid}};
    // Opened only for the film's duration and size, before any clock starts; the child opens the
    // film again for itself.
    FrameFinder probe;
    if (FAILED(probe.open(path))) {
        row[QStringLiteral("error")] = QStringLiteral("the film does not open");
        return row;
    }
    const FilmFacts facts = probe.facts();
    // These moments are given to the ffmpeg scripts and are the yardstick for all three sheets.
    // The child is told only the grid, so RunContactSheet has to arrive at the same moments and
    // picture size for its cells to count as exact.
    const std::vector<std::int64_t> moments = SheetMomentsNs(facts.durationNs.value_or(0), grid);
    const QSize picture = SheetPictureSize(facts.format.width, facts.format.height, grid, 0);
    const int bits = bitsOf(film);

    const QString ours = QDir(work).filePath(QStringLiteral("program.png"));
    QElapsedTimer timer;
    // Started before the child, so the program pays for its process start just as the scripts pay
    // for each ffmpeg.
    timer.start();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--sheet-child"), ours, path, QStringLiteral("--grid"), QString::number(grid)});
    // waitForFinished is false when the child did not start or needed more than 30 minutes. On the
    // return below, the destructor of `child` kills one that is still running.
    const bool done = child.waitForFinished(30 * 60 * 1000) && child.exitCode() == 0;
    const double ourSeconds = secondsOf(timer);
    if (!done) {
        row[QStringLiteral("error")] = QStringLiteral("the program's sheet failed");
        return row;
    }
    const QImage ourSheet(ours);
    const int ourExact = exactCells(readCells(ourSheet, programCells(ourSheet.size(), grid, picture), bits), moments,
                                    film.fps);

    const QString exactOut = QDir(work).filePath(QStringLiteral("ffmpeg_exact.png"));
    const QString fastOut = QDir(work).filePath(QStringLiteral("ffmpeg_inexact.png"));
    const ScriptRun exact = ffmpegScript(path, moments, picture, grid, true, exactOut);
    const ScriptRun fast = ffmpegScript(path, moments, picture, grid, false, fastOut);
    // Both scripts have run by now, so the message can hold the errors of either or both.
    if (!exact.error.isEmpty() || !fast.error.isEmpty()) {
        row[QStringLiteral("error")] = exact.error + fast.error;
        return row;
    }
    // Reads a script's sheet back and counts its exact cells; used only once both scripts have
    // succeeded.
    const auto tiledExact = [&](const QString &png) {
        return exactCells(readCells(QImage(png), tiledCells(grid, picture), bits), moments, film.fps);
    };
    row[QStringLiteral("cells")] = grid * grid;
    row[QStringLiteral("program_s")] = ourSeconds;
    row[QStringLiteral("ffmpeg_exact_s")] = exact.seconds;
    row[QStringLiteral("ffmpeg_inexact_s")] = fast.seconds;
    row[QStringLiteral("program_exact_cells")] = ourExact;
    row[QStringLiteral("ffmpeg_exact_exact_cells")] = tiledExact(exactOut);
    row[QStringLiteral("ffmpeg_inexact_exact_cells")] = tiledExact(fastOut);
    // The verdicts are settled here and stored, so the JSON and the printed table cannot disagree.
    // If the inexact script took 4 s, the program may take up to 6 s.
    row[QStringLiteral("faster_than_exact")] = ourSeconds < exact.seconds;
    row[QStringLiteral("within_1_5_of_inexact")] = ourSeconds <= 1.5 * fast.seconds;
    row[QStringLiteral("every_cell_exact")] = ourExact == grid * grid;
    return row;
}

// File → Save picture… of a playing 6 x 6 table of the light clip: how
// long the picture takes and how late Timer1 ticks meanwhile.
QJsonObject pictureBesideTable(const QString &folder, const QString &work)
{
    QString error;
    const BenchClip light = LightClip();
    const QString path = MakeBenchClip(light, folder, error);
    if (path.isEmpty())
        return {{QStringLiteral("error"), error}};
    // The table needs real widgets, which the QCoreApplication of this process cannot provide, so
    // it plays in a child whose result object is passed on unchanged.
    return RunBenchChild({QStringLiteral("--table"), path, QStringLiteral("--n"), QStringLiteral("6"),
                          QStringLiteral("--fps"), QString::number(light.fps), QStringLiteral("--seconds"),
                          QStringLiteral("20"), QStringLiteral("--save-picture"),
                          QDir(work).filePath(QStringLiteral("table.png"))});
}

QString formatTableRow(const QJsonObject &row)
{
    if (row.contains(QStringLiteral("error")))
        return QStringLiteral("picture of a playing 6x6 table: ") + row[QStringLiteral("error")].toString() + '\n';
    // The keys are those RunTable writes. A save that did not finish in the play time has save_s
    // -1 and prints as NOT SAVED.
    const double late = row[QStringLiteral("late_while_saving_max_ms")].toDouble();
    return QString::asprintf("picture of a playing 6x6 table (light 720p): %s in %.2f s; Timer1 at most %.0f ms late "
                             "meanwhile (target 100 ms: %s); cells %.1f frames/s (min %.1f)\n",
                             row[QStringLiteral("saved")].toBool() ? "saved" : "NOT SAVED",
                             row[QStringLiteral("save_s")].toDouble(), late, late <= 100.0 ? "met" : "MISSED",
                             row[QStringLiteral("fps_mean")].toDouble(), row[QStringLiteral("fps_min")].toDouble());
}

QString formatRows(const QJsonArray &rows)
{
    QString text;
    QTextStream out(&text);
    out << "contact sheets: the program against ffmpeg, one run per frame and tile\n";
    out << QString::asprintf("%-20s %4s %10s %12s %14s %11s %11s  %s\n", "film", "grid", "program s", "ffmpeg -ss s",
                             "-noaccurate s", "vs exact", "vs inexact", "cells exact: program / -ss / -noaccurate");
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        // A failed film has none of the figures, so it gets a line with its message and the table
        // goes on.
        if (row.contains(QStringLiteral("error"))) {
            out << row[QStringLiteral("film")].toString() << ": " << row[QStringLiteral("error")].toString() << '\n';
            continue;
        }
        const double ours = row[QStringLiteral("program_s")].toDouble();
        const double exact = row[QStringLiteral("ffmpeg_exact_s")].toDouble();
        const double fast = row[QStringLiteral("ffmpeg_inexact_s")].toDouble();
        // The ratios are the program's time over ffmpeg's, so less than 1 means the program was
        // faster: 5 s against 20 s prints 0.25x. A time of 0 prints 0.00x instead of dividing by
        // it.
        out << QString::asprintf("%-20s %4d %10.2f %12.2f %14.2f %10.2fx %10.2fx  %d / %d / %d of %d\n",
                                 row[QStringLiteral("film")].toString().toUtf8().constData(),
                                 row[QStringLiteral("grid")].toInt(), ours, exact, fast, exact > 0 ? ours / exact : 0.0,
                                 fast > 0 ? ours / fast : 0.0, row[QStringLiteral("program_exact_cells")].toInt(),
                                 row[QStringLiteral("ffmpeg_exact_exact_cells")].toInt(),
                                 row[QStringLiteral("ffmpeg_inexact_exact_cells")].toInt(),
                                 row[QStringLiteral("cells")].toInt());
        out << "  targets: faster than ffmpeg -ss: " << (row[QStringLiteral("faster_than_exact")].toBool() ? "met" : "MISSED")
            << "; within 1.5x of -noaccurate_seek: "
            << (row[QStringLiteral("within_1_5_of_inexact")].toBool() ? "met" : "MISSED")
            << "; every cell exact: " << (row[QStringLiteral("every_cell_exact")].toBool() ? "met" : "MISSED") << '\n';
    }
    return text;
}

} // namespace

int RunSheetChild(int argc, char **argv)
{
    QByteArray out, film, grid = "6";
    for (int i = 1; i + 1 < argc; ++i) {
        // The option takes two values, so it needs one more argument after it than the loop
        // condition already ensures.
        if (qstrcmp(argv[i], "--sheet-child") == 0 && i + 2 < argc) {
            out = argv[i + 1];
            film = argv[i + 2];
        } else if (qstrcmp(argv[i], "--grid") == 0) {
            grid = argv[i + 1];
        }
    }
    // argv entries are writable char pointers, so the literals are copied into arrays. Those
    // arrays must live until RunContactSheet returns, because sheetArgv only points into them.
    QByteArray program = argv[0], sheet = "--contact-sheet", gridOption = "--grid";
    // Ends in a null pointer as main's argv does; the count of 6 leaves it out.
    char *sheetArgv[] = {program.data(), sheet.data(), out.data(), gridOption.data(), grid.data(), film.data(), nullptr};
    return RunContactSheet(6, sheetArgv);
}

int RunSheetBench(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    // Its value is not read here, but the parser has to know it: process() ends the program at an
    // unknown option.
    parser.addOption({QStringLiteral("sheets"), QStringLiteral("Compare contact sheets with ffmpeg.")});
    parser.addOption({QStringLiteral("json"), QStringLiteral("Print the results as JSON.")});
    parser.addOption({QStringLiteral("clips"), QStringLiteral("Folder for the generated films."), QStringLiteral("dir"),
                      QDir::temp().filePath(QStringLiteral("tessaplay-bench-clips"))});
    parser.addOption({QStringLiteral("grid"), QStringLiteral("Pictures per row."), QStringLiteral("n"),
                      QStringLiteral("6")});
    parser.addOption({QStringLiteral("no-table"), QStringLiteral("Leave out the picture of a playing table.")});
    parser.addOption({QStringLiteral("film"), QStringLiteral("Only the films whose file name holds this."),
                      QStringLiteral("text")});
    parser.process(app);
    // toInt() gives 0 for text that is no number; the clamp brings whatever came into the allowed
    // range.
    const int grid = std::clamp(parser.value(QStringLiteral("grid")).toInt(), SmallestSheetGrid, LargestSheetGrid);
    CoInitialize(nullptr);
    QTextStream err(stderr);
    // The sheets of each film overwrite those of the one before, which benchFilm has already read
    // back. The folder goes when the run ends.
    QTemporaryDir work;
    QJsonArray rows;
    for (const SheetFilm &film : films) {
        // Without --film the text is empty, and every name contains the empty string, so all films
        // run.
        if (!film.name.contains(parser.value(QStringLiteral("film"))))
            continue;
        // Progress goes to stderr, which keeps stdout clean for the table or JSON. Qt::endl
        // flushes, so the line is there before the long encoding starts.
        err << "making " << film.name << " (once; the two-hour film takes a while)..." << Qt::endl;
        QString error;
        const QString path = makeFilm(film, parser.value(QStringLiteral("clips")), error);
        if (path.isEmpty()) {
            rows.append(QJsonObject{{QStringLiteral("film"), film.label}, {QStringLiteral("error"), error}});
            continue;
        }
        err << "sheets of " << film.name << "..." << Qt::endl;
        rows.append(benchFilm(film, path, grid, work.path()));
    }
    // Each FrameFinder lived inside benchFilm and is gone by now, as it must be before COM is shut
    // down.
    CoUninitialize();
    // An empty object stands for a measurement that was left out; the text output then prints no
    // line for it.
    const QJsonObject table = parser.isSet(QStringLiteral("no-table"))
                                  ? QJsonObject{}
                                  : pictureBesideTable(parser.value(QStringLiteral("clips")), work.path());
    if (parser.isSet(QStringLiteral("json"))) {
        std::printf("%s\n", QJsonDocument(QJsonObject{{QStringLiteral("sheets"), rows},
                                                      {QStringLiteral("picture_beside_table"), table}})
                                 .toJson()
                                 .constData());
    } else {
        std::printf("%s", formatRows(rows).toUtf8().constData());
        if (!table.isEmpty())
            std::printf("%s", formatTableRow(table).toUtf8().constData());
    }
    // The exit code is 0 even with failed films or missed targets; those are told only in the
    // output.
    return 0;
}
