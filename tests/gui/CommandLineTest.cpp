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

#include <unistd.h>

namespace {

// A case's test name: the letters and digits of its description.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case> &info)
{
    // GoogleTest accepts only letters, digits and underscores in a parameter's name, and names
    // within a suite must be unique. "file URI" becomes "fileURI", so two descriptions that differ
    // only in spaces or punctuation would clash. The cast is needed because isalnum is undefined
    // for negative char values.
    std::string name;
    for (const char *p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
}

// Adds to the form a temporary folder with four small files and a subfolder, and makes it the
// process's working folder so that relative arguments can be resolved against it.
class CommandLineFiles : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        for (const char *name : {"a.mp4", "b film.mkv", "c.webm", "locked.mp4"}) {
            // The file is closed at the end of each pass, so its content is written out before
            // locked.mp4 loses its permissions below.
            QFile file(folder.filePath(QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not looked into: the fake graph opens anything");
        }
        // An empty permission set takes away reading for everybody, the owner included. It comes
        // last because the file could not be opened for writing afterwards. The folder can still
        // be deleted, since that depends on the folder's permissions and not on the file's.
        QFile(folder.filePath("locked.mp4")).setPermissions(QFileDevice::Permissions());
        QDir(folder.path()).mkdir(QStringLiteral("films"));
        // The working folder belongs to the whole process, so the old one is remembered before the
        // change and put back in TearDown.
        savedWorkingFolder = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }
    void TearDown() override
    {
        // Must happen while the temporary folder still exists: the folder is removed when the
        // fixture is destroyed, and the process would otherwise be left in a deleted directory for
        // the tests that follow.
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
    // In the case with five arguments, gone.mp4 and films are left out, so this is 2 and three
    // files are listed.
    int skipped; // each with the failed opening's message
};

// The fixture already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class CommandLineArguments : public CommandLineFiles, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(CommandLineArguments, AppendsWhatCanBeReadAndOpensTheFirst)
{
    const ArgumentCase &c = GetParam();
    // Permission bits don't stop root from reading, so the locked file would be listed and the
    // case would fail for a reason outside the program.
    if (c.arguments.join(' ').contains(QLatin1String("locked")) && geteuid() == 0)
        GTEST_SKIP() << "root reads every file";

    QStringList arguments;
    for (QString a : c.arguments)
        arguments << a.replace(QLatin1String("@"), folder.path());
    // Expected entries are full paths even when the argument was relative, so "b film.mkv" has to
    // be listed with its folder in front.
    QStringList listed;
    for (const QString &name : c.listed)
        listed << folder.filePath(name);

    form->OpenFromCommandLine(arguments);

    EXPECT_EQ(Items(), listed);
    // One identical message for each argument left out, and an empty vector when skipped is 0, so
    // an unexpected message fails the case as well.
    EXPECT_EQ(messages, std::vector<std::string>(static_cast<std::size_t>(c.skipped),
                                                 UnableToRenderMessage().toStdString()));
    // When nothing could be listed, the window must look as it did at the start. The return also
    // keeps the checks below from calling first() on an empty list.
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
    // PlayFile only tells what the player was asked for; the graph's record shows the path it was
    // given to render.
    EXPECT_EQ(QString::fromStdU16String(CellGraph(0)->renderedFile), listed.first());
    EXPECT_EQ(Panel(3), "Duration: 0:01:40 (100 sec)"); // the fake graph lasts 100 s
}

// The mixed case begins with c.webm and lists a.mp4 after it, so a list sorted by name would fail.
// "%20" in the URIs must be decoded to a space to match the file on disk.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineArguments,
    ::testing::Values(ArgumentCase{"absolute path", {"@/a.mp4"}, {"a.mp4"}, 0},
                      ArgumentCase{"path relative to the working folder", {"b film.mkv"}, {"b film.mkv"}, 0},
                      ArgumentCase{"file URI", {"file://@/b%20film.mkv"}, {"b film.mkv"}, 0},
                      ArgumentCase{"missing file", {"@/gone.mp4"}, {}, 1},
                      ArgumentCase{"unreadable file", {"@/locked.mp4"}, {}, 1},
                      ArgumentCase{"folder", {"@/films"}, {}, 1},
                      ArgumentCase{"web address", {"https://example.invalid/a.mp4"}, {}, 1},
                      ArgumentCase{"several files in order, the unusable ones left out",
                                   {"@/c.webm", "@/gone.mp4", "file://@/a.mp4", "@/films", "@/b film.mkv"},
                                   {"c.webm", "a.mp4", "b film.mkv"},
                                   2},
                      ArgumentCase{"a missing first file: the next one opens",
                                   {"@/gone.mp4", "@/c.webm"},
                                   {"c.webm"},
                                   1}),
    CaseName<ArgumentCase>);

TEST_F(CommandLineFiles, NoArgumentsLeaveTheEmptyWindow)
{
    form->OpenFromCommandLine({});
    EXPECT_EQ(form->ListBox1->count(), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(form->PageControl1->activePageIndex(), 0);
    // An empty call log shows that no graph was even tried, which the page index alone would not
    // tell.
    EXPECT_TRUE(graphs.calls.empty());
}

TEST_F(CommandLineFiles, AFirstFileThatDoesNotPlayShowsTheOpeningsMessageAndStaysListed)
{
    // Set before the files are opened. Without a serial the rule holds for every graph, so the
    // first file fails whatever serial its graph gets.
    graphs.failAt(fake::FailStep::Render);
    form->OpenFromCommandLine({In("a.mp4"), In("c.webm")});
    EXPECT_EQ(Items(), QStringList({In("a.mp4"), In("c.webm")}));
    // Exactly one message for two files: only the first is opened, and the failure doesn't move on
    // to the second. This differs from a missing first file, where the next one opens.
    EXPECT_EQ(messages, std::vector<std::string>{UnableToRenderMessage().toStdString()});
    EXPECT_FALSE(player.OPENED);
}

// The real program answers --help and --version without opening a window.
struct ProgramRun {
    // Kept apart from the exit code so that a test can skip when the program can't be launched
    // here, yet fail when it was launched and ended badly.
    bool started = false;
    int exitCode = -1;
    QString out, err;
};

ProgramRun RunProgram(const QStringList &arguments,
                      const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TESSAPLAY_EXE), arguments);
    ProgramRun run;
    run.started = program.waitForStarted(30000);
    if (!run.started)
        return run;
    // A program that opened a window would not end by itself, so a run is cut off after 60 s. It
    // then keeps the exit code -1 and empty output. The second wait lets the killed process end
    // before the QProcess is destroyed.
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        return run;
    }
    // exitCode() means something only after a normal exit. A process stopped by a signal such as
    // SIGABRT is reported as -1, which no case expects.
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
    // Compared whole, line end included, so any extra output on standard output fails the test.
    EXPECT_EQ(version.out, QStringLiteral("Tessaplay Devo " TESSAPLAY_VERSION "\n"));

    const ProgramRun help = RunProgram({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    for (const char *part : {"[FILE|URI...]", "--help", "--version", "opens as a table"})
        EXPECT_TRUE(help.out.contains(QLatin1String(part))) << part << " in\n" << help.out.toStdString();

    // A wrong option is reported on standard error only; standard output must stay empty.
    const ProgramRun wrong = RunProgram({QStringLiteral("--no-such-option")});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains(QLatin1String("no-such-option"))) << wrong.err.toStdString();
    EXPECT_TRUE(wrong.out.isEmpty());
}

// As on a packager's build machine or over ssh: no X11 display, no Wayland,
// no platform chosen. The desktop's window systems would stop the process
// (SIGABRT) as soon as it started; every answer must come before that.
struct HeadlessCase {
    const char *what;
    QStringList arguments;
    int exitCode;
    std::vector<const char *> inOut; // each in standard output
    std::vector<const char *> inErr; // each in standard error
};

// Needs no form fixture, because the program runs as a process of its own with an environment
// built for it.
class WithoutADisplay : public ::testing::TestWithParam<HeadlessCase> {};

TEST_P(WithoutADisplay, AnswersAndEndsWithoutAborting)
{
    const HeadlessCase &c = GetParam();
    QTemporaryDir runtime; // no Wayland socket in it
    ASSERT_TRUE(runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a value inherited from the test run, such as offscreen, would let
    // the program open a window without a display and the "no display" cases would not end as
    // expected.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    // Removing WAYLAND_DISPLAY is not enough, since a Wayland client then tries the default socket
    // name in this directory. An empty directory makes that fail as well.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());

    const ProgramRun run = RunProgram(c.arguments, environment);
    if (!run.started)
        GTEST_SKIP() << "the program cannot be started here (an i386 build runs only under qemu-i386)";
    EXPECT_EQ(run.exitCode, c.exitCode) << "-1 is a crash or a hang\n" << run.err.toStdString();
    for (const char *part : c.inOut)
        EXPECT_TRUE(run.out.contains(QLatin1String(part))) << part << " in\n" << run.out.toStdString();
    for (const char *part : c.inErr)
        EXPECT_TRUE(run.err.contains(QLatin1String(part))) << part << " in\n" << run.err.toStdString();
    // An empty list in a case is itself an expectation: nothing may be written to that stream. The
    // "version" case has no inErr parts, so a single warning on standard error fails it.
    if (c.inOut.empty()) {
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    // Nothing but the answer: no warnings of a window system.
    if (c.inErr.empty()) {
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
}

// An unknown option wins over --help-all and over file names. Qt's options are mixed in to show
// that they are neither refused nor taken for the answer: "-style fusion --version" still prints
// the version, while "-style fusion" alone ends like a start without arguments.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithoutADisplay,
    ::testing::Values(
        HeadlessCase{"help", {"--help"}, 0, {"[FILE|URI...]", "--help-all", "--version"}, {}},
        HeadlessCase{"short help", {"-h"}, 0, {"[FILE|URI...]"}, {}},
        HeadlessCase{"help with Qt's options", {"--help-all"}, 0, {"[FILE|URI...]", "--version", "--platform"}, {}},
        HeadlessCase{"version", {"--version"}, 0, {"Tessaplay Devo " TESSAPLAY_VERSION "\n"}, {}},
        HeadlessCase{"unknown option", {"--no-such-option"}, 1, {}, {"no-such-option", "--help"}},
        HeadlessCase{"unknown option after files", {"a.mp4", "--no-such-option"}, 1, {}, {"no-such-option"}},
        HeadlessCase{"unknown option with --help-all", {"--help-all", "--no-such-option"}, 1, {}, {"no-such-option"}},
        HeadlessCase{"Qt's option and version", {"-style", "fusion", "--version"}, 0, {"Tessaplay Devo"}, {}},
        HeadlessCase{"Qt's option and help", {"-reverse", "--help"}, 0, {"[FILE|URI...]"}, {}},
        HeadlessCase{"Qt's option and an unknown one", {"-style", "fusion", "--no-such-option"}, 1, {}, {"no-such-option"}},
        HeadlessCase{"no arguments: no window can open", {}, 1, {}, {"no display"}},
        HeadlessCase{"files: no window can open", {"a.mp4"}, 1, {}, {"no display"}},
        HeadlessCase{"Qt's option alone: no window can open", {"-style", "fusion"}, 1, {}, {"no display"}}),
    CaseName<HeadlessCase>);

// With a display, the application that opens the window answers what the
// program alone cannot: Qt's options and the help that lists them.
TEST(ProgramOptions, HelpWithQtsOptionsAndQtsOwnOptionsWhereAWindowCouldOpen)
{
    // Runs in the test's own environment, unlike the cases above, so the window system chosen for
    // the test run applies here.
    const ProgramRun helpAll = RunProgram({QStringLiteral("--help-all")});
    if (!helpAll.started)
        GTEST_SKIP() << "the program cannot be started here (an i386 build runs only under qemu-i386)";
    EXPECT_EQ(helpAll.exitCode, 0);
    for (const char *part : {"[FILE|URI...]", "--platform", "--version"})
        EXPECT_TRUE(helpAll.out.contains(QLatin1String(part))) << part << " in\n" << helpAll.out.toStdString();

    const ProgramRun qtOption = RunProgram({QStringLiteral("-reverse"), QStringLiteral("--no-such-option")});
    EXPECT_EQ(qtOption.exitCode, 1);
    EXPECT_TRUE(qtOption.err.contains(QLatin1String("no-such-option"))) << qtOption.err.toStdString();
    // -reverse is an option of Qt's own, so the message must name only the option that nobody
    // knows.
    EXPECT_FALSE(qtOption.err.contains(QLatin1String("reverse"))) << qtOption.err.toStdString();
}

} // namespace
