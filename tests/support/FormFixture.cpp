/*
 * Runs the real form with its surroundings replaced: messages, the open dialog, the pointer, the
 * desktop opener and the system volume answer from fixture fields. SetUp installs the replacements
 * before it builds the form and keeps the previous ones in saved_, from which TearDown restores
 * them. The other methods drive the form as a user or its timer would, or read back what it shows
 * and which graph calls were logged.
 */
#include "tests/support/FormFixture.h"

#include "app/DesktopOpener.h"
#include "app/MessageBox.h"
#include "app/widgets/TPageControl.h"
#include "app/widgets/TStatusBar.h"
#include "engine/PlayerState.h"
#include "engine/media/com/Com.h"
#include "filelist/TOpenDialog.h"
#include "sound/SystemVolume.h"
#include "table/MiddleButton.h"

#include <QApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QTabBar>
#include <QTimer>

struct FormFixture::Saved {
    MessageSink sink;
    TOpenDialog::Chooser chooser;
    PointerSource pointer;
    DesktopOpener opener;
    std::unique_ptr<SystemVolume> volume;
    QByteArray configHome;
    bool hadConfigHome = false;
};

void FormFixture::SetUp()
{
    player = PlayerState{};
    comBaseline = ComInitCount();

    saved_ = std::make_shared<Saved>();
    // Settings the program writes (the open dialog's folder) go to a config
    // folder of this test's own.
    saved_->configHome = qgetenv("XDG_CONFIG_HOME");
    // qgetenv gives an empty array for an unset variable too; this flag lets TearDown unset it
    // again instead of leaving it empty.
    saved_->hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    // Messages go into the call log too, so their place among the graph
    // calls can be asserted.
    saved_->sink = SetMessageSink([this](const QString &text) {
        messages.push_back(text.toStdString());
        graphs.calls.push_back("ShowMessage(" + text.toStdString() + ")");
        // Runs after both records are made, so the hook already finds its message there.
        if (duringMessage)
            duringMessage();
    });
    saved_->chooser = TOpenDialog::SetChooser([this](QWidget *, const QString &startFolder) -> std::optional<QStringList> {
        ++dialogRuns;
        dialogStartFolders.push_back(startFolder);
        // An empty queue gives the same result as a queued nullopt; the run is counted either way.
        if (dialogAnswers.empty())
            return std::nullopt;
        std::optional<QStringList> answer = dialogAnswers.front();
        dialogAnswers.pop_front();
        return answer;
    });
    saved_->pointer = SetPointerSource({[this] {
                                            ++middlePolls;
                                            return middleDown;
                                        },
                                        [this] { return cursorOnScreen; }});
    saved_->opener = SetDesktopOpener([this](const QUrl &url) {
        opened.push_back(url);
        return !desktopLacksAnApplicationFor(url);
    });
    auto fakeVolume = std::make_unique<fake::FakeSystemVolume>();
    // Ownership moves away on the next line; this plain pointer serves the tests until TearDown
    // clears it.
    volume = fakeVolume.get();
    saved_->volume = SetSystemVolume(std::move(fakeVolume));

    form = std::make_unique<TForm1>();
    // The offscreen screen (800 x 600) is narrower than the design, and the
    // window fits itself to it; the handlers' figures are the design's.
    form->resize(857, 486 + form->menuBar()->sizeHint().height());
    // Read before the stop, which would hide whether the form had started its timer. From here
    // ticks come from direct calls to Timer1Timer.
    timerWasActive = form->Timer1->isActive();
    form->Timer1->stop();
    form->show();
    QApplication::processEvents();
}

void FormFixture::TearDown()
{
    // The form goes first, while the replacements still stand, so nothing its destructor calls
    // reaches the real ones.
    form.reset();
    // The fake graphs die with the fixture; no reference to them may stay.
    player = PlayerState{};
    while (ComInitCount() > comBaseline)
        CoUninitialize();

    SetMessageSink(std::move(saved_->sink));
    TOpenDialog::SetChooser(std::move(saved_->chooser));
    SetPointerSource(std::move(saved_->pointer));
    SetDesktopOpener(std::move(saved_->opener));
    SetSystemVolume(std::move(saved_->volume));
    volume = nullptr;
    if (saved_->hadConfigHome)
        qputenv("XDG_CONFIG_HOME", saved_->configHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QStringList FormFixture::Items() const
{
    QStringList out;
    for (int i = 0; i < form->ListBox1->count(); ++i)
        out << form->ListBox1->item(i)->text();
    return out;
}

std::string FormFixture::Panel(int i) const
{
    return form->StatusBar1->panelText(i).toStdString();
}

void FormFixture::UserSelectsPage(int index)
{
    // Going through the tab bar emits its change signal, as a click does; choosing the current tab
    // again emits nothing.
    form->PageControl1->tabBar()->setCurrentIndex(index);
}

void FormFixture::OpenTable(const QString &path)
{
    player.PlayFile = path;
    form->PageControl1->setActivePageIndex(1);
    form->Open2Click();
}

fake::FakeFilterGraph *FormFixture::CellGraph(int i) const
{
    return graphs.owning(player.pGraph[i]);
}

fake::FakeFilterGraph *FormFixture::SingleGraph() const
{
    return graphs.owning(player.pGraph1);
}

std::vector<std::string> FormFixture::CallsSince(std::size_t mark) const
{
    // mark is an earlier graphs.calls.size(): with mark 5 and 8 calls logged, entries 5 to 7
    // return. It must not exceed the present size.
    return {graphs.calls.begin() + static_cast<std::ptrdiff_t>(mark), graphs.calls.end()};
}

void FormFixture::PressMiddleAt(QPoint p)
{
    middleDown = true;
    cursorOnScreen = form->Panel1->mapToGlobal(p);
}

void FormFixture::TickWithLastCellAt(long long p)
{
    // Needs an open table: 4 items give cell 3, but 0 would index -1. The position is set first so
    // that the tick sees it.
    CellGraph(player.ITEMS - 1)->position = p;
    form->Timer1Timer();
}
