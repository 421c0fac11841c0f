// The real program, started as a file manager's "Open with" starts it, with a
// clip on its command line, and read from outside as a screen reader reads it:
// through the accessibility bus (AT-SPI) on the virtual display. The status
// panels are found by their descriptions and read by their names, and the
// events a screen reader listens for are heard: the duration panel's change of
// name when the table opens, the progress bar's changes of value as it plays.
#include "tests/support/AtSpiReader.h"
#include "tests/support/MediaClips.h"
#include "tests/support/PollUntil.h"
#include "tests/support/X11Windows.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

namespace {

TEST(AccessibleStatus, ADurationOpenedFromTheCommandLineIsReadThroughAtSpi)
{
    X11Windows x11;
    if (const char *why = WhyNoDesktopForAtSpi(x11.connected()))
        GTEST_SKIP() << why;

    MediaClips clips;
    ClipRecipe recipe = H264AacMp4Recipe();
    recipe.fileName = QStringLiteral("seven_seconds.mp4");
    recipe.seconds = 7.0;
    const QString clip = clips.make(recipe);
    ASSERT_FALSE(clip.isEmpty()) << clips.lastError().toStdString();

    AtSpiReader reader;
    ASSERT_TRUE(reader.error().isEmpty()) << "accessibility bus: " << reader.error().toStdString();
    EventListener listener;
    ASSERT_TRUE(reader.listen({QStringLiteral("object:property-change:accessible-name"),
                               QStringLiteral("object:property-change:accessible-value")},
                              listener))
        << reader.error().toStdString();

    QProcess program;
    StartAccessibleProgram(program, QStringLiteral(TESSAPLAY_EXE), {clip});
    ASSERT_TRUE(program.waitForStarted(10000));

    const auto window = x11.waitForWindow("Tessaplay (lite version)", 60s);
    ASSERT_TRUE(window.has_value()) << "main window did not appear";

    std::optional<Accessible> app;
    ASSERT_TRUE(PollUntil([&] { return (app = reader.applicationOf(program.processId())).has_value(); }, 60s))
        << "the program is not on the accessibility bus";

    std::optional<Accessible> duration, files;
    ASSERT_TRUE(PollUntil(
        [&] {
            duration = reader.findByDescription(*app, QStringLiteral("Status panel 3: duration"));
            return duration.has_value();
        },
        60s))
        << "no status panel described as the duration";
    QString durationText;
    EXPECT_TRUE(PollUntil(
        [&] {
            durationText = reader.property(*duration, "Name");
            return !durationText.isEmpty();
        },
        60s));
    EXPECT_EQ(durationText, QStringLiteral("Duration: 0:00:07 (7 sec)"));

    files = reader.findByDescription(*app, QStringLiteral("Status panel 0: files"));
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(reader.property(*files, "Name"), QStringLiteral("Files: 1 / 1"));

    // The events, as the table plays: the new names of the panel that shows
    // how far it has played (the duration's own change may come before the
    // program's bridge is up), and the progress bar's new values.
    const std::optional<Accessible> playing =
        reader.findByDescription(*app, QStringLiteral("Status panel 1: table playing"));
    ASSERT_TRUE(playing.has_value());
    const auto heardName = [&] {
        for (const PropertyChange &e : listener.heard)
            if (e.path == playing->path && e.property == QLatin1String("accessible-name"))
                return true;
        return false;
    };
    EXPECT_TRUE(PollUntil(heardName, 30s)) << "no name change heard from the panel of the table's progress";
    EXPECT_TRUE(reader.property(*playing, "Name").startsWith(QLatin1String("Table playing: ")))
        << reader.property(*playing, "Name").toStdString();
    std::optional<Accessible> progress;
    for (const Accessible &candidate : reader.findAllByName(*app, QStringLiteral("Table progress")))
        progress = candidate;
    ASSERT_TRUE(progress.has_value()) << "no table progress bar";
    const auto heardValue = [&] {
        for (const PropertyChange &e : listener.heard)
            if (e.path == progress->path && e.property == QLatin1String("accessible-value"))
                return true;
        return false;
    };
    EXPECT_TRUE(PollUntil(heardValue, 30s)) << "no value change heard from the table's progress bar";

    ASSERT_TRUE(x11.requestClose(*window));
    ASSERT_TRUE(program.waitForFinished(60000)) << "program did not end after its window was closed";
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace

