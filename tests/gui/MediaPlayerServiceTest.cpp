// The window as the desktop's media player sees it: the playback status
// following the page that plays, the commands acting on that page's
// pictures through the buttons' own handlers, stepping through the file
// list, the metadata of what plays, and the change signals on the session
// bus that desktops listen to.
#include "app/desktop/MprisService.h"
#include "app/widgets/TPageControl.h"
#include "engine/PlayerState.h"
#include "tests/support/FormFixture.h"
#include "tests/support/PollUntil.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QListWidget>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Page indexes as PageControl1 counts them. Opening a file brings up TablePage, and the single
// view shows on VideoPage.
constexpr int FilesPage = 0;
constexpr int TablePage = 1;
constexpr int VideoPage = 2;

// Each test calls the service's methods directly, as the bus would, and checks the answers against
// the player state and the form. The files a.mp4, b.mkv and c.webm fill rows 0 to 2, and the tests
// rely on that order.
class MediaPlayerService : public FormFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the service is built on the form it provides.
        FormFixture::SetUp();
        // Off the bus: what it says and does, without a desktop.
        service = std::make_unique<MprisService>(*form, QDBusConnection(QStringLiteral("no bus")));
        form->AppendFiles({QStringLiteral("/films/a.mp4"), QStringLiteral("/films/b.mkv"), QStringLiteral("/films/c.webm")});
    }
    void TearDown() override
    {
        // The service was given a reference to the form, so it has to go while the form still
        // exists.
        service.reset();
        FormFixture::TearDown();
    }
    void OpenRow(int row)
    {
        // The double click handler takes no row, it works on the current one, so the row is
        // selected first.
        form->ListBox1->setCurrentRow(row);
        form->ListBox1DblClick();
    }
    // The single view opened as the middle-button jump opens it.
    void JumpToSingleView()
    {
        // The order matters: the table is paused before the page changes and before the new graph
        // opens, so two pictures never play at once. Tests that jump therefore find PAUSED already
        // set.
        form->Pause1Click();
        form->PageControl1->setActivePageIndex(VideoPage);
        form->Openone1Click();
    }
    RemoteCommands &commands() { return service->commands(); }

    std::unique_ptr<MprisService> service;
};

TEST_F(MediaPlayerService, TheStatusFollowsThePageThatPlays)
{
    // With nothing open the status is Stopped, although the list has files.
    EXPECT_EQ(service->playbackStatus(), "Stopped");
    OpenRow(0);
    EXPECT_EQ(service->playbackStatus(), "Playing");
    form->Pause1Click();
    EXPECT_EQ(service->playbackStatus(), "Paused");
    // The table is paused by now and stays so; the Playing that follows can come only from the
    // single view on the Video page.
    JumpToSingleView();
    ASSERT_TRUE(player.OPENED1);
    EXPECT_EQ(service->playbackStatus(), "Playing");
    // Leaving the Video page pauses the single view.
    UserSelectsPage(FilesPage);
    // Now both are paused, the table since the jump and the single view by the change of page.
    EXPECT_EQ(service->playbackStatus(), "Paused");
    form->Stop1Click();
    EXPECT_EQ(service->playbackStatus(), "Stopped");
}

TEST_F(MediaPlayerService, PlayAndPauseActOnTheSingleViewWhereItShowsAndOnTheTableElsewhere)
{
    // After these two lines the table is open but paused and the single view plays on the visible
    // page.
    OpenRow(0);
    JumpToSingleView();
    commands().pause();
    EXPECT_TRUE(player.PAUSED1);
    EXPECT_TRUE(player.PAUSED);
    commands().play();
    EXPECT_FALSE(player.PAUSED1);
    EXPECT_TRUE(player.PAUSED) << "the table behind the Video page stays paused";

    // From the Files page the table plays again, on its own page.
    UserSelectsPage(FilesPage);
    // On the Files page the same command turns to the table. It is paused, so playPause() starts
    // it and also brings its page forward; the second call finds it playing and pauses it.
    commands().playPause();
    EXPECT_FALSE(player.PAUSED);
    EXPECT_EQ(form->PageControl1->activePageIndex(), TablePage);
    commands().playPause();
    EXPECT_TRUE(player.PAUSED);
}

TEST_F(MediaPlayerService, PlayWithNothingOpenOpensTheCurrentFileAsATable)
{
    // Row 1 is chosen because it is not the first: a play() that ignored the selection would open
    // a.mp4 instead of b.mkv.
    form->ListBox1->setCurrentRow(1);
    commands().play();
    EXPECT_TRUE(player.OPENED);
    EXPECT_EQ(player.PlayFile, "/films/b.mkv");
    EXPECT_EQ(form->PageControl1->activePageIndex(), TablePage);
}

TEST_F(MediaPlayerService, NextAndPreviousOpenTheNeighbouringFilesAndStopAtTheEnds)
{
    OpenRow(0);
    // Row 0 is open, so there is nothing before it.
    EXPECT_FALSE(commands().canGoPrevious());
    // The steps share one window and each starts where the one before ended, so their order is
    // part of the test. The two flags are what must hold after the step: going on from b.mkv to
    // c.webm, for instance, leaves canGoNext false and canGoPrevious true.
    const struct {
        void (RemoteCommands::*step)();
        const char *file;
        bool canGoNext, canGoPrevious;
    } steps[] = {
        {&RemoteCommands::next, "/films/b.mkv", true, true},
        {&RemoteCommands::next, "/films/c.webm", false, true},
        {&RemoteCommands::next, "/films/c.webm", false, true}, // nothing after the last
        {&RemoteCommands::previous, "/films/b.mkv", true, true},
        {&RemoteCommands::previous, "/films/a.mp4", true, false},
        {&RemoteCommands::previous, "/films/a.mp4", true, false},
    };
    for (const auto &s : steps) {
        (commands().*s.step)();
        EXPECT_EQ(player.PlayFile, s.file);
        // A step beyond either end leaves the open table as it is; it neither closes it nor wraps
        // round to the other end.
        EXPECT_TRUE(player.OPENED);
        EXPECT_EQ(commands().canGoNext(), s.canGoNext) << s.file;
        EXPECT_EQ(commands().canGoPrevious(), s.canGoPrevious) << s.file;
    }
}

TEST_F(MediaPlayerService, AFileListedTwiceStepsOnFromTheRowThatWasOpened)
{
    // The list is now a, b, c, a, and row 3 is opened. Looking the row up by file name would find
    // row 0, which has a next file and no previous one. Only the remembered row gives no next file
    // and c.webm as the previous.
    form->AppendFiles({QStringLiteral("/films/a.mp4")});
    OpenRow(3);
    EXPECT_FALSE(commands().canGoNext());
    commands().previous();
    EXPECT_EQ(player.PlayFile, "/films/c.webm");
}

TEST_F(MediaPlayerService, MetadataNamesWhatPlaysAndItsLength)
{
    // Before anything is opened the track id is the path MPRIS reserves for having no track.
    EXPECT_EQ(service->metadata().value("mpris:trackid").value<QDBusObjectPath>().path(),
              "/org/mpris/MediaPlayer2/TrackList/NoTrack");
    // Graph durations count in units of 100 ns and are set before the opening that reads them.
    // MPRIS wants microseconds, so the 95 whole seconds become 95000000.
    graphs.duration = 956000000; // 95.6 s: whole seconds count
    OpenRow(1);
    const QVariantMap m = service->metadata();
    EXPECT_EQ(m.value("xesam:title").toString(), "b.mkv");
    EXPECT_EQ(m.value("xesam:url").toString(), "file:///films/b.mkv");
    EXPECT_EQ(m.value("mpris:length").toLongLong(), 95000000LL);
    EXPECT_EQ(m.value("mpris:trackid").value<QDBusObjectPath>().path(), "/org/tessaplay/Devo/file/1");
}

TEST_F(MediaPlayerService, ThePositionIsThatOfWhatPlays)
{
    OpenRow(0);
    CellGraph(0)->position = 123456789; // 12.3456789 s
    // Units of 100 ns become microseconds by dividing by ten, and the remainder is cut off:
    // 12345678.9 gives 12345678, not 12345679.
    EXPECT_EQ(service->positionUs(), 12345678);
    JumpToSingleView();
    SingleGraph()->position = 20000000;
    EXPECT_EQ(service->positionUs(), 2000000);
}

TEST_F(MediaPlayerService, StopClosesTheTableAndTheSingleView)
{
    OpenRow(0);
    JumpToSingleView();
    commands().stop();
    EXPECT_FALSE(player.OPENED);
    EXPECT_FALSE(player.OPENED1);
    // The nine graphs of the table and the one of the single view have given back every interface
    // reference.
    EXPECT_EQ(graphs.refsHeld(), 0);
}

TEST_F(MediaPlayerService, WhileAModalBoxIsUpCommandsDoNothingAndHandedOverFilesWait)
{
    // A failed opening's message runs a loop of its own, which delivers the
    // desktop's calls too: nothing may open inside it.
    OpenRow(0);
    QDialog box(form.get());
    // show() returns at once, where exec() would block here; an application modal window that is
    // visible is enough for windowBusy() to be true.
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ASSERT_TRUE(RemoteCommands::windowBusy());
    commands().next();
    commands().pause();
    commands().stop();
    EXPECT_EQ(player.PlayFile, "/films/a.mp4");
    EXPECT_TRUE(player.OPENED);
    EXPECT_FALSE(player.PAUSED);

    // A file the command line takes: one that is there.
    QTemporaryDir folder;
    const QString film = folder.filePath(QStringLiteral("d.mp4"));
    QFile file(film);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("the fake graph opens anything") > 0);
    file.close();
    commands().openHandedOver({film});
    // The condition is never true, so this is a plain wait of half a second. Three items
    // afterwards mean that the file was held back, not just slow.
    PollUntil([] { return false; }, 500ms);
    EXPECT_EQ(Items().size(), 3);
    box.close();
    // No further command is given: closing the box is enough for the waiting file to be added to
    // the list and opened.
    ASSERT_TRUE(PollUntil([&] { return player.PlayFile == film; }, 10s));
    EXPECT_EQ(Items().size(), 4);
}

// A desktop's view of the change signals.
class ChangeListener : public QObject {
    Q_OBJECT

public:
    QList<QVariantMap> changes;

public Q_SLOTS:
    // The parameters follow the PropertiesChanged signal: interface, changed values, names of
    // invalidated properties. The SLOT() text in the test has to spell the same types, since it is
    // matched as a string at run time.
    void changed(const QString &interface, const QVariantMap &properties, const QStringList &)
    {
        // The signal is shared by all interfaces of the object, so those of the player are picked
        // out here.
        if (interface == QLatin1String("org.mpris.MediaPlayer2.Player"))
            changes.append(properties);
    }
};

TEST_F(MediaPlayerService, OnTheBusEachChangeIsSignalledOnce)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || !QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus; run through scripts/test.sh";
    // A name that is already taken could not be claimed by the service under test, so the test is
    // skipped rather than failed.
    if (QDBusConnection::sessionBus().interface()->isServiceRegistered(QString::fromLatin1(MprisService::ServiceName)).value())
        GTEST_SKIP() << "the program runs on this bus; run through scripts/test.sh";
    service = std::make_unique<MprisService>(*form, QDBusConnection::sessionBus());
    ASSERT_EQ(service->serviceName(), QString::fromLatin1(MprisService::ServiceName));

    // A named connection of its own makes the listener a separate client, so the signals really
    // travel over the bus.
    QDBusConnection desktop = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop"));
    ChangeListener listener;
    // The subscription comes before the first change, as a signal sent earlier would be lost.
    ASSERT_TRUE(desktop.connect(service->serviceName(), QString::fromLatin1(MprisService::ObjectPath),
                                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                                &listener, SLOT(changed(QString, QVariantMap, QStringList))));

    OpenRow(0);
    // The first call reports the opening; the second finds the same state and must stay silent.
    service->follow();
    service->follow(); // nothing new
    ASSERT_TRUE(PollUntil([&] { return !listener.changes.isEmpty(); }, 10s));
    // A duplicate would arrive a little later, so the count is taken only after this fixed wait.
    PollUntil([] { return false; }, 300ms);
    ASSERT_EQ(listener.changes.size(), 1);
    EXPECT_EQ(listener.changes[0].value("PlaybackStatus").toString(), "Playing");
    EXPECT_TRUE(listener.changes[0].contains("Metadata"));

    form->Pause1Click();
    service->follow();
    ASSERT_TRUE(PollUntil([&] { return listener.changes.size() == 2; }, 10s));
    EXPECT_EQ(listener.changes[1].value("PlaybackStatus").toString(), "Paused");
    EXPECT_FALSE(listener.changes[1].contains("Metadata")) << "the same film, the same metadata";
    service.reset();
    // Qt keeps named connections until they are disconnected by name.
    QDBusConnection::disconnectFromBus(desktop.name());
}

} // namespace

#include "MediaPlayerServiceTest.moc"
