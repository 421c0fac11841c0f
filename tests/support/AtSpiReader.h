// A client of the accessibility bus (AT-SPI), found through the session bus
// as assistive technology finds it: it finds the program's objects by name,
// description or role, reads their names, descriptions, children, states and
// extents, hears the events a screen reader listens for and runs their
// actions. For tests that drive the real program from outside.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

// Why a test of the real window cannot run here (no X display, no session
// bus for the accessibility bus); null when it can.
inline const char *WhyNoDesktopForAtSpi(bool displayConnected)
{
    if (!displayConnected)
        return "no X display; run through scripts/test.sh";
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return "no session bus; scripts/test-services.sh starts one";
    return nullptr;
}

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

    // Whether the object has the keyboard focus (AT-SPI state FOCUSED, 12).
    bool focused(const Accessible &object)
    {
        const QDBusMessage answer = call(object.service, object.path, QStringLiteral("org.a11y.atspi.Accessible"),
                                         QStringLiteral("GetState"), {});
        if (answer.type() != QDBusMessage::ReplyMessage)
            return false;
        QList<uint> words;
        const QDBusArgument list = answer.arguments().value(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            uint word = 0;
            list >> word;
            words.append(word);
        }
        list.endArray();
        constexpr int Focused = 12;
        return !words.isEmpty() && (words.first() & (1u << Focused));
    }

    struct Extents {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // Where the object stands on the screen, as a screen reader's pointer
    // features find it.
    std::optional<Extents> extents(const Accessible &object)
    {
        const QDBusMessage answer = call(object.service, object.path, QStringLiteral("org.a11y.atspi.Component"),
                                         QStringLiteral("GetExtents"), {QVariant::fromValue(0u)});
        if (answer.type() != QDBusMessage::ReplyMessage)
            return std::nullopt;
        const QDBusArgument box = answer.arguments().value(0).value<QDBusArgument>();
        Extents e;
        box.beginStructure();
        box >> e.x >> e.y >> e.width >> e.height;
        box.endStructure();
        return e;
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

    // The role's name, as a screen reader says it ("push button", "text").
    QString roleName(const Accessible &object)
    {
        return call(object.service, object.path, QStringLiteral("org.a11y.atspi.Accessible"),
                    QStringLiteral("GetRoleName"), {})
            .arguments()
            .value(0)
            .toString();
    }

    // Every object below root, breadth first, for which `matches` holds.
    QList<Accessible> findAll(const Accessible &root, const std::function<bool(const Accessible &)> &matches)
    {
        QList<Accessible> found;
        QList<Accessible> queue{root};
        for (int visited = 0; !queue.isEmpty() && visited < 4000; ++visited) {
            const Accessible object = queue.takeFirst();
            if (matches(object))
                found.append(object);
            queue.append(children(object));
        }
        return found;
    }

    // Runs the object's first action ("press", "click", "toggle"), as a
    // screen reader's user does. The answer is not waited for: an action that
    // opens a modal dialog answers only when the dialog closes.
    bool doAction(const Accessible &object, int index = 0)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(object.service, object.path,
                                                              QStringLiteral("org.a11y.atspi.Action"),
                                                              QStringLiteral("DoAction"));
        message.setArguments({index});
        return bus_.send(message);
    }

    // Replaces an editable text's contents.
    bool setText(const Accessible &object, const QString &text)
    {
        const QDBusMessage answer = call(object.service, object.path, QStringLiteral("org.a11y.atspi.EditableText"),
                                         QStringLiteral("SetTextContents"), {text});
        return answer.type() == QDBusMessage::ReplyMessage && answer.arguments().value(0).toBool();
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

// Starts the program as a desktop starts it, on the X display with its
// accessibility bridge on, with `extra` added to its environment.
inline void StartAccessibleProgram(QProcess &program, const QString &executable, const QStringList &arguments,
                                   const QProcessEnvironment &extra = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    env.insert(extra);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(executable, arguments);
}
