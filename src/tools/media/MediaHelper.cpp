/*
 * Reads and steers media players on the session bus through their MPRIS interface. In stream mode
 * Follower keeps one Player per bus name current from signals, followed picks the one to report,
 * and write prints it to stdout as JSON lines, first whole and then as differences. Signals change
 * the stored state and call changed, whose short timer ends in write. The other verbs read the
 * players afresh, pick one with followed and send it one call. Exit codes are 0 for done, 1 for no
 * bus, 2 for bad arguments, 3 for no fitting player or a failed call.
 */
#include "tools/media/MediaHelper.h"

#include "platform/AppIdentity.h"
#include "platform/HttpClient.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <map>
#include <memory>

namespace {

const QString kPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr qint64 kArtLimit = 4 * 1024 * 1024;
constexpr int kArtTimeoutMs = 10000;

qint64 epochMicros()
{
    // Counted in whole milliseconds, so the last three digits are zero and events within one
    // millisecond get the same value.
    return QDateTime::currentMSecsSinceEpoch() * 1000;
}

// A value of a property map: nested maps arrive as D-Bus arguments.
QVariantMap toMap(const QVariant &value)
{
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

QVariant plain(const QVariant &value)
{
    // Values inside a property map can be wrapped once more as a D-Bus variant; this takes off one
    // such layer and leaves other values unchanged.
    if (value.canConvert<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return value;
}

QString joined(const QVariant &value)
{
    // Artists may come as a D-Bus array, a string list or a single string; "A" and "B" become "A,
    // B".
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QStringList>(value.value<QDBusArgument>()).join(QStringLiteral(", "));
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// What one player reports.
struct Player
{
    QString busName;
    QString status;
    QVariantMap metadata;
    QString desktopEntry;
    bool canRaise = false;
    // Empty until a position has been learned; positionAt is when that was, so a reader of the
    // stream can work out the current place from both while the track plays.
    std::optional<qint64> position;
    qint64 positionAt = 0;
    // Set when playback starts and kept after it stops, so it counts only while playing() is true.
    qint64 playingSince = 0;

    bool playing() const { return status == QLatin1String("Playing"); }

    QString desktopId() const
    {
        // An entry "player" and an entry "player.desktop" give the same id; without an entry the
        // bus name stands in.
        if (!desktopEntry.isEmpty())
            return desktopEntry.endsWith(QLatin1String(".desktop")) ? desktopEntry : desktopEntry + QStringLiteral(".desktop");
        return busName;
    }

    QString trackId() const
    {
        const QVariant id = metadata.value(QStringLiteral("mpris:trackid"));
        if (id.canConvert<QDBusObjectPath>())
            return id.value<QDBusObjectPath>().path();
        return id.toString();
    }
};

void applyProperties(Player &player, const QVariantMap &properties)
{
    // Only the keys present are changed, so a signal with a few properties merges into what is
    // known. Metadata is replaced as a whole, which clears entries the new track lacks.
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QVariant value = plain(it.value());
        if (it.key() == QLatin1String("PlaybackStatus")) {
            // Only the change into Playing sets the time; a repeated "Playing" must not make this
            // player the latest.
            const bool was = player.playing();
            player.status = value.toString();
            if (player.playing() && !was)
                player.playingSince = epochMicros();
        } else if (it.key() == QLatin1String("Metadata")) {
            player.metadata = toMap(value);
        } else if (it.key() == QLatin1String("Position")) {
            player.position = value.toLongLong();
            player.positionAt = epochMicros();
        } else if (it.key() == QLatin1String("DesktopEntry")) {
            player.desktopEntry = value.toString();
        } else if (it.key() == QLatin1String("CanRaise")) {
            player.canRaise = value.toBool();
        }
    }
}

QVariantMap getAll(QDBusConnection &bus, const QString &service, const QString &interface)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, kPath, kProperties, QStringLiteral("GetAll"));
    call << interface;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    // A player that gives no proper answer within 3 seconds yields an empty map, which
    // applyProperties takes as no change.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return toMap(reply.arguments().first());
}

QStringList playerNames(QDBusConnection &bus)
{
    QStringList out;
    const QDBusReply<QStringList> names = bus.interface()->registeredServiceNames();
    for (const QString &name : names.value()) {
        if (name.startsWith(kPrefix))
            out.append(name);
    }
    out.sort();
    return out;
}

// The player a command goes to: the latest to start playing, else the first with a track.
const Player *followed(const std::map<QString, Player> &players, const QString &current)
{
    // Among playing players the greatest start time wins, and on a tie the first by name, as the
    // map is sorted. When none plays, the current one stays followed, so pausing it doesn't switch
    // to another; then comes the first with metadata, then simply the first. The pointer leads
    // into the map and holds until that entry is erased.
    const Player *best = nullptr;
    for (const auto &[name, player] : players) {
        if (player.playing() && (!best || player.playingSince > best->playingSince))
            best = &player;
    }
    if (best)
        return best;
    if (auto it = players.find(current); it != players.end())
        return &it->second;
    for (const auto &[name, player] : players) {
        if (!player.metadata.isEmpty())
            return &player;
    }
    return players.empty() ? nullptr : &players.begin()->second;
}

// The stream: every player's state kept current from its signals, the followed one written out.
class Follower final : public QObject
{
    Q_OBJECT

public:
    Follower(QDBusConnection bus, int debounceMs)
        : m_bus(std::move(bus))
    {
        m_debounce.setSingleShot(true);
        m_debounce.setInterval(debounceMs);
        connect(&m_debounce, &QTimer::timeout, this, &Follower::write);
        // The signals are connected before the players are read, so a change during the reading is
        // delivered afterwards instead of being lost.
        m_bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                      SLOT(ownerChanged(QString, QString, QString)));
        // Signals carry the sender's unique name; each player is found by it.
        m_bus.connect(QString(), kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                      SLOT(propertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
        m_bus.connect(QString(), kPath, kPlayer, QStringLiteral("Seeked"), this, SLOT(seeked(qlonglong, QDBusMessage)));
        for (const QString &name : playerNames(m_bus))
            add(name);
        // Makes sure of a first line even when there is no player; its payload is then empty.
        changed();
    }

private Q_SLOTS:
    void ownerChanged(const QString &name, const QString &oldOwner, const QString &newOwner)
    {
        if (!name.startsWith(kPrefix))
            return;
        // A name that passes from one owner to another has both set: the old entry goes first,
        // then the player is read anew.
        if (!oldOwner.isEmpty()) {
            m_players.erase(name);
            m_owners.remove(oldOwner);
        }
        if (!newOwner.isEmpty())
            add(name);
        changed();
    }

    void propertiesChanged(const QString &interface, const QVariantMap &properties, const QStringList &invalidated,
                           const QDBusMessage &message)
    {
        Player *player = bySender(message.service());
        if (!player)
            return;
        if (interface == kPlayer) {
            const QString before = player->status;
            const QString track = player->trackId();
            applyProperties(*player, properties);
            // An invalidated property comes without its value, so the whole set is read again. The
            // blocking call runs no event loop, so no slot can erase the player while the pointer
            // is in use.
            if (invalidated.contains(QStringLiteral("Metadata")) || invalidated.contains(QStringLiteral("PlaybackStatus")))
                applyProperties(*player, getAll(m_bus, player->busName, kPlayer));
            // The position is read when what plays changes, never by polling.
            if (!properties.contains(QStringLiteral("Position")) && (player->status != before || player->trackId() != track
                                                                     || properties.contains(QStringLiteral("Metadata"))))
                readPosition(player->busName);
        } else if (interface == kRoot) {
            applyProperties(*player, properties);
        }
        changed();
    }

    void seeked(qlonglong position, const QDBusMessage &message)
    {
        if (Player *player = bySender(message.service())) {
            // MPRIS sends no property change for the position, so jumps within a track arrive
            // through this signal.
            player->position = position;
            player->positionAt = epochMicros();
            changed();
        }
    }

private:
    Player *bySender(const QString &unique)
    {
        const QString name = m_owners.value(unique, unique);
        auto it = m_players.find(name);
        return it == m_players.end() ? nullptr : &it->second;
    }

    void add(const QString &name)
    {
        Player player;
        player.busName = name;
        applyProperties(player, getAll(m_bus, name, kRoot));
        applyProperties(player, getAll(m_bus, name, kPlayer));
        if (player.playing())
            player.playingSince = epochMicros();
        const QDBusReply<QString> owner = m_bus.interface()->serviceOwner(name);
        if (owner.isValid())
            m_owners.insert(owner.value(), name);
        m_players[name] = player;
    }

    void readPosition(const QString &name)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(name, kPath, kProperties, QStringLiteral("Get"));
        call << kPlayer << QStringLiteral("Position");
        // Asked without blocking, and the player is looked up by name again when the answer comes,
        // as it may have left the bus by then.
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 3000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, name](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            const QDBusPendingReply<QDBusVariant> reply = *w;
            auto it = m_players.find(name);
            if (reply.isError() || it == m_players.end())
                return;
            it->second.position = reply.value().variant().toLongLong();
            it->second.positionAt = epochMicros();
            changed();
        });
    }

    void changed()
    {
        // A running timer is not restarted, so a steady flow of signals can't hold the output
        // back: with 60 ms, signals at 0, 20 and 50 ms give one write at about 60 ms.
        if (!m_debounce.isActive())
            m_debounce.start();
    }

    QJsonObject payloadOf(const Player &player)
    {
        const QVariantMap &m = player.metadata;
        // Details the player doesn't give are mostly left out, and write turns a key that has gone
        // into null. JSON numbers are doubles, which hold microseconds exactly up to 2^53.
        QJsonObject payload;
        payload.insert(QStringLiteral("bundleIdentifier"), player.desktopId());
        payload.insert(QStringLiteral("busName"), player.busName);
        if (m.contains(QStringLiteral("xesam:title")))
            payload.insert(QStringLiteral("title"), plain(m.value(QStringLiteral("xesam:title"))).toString());
        const QString artist = joined(plain(m.value(QStringLiteral("xesam:artist"))));
        if (!artist.isEmpty())
            payload.insert(QStringLiteral("artist"), artist);
        const QString album = plain(m.value(QStringLiteral("xesam:album"))).toString();
        if (!album.isEmpty())
            payload.insert(QStringLiteral("album"), album);
        payload.insert(QStringLiteral("playing"), player.playing());
        const qint64 length = plain(m.value(QStringLiteral("mpris:length"))).toLongLong();
        if (length > 0)
            payload.insert(QStringLiteral("durationMicros"), double(length));
        if (player.position) {
            payload.insert(QStringLiteral("elapsedTimeMicros"), double(*player.position));
            payload.insert(QStringLiteral("timestampEpochMicros"), double(player.positionAt));
        }
        QString url = plain(m.value(QStringLiteral("xesam:url"))).toString();
        const QString trackId = player.trackId();
        // For this player the track id itself serves as the address when it has the "spotify:"
        // form.
        if (player.desktopId() == AppIdentity::spotify() && trackId.startsWith(QLatin1String("spotify:")))
            url = trackId;
        if (!url.isEmpty())
            payload.insert(QStringLiteral("url"), url);
        const QString art = plain(m.value(QStringLiteral("mpris:artUrl"))).toString();
        // An https picture is not there yet on the first call; once it has arrived, changed leads
        // to another write that adds it.
        loadArt(art);
        if (!art.isEmpty() && art == m_artUrl && !m_artData.isEmpty())
            payload.insert(QStringLiteral("artworkData"), QString::fromLatin1(m_artData));
        return payload;
    }

    // Local files are read; https pictures are fetched, both up to 4 MiB.
    void loadArt(const QString &art)
    {
        // The address is remembered even when loading fails, so the same picture isn't asked for
        // again until the address changes.
        if (art == m_artUrl)
            return;
        m_artUrl = art;
        // Clearing first keeps the old picture from going out with the new address.
        m_artData.clear();
        m_artFetch.reset();
        const QUrl url(art);
        if (url.isLocalFile()) {
            QFile file(url.toLocalFile());
            if (file.open(QIODevice::ReadOnly) && file.size() <= kArtLimit)
                m_artData = file.readAll().toBase64();
            return;
        }
        if (url.scheme() != QLatin1String("https") || url.host().isEmpty())
            return;
        HttpRequest request;
        request.url = url;
        request.transferTimeoutMs = kArtTimeoutMs;
        request.redirects = HttpRequest::Redirects::noLessSafe;
        // Drops a picture over 4194304 bytes as soon as the received or announced size shows it.
        // The limit is for raw bytes; base64 makes them a third longer.
        const auto progress = [this](qint64 received, qint64 total) {
            if (received > kArtLimit || total > kArtLimit)
                m_artFetch.reset();
        };
        m_artFetch = httpGet(request, progress, [this](const HttpReply &reply) {
            m_artFetch.reset();
            if (!reply.error.isEmpty() || reply.body.size() > kArtLimit)
                return;
            m_artData = reply.body.toBase64();
            changed();
        });
    }

    void write()
    {
        const Player *player = followed(m_players, m_current);
        const QString name = player ? player->busName : QString();
        const QJsonObject payload = player ? payloadOf(*player) : QJsonObject{};
        QJsonObject line;
        // While the player stays the same, only changed keys are printed, with null for those
        // gone, as in {"diff":true,"payload":{"playing":false}}. A switch to another player or to
        // none gives a whole payload without "diff", which stands on its own.
        if (m_written && name == m_current) {
            QJsonObject diff;
            for (auto it = payload.begin(); it != payload.end(); ++it) {
                if (m_last.value(it.key()) != it.value())
                    diff.insert(it.key(), it.value());
            }
            for (auto it = m_last.begin(); it != m_last.end(); ++it) {
                if (!payload.contains(it.key()))
                    diff.insert(it.key(), QJsonValue::Null);
            }
            if (diff.isEmpty())
                return;
            line.insert(QStringLiteral("diff"), true);
            line.insert(QStringLiteral("payload"), diff);
        } else {
            line.insert(QStringLiteral("payload"), payload);
        }
        m_written = true;
        m_current = name;
        m_last = payload;
        const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        // Into a pipe stdout is buffered by blocks; without the flush a line would wait until the
        // buffer fills.
        std::fflush(stdout);
    }

    QDBusConnection m_bus;
    std::map<QString, Player> m_players;
    QHash<QString, QString> m_owners;
    QTimer m_debounce;
    QString m_current;
    QJsonObject m_last;
    bool m_written = false;
    QString m_artUrl;
    QByteArray m_artData;
    // The picture of m_artUrl on its way.
    std::unique_ptr<HttpTransfer> m_artFetch;
};

int command(QDBusConnection &bus, const QStringList &words)
{
    std::map<QString, Player> players;
    for (const QString &name : playerNames(bus)) {
        Player player;
        player.busName = name;
        applyProperties(player, getAll(bus, name, kRoot));
        applyProperties(player, getAll(bus, name, kPlayer));
        players[name] = player;
    }
    // A single run has no current player, so the empty name skips that step of the choice.
    const Player *player = followed(players, QString());
    if (!player)
        return 3;
    const QString verb = words.value(0);
    QDBusMessage call;
    if (verb == QLatin1String("send")) {
        static const QHash<QString, QString> methods{{QStringLiteral("2"), QStringLiteral("PlayPause")},
                                                     {QStringLiteral("4"), QStringLiteral("Next")},
                                                     {QStringLiteral("5"), QStringLiteral("Previous")}};
        // A missing or unknown number finds no method and ends with 2.
        const QString method = methods.value(words.value(1));
        if (method.isEmpty())
            return 2;
        call = QDBusMessage::createMethodCall(player->busName, kPath, kPlayer, method);
    } else if (verb == QLatin1String("seek")) {
        bool ok = false;
        const qlonglong micros = words.value(1).toLongLong(&ok);
        const QString trackId = player->trackId();
        if (!ok)
            return 2;
        if (trackId.isEmpty())
            return 3;
        // SetPosition takes an absolute place in microseconds, 90000000 for 1:30, together with
        // the id of the track it is meant for, which is why a player without one was turned away
        // above.
        call = QDBusMessage::createMethodCall(player->busName, kPath, kPlayer, QStringLiteral("SetPosition"));
        call << QVariant::fromValue(QDBusObjectPath(trackId)) << micros;
    } else {
        if (!player->canRaise)
            return 3;
        call = QDBusMessage::createMethodCall(player->busName, kPath, kRoot, QStringLiteral("Raise"));
    }
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage ? 0 : 3;
}

} // namespace

int runMediaHelper(const QStringList &words)
{
    const QString verb = words.value(0);
    const bool known = verb == QLatin1String("stream") || verb == QLatin1String("send") || verb == QLatin1String("seek")
                       || verb == QLatin1String("raise");
    if (!known) {
        std::fputs("usage: media-helper stream [--micros] [--debounce=MS] | send 2|4|5 | seek MICROS | raise\n", stderr);
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fputs("media-helper: no session bus\n", stderr);
        return 1;
    }
    if (verb != QLatin1String("stream"))
        return command(bus, words);
    int debounce = 60;
    // The prefix is 11 characters long. "--debounce=250" gives 250, "--debounce=9000" is cut to
    // 5000, and text that is no number counts as 0; the last such word wins.
    for (const QString &word : words) {
        if (word.startsWith(QLatin1String("--debounce=")))
            debounce = std::clamp(word.mid(11).toInt(), 0, 5000);
    }
    // Signals, timer and replies are handled in the application's event loop, so the application
    // object has to exist already and the follower has to live as long as exec runs.
    Follower follower(bus, debounce);
    return QCoreApplication::exec();
}

#include "MediaHelper.moc"
