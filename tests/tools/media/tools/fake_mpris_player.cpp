// A playing MPRIS player on the session bus, for trying the app by hand, its screenshots and its
// idle benchmark: it answers the properties and ignores the transport, sending nothing by itself.
//   fake_mpris_player [--title T] [--artist A] [--album B] [--art FILE] [--entry DESKTOP-ID]
//                     [--length SECONDS] [--position SECONDS]
// Runs until it is ended.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QUrl>

#include <cstdio>

namespace {

// Answers D-Bus calls by hand from two property maps, with no adaptor or meta-object behind them.
// Being a virtual object, it gets the calls for its path whatever their interface, and
// handleMessage sorts them out.
class Player final : public QDBusVirtualObject
{
public:
    // Both maps are filled before the object is registered and stay as they are, so there is never
    // a change to announce.
    QVariantMap root;
    QVariantMap player;

    // Names the interfaces without their members. Calls work all the same, since handleMessage
    // does not consult this text.
    QString introspect(const QString &) const override
    {
        return QStringLiteral("<interface name=\"org.mpris.MediaPlayer2\"/>"
                              "<interface name=\"org.mpris.MediaPlayer2.Player\"/>"
                              "<interface name=\"org.freedesktop.DBus.Properties\"/>");
    }

    // The result tells QtDBus whether the call was dealt with; on false it answers the caller with
    // an error itself.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString member = message.member();
        const QVariantList args = message.arguments();
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
            // A call without arguments gives an empty name here, which selects the player's map.
            const QVariantMap &props = propsOf(args.value(0).toString());
            if (member == QLatin1String("GetAll"))
                return connection.send(message.createReply(QVariant::fromValue(props)));
            // The reply to Get must be a D-Bus variant, hence the QDBusVariant wrapper; a bare
            // value would travel under its own type.
            if (member == QLatin1String("Get"))
                return connection.send(
                    message.createReply(QVariant::fromValue(QDBusVariant(props.value(args.value(1).toString())))));
            // Set ends here too: it gets an empty reply and stores nothing.
            return connection.send(message.createReply());
        }
        // Raise, PlayPause, Next, Previous, SetPosition: taken and answered.
        return connection.send(message.createReply());
    }

private:
    // Any name other than the root interface's falls through to the player's properties, unknown
    // ones included.
    const QVariantMap &propsOf(const QString &interface) const
    {
        return interface == QLatin1String("org.mpris.MediaPlayer2") ? root : player;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption title(QStringLiteral("title"), "title", "text", "Lanterns on the Water");
    const QCommandLineOption artist(QStringLiteral("artist"), "artist", "text", "Mira Holt");
    const QCommandLineOption album(QStringLiteral("album"), "album", "text", "Harbour Lights");
    const QCommandLineOption art(QStringLiteral("art"), "artwork file", "file");
    const QCommandLineOption entry(QStringLiteral("entry"), "desktop id", "id", "spotify");
    const QCommandLineOption length(QStringLiteral("length"), "seconds", "n", "214");
    const QCommandLineOption position(QStringLiteral("position"), "seconds", "n", "41");
    parser.addOptions({title, artist, album, art, entry, length, position});
    // Ends the process with an error message if it meets an unknown option.
    parser.process(app);

    Player player;
    player.root = {{"Identity", QStringLiteral("Fake Player")},
                   {"DesktopEntry", parser.value(entry)},
                   {"CanRaise", true}};
    // The D-Bus types count as much as the values: the track id is an object path, the artist a
    // list even for one name, and the length a 64-bit integer in microseconds, so the default 214
    // becomes 214000000.
    QVariantMap metadata{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/track/1"))},
                         {"xesam:title", parser.value(title)},
                         {"xesam:artist", QStringList{parser.value(artist)}},
                         {"xesam:album", parser.value(album)},
                         {"mpris:length", qlonglong(parser.value(length).toDouble() * 1e6)}};
    // Without a file the key is left out, not sent empty.
    if (parser.isSet(art))
        metadata.insert("mpris:artUrl", QUrl::fromLocalFile(parser.value(art)).toString());
    // The position is a fixed number, 41000000 for the default 41 s. It does not advance, although
    // the status says playing at rate 1.0.
    player.player = {{"PlaybackStatus", QStringLiteral("Playing")},
                     {"Metadata", metadata},
                     {"Position", qlonglong(parser.value(position).toDouble() * 1e6)},
                     {"Rate", 1.0},
                     {"CanControl", true},
                     {"CanPlay", true},
                     {"CanPause", true},
                     {"CanGoNext", true},
                     {"CanGoPrevious", true},
                     {"CanSeek", true}};

    // The object is registered before the name, so the name appears on the bus only once there is
    // something to answer for it. Registering the name also fails if another owner holds it, as a
    // second copy of this program would find.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()
        || !bus.registerVirtualObject(QStringLiteral("/org/mpris/MediaPlayer2"), &player, QDBusConnection::SingleNode)
        || !bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.fake"))) {
        std::fprintf(stderr, "fake_mpris_player: no session bus to serve on\n");
        return 1;
    }
    std::printf("ready\n");
    // Output to a pipe is buffered, so without the flush a script waiting for "ready" would not
    // see it while the event loop runs.
    std::fflush(stdout);
    return app.exec();
}
