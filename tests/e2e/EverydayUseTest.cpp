// The real program as someone uses it every day, driven from outside on the
// virtual display: keys pressed through the X server (xdotool), the window's
// place read from the X server, and what assistive technology hears read
// through the accessibility bus (AT-SPI). Fullscreen covers the screen and
// gives the window back; the cells are named by number and moment; Ctrl with
// the arrows frames a cell and Return jumps into the single view from it; the
// bars tell the time under the pointer; the next run opens as the last ended.
#include "tests/support/AtSpiReader.h"
#include "tests/support/MediaClips.h"
#include "tests/support/PollUntil.h"
#include "tests/support/X11Windows.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

namespace {

// Runs xdotool with arguments; true when it ran and succeeded.
bool xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool press(unsigned long window, const QString &keys)
{
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)}) &&
           xdotool({QStringLiteral("key"), keys});
}

X11Windows::Geometry screenOf(X11Windows &)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")});
    tool.waitForFinished(10000);
    const QStringList size = QString::fromLatin1(tool.readAllStandardOutput()).split(QLatin1Char(' '));
    return {0, 0, size.value(0).toInt(), size.value(1).trimmed().toInt()};
}

class EverydayUse : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!x11.connected())
            GTEST_SKIP() << "no X display; run through scripts/test.sh";
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "no session bus; scripts/test-services.sh starts one";
        if (!xdotool({QStringLiteral("version")}))
            GTEST_SKIP() << "no xdotool; scripts/install-deps.sh --tests installs it";
        ASSERT_TRUE(reader.error().isEmpty()) << "accessibility bus: " << reader.error().toStdString();

        ClipRecipe recipe = H264AacMp4Recipe();
        recipe.fileName = QStringLiteral("eighteen_seconds.mp4");
        recipe.seconds = 18.0; // a 3 x 3 table: 2 s a cell
        clip = clips.make(recipe);
        ASSERT_FALSE(clip.isEmpty()) << clips.lastError().toStdString();

        ASSERT_NO_FATAL_FAILURE(Start({clip}));
    }
    void TearDown() override { End(); }
    // A run of the program, with its settings in a folder of this test (the
    // first run finds it empty).
    void Start(const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(TESSAPLAY_EXE), arguments);
        ASSERT_TRUE(program.waitForStarted(10000));
        window = x11.waitForWindow("Tessaplay (lite version)", 60s);
        ASSERT_TRUE(window.has_value()) << "main window did not appear";
        ASSERT_TRUE(PollUntil([&] { return (app = reader.applicationOf(program.processId())).has_value(); }, 60s))
            << "the program is not on the accessibility bus";
    }
    void End()
    {
        if (program.state() == QProcess::NotRunning)
            return;
        if (window)
            x11.requestClose(*window);
        if (!program.waitForFinished(60000)) {
            program.kill();
            program.waitForFinished();
        }
        EXPECT_EQ(program.exitCode(), 0);
    }
    std::optional<Accessible> named(const QString &name)
    {
        const QList<Accessible> found = reader.findAllByName(*app, name);
        return found.isEmpty() ? std::nullopt : std::optional<Accessible>(found.last());
    }
    // The object's property once it satisfies ok, or its last value.
    QString waitFor(const Accessible &object, const char *property, const std::function<bool(const QString &)> &ok)
    {
        QString value;
        PollUntil(
            [&] {
                value = reader.property(object, property);
                return ok(value);
            },
            30s);
        return value;
    }
    // Moves the pointer over the middle of the object and reads what it says.
    QString hoverMiddle(const Accessible &object)
    {
        const std::optional<AtSpiReader::Extents> e = reader.extents(object);
        if (!e || e->width <= 0)
            return QStringLiteral("<no extents>");
        xdotool({QStringLiteral("mousemove"), QString::number(e->x + e->width / 2 - 3),
                 QString::number(e->y + e->height / 2)});
        xdotool({QStringLiteral("mousemove"), QString::number(e->x + e->width / 2),
                 QString::number(e->y + e->height / 2)});
        return waitFor(object, "Description", [](const QString &v) { return !v.isEmpty(); });
    }

    X11Windows x11;
    AtSpiReader reader;
    MediaClips clips;
    QString clip;
    QTemporaryDir config;
    QProcess program;
    std::optional<unsigned long> window;
    std::optional<Accessible> app;
};

TEST_F(EverydayUse, FullscreenCoversTheScreenAndGivesTheWindowBack)
{
    std::optional<Accessible> cell;
    ASSERT_TRUE(PollUntil([&] { return (cell = named(QStringLiteral("Cell 9 of 9, 0:00:16"))).has_value(); }, 60s))
        << "the table's cells are not named by number and moment";
    const std::optional<X11Windows::Geometry> before = x11.geometry(*window);
    ASSERT_TRUE(before.has_value());
    const X11Windows::Geometry screen = screenOf(x11);
    ASSERT_GT(screen.width, 0);

    for (const QString &in : {QStringLiteral("F11"), QStringLiteral("f")}) {
        ASSERT_TRUE(press(*window, in));
        EXPECT_TRUE(PollUntil([&] { return x11.geometry(*window) == screen; }, 20s))
            << in.toStdString() << ": the window does not cover the screen";
        // The cells grew with it.
        const std::optional<AtSpiReader::Extents> e = reader.extents(*cell);
        ASSERT_TRUE(e.has_value());
        EXPECT_GT(e->width, before->width / 3 - 4) << in.toStdString();
        ASSERT_TRUE(press(*window, QStringLiteral("Escape")));
        EXPECT_TRUE(PollUntil([&] { return x11.geometry(*window) == before; }, 20s))
            << in.toStdString() << ": the window is not given back as it was";
    }
}

TEST_F(EverydayUse, TheKeyboardFramesACellAndReturnJumpsIntoTheSingleViewFromIt)
{
    std::optional<Accessible> table, position;
    ASSERT_TRUE(PollUntil([&] { return named(QStringLiteral("Cell 5 of 9, 0:00:08")).has_value(); }, 60s));
    ASSERT_TRUE((table = named(QStringLiteral("Table video"))).has_value());
    ASSERT_TRUE(
        (position = reader.findByDescription(*app, QStringLiteral("Status panel 2: position"))).has_value());

    // Opened from the command line, the table's pictures have the keyboard
    // once the window has it (no window manager gives it here).
    ASSERT_TRUE(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(*window)}));
    EXPECT_TRUE(PollUntil([&] { return reader.focused(*table); }, 20s)) << "the table's pictures have no focus";

    ASSERT_TRUE(press(*window, QStringLiteral("ctrl+Right")));
    EXPECT_EQ(waitFor(*table, "Description", [](const QString &v) { return !v.isEmpty(); }),
              QStringLiteral("Cell 1 of 9, 0:00:00"));
    ASSERT_TRUE(press(*window, QStringLiteral("ctrl+Down")));
    // Opened from the command line, the table's pictures have the keyboard
    // once the window has it (no window manager gives it here).
    ASSERT_TRUE(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(*window)}));
    EXPECT_TRUE(PollUntil([&] { return reader.focused(*table); }, 20s)) << "the table's pictures have no focus";

    ASSERT_TRUE(press(*window, QStringLiteral("ctrl+Right")));
    EXPECT_EQ(waitFor(*table, "Description", [](const QString &v) { return v.startsWith(QLatin1String("Cell 5")); }),
              QStringLiteral("Cell 5 of 9, 0:00:08"));

    ASSERT_TRUE(press(*window, QStringLiteral("Return")));
    std::optional<Accessible> single = named(QStringLiteral("Single video"));
    ASSERT_TRUE(single.has_value());
    EXPECT_TRUE(PollUntil([&] { return reader.focused(*single); }, 20s)) << "the single view has no focus after the jump";
    const QString shown =
        waitFor(*position, "Name", [](const QString &v) { return v.startsWith(QLatin1String("Position: ")); });
    // Cell 5 plays its stretch from 8 s to 10 s.
    EXPECT_TRUE(shown.startsWith(QLatin1String("Position: 0:00:0")) || shown.startsWith(QLatin1String("Position: 0:00:1")))
        << shown.toStdString();

    // The single view's bar says the film time under the pointer.
    std::optional<Accessible> videoBar = named(QStringLiteral("Video progress"));
    ASSERT_TRUE(videoBar.has_value());
    const QString filmTime = hoverMiddle(*videoBar);
    EXPECT_TRUE(filmTime == QLatin1String("0:00:08") || filmTime == QLatin1String("0:00:09")) << filmTime.toStdString();

    // Back to the table (Video -> Files -> Table) and its bar.
    ASSERT_TRUE(press(*window, QStringLiteral("ctrl+Tab")));
    ASSERT_TRUE(press(*window, QStringLiteral("ctrl+Tab")));
    std::optional<Accessible> tableBar = named(QStringLiteral("Table progress"));
    ASSERT_TRUE(tableBar.has_value());
    const QString offset = hoverMiddle(*tableBar);
    EXPECT_TRUE(offset == QLatin1String("+0:00:00 in every cell") || offset == QLatin1String("+0:00:01 in every cell"))
        << offset.toStdString();
}

TEST_F(EverydayUse, TheNextRunOpensAsTheLastOneEnded)
{
    ASSERT_TRUE(PollUntil([&] { return named(QStringLiteral("Cell 9 of 9, 0:00:16")).has_value(); }, 60s));
    // The table made 4 x 4 through the menu's mnemonics, the window moved.
    ASSERT_TRUE(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(*window)}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("300"), QStringLiteral("alt+t"),
                         QStringLiteral("4")}));
    ASSERT_TRUE(PollUntil([&] { return named(QStringLiteral("Cell 16 of 16, 0:00:16")).has_value(); }, 60s))
        << "Alt+T, 4 did not make the table 4 x 4";
    ASSERT_TRUE(xdotool({QStringLiteral("windowmove"), QString::number(*window), QStringLiteral("40"),
                         QStringLiteral("30")}));
    std::optional<X11Windows::Geometry> placed;
    ASSERT_TRUE(PollUntil([&] { return (placed = x11.geometry(*window)) && placed->x == 40 && placed->y == 30; }, 10s));
    End();

    // Started again without a file: the same place and size, the 4 x 4
    // table, and the clip first among the recent files.
    ASSERT_NO_FATAL_FAILURE(Start({}));
    EXPECT_TRUE(PollUntil([&] { return x11.geometry(*window) == placed; }, 10s)) << "not where the last run ended";
    const QString recentName = QFileInfo(clip).fileName();
    std::optional<Accessible> recent;
    EXPECT_TRUE(PollUntil(
        [&] {
            for (const QString &name : {QStringLiteral("1 ") + recentName, QStringLiteral("&1 ") + recentName})
                if ((recent = named(name)))
                    return true;
            return false;
        },
        30s))
        << "the clip is not in File > Recent";
    // Chosen from there, it opens as a 4 x 4 table.
    ASSERT_TRUE(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(*window)}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("300"), QStringLiteral("alt+f"),
                         QStringLiteral("r"), QStringLiteral("1")}));
    EXPECT_TRUE(PollUntil([&] { return named(QStringLiteral("Cell 16 of 16, 0:00:16")).has_value(); }, 60s))
        << "File > Recent > 1 did not open the clip as a 4 x 4 table";
}

} // namespace
