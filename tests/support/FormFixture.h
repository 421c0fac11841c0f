// The common ground of the main-window tests: a fresh player state, the fake
// filter graph, a fake system volume and recorders in every seam (messages,
// open dialog, pointer, desktop opener), and a TForm1 shown offscreen at its
// design size with Timer1 stopped, so ticks come only from the test.
#pragma once

#include "app/TForm1.h"
#include "tests/fakes/FakeFilterGraph.h"
#include "tests/fakes/FakeSystemVolume.h"

#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FormFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Status-bar panel i's text.
    std::string Panel(int i) const;
    // The paths in the file list, top to bottom.
    QStringList Items() const;

    // A user's choice of page: through the tab bar, so the guard runs.
    void UserSelectsPage(int index);

    // Opens path as a table the way the program does after a double click
    // (the Table page shows, then Open2Click).
    void OpenTable(const QString &path = QStringLiteral("/films/clip.mp4"));

    // The graph behind cell i's slot, or the single view's.
    fake::FakeFilterGraph *CellGraph(int i) const;
    fake::FakeFilterGraph *SingleGraph() const;

    // Log entries written since mark (a size of graphs.calls taken before).
    std::vector<std::string> CallsSince(std::size_t mark) const;
    std::size_t Mark() const { return graphs.calls.size(); }

    // The middle button is down with the cursor at p in Panel1's pixels.
    void PressMiddleAt(QPoint p);

    // Makes the last cell report position p and runs one tick.
    void TickWithLastCellAt(long long p);

    fake::FakeGraphFactory graphs;
    fake::FakeSystemVolume *volume = nullptr; // owned by the volume seam
    std::unique_ptr<TForm1> form;

    std::vector<std::string> messages;
    // Runs while a message box is up, like the ticks that its modal loop
    // keeps delivering.
    std::function<void()> duringMessage;
    std::deque<std::optional<QStringList>> dialogAnswers; // nullopt = Cancel
    int dialogRuns = 0;
    std::vector<QString> dialogStartFolders; // one per run of the dialog
    bool middleDown = false;
    int middlePolls = 0;
    QPoint cursorOnScreen;
    std::vector<QUrl> opened; // every address handed to the desktop
    // Tells the fake desktop which addresses no application takes; by
    // default every address is taken.
    std::function<bool(const QUrl &)> desktopLacksAnApplicationFor = [](const QUrl &) { return false; };

    QTemporaryDir configHome; // XDG_CONFIG_HOME while the test runs
    int comBaseline = 0;
    bool timerWasActive = false;

private:
    struct Saved;
    std::shared_ptr<Saved> saved_;
};
