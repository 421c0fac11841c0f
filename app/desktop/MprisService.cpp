/*
 * Puts the player on the session bus and reports its state there. The constructor exports the
 * object with its two adaptors and then claims a name. Reads are computed from the global player
 * state, while follow compares a new snapshot with told_, the last one taken, and signals the
 * difference. An empty serviceName_ means that no name was obtained, and it keeps follow silent.
 */
#include "app/desktop/MprisService.h"

#include "app/TForm1.h"
#include "app/desktop/MprisAdaptors.h"
#include "app/desktop/PlaybackStatus.h"
#include "engine/PlayerState.h"
#include "engine/media/com/MediaInterfaces.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QUrl>

#include <cmath>

namespace {

const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString NoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
constexpr qlonglong MicrosecondsPerSecond = 1000000;
// 100 ns units per microsecond.
constexpr LONGLONG UnitsPerMicrosecond = 10;

// Whole seconds as microseconds; nothing for a duration that is not a
// finite positive number.
qlonglong secondsToUs(double seconds)
{
    // The upper bound keeps the product within 64 bits: 9.0e12 seconds make 9.0e18 microseconds,
    // just under the limit of about 9.22e18.
    if (!std::isfinite(seconds) || seconds <= 0 || seconds > 9.0e12)
        return 0;
    // The cast comes first and drops the fraction: 12.7 seconds give 12000000.
    return static_cast<qlonglong>(seconds) * MicrosecondsPerSecond;
}

qlonglong positionOf(IMediaSeeking *seek)
{
    LONGLONG units = 0;
    // No seek interface, a failed query and a negative position all read as the start.
    if (!seek || FAILED(seek->GetCurrentPosition(&units)) || units < 0)
        return 0;
    return units / UnitsPerMicrosecond;
}

} // namespace

MprisService::MprisService(TForm1 &form, QDBusConnection bus, QObject *parent)
    : QObject(parent), form_(form), commands_(form), bus_(std::move(bus))
{
    if (!bus_.isConnected())
        return;
    // The adaptors are made before the object is registered, and the object is registered before
    // the name is taken, so whoever sees the name finds both interfaces. This object owns them as
    // their parent.
    new MprisRootAdaptor(this, *this);
    new MprisPlayerAdaptor(this, *this);
    if (!bus_.registerObject(QString::fromLatin1(ObjectPath), this))
        return;
    // A second player of the same program takes a name of its own, as the
    // interface asks.
    const QString name = QString::fromLatin1(ServiceName);
    // With process id 4321 the second choice ends in ".instance4321". If both are refused,
    // serviceName_ stays empty.
    const QString names[] = {name, name + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid())};
    for (const QString &candidate : names) {
        if (bus_.registerService(candidate)) {
            serviceName_ = candidate;
            break;
        }
    }
    // The baseline for follow: only changes after this point are signalled.
    told_ = playerProperties();
}

MprisService::~MprisService()
{
    if (!bus_.isConnected())
        return;
    if (!serviceName_.isEmpty())
        bus_.unregisterService(serviceName_);
    // The adaptors are children, deleted by the QObject base after this object's members are gone.
    // Leaving the bus here keeps calls from reaching them in between.
    bus_.unregisterObject(QString::fromLatin1(ObjectPath));
}

QString MprisService::playbackStatus() const
{
    switch (PlaybackStatusOf(player)) {
    case PlaybackStatus::Playing:
        return QStringLiteral("Playing");
    case PlaybackStatus::Paused:
        return QStringLiteral("Paused");
    case PlaybackStatus::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap MprisService::metadata() const
{
    if (!player.OPENED && !player.OPENED1)
        return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(NoTrack))}};
    const QString &file = player.PlayFile;
    const int row = commands_.fileRow();
    // Row 3 gives a path ending in "/file/3". A row of -1 becomes 0, because an object path may
    // not contain a minus sign.
    const QString track = QStringLiteral("/org/tessaplay/Devo/file/%1").arg(row < 0 ? 0 : row);
    return {
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(track))},
        {QStringLiteral("mpris:length"), secondsToUs(player.DurationSec)},
        {QStringLiteral("xesam:title"), QFileInfo(file).fileName()},
        {QStringLiteral("xesam:url"), QUrl::fromLocalFile(file).toString()},
    };
}

qlonglong MprisService::positionUs() const
{
    // What plays first; the single view before the table when both stand.
    const PlayerState &s = player;
    // With the single view paused and the table playing this is false, and the table's position is
    // given; with both paused the single view's is.
    if (s.OPENED1 && (!s.PAUSED1 || !s.OPENED || s.PAUSED))
        return positionOf(s.g_pSeek1);
    // The first picture's position stands for the whole table.
    if (s.OPENED)
        return positionOf(s.g_pSeek[0]);
    return 0;
}

QVariantMap MprisService::playerProperties() const
{
    // Position is left out: it moves all the time, and MPRIS has clients read it instead of being
    // signalled.
    return {
        {QStringLiteral("PlaybackStatus"), playbackStatus()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("CanGoNext"), commands_.canGoNext()},
        {QStringLiteral("CanGoPrevious"), commands_.canGoPrevious()},
        {QStringLiteral("CanPlay"), commands_.canPlay()},
        {QStringLiteral("CanPause"), player.OPENED || player.OPENED1},
    };
}

void MprisService::follow()
{
    if (serviceName_.isEmpty())
        return;
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    // Both snapshots have the same keys, so going through the new one finds every change.
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (told_.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    told_ = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(ObjectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the new values and the names of properties sent without a
    // value, here none.
    signal << PlayerInterface << changed << QStringList();
    bus_.send(signal);
}
