// The real program, started as a file manager's "Open with" starts it, with a
// clip on its command line, and read from outside as a screen reader reads it:
// through the accessibility bus (AT-SPI) on the virtual display. The status
// panels are found by their descriptions and read by their names, and the
// events a screen reader listens for are heard: the duration panel's change of
// name when the table opens, the progress bar's changes of value as it plays.
#include "tests/support/MediaClips.h"
#include "tests/support/PollUntil.h"
#include "tests/support/X11Windows.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

namespace {

struct Accessible {
    QString service;
    QString path;
};

// One "object:property-change" event as the bridge sends it.
struct PropertyChange {
    QString service;
    QString path;
    QString property; // "accessible-name", "accessible-value", ...
};

class EventListener : public QObject {
    Q_OBJECT

public:
    QList<PropertyChange> heard;

public slots:
    void propertyChange(const QDBusMessage &signal)
    {
        // (siiv(so)): what changed, two numbers, data, the application. A
        // screen reader reads the new name or value from the object.
        heard.append({signal.service(), signal.path(), signal.arguments().value(0).toString()});
    }
};

// A client of the accessibility bus, found through the session bus as
// assistive technology finds it.
class AtSpiReader {
public:
    AtSpiReader()
    {
        QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                          QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        const QDBusMessage answer = QDBusConnection::sessionBus().call(ask, QDBus::Block, 20000);
        if (answer.type() != QDBusMessage::ReplyMessage) {
            error_ = answer.errorMessage();
            return;
        }
        bus_ = QDBusConnection::connectToBus(answer.arguments().value(0).toString(), QStringLiteral("atspi-reader"));
        if (!bus_.isConnected())
            error_ = bus_.lastError().message();
    }
    ~AtSpiReader() { QDBusConnection::disconnectFromBus(QStringLiteral("atspi-reader")); }

    QString error() const { return error_; }

    // Asks the registry to have these events sent, as a screen reader does
    // when it starts, and hands them to listener.
    bool listen(const QStringList &events, EventListener &listener)
    {
        for (const QString &event : events) {
            const QDBusMessage answer =
                call(QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
                     QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"), {event});
            if (answer.type() != QDBusMessage::ReplyMessage) {
                error_ = answer.errorMessage();
                return false;
            }
        }
        return bus_.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                            QStringLiteral("PropertyChange"), &listener, SLOT(propertyChange(QDBusMessage)));
    }

    // The accessibility root of the application that process pid runs.
    std::optional<Accessible> applicationOf(qint64 pid)
    {
        const QDBusMessage names = call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"), {});
        for (const QString &name : names.arguments().value(0).toStringList()) {
            if (!name.startsWith(':'))
                continue;
            const QDBusMessage owner =
                call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                     QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"), {name});
            if (owner.arguments().value(0).toLongLong() == pid)
                return Accessible{name, QStringLiteral("/org/a11y/atspi/accessible/root")};
        }
        return std::nullopt;
    }

    QString property(const Accessible &object, const char *name)
    {
        const QDBusMessage answer =
            call(object.service, object.path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.a11y.atspi.Accessible"), QString::fromLatin1(name)});
        return answer.arguments().value(0).value<QDBusVariant>().variant().toString();
    }

    QList<Accessible> children(const Accessible &object)
    {
        QList<Accessible> out;
        const QDBusMessage answer = call(object.service, object.path, QStringLiteral("org.a11y.atspi.Accessible"),
                                         QStringLiteral("GetChildren"), {});
        if (answer.type() != QDBusMessage::ReplyMessage)
            return out;
        const QDBusArgument list = answer.arguments().value(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString service;
            QDBusObjectPath path;
            list.beginStructure();
            list >> service >> path;
            list.endStructure();
            out.append({service, path.path()});
        }
        list.endArray();
        return out;
    }

    // The first object below root, breadth first, with this description.
    std::optional<Accessible> findByDescription(const Accessible &root, const QString &description)
    {
        const QList<Accessible> found = find(root, "Description", description, true);
        return found.isEmpty() ? std::nullopt : std::optional<Accessible>(found.first());
    }
    QList<Accessible> findAllByName(const Accessible &root, const QString &name)
    {
        return find(root, "Name", name, false);
    }

private:
    QList<Accessible> find(const Accessible &root, const char *what, const QString &value, bool firstOnly)
    {
        QList<Accessible> found;
        QList<Accessible> queue{root};
        for (int visited = 0; !queue.isEmpty() && visited < 2000; ++visited) {
            const Accessible object = queue.takeFirst();
            if (property(object, what) == value) {
                found.append(object);
                if (firstOnly)
                    break;
            }
            queue.append(children(object));
        }
        return found;
    }

    QDBusMessage call(const QString &service, const QString &path, const QString &interface, const QString &method,
                      const QVariantList &arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        return bus_.call(message, QDBus::Block, 10000);
    }

    QDBusConnection bus_{QString()};
    QString error_;
};

TEST(AccessibleStatus, ADurationOpenedFromTheCommandLineIsReadThroughAtSpi)
{
    X11Windows x11;
    if (!x11.connected())
        GTEST_SKIP() << "no X display; run through scripts/test.sh";
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus; scripts/test-services.sh starts one";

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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(TESSAPLAY_EXE), {clip});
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

#include "AccessibleStatusTest.moc"
