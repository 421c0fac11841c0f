// Files named on the command line, as a file manager's "Open with" or a
// terminal passes them: appended in order as Add appends, the first opened as
// a table as a double click would; what cannot be read is left out with the
// message a failed opening shows. And the program's --help and --version.
#include "app/widgets/TPageControl.h"
#include "engine/PlayerState.h"
#include "engine/VideoSlots.h"
#include "tests/support/FormFixture.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

class CommandLineFiles : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        for (const char *name : {"a.mp4", "b film.mkv", "c.webm", "locked.mp4"}) {
            QFile file(folder.filePath(QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not looked into: the fake graph opens anything");
        }
        QFile(folder.filePath("locked.mp4")).setPermissions(QFileDevice::Permissions());
        QDir(folder.path()).mkdir(QStringLiteral("films"));
        savedWorkingFolder = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }
    void TearDown() override
    {
        QDir::setCurrent(savedWorkingFolder);
        FormFixture::TearDown();
    }

    QString In(const char *name) const { return folder.filePath(QLatin1String(name)); }

    QTemporaryDir folder;
    QString savedWorkingFolder;
};

struct ArgumentCase {
    const char *what;
    // Arguments, with "@" standing for the test's folder.
    QStringList arguments;
    // Listed files, names in the test's folder.
    QStringList listed;
    // The arguments left out, each with the reason its message gives.
    std::vector<std::pair<QString, QString>> skipped;
};

// The message for an argument left out: the failed opening's first line,
// the argument as given and the reason.
std::string skippedMessage(const QString &argument, const QString &reason)
{
    return (UnableToRenderMessage() + u'\n' + argument + u'\n' + reason).toStdString();
}

const QString Missing = QStringLiteral("There is no such file.");
const QString Locked = QStringLiteral("You have no permission to read it.");
const QString Folder = QStringLiteral("It is a folder or a device, not a file.");
const QString Remote = QStringLiteral("Only files on this computer can be opened.");

class CommandLineArguments : public CommandLineFiles, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(CommandLineArguments, AppendsWhatCanBeReadAndOpensTheFirst)
{
    const ArgumentCase &c = GetParam();
    if (c.arguments.join(' ').contains(QLatin1String("locked")) && geteuid() == 0)
        GTEST_SKIP() << "root reads every file";

    QStringList arguments;
    for (QString a : c.arguments)
        arguments << a.replace(QLatin1String("@"), folder.path());
    QStringList listed;
    for (const QString &name : c.listed)
        listed << folder.filePath(name);
    std::vector<std::string> skipped;
    for (auto [argument, reason] : c.skipped)
        skipped.push_back(skippedMessage(argument.replace(QLatin1String("@"), folder.path()), reason));

    form->OpenFromCommandLine(arguments);

    EXPECT_EQ(Items(), listed);
    EXPECT_EQ(messages, skipped);
    if (listed.isEmpty()) {
        EXPECT_EQ(form->PageControl1->activePageIndex(), 0);
        EXPECT_FALSE(player.OPENED);
        EXPECT_EQ(Panel(0), "");
        return;
    }
    // As after Add and a double click on the first file.
    EXPECT_EQ(form->ListBox1->currentRow(), 0);
    EXPECT_EQ(Panel(0), "Files: 1 / " + std::to_string(listed.size()));
    EXPECT_EQ(player.PlayFile, listed.first());
    EXPECT_EQ(form->PageControl1->activePageIndex(), 1);
    EXPECT_TRUE(player.OPENED);
    EXPECT_EQ(QString::fromStdU16String(CellGraph(0)->renderedFile), listed.first());
    EXPECT_EQ(Panel(3), "Duration: 0:01:40 (100 sec)"); // the fake graph lasts 100 s
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineArguments,
    ::testing::Values(ArgumentCase{"absolute path", {"@/a.mp4"}, {"a.mp4"}, {}},
                      ArgumentCase{"path relative to the working folder", {"b film.mkv"}, {"b film.mkv"}, {}},
                      ArgumentCase{"file URI", {"file://@/b%20film.mkv"}, {"b film.mkv"}, {}},
                      ArgumentCase{"missing file", {"@/gone.mp4"}, {}, {{"@/gone.mp4", Missing}}},
                      ArgumentCase{"unreadable file", {"@/locked.mp4"}, {}, {{"@/locked.mp4", Locked}}},
                      ArgumentCase{"folder", {"@/films"}, {}, {{"@/films", Folder}}},
                      ArgumentCase{"web address",
                                   {"https://example.invalid/a.mp4"},
                                   {},
                                   {{"https://example.invalid/a.mp4", Remote}}},
                      ArgumentCase{"several files in order, the unusable ones left out",
                                   {"@/c.webm", "@/gone.mp4", "file://@/a.mp4", "@/films", "@/b film.mkv"},
                                   {"c.webm", "a.mp4", "b film.mkv"},
                                   {{"@/gone.mp4", Missing}, {"@/films", Folder}}},
                      ArgumentCase{"a missing first file: the next one opens",
                                   {"@/gone.mp4", "@/c.webm"},
                                   {"c.webm"},
                                   {{"@/gone.mp4", Missing}}}),
    [](const ::testing::TestParamInfo<ArgumentCase> &info) {
        std::string name;
        for (const char *p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name += *p;
        return name;
    });

TEST_F(CommandLineFiles, NoArgumentsLeaveTheEmptyWindow)
{
    form->OpenFromCommandLine({});
    EXPECT_EQ(form->ListBox1->count(), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(form->PageControl1->activePageIndex(), 0);
    EXPECT_TRUE(graphs.calls.empty());
}

TEST_F(CommandLineFiles, AFirstFileThatDoesNotPlayShowsTheOpeningsMessageAndStaysListed)
{
    graphs.failAt(fake::FailStep::Render);
    form->OpenFromCommandLine({In("a.mp4"), In("c.webm")});
    EXPECT_EQ(Items(), QStringList({In("a.mp4"), In("c.webm")}));
    EXPECT_EQ(messages, std::vector<std::string>{(UnableToRenderMessage() + u'\n' + In("a.mp4")).toStdString()});
    EXPECT_FALSE(player.OPENED);
}

TEST_F(CommandLineFiles, FilesHandedToAWindowWithAListAreAppendedAndTheFirstOfThemOpens)
{
    // As a second start hands its files over to the running window.
    form->OpenFromCommandLine({In("a.mp4")});
    form->OpenFromCommandLine({In("c.webm"), In("b film.mkv")});
    EXPECT_EQ(Items(), QStringList({In("a.mp4"), In("c.webm"), In("b film.mkv")}));
    EXPECT_EQ(form->ListBox1->currentRow(), 1);
    EXPECT_EQ(player.PlayFile, In("c.webm"));
    EXPECT_TRUE(player.OPENED);
}

// The real program answers --help and --version without opening a window.
struct ProgramRun {
    bool started = false;
    int exitCode = -1;
    QString out, err;
};

ProgramRun RunProgram(const QStringList &arguments)
{
    QProcess program;
    program.start(QStringLiteral(TESSAPLAY_EXE), arguments);
    ProgramRun run;
    run.started = program.waitForStarted(30000);
    if (!run.started)
        return run;
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        return run;
    }
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

TEST(ProgramOptions, VersionHelpAndAWrongOption)
{
    const ProgramRun version = RunProgram({QStringLiteral("--version")});
    if (!version.started)
        GTEST_SKIP() << "the program cannot be started here (an i386 build runs only under qemu-i386)";
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("Tessaplay Devo " TESSAPLAY_VERSION "\n"));

    const ProgramRun help = RunProgram({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    for (const char *part : {"[FILE|URI...]", "--help", "--version", "opens as a table"})
        EXPECT_TRUE(help.out.contains(QLatin1String(part))) << part << " in\n" << help.out.toStdString();

    const ProgramRun wrong = RunProgram({QStringLiteral("--no-such-option")});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains(QLatin1String("no-such-option"))) << wrong.err.toStdString();
    EXPECT_TRUE(wrong.out.isEmpty());
}

} // namespace
