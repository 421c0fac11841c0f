/*
 * Makes a contact sheet of one film from the command line and turns every outcome into an exit
 * code. AsksForContactSheet scans the raw arguments; RunContactSheet then builds an offscreen
 * application, has readRequest check the options and hands the resulting Request to makeSheet.
 * That opens the film, finds one picture for each moment, draws the sheet and saves it. Failures
 * are told on standard error where they are found, and only their code travels back up.
 */
#include "app/ContactSheetCommand.h"

#include "app/CommandLine.h"
#include "engine/media/com/Com.h"
#include "engine/media/frames/FilmCodecs.h"
#include "engine/media/frames/FrameFinder.h"
#include "table/CellMoments.h"
#include "table/ContactSheet.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <optional>
#include <variant>

namespace {

constexpr int Written = 0;
constexpr int Failed = 1;
constexpr int WrongCommandLine = 2;

// Without dashes, as QCommandLineOption takes its names; AsksForContactSheet puts them in front
// itself.
const char *const SheetOption = "contact-sheet";

// Built both for the parser that reads the request and for the one that prints the help, so the
// two always describe the same options.
struct SheetOptions {
    QCommandLineOption sheet{QString::fromLatin1(SheetOption),
                             QStringLiteral("Write a contact sheet of FILE to OUT.png and end; needs no display."),
                             QStringLiteral("OUT.png")};
    QCommandLineOption grid{QStringLiteral("grid"),
                            QStringLiteral("With --contact-sheet: N x N pictures, N from 1 to 12 (default 3)."),
                            QStringLiteral("N")};
    QCommandLineOption width{QStringLiteral("width"),
                             QStringLiteral("With --contact-sheet: each picture W pixels wide (default: the film's "
                                            "width / N, at most 640)."),
                             QStringLiteral("W")};
    QCommandLineOption labels{QStringLiteral("labels"),
                              QStringLiteral("With --contact-sheet: label each picture with its moment (H:MM:SS).")};
};

void say(const QString &text)
{
    std::fputs((QStringLiteral("TessaplayDevo: ") + text + '\n').toLocal8Bit().constData(), stderr);
}

// Returns the code as well as printing, so readRequest can pass it straight on as the int of its
// variant.
int wrongCommandLine(const QString &text)
{
    say(text + QStringLiteral("\nTry 'TessaplayDevo --help'."));
    return WrongCommandLine;
}

// A whole number from first to last, or nothing.
std::optional<int> numberIn(const QString &text, int first, int last)
{
    bool ok = false;
    // toInt refuses trailing text: "3x" gives nothing, and so does "13" when the range is 1 to 12.
    const int n = text.toInt(&ok);
    if (!ok || n < first || n > last)
        return std::nullopt;
    return n;
}

QString whyNotOpened(HRESULT hr, const QString &file)
{
    if (hr == VFW_E_NOT_FOUND)
        return QStringLiteral("%1: no such file").arg(file);
    if (hr == VFW_E_UNSUPPORTED_STREAM)
        return QStringLiteral("%1: no video that can be decoded").arg(file);
    if (hr == VFW_E_TIMEOUT)
        return QStringLiteral("%1: the file took too long to open").arg(file);
    // Any other failure code ends here, so each failed open gets a message.
    return QStringLiteral("%1: cannot be read as a film").arg(file);
}

struct Request {
    QString out;
    QString file;
    int grid = DefaultSheetGrid;
    // numberIn starts at 1 for --width, so a user's value can never be mistaken for this 0.
    int width = 0; // 0: the default
    bool labels = false;
};

// The request, or the exit code of a wrong command line.
std::variant<Request, int> readRequest(const QStringList &arguments)
{
    QCommandLineParser parser;
    const SheetOptions options;
    parser.addOptions({options.sheet, options.grid, options.width, options.labels});
    if (!parser.parse(arguments))
        return wrongCommandLine(parser.errorText());
    Request request;
    request.out = parser.value(options.sheet);
    request.labels = parser.isSet(options.labels);
    // An option left out and one given as "--contact-sheet=" both arrive as an empty name.
    if (request.out.isEmpty())
        return wrongCommandLine(QStringLiteral("--contact-sheet needs the name of the picture to write."));
    if (parser.isSet(options.grid)) {
        const std::optional<int> grid = numberIn(parser.value(options.grid), SmallestSheetGrid, LargestSheetGrid);
        if (!grid)
            return wrongCommandLine(QStringLiteral("--grid takes a whole number from %1 to %2, not '%3'.")
                                        .arg(SmallestSheetGrid)
                                        .arg(LargestSheetGrid)
                                        .arg(parser.value(options.grid)));
        request.grid = *grid;
    }
    if (parser.isSet(options.width)) {
        const std::optional<int> width = numberIn(parser.value(options.width), 1, LargestSheetPictureWidth);
        if (!width)
            return wrongCommandLine(QStringLiteral("--width takes a whole number of pixels from 1 to %1, not '%2'.")
                                        .arg(LargestSheetPictureWidth)
                                        .arg(parser.value(options.width)));
        request.width = *width;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return wrongCommandLine(files.isEmpty() ? QStringLiteral("--contact-sheet needs the film to show.")
                                                : QStringLiteral("--contact-sheet shows one film, not %1.").arg(files.size()));
    request.file = files.front();
    return request;
}

int makeSheet(const Request &request)
{
    QString error;
    // Tested before the film is opened, so a bad output path is reported without any decoding.
    // SavePicture can still fail later and is checked on its own.
    if (!CanSavePicture(request.out, error)) {
        say(QStringLiteral("%1: cannot be written: %2").arg(request.out, error));
        return Failed;
    }
    FrameFinder finder;
    if (const HRESULT hr = finder.open(request.file); FAILED(hr)) {
        say(whyNotOpened(hr, request.file));
        return Failed;
    }
    const FilmFacts &facts = finder.facts();
    // An unknown duration counts as 0, for the moments as well as for the header.
    const std::int64_t durationNs = facts.durationNs.value_or(0);
    SheetContent content;
    content.grid = request.grid;
    content.picture = SheetPictureSize(facts.format.width, facts.format.height, request.grid, request.width);
    content.momentsNs = SheetMomentsNs(durationNs, request.grid);
    content.labels = request.labels;
    HRESULT hr = S_OK;
    // Failure comes back through hr, not through the result; it gives up the whole sheet, and
    // nothing is saved.
    content.pictures = finder.find(content.momentsNs, content.picture, 0, hr);
    if (FAILED(hr)) {
        say(QStringLiteral("%1: a picture could not be decoded").arg(request.file));
        return Failed;
    }
    // Dividing by 100 turns nanoseconds into units of 100 ns: a film of 90 s goes from
    // 90,000,000,000 to 900,000,000.
    content.header = SheetHeaderLine(QFileInfo(request.file).fileName(), WholeSecondsOfUnits(durationNs / 100),
                                     facts.format.width, facts.format.height, facts.format.secondsPerFrame,
                                     DescribeFilmCodecs(request.file));
    if (!SavePicture(DrawSheet(content), request.out, error)) {
        say(QStringLiteral("%1: cannot be written: %2").arg(request.out, error));
        return Failed;
    }
    return Written;
}

} // namespace

bool AsksForContactSheet(int argc, char **argv)
{
    // Matches the option alone or with its value attached. The second comparison includes the
    // equals sign, so "--contact-sheet=a.png" is accepted while "--contact-sheets" is not.
    const QByteArray long_ = QByteArray("--") + SheetOption;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], long_.constData()) == 0 || std::strncmp(argv[i], (long_ + '=').constData(), long_.size() + 1) == 0)
            return true;
    return false;
}

int RunContactSheet(int argc, char **argv)
{
    // No window is opened: the pictures are drawn off screen, so no
    // display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform while this object is constructed, so the variable must be set before
    // it.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(ProgramName());
    // Qt has removed its own options, such as -platform, by now; readRequest's parser would refuse
    // them as unknown.
    const std::variant<Request, int> request = readRequest(QCoreApplication::arguments());
    if (const int *code = std::get_if<int>(&request))
        return *code;
    // Started only once the command line is known to be good, so the return above needs no
    // CoUninitialize.
    if (FAILED(CoInitialize(nullptr))) {
        say(QStringLiteral("the media framework cannot be started"));
        return Failed;
    }
    // The FrameFinder is local to makeSheet and so is destroyed before CoUninitialize on every
    // path; moving it out here would break that order.
    const int code = makeSheet(std::get<Request>(request));
    CoUninitialize();
    return code;
}

void AddContactSheetOptions(QCommandLineParser &parser)
{
    const SheetOptions options;
    parser.addOptions({options.sheet, options.grid, options.width, options.labels});
}
