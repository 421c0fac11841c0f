// TessaplayDevo --contact-sheet, run as a user runs it from a terminal with
// no display at all: the sheet of a film whose frames show their own number
// is read back, cell by cell, at the table's moments i x D / N²; every wrong
// command line, unreadable film, film without a picture and unwritable
// output ends with a message and a non-zero exit code, and leaves no file.
#include "table/CellMoments.h"
#include "tests/support/MediaClips.h"
#include "tests/support/TimeCodeFrames.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// At 25 frames a second for 30 seconds the film has 750 frames, and the frame on show at a moment
// is the moment in seconds x 25, rounded down.
constexpr int Fps = 25;
constexpr int Seconds = 30;

struct ProgramRun {
    // Matches none of the codes the tests expect (0, 1 and 2), so a crash cannot pass for a proper
    // failure.
    int exitCode = -1;
    QString errors;
};

// The program with no display: DISPLAY and WAYLAND_DISPLAY unset, no
// platform named.
ProgramRun runProgram(const QStringList &args)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed from a copy of the tests' own environment, so a desktop session that runs the tests
    // does not lend the program its display.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TESSAPLAY_EXE), args);
    // Waits up to five minutes, then kills the program so that a hang ends as a failed test.
    if (!program.waitForFinished(300000))
        program.kill();
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromLocal8Bit(program.readAllStandardError())};
}

// Holds one film for all the tests of a suite, since making it is slow work to repeat, and a fresh
// output folder for each test. Each class derived from this one is a suite of its own: the set-up
// runs again for it and fills the same static pointers, which the tear-down of the suite before
// has freed.
class ContactSheetCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        clips = new MediaClips;
        ClipRecipe recipe = TimeCode::Recipe(Fps, Seconds, 50);
        // The expected picture height in EveryCellIsTheFrameAtItsMoment is worked out from these
        // two numbers; change them together.
        recipe.width = 1280;
        recipe.height = 720;
        // The path is empty when the clip could not be made, so the tests that use the film check
        // it first.
        film = new QString(clips->make(recipe));
    }
    static void TearDownTestSuite()
    {
        delete film;
        delete clips;
    }

    static MediaClips *clips;
    static QString *film;
    // Made anew for each test and removed after it, so a listing of the folder shows only what
    // that test left there.
    QTemporaryDir out;
};

MediaClips *ContactSheetCommand::clips = nullptr;
QString *ContactSheetCommand::film = nullptr;

struct SheetCase {
    const char *name;
    QStringList options;
    int grid;
    int pictureWidth; // as the sheet lays its pictures out
};

// GoogleTest finds this overload by the argument's type and prints the case by name, not as raw
// bytes.
void PrintTo(const SheetCase &c, std::ostream *os)
{
    *os << c.name;
}

// Without --width a picture is 1280 / grid pixels wide, rounded down: 426 for 3, 640 for 2, 213
// for 6 and 106 for 12. The last row asks for 150 instead, and also covers the --grid=12 spelling.
const SheetCase sheets[] = {
    {"DefaultThreeByThree", {}, 3, 426},
    {"Grid2", {QStringLiteral("--grid"), QStringLiteral("2")}, 2, 640},
    {"Grid6WithLabels", {QStringLiteral("--grid"), QStringLiteral("6"), QStringLiteral("--labels")}, 6, 213},
    {"Grid12", {QStringLiteral("--grid"), QStringLiteral("12")}, 12, 106},
    {"Grid12Wider", {QStringLiteral("--grid=12"), QStringLiteral("--width"), QStringLiteral("150")}, 12, 150},
};

// Joins the shared film with GetParam(), which a plain fixture does not have.
class SheetOfATimeCodeFilm : public ContactSheetCommand, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(SheetOfATimeCodeFilm, EveryCellIsTheFrameAtItsMoment)
{
    const SheetCase &c = GetParam();
    ASSERT_FALSE(film->isEmpty()) << clips->lastError().toStdString();
    const QString sheetPath = out.filePath(QStringLiteral("sheet.png"));
    QStringList args{QStringLiteral("--contact-sheet"), sheetPath};
    args << c.options << *film;
    const ProgramRun run = runProgram(args);
    ASSERT_EQ(0, run.exitCode) << run.errors.toStdString();
    const QImage sheet(sheetPath);
    ASSERT_FALSE(sheet.isNull());

    // The height keeps the film's shape, rounded to the nearest pixel by adding half the divisor:
    // 426 wide gives 239.6, so 240, and 150 wide gives 84.4, so 84.
    const QSize picture(c.pictureWidth, (c.pictureWidth * 720 * 2 + 1280) / (2 * 1280));
    // The header height starts at 0, so size() covers the pictures alone. What the sheet has
    // beyond that is then taken as the header, without fixing its height here.
    SheetGeometry geometry{c.grid, picture, 0};
    ASSERT_EQ(geometry.size().width(), sheet.width());
    // Below a header line of its own.
    geometry.headerHeight = sheet.height() - geometry.size().height();
    ASSERT_GT(geometry.headerHeight, 8);

    const int bits = TimeCode::BitsFor(Fps * Seconds);
    // The seconds are widened before the multiplication, because 30 x 1000000000 does not fit in
    // 32 bits.
    const std::vector<std::int64_t> moments = SheetMomentsNs(std::int64_t{Seconds} * 1000000000, c.grid);
    for (int i = 0; i < c.grid * c.grid; ++i) {
        // Adds the cell's number to any failure below, which the loop would otherwise hide.
        SCOPED_TRACE(testing::Message() << "cell " << i);
        // Above the labels.
        const QRect cell = geometry.pictureRect(i).adjusted(0, 0, 0, -geometry.picture.height() / 2);
        EXPECT_TRUE(TimeCode::BarsAreClean(sheet, cell, bits));
        // In a 3 x 3 sheet cell 1 stands at 30 / 9 = 3.333 s, and 3.333 x 25 = 83.3 is frame 83.
        // The product is taken before the division, in whole numbers, so no rounding error can
        // shift it to a neighbouring frame.
        EXPECT_EQ(static_cast<int>(moments[static_cast<std::size_t>(i)] * Fps / 1000000000),
                  TimeCode::ReadFrameNumber(sheet, cell, bits));
    }
    // Nothing but the sheet is left in its folder.
    EXPECT_EQ(QStringList{QStringLiteral("sheet.png")}, QDir(out.path()).entryList(QDir::Files));
}

// The row's name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Sheets, SheetOfATimeCodeFilm, ::testing::ValuesIn(sheets),
                         [](const auto &info) { return std::string(info.param.name); });

struct FailureCase {
    const char *name;
    // Arguments; "OUT" stands for a path in a fresh folder, "FILM" for the
    // time-code film, "@kind" for a file MediaClips makes.
    QStringList args;
    // 2 for a command line that is refused, 1 for a film that cannot be used or an output that
    // cannot be written.
    int exitCode;
    // A part of the message on standard error, not the whole of it.
    const char *says;
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

// Defined ahead of the table, which copies both strings while it is initialised; objects at this
// level are set up in the order they are written.
const QString Out = QStringLiteral("OUT");
const QString Film = QStringLiteral("FILM");

// The two grid rows stand just outside the range, at 0 and 13. In NoOutput the option comes last
// on purpose: with the film after it, the film's path would be taken as the output.
const FailureCase failures[] = {
    {"GridTooSmall", {QStringLiteral("--contact-sheet"), Out, QStringLiteral("--grid"), QStringLiteral("0"), Film}, 2,
     "--grid takes a whole number from 1 to 12"},
    {"GridTooLarge", {QStringLiteral("--contact-sheet"), Out, QStringLiteral("--grid"), QStringLiteral("13"), Film}, 2,
     "--grid takes a whole number from 1 to 12"},
    {"GridNotANumber", {QStringLiteral("--contact-sheet"), Out, QStringLiteral("--grid"), QStringLiteral("six"), Film},
     2, "not 'six'"},
    {"WidthZero", {QStringLiteral("--contact-sheet"), Out, QStringLiteral("--width"), QStringLiteral("0"), Film}, 2,
     "--width takes a whole number of pixels"},
    {"WidthHuge", {QStringLiteral("--contact-sheet"), Out, QStringLiteral("--width"), QStringLiteral("99999"), Film},
     2, "--width takes a whole number of pixels"},
    {"UnknownOption", {QStringLiteral("--contact-sheet"), Out, QStringLiteral("--colour"), Film}, 2,
     "Unknown option 'colour'"},
    {"NoFilm", {QStringLiteral("--contact-sheet"), Out}, 2, "needs the film"},
    {"TwoFilms", {QStringLiteral("--contact-sheet"), Out, Film, Film}, 2, "one film, not 2"},
    {"NoOutput", {Film, QStringLiteral("--contact-sheet")}, 2, "Missing value after '--contact-sheet'"},
    {"MissingFilm", {QStringLiteral("--contact-sheet"), Out, QStringLiteral("@missing")}, 1, "no such file"},
    {"TextFile", {QStringLiteral("--contact-sheet"), Out, QStringLiteral("@text")}, 1, "no video that can be decoded"},
    {"SoundOnly", {QStringLiteral("--contact-sheet"), Out, QStringLiteral("@sound")}, 1,
     "no video that can be decoded"},
    {"Folder", {QStringLiteral("--contact-sheet"), Out, QStringLiteral("@folder")}, 1, "cannot be read as a film"},
    {"OutputInMissingFolder", {QStringLiteral("--contact-sheet"), QStringLiteral("OUT/no/such/folder.png"), Film}, 1,
     "cannot be written"},
};

class CommandThatFails : public ContactSheetCommand, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CommandThatFails, SaysWhyEndsNonZeroAndLeavesNoFile)
{
    const FailureCase &c = GetParam();
    ASSERT_FALSE(film->isEmpty());
    QStringList args;
    // A copy, because the placeholders are replaced in place and the table is const.
    for (QString arg : c.args) {
        // Replaces inside the argument, unlike the whole-word comparisons below, so
        // "OUT/no/such/folder.png" becomes a path under sheet.png in the fresh folder, where no
        // such folders exist.
        arg.replace(Out, out.filePath(QStringLiteral("sheet.png")));
        if (arg == Film)
            arg = *film;
        else if (arg == QLatin1String("@missing"))
            arg = clips->missingFile();
        else if (arg == QLatin1String("@text"))
            arg = clips->textFile();
        else if (arg == QLatin1String("@folder"))
            arg = clips->directory();
        else if (arg == QLatin1String("@sound"))
            arg = clips->make(AacOnlyM4aRecipe());
        args << arg;
    }
    const ProgramRun run = runProgram(args);
    EXPECT_EQ(c.exitCode, run.exitCode) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QLatin1String(c.says))) << run.errors.toStdString();
    // Hidden files are listed too, so a half-written temporary file with a leading dot would also
    // be noticed.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(out.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(CommandLines, CommandThatFails, ::testing::ValuesIn(failures),
                         [](const auto &info) { return std::string(info.param.name); });

// A sheet written over an older file replaces it whole.
TEST_F(ContactSheetCommand, ReplacesAnOlderFile)
{
    ASSERT_FALSE(film->isEmpty());
    const QString sheetPath = out.filePath(QStringLiteral("sheet.png"));
    QFile old(sheetPath);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Text that no image reader accepts: the sheet can load at the end only if the old content is
    // gone.
    old.write("not a picture");
    old.close();
    // A grid of 1 is the smallest sheet, enough here because only the replacing is tested.
    const ProgramRun run = runProgram({QStringLiteral("--contact-sheet"), sheetPath, QStringLiteral("--grid"),
                                QStringLiteral("1"), *film});
    ASSERT_EQ(0, run.exitCode) << run.errors.toStdString();
    EXPECT_FALSE(QImage(sheetPath).isNull());
}

// Uses no fixture, since printing the help needs no film.
TEST(ContactSheetHelp, HelpDocumentsEveryOption)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TESSAPLAY_EXE), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(60000));
    const QString help = QString::fromLocal8Bit(program.readAllStandardOutput());
    // The placeholders are part of the text looked for, so renaming a value in the help fails here
    // as well.
    for (const char *option : {"--contact-sheet <OUT.png>", "--grid <N>", "--width <W>", "--labels"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option << "\n" << help.toStdString();
}

} // namespace
