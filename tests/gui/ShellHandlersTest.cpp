// Help, exit and the page-change guard: leaving a page pauses what plays on
// it, and only when the user changes the page.
#include "app/widgets/TPageControl.h"
#include "engine/PlayerState.h"
#include "tests/support/FormFixture.h"

#include "app/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using Strings = std::vector<std::string>;

// Tests act on the form as a user would, then compare the calls logged since a mark, the URLs
// handed to the desktop and the messages shown. Page 0 holds the files, page 1 the table, page 2
// the single view.
class Shell : public FormFixture {
protected:
    // An open, playing table with the single view open at 20 s; the single
    // view's graph is the tenth one made (serial 9).
    void OpenTableAndSingleView()
    {
        OpenTable();
        // The opening reads its moment from CurrentSec, so this has to be set before the click.
        player.CurrentSec = 20.0;
        form->Openone1Click();
        // A fatal assertion in a helper ends only the helper; the calling test still runs on.
        ASSERT_TRUE(player.OPENED && player.OPENED1);
    }
    int Page() const { return form->PageControl1->activePageIndex(); }
};

TEST_F(Shell, ManualOpensTheHelpFileInTheProgramFolder)
{
    form->Manual1->trigger();
    ASSERT_EQ(opened.size(), 1u);
    // CurPath is left as the fixture has it, and the name must then point into the program's own
    // folder.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/TessaplayDevo.chm"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(Shell, ManualFallsBackToTheWebPagesWhenNoApplicationTakesTheHelpFile)
{
    player.CurPath = QStringLiteral("/opt/tessaplay devo");
    // Only the .chm is refused, so the second attempt can succeed.
    desktopLacksAnApplicationFor = [](const QUrl &url) { return url.path().endsWith(QLatin1String(".chm")); };
    form->Manual1->trigger();
    // A refused URL is recorded too, so the count is of attempts: first the help file, then the
    // HTML page.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].toLocalFile(), QStringLiteral("/opt/tessaplay devo/TessaplayDevo.chm"));
    EXPECT_EQ(opened[1].toLocalFile(), QStringLiteral("/opt/tessaplay devo/manual/index.html"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(Shell, ManualAsksNothingMoreWhenAnApplicationTakesTheHelpFile)
{
    form->Manual1->trigger();
    EXPECT_EQ(opened.size(), 1u);
}

// A desktop with no application for either form of the manual: the user is
// told where the pages are, or that they are missing.
struct UnopenedManualCase {
    const char *what;
    bool pagesInstalled;
    std::vector<const char *> told; // each in the message, "@" for the test's folder
};

class ManualThatNothingOpens : public Shell, public ::testing::WithParamInterface<UnopenedManualCase> {};

TEST_P(ManualThatNothingOpens, SaysSo)
{
    const UnopenedManualCase &c = GetParam();
    // Installed as the package does it: the pages elsewhere, linked beside
    // the program.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString program = root.filePath(QStringLiteral("lib/tessaplay-devo"));
    const QString pages = root.filePath(QStringLiteral("share/tessaplay-devo/manual"));
    ASSERT_TRUE(QDir().mkpath(program) && QDir().mkpath(pages));
    ASSERT_TRUE(QFile::link(pages, program + QStringLiteral("/manual")));
    if (c.pagesInstalled) {
        QFile index(pages + QStringLiteral("/index.html"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    }
    player.CurPath = program;
    desktopLacksAnApplicationFor = [](const QUrl &) { return true; };

    form->Manual1Click();

    EXPECT_EQ(opened.size(), 2u);
    ASSERT_EQ(messages.size(), 1u);
    const QString message = QString::fromStdString(messages[0]);
    EXPECT_TRUE(message.startsWith(QLatin1String("The manual cannot be shown: "))) << messages[0];
    for (QString part : c.told) {
        part.replace(QLatin1String("@"), QFileInfo(root.path()).canonicalFilePath());
        EXPECT_TRUE(message.contains(part)) << part.toStdString() << " in\n" << messages[0];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManualThatNothingOpens,
    ::testing::Values(UnopenedManualCase{"PagesInstalled",
                                         true,
                                         {"no application on this desktop opens it",
                                          "Its pages are in @/share/tessaplay-devo/manual:", "web browser", "xCHM"}},
                      UnopenedManualCase{"PagesMissing", false, {"it is not installed", "manual/index.html is missing"}}),
    [](const ::testing::TestParamInfo<UnopenedManualCase> &info) { return std::string(info.param.what); });

// The real notice, not the tests' sink: it stands beside the window and
// stops nothing, and asking again shows one notice, not two.
TEST_F(Shell, ManualThatNothingOpensShowsANoticeThatBlocksNothing)
{
    desktopLacksAnApplicationFor = [](const QUrl &) { return true; };
    const MessageSink testSink = SetMessageSink({});
    form->Manual1Click(); // returns: a modal box would wait here
    form->Manual1Click();
    QApplication::processEvents();
    SetMessageSink(testSink);

    std::vector<QMessageBox *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            shown.push_back(box);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0]->isModal());
    EXPECT_EQ(shown[0]->windowModality(), Qt::NonModal);
    EXPECT_TRUE(shown[0]->text().startsWith(QLatin1String("The manual cannot be shown: ")));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    shown[0]->close();
    QApplication::processEvents();
}

TEST_F(Shell, ManualNamesTheFileAfterCurPath)
{
    player.CurPath = QStringLiteral("/opt/tessaplay devo");
    form->Manual1Click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toLocalFile(), QStringLiteral("/opt/tessaplay devo/TessaplayDevo.chm"));
}

TEST_F(Shell, ManualFromTheRootFolderStillNamesAFileThere)
{
    player.CurPath = QStringLiteral("/");
    form->Manual1Click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].isLocalFile());
    // Joining "/" and "/TessaplayDevo.chm" blindly gives a name with two leading slashes, which
    // QUrl::fromLocalFile reads as a host followed by a path. The empty host shows that the
    // separator was not doubled.
    EXPECT_EQ(opened[0].host(), QString());
    EXPECT_EQ(opened[0].toLocalFile(), QStringLiteral("/TessaplayDevo.chm"));
}

TEST_F(Shell, LeavingThePlayingTablePausesEveryCellInAscendingOrder)
{
    OpenTable();
    const auto mark = Mark();
    // UserSelectsPage goes through the guard, while setActivePageIndex does not; the tests use the
    // first to leave a page and the second to get into position.
    UserSelectsPage(0);
    EXPECT_EQ(CallsSince(mark),
              (Strings{"g0.Pause", "g1.Pause", "g2.Pause", "g3.Pause", "g4.Pause", "g5.Pause", "g6.Pause", "g7.Pause",
                       "g8.Pause"}));
    EXPECT_TRUE(player.PAUSED);
    EXPECT_EQ(Page(), 0);
}

TEST_F(Shell, ComingBackToTheTableDoesNotResumeIt)
{
    OpenTable();
    UserSelectsPage(2);
    // Marked after the leaving, so the nine pauses it caused are not counted and a Run on return
    // would show up.
    const auto mark = Mark();
    UserSelectsPage(1);
    EXPECT_TRUE(CallsSince(mark).empty());
    EXPECT_TRUE(player.PAUSED);
    EXPECT_EQ(Page(), 1);
}

TEST_F(Shell, LeavingAPausedOrClosedTableChangesNothing)
{
    form->PageControl1->setActivePageIndex(1);
    UserSelectsPage(0); // no table at all
    EXPECT_FALSE(player.PAUSED);

    OpenTable();
    // Paused by hand first, so the guard finds nothing playing and must not send a second Pause.
    form->Pause1Click();
    const auto mark = Mark();
    UserSelectsPage(2);
    EXPECT_TRUE(CallsSince(mark).empty());
    EXPECT_TRUE(player.PAUSED);
}

TEST_F(Shell, LeavingTheVideoPagePausesTheSingleViewOnly)
{
    OpenTableAndSingleView();
    form->Play1Click(); // nothing: the table still plays
    // Moved by the program, so the table keeps playing and only the later user change can pause
    // anything.
    form->PageControl1->setActivePageIndex(2);
    const auto mark = Mark();
    UserSelectsPage(1);
    EXPECT_EQ(CallsSince(mark), Strings{"g9.Pause"});
    EXPECT_TRUE(player.PAUSED1);
    // The table was playing as well; the guard looks only at the page being left.
    EXPECT_FALSE(player.PAUSED);
}

TEST_F(Shell, LeavingTheFilesPageNeverPausesAnything)
{
    OpenTableAndSingleView();
    for (int target : {1, 2}) {
        // The previous round ended on its target page, so each round goes back to page 0 first, by
        // the program, to keep the guard out of it.
        form->PageControl1->setActivePageIndex(0);
        const auto mark = Mark();
        UserSelectsPage(target);
        EXPECT_TRUE(CallsSince(mark).empty()) << "to page " << target;
        EXPECT_EQ(Page(), target);
    }
    EXPECT_FALSE(player.PAUSED);
    EXPECT_FALSE(player.PAUSED1);
}

TEST_F(Shell, PageChangesMadeByTheProgramRunNoGuard)
{
    OpenTableAndSingleView();
    const auto mark = Mark();
    // The sequence leaves pages 1 and 2 at least twice each while both are playing, so a guard run
    // by mistake would log a Pause.
    for (int page : {2, 0, 1, 2, 1, 0})
        form->PageControl1->setActivePageIndex(page);
    EXPECT_TRUE(CallsSince(mark).empty());
    EXPECT_FALSE(player.PAUSED || player.PAUSED1);
}

TEST_F(Shell, ExitEndsTheRunWithoutStoppingTheGraphs)
{
    OpenTable();
    const auto mark = Mark();
    // A deadline far beyond an immediate quit keeps a broken Exit from
    // hanging the test; it ends the loop with another code.
    QTimer::singleShot(0, form.get(), [this] { form->Exit1->trigger(); });
    // The form is the timer's context, so once the form is gone this timer can no longer end a
    // later test's loop.
    QTimer::singleShot(60000, form.get(), [] { QCoreApplication::exit(7); });
    // The exit has to be triggered from inside the running loop, since a quit before exec() has no
    // effect. A result of 7 would mean that the deadline ended the loop.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(CallsSince(mark).empty());
    EXPECT_TRUE(player.OPENED);
}

} // namespace
