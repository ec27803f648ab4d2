// The media helper against a player of our own on a private bus.
#include "PrivateBus.h"
#include "TestEnvironment.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The MPRIS standard fixes this object path for each player.
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");

// Holds what the player reports and logs the calls it gets. The two adaptors below put it on the
// bus, one for each MPRIS interface, and a test changes the fields directly.
class FakePlayer final : public QObject
{
public:
    QString status = QStringLiteral("Playing");
    // The track id has to be a D-Bus object path and not a text, since it is handed back to
    // SetPosition. Artists are a list, and the length is in microseconds, here 215 seconds.
    QVariantMap metadata{{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath("/track/1"))},
                         {QStringLiteral("xesam:title"), QStringLiteral("First")},
                         {QStringLiteral("xesam:artist"), QStringList{QStringLiteral("Ann"), QStringLiteral("Bo")}},
                         {QStringLiteral("xesam:url"), QStringLiteral("https://music.example/t/1")},
                         {QStringLiteral("mpris:length"), qlonglong(215000000)}};
    qlonglong position = 30000000;
    QStringList calls;
};

// Becomes a child of the player, which is how ExportAdaptors finds it and why nobody deletes it.
// The class info gives the interface name on the bus.
class RootAdaptor final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(bool CanRaise READ canRaise)

public:
    explicit RootAdaptor(FakePlayer *player)
        : QDBusAbstractAdaptor(player)
        , m_player(player)
    {
    }
    QString identity() const { return QStringLiteral("Test Player"); }
    // The helper reports this as "testplayer.desktop" in its bundleIdentifier.
    QString desktopEntry() const { return QStringLiteral("testplayer"); }
    bool canRaise() const { return true; }

public Q_SLOTS:
    void Raise() { m_player->calls.append(QStringLiteral("Raise")); }

private:
    FakePlayer *m_player;
};

// The properties are read from the player at the moment of each request. Changing a field sends
// nothing on the bus; a test has to emit the signal itself.
class PlayerAdaptor final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)

public:
    explicit PlayerAdaptor(FakePlayer *player)
        : QDBusAbstractAdaptor(player)
        , m_player(player)
    {
    }
    QString playbackStatus() const { return m_player->status; }
    QVariantMap metadata() const { return m_player->metadata; }
    qlonglong position() const { return m_player->position; }

public Q_SLOTS:
    void PlayPause() { m_player->calls.append(QStringLiteral("PlayPause")); }
    void Next() { m_player->calls.append(QStringLiteral("Next")); }
    void Previous() { m_player->calls.append(QStringLiteral("Previous")); }
    // Logs track and position together, so a test can see that a seek names the current track.
    void SetPosition(const QDBusObjectPath &track, qlonglong at)
    {
        m_player->calls.append(QStringLiteral("SetPosition %1 %2").arg(track.path()).arg(at));
    }

private:
    FakePlayer *m_player;
};

class MediaHelperTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        ASSERT_TRUE(m_bus.isRunning()) << m_bus.error().toStdString();
        m_connection = m_bus.connection(QStringLiteral("player"));
        new RootAdaptor(&m_player);
        new PlayerAdaptor(&m_player);
        ASSERT_TRUE(m_connection.registerObject(kPath, &m_player, QDBusConnection::ExportAdaptors));
        // The name is claimed last, so that whoever sees it appear finds the object already
        // exported.
        ASSERT_TRUE(m_connection.registerService(QStringLiteral("org.mpris.MediaPlayer2.testplayer")));
    }

    void TearDown() override
    {
        // The stream command runs until stopped, so it is ended here before the data folder is
        // torn down.
        if (m_stream.state() != QProcess::NotRunning) {
            m_stream.kill();
            m_stream.waitForFinished();
        }
        DataFolderTest::TearDown();
    }

    // The helper is a separate process and finds its bus through this variable; without it, it
    // would follow players of the real session.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
        return env;
    }

    // Waits with the event loop running, because the fake player answers the helper's D-Bus calls
    // on this same thread. Returns an empty object on a timeout or when the line is not a JSON
    // object.
    QJsonObject nextLine()
    {
        if (!QTest::qWaitFor([this] { return m_stream.canReadLine(); }, 10000))
            return {};
        return QJsonDocument::fromJson(m_stream.readLine()).object();
    }

    int command(const QStringList &words)
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(ombrelExecutable(), QStringList{QStringLiteral("media-helper")} + words);
        // waitForFinished() would block this thread, and with it the fake player the command is
        // talking to.
        QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 15000);
        return process.exitCode();
    }

    // Sends the standard signal by hand: interface, changed values, and an empty list of
    // invalidated names. Properties left out of the map are not announced.
    void changed(const QVariantMap &properties)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << properties << QStringList{};
        m_connection.send(signal);
    }

    PrivateBus m_bus;
    // QDBusConnection has no default constructor, so this starts as an unconnected name that SetUp
    // replaces.
    QDBusConnection m_connection{QStringLiteral("none")};
    FakePlayer m_player;
    QProcess m_stream;
};

} // namespace

TEST_F(MediaHelperTest, StreamsThePlayerAsCompleteLinesThenDiffs)
{
    m_stream.setProcessEnvironment(environment());
    m_stream.start(ombrelExecutable(), {"media-helper", "stream", "--micros", "--debounce=60"});
    const QJsonObject first = nextLine();
    ASSERT_FALSE(first.isEmpty());
    // The first line describes the whole track; "diff" appears only on lines that hold changes.
    EXPECT_FALSE(first.contains("diff"));
    const QJsonObject payload = first.value("payload").toObject();
    EXPECT_EQ(payload.value("title").toString(), "First");
    EXPECT_EQ(payload.value("artist").toString(), "Ann, Bo");
    EXPECT_EQ(payload.value("bundleIdentifier").toString(), "testplayer.desktop");
    EXPECT_EQ(payload.value("busName").toString(), "org.mpris.MediaPlayer2.testplayer");
    EXPECT_TRUE(payload.value("playing").toBool());
    EXPECT_EQ(payload.value("durationMicros").toDouble(), 215000000.0);
    EXPECT_EQ(payload.value("elapsedTimeMicros").toDouble(), 30000000.0);
    // Wall clock time in microseconds since 1970. In milliseconds it would be about a thousand
    // times smaller and fail.
    EXPECT_GT(payload.value("timestampEpochMicros").toDouble(), 1.6e15);
    EXPECT_EQ(payload.value("url").toString(), "https://music.example/t/1");

    // A pause: only what changed, the position read again.
    m_player.status = QStringLiteral("Paused");
    m_player.position = 31000000;
    changed({{QStringLiteral("PlaybackStatus"), m_player.status}});
    const QJsonObject paused = nextLine();
    EXPECT_TRUE(paused.value("diff").toBool());
    QJsonObject diff = paused.value("payload").toObject();
    // The default of true makes a missing "playing" fail as well.
    EXPECT_FALSE(diff.value("playing").toBool(true));
    EXPECT_FALSE(diff.contains("title"));
    // The new position may come in the same line as the pause or in one of its own.
    if (!diff.contains("elapsedTimeMicros"))
        diff = nextLine().value("payload").toObject();
    EXPECT_EQ(diff.value("elapsedTimeMicros").toDouble(), 31000000.0);

    // A seek reported by the player.
    QDBusMessage seeked = QDBusMessage::createSignal(kPath, QStringLiteral("org.mpris.MediaPlayer2.Player"),
                                                     QStringLiteral("Seeked"));
    // The player's own position stays at 31000000, so the 5000000 expected below must come from
    // the signal.
    seeked << qlonglong(5000000);
    m_connection.send(seeked);
    EXPECT_EQ(nextLine().value("payload").toObject().value("elapsedTimeMicros").toDouble(), 5000000.0);

    // The player leaving the bus empties the payload.
    m_connection.unregisterService(QStringLiteral("org.mpris.MediaPlayer2.testplayer"));
    const QJsonObject gone = nextLine();
    EXPECT_FALSE(gone.contains("diff"));
    EXPECT_TRUE(gone.value("payload").toObject().isEmpty());
}

TEST_F(MediaHelperTest, CommandsReachTheFollowedPlayer)
{
    // Each command is a process of its own, which has to find the player on the bus before it can
    // act. The log at the end shows which call each number turned into.
    EXPECT_EQ(command({"send", "2"}), 0);
    EXPECT_EQ(command({"send", "4"}), 0);
    EXPECT_EQ(command({"send", "5"}), 0);
    // Seconds times a million: 7 s into the track whose id the metadata holds.
    EXPECT_EQ(command({"seek", "7000000"}), 0);
    EXPECT_EQ(command({"raise"}), 0);
    // An unknown number exits with 2 and adds nothing to the player's log.
    EXPECT_EQ(command({"send", "9"}), 2);
    EXPECT_EQ(m_player.calls, (QStringList{"PlayPause", "Next", "Previous", "SetPosition /track/1 7000000", "Raise"}));
}

TEST(MediaHelper, WithoutASessionBusItExitsOne)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A well-formed address with no socket behind it, so connecting fails.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
    process.setProcessEnvironment(env);
    process.start(ombrelExecutable(), {"media-helper", "stream", "--micros", "--debounce=60"});
    // No fake player takes part here, so blocking this thread does no harm.
    ASSERT_TRUE(process.waitForFinished(15000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    // Output is reserved for JSON lines, so a failed start leaves it empty and tells its result by
    // the exit code.
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}

#include "MediaHelperTest.moc"
