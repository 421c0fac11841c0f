#include "app/CommandLine.h"

#include "app/ContactSheetCommand.h"
#include "app/DisplayReach.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <vector>

namespace {

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

struct Options {
    QCommandLineOption help;
    QCommandLineOption version;
};

Options describe(QCommandLineParser &parser)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSAPLAY_VERSION));
    parser.setApplicationDescription(
        QStringLiteral("Plays one video file as a table of small players, each from its own starting point."));
    Options options{parser.addHelpOption(), parser.addVersionOption()};
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("Video files or file:// URIs to add to the list; the first one "
                                                "opens as a table."),
                                 QStringLiteral("[FILE|URI...]"));
    AddContactSheetOptions(parser);
    return options;
}

// Help or version, when asked for; nothing otherwise.
std::optional<int> answerInformation(QCommandLineParser &parser, const Options &options, const QStringList &arguments)
{
    if (parser.isSet(options.help)) {
        print(stdout, parser.helpText());
        return 0;
    }
    // Qt prints the help with its own options only from process(), which
    // then ends the process with exit code 0.
    if (parser.isSet(QStringLiteral("help-all")))
        parser.process(arguments);
    if (parser.isSet(options.version)) {
        print(stdout, QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion() + '\n');
        return 0;
    }
    return std::nullopt;
}

bool anyOption(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-')
            return true;
    return false;
}

// Help, version or nothing, when the program knows every option given.
// Nothing either for --help-all and for options it does not know: the
// window system's (-platform, -style ...) and the help that lists them are
// known only to a GUI application.
std::optional<int> answerOnCoreApplication(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(ProgramName());
    QCommandLineParser parser;
    const Options options = describe(parser);
    const QStringList arguments = QCoreApplication::arguments();
    if (!parser.parse(arguments) || parser.isSet(QStringLiteral("help-all")))
        return std::nullopt;
    return answerInformation(parser, options, arguments);
}

// Reads the command line in a GUI application on the offscreen platform,
// which needs no display.
std::optional<int> answerOnOffscreenPlatform(int argc, char **argv)
{
    // A platform named later on the command line wins over an earlier one.
    std::vector<char *> arguments(argv, argv + argc);
    char platformOption[] = "-platform";
    char offscreen[] = "offscreen";
    arguments.push_back(platformOption);
    arguments.push_back(offscreen);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);

    // What Qt would say about this application (no runtime folder, say)
    // concerns a window that never opens.
    const QtMessageHandler saved = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    std::optional<int> answered;
    {
        QApplication app(count, arguments.data());
        QApplication::setApplicationName(ProgramName());
        answered = ReadCommandLine(QCoreApplication::arguments()).exitCode;
    }
    qInstallMessageHandler(saved);
    return answered;
}

} // namespace

QString ProgramName()
{
    return QStringLiteral("Tessaplay Devo");
}

std::optional<int> AnswerWithoutWindow(int argc, char **argv)
{
    const bool displayOutOfReach = DisplayOutOfReach(argc, argv);
    if (anyOption(argc, argv)) {
        if (const std::optional<int> answered = answerOnCoreApplication(argc, argv))
            return answered;
        // A contact sheet needs no window, nor a display.
        if (AsksForContactSheet(argc, argv))
            return RunContactSheet(argc, argv);
        // With a display, the application that opens the window reads the
        // rest; without one it could not start.
        if (displayOutOfReach)
            if (const std::optional<int> answered = answerOnOffscreenPlatform(argc, argv))
                return answered;
    }
    if (displayOutOfReach) {
        print(stderr, QStringLiteral("%1: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set).\n")
                          .arg(QString::fromLocal8Bit(argv[0]).section('/', -1)));
        return 1;
    }
    return std::nullopt;
}

CommandLine ReadCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    const Options options = describe(parser);
    CommandLine result;
    if (!parser.parse(arguments)) {
        print(stderr, parser.errorText() + QStringLiteral("\nTry '%1 --help'.\n")
                                               .arg(QCoreApplication::applicationFilePath().section('/', -1)));
        result.exitCode = 1;
    } else if (const std::optional<int> answered = answerInformation(parser, options, arguments)) {
        result.exitCode = answered;
    } else {
        result.files = parser.positionalArguments();
    }
    return result;
}
