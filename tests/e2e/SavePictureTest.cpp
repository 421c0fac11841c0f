// File → Save picture… in the real program, driven from outside as a screen
// reader's user drives it: the table of a film whose frames show their own
// number plays, the menu item is run through the accessibility bus, the
// desktop's save dialog is given a name and its Save button pressed, and the
// PNG is read back: laid out as the table, every cell an undamaged frame, the
// cells as far apart in the film as the table's offsets. The table plays on.
#include "table/CellMoments.h"
#include "tests/support/AtSpiReader.h"
#include "tests/support/MediaClips.h"
#include "tests/support/PollUntil.h"
#include "tests/support/TimeCodeFrames.h"
#include "tests/support/X11Windows.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace std::chrono_literals;

namespace {

constexpr int Fps = 25;
constexpr int Seconds = 27; // 3 x 3 cells, 3 s apart
constexpr int Width = 640, Height = 360;

TEST(SavePicture, TheTablesPictureIsSavedThroughTheMenuAndTheSaveDialog)
{
    X11Windows x11;
    if (const char *why = WhyNoDesktopForAtSpi(x11.connected()))
        GTEST_SKIP() << why;

    MediaClips clips;
    ClipRecipe recipe = TimeCode::Recipe(Fps, Seconds, 25);
    recipe.width = Width;
    recipe.height = Height;
    const QString clip = clips.make(recipe);
    ASSERT_FALSE(clip.isEmpty()) << clips.lastError().toStdString();
    QTemporaryDir home;
    const QString saved = home.filePath(QStringLiteral("table.png"));

    AtSpiReader reader;
    ASSERT_TRUE(reader.error().isEmpty()) << "accessibility bus: " << reader.error().toStdString();

    QProcess program;
    QProcessEnvironment config;
    config.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    StartAccessibleProgram(program, QStringLiteral(TESSAPLAY_EXE), {clip}, config);
    ASSERT_TRUE(program.waitForStarted(10000));
    const auto window = x11.waitForWindow("Tessaplay (lite version)", 60s);
    ASSERT_TRUE(window.has_value()) << "main window did not appear";

    std::optional<Accessible> app;
    ASSERT_TRUE(PollUntil([&] { return (app = reader.applicationOf(program.processId())).has_value(); }, 60s));
    // The table is open once the duration shows.
    std::optional<Accessible> duration;
    ASSERT_TRUE(PollUntil(
        [&] {
            duration = reader.findByDescription(*app, QStringLiteral("Status panel 3: duration"));
            return duration && !reader.property(*duration, "Name").isEmpty();
        },
        60s));

    const QList<Accessible> items = reader.findAllByName(*app, QStringLiteral("Save picture…"));
    ASSERT_FALSE(items.isEmpty()) << "no menu item \"Save picture…\"";
    ASSERT_TRUE(reader.doAction(items.front()));

    // The dialog: its file name field and its Save button.
    std::optional<Accessible> nameField, saveButton;
    ASSERT_TRUE(PollUntil(
        [&] {
            const QList<Accessible> dialogs = reader.findAll(*app, [&](const Accessible &a) {
                return reader.roleName(a) == QLatin1String("dialog") &&
                       reader.property(a, "Name") == QLatin1String("Save picture");
            });
            if (dialogs.isEmpty())
                return false;
            const QList<Accessible> fields = reader.findAll(dialogs.front(), [&](const Accessible &a) {
                return reader.roleName(a) == QLatin1String("text") &&
                       reader.property(a, "Name").startsWith(QLatin1String("File name"));
            });
            const QList<Accessible> buttons = reader.findAll(dialogs.front(), [&](const Accessible &a) {
                return reader.roleName(a) == QLatin1String("push button") &&
                       reader.property(a, "Name") == QLatin1String("Save");
            });
            if (fields.isEmpty() || buttons.isEmpty())
                return false;
            nameField = fields.front();
            saveButton = buttons.front();
            return true;
        },
        30s))
        << "no save dialog with a file name field and a Save button";
    ASSERT_TRUE(reader.setText(*nameField, saved));
    ASSERT_TRUE(reader.doAction(*saveButton));

    ASSERT_TRUE(PollUntil([&] { return QFileInfo(saved).size() > 0; }, 120s)) << "no picture was saved";
    const QImage picture(saved);
    ASSERT_FALSE(picture.isNull());
    const SheetGeometry geometry{3, SheetPictureSize(Width, Height, 3, 0), 0};
    ASSERT_EQ(geometry.size(), picture.size());
    const int bits = TimeCode::BitsFor(Fps * Seconds);
    std::vector<int> numbers;
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(testing::Message() << "cell " << i);
        const QRect cell = geometry.pictureRect(i);
        EXPECT_TRUE(TimeCode::BarsAreClean(picture, cell, bits));
        numbers.push_back(TimeCode::ReadFrameNumber(picture, cell, bits));
    }
    // Each cell a table's offset (3 s) on from the one before, within what
    // a playing table's cells drift apart.
    for (std::size_t i = 1; i < numbers.size(); ++i)
        EXPECT_NEAR(3 * Fps, numbers[i] - numbers[i - 1], 12) << "cells " << i - 1 << " and " << i;

    // The folder is remembered for the next picture.
    QFile settings(home.filePath(QStringLiteral("config/tessaplay-devo/tessaplay-devo.conf")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains(home.path().toUtf8()));

    ASSERT_TRUE(x11.requestClose(*window));
    ASSERT_TRUE(program.waitForFinished(60000)) << "program did not end after its window was closed";
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
