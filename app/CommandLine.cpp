#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>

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
                                                "opens as a table. While the program runs, they go to its "
                                                "window."),
                                 QStringLiteral("[FILE|URI...]"));
    return options;
}

// Help or version, when asked for; nothing otherwise.
std::optional<int> answerInformation(const QCommandLineParser &parser, const Options &options)
{
    if (parser.isSet(options.help)) {
        print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(options.version)) {
        print(stdout, QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion() + '\n');
        return 0;
    }
    return std::nullopt;
}

} // namespace

QString ProgramName()
{
    return QStringLiteral("Tessaplay Devo");
}

std::optional<int> AnswerWithoutWindow(int argc, char **argv)
{
    bool asked = false;
    for (int i = 1; i < argc && !asked; ++i)
        for (const char *option : {"-h", "-?", "--help", "--help-all", "-v", "--version"})
            asked |= std::strcmp(argv[i], option) == 0;
    if (!asked)
        return std::nullopt;

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(ProgramName());
    QCommandLineParser parser;
    const Options options = describe(parser);
    // With options of the window system among them, the full application
    // reads the command line instead.
    if (!parser.parse(QCoreApplication::arguments()))
        return std::nullopt;
    return answerInformation(parser, options);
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
    } else if (const std::optional<int> answered = answerInformation(parser, options)) {
        result.exitCode = answered;
    } else {
        result.files = parser.positionalArguments();
    }
    return result;
}
