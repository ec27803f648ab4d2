/*
 * Runs the notification and alert sound code against a private D-Bus bus, with a fake notification
 * server in the same process. The server notes the calls that reach it, and the tests compare
 * these notes with what they posted. Server and app share one thread, so a call is delivered while
 * a test waits with the event loop running, not while it blocks. The sound tests check the chosen
 * command and, with a failing script placed first on PATH, the line that ends up in the log.
 */
#include "platform/Notifications.h"

#include "PrivateBus.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// A stand-in for the desktop's notification server, on the test's private bus.
class FakeNotificationServer final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One Notify call as it came over the bus. Notify fills it by position, so the order of the
    // fields must follow the braces there.
    struct Notified
    {
        QString appName;
        // Zero asks for a new notification, another value names the one to replace.
        uint replacesId;
        QString summary;
        QString body;
        QVariantMap hints;
        int timeout;
    };

    // With "body-markup" the server says it parses bodies as markup, which is why the sender has
    // to escape the text it is given.
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("body-markup")};
    QList<Notified> notified;
    QList<uint> closed;

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }

    // The parameter types make up the D-Bus signature of the call, so the icon and actions stay in
    // the list though unused. Changing a type here would leave the sender's call without a
    // matching slot.
    uint Notify(const QString &appName, uint replacesId, const QString & /*icon*/, const QString &summary,
                const QString &body, const QStringList & /*actions*/, const QVariantMap &hints, int timeout)
    {
        // Appended before the id is worked out: the first call finds a size of 1 and gets 100 + 1
        // = 101. A call that replaces 101 gets 101 back.
        notified.append({appName, replacesId, summary, body, hints, timeout});
        return replacesId != 0 ? replacesId : uint(100 + notified.size());
    }

    void CloseNotification(uint id) { closed.append(id); }

    // Qt sends the reference parameters back as further return values, so the reply holds four
    // strings with the returned name in front.
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = QStringLiteral("Tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }
};

TEST(FreedesktopNotifications, PostsReplacesAndClosesThroughTheBus)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), bus.address().toUtf8());

    QDBusConnection serverBus = bus.connection(QStringLiteral("notification-server"));
    ASSERT_TRUE(serverBus.isConnected());
    FakeNotificationServer server;
    // The object goes on the bus before the name does, so whoever sees the name can already call
    // it.
    ASSERT_TRUE(serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                         QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));

    // A second connection of its own, so that the calls really cross the bus.
    QDBusConnection appBus = bus.connection(QStringLiteral("app"));
    auto notifications = makeSystemNotifications(appBus);

    // Empty until the callback has run, which keeps "no answer yet" apart from a refusal.
    std::optional<bool> granted;
    notifications->requestAuthorization([&](bool answer) { granted = answer; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return granted.has_value(); }, 5000));
    EXPECT_TRUE(*granted);

    notifications->post({QStringLiteral("A1"), QStringLiteral("Tea"), QStringLiteral("Timer done · 5 min"), true});
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.notified.size() == 1; }, 5000));
    const auto first = server.notified.first();
    EXPECT_EQ(first.appName, QStringLiteral("Ombrel"));
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_EQ(first.summary, QStringLiteral("Tea"));
    EXPECT_EQ(first.body, QStringLiteral("Timer done · 5 min"));
    EXPECT_EQ(first.hints.value(QStringLiteral("sound-name")).toString(), QStringLiteral("message-new-instant"));
    EXPECT_EQ(first.timeout, -1);
    // The server has the call by now, but the sender may not yet have its reply. Without the pause
    // the next post could go out with 0 in place of 101.
    QTest::qWait(50); // the reply with the server's id

    // The same identifier replaces the shown notification; markup in a body is shown as text.
    notifications->post({QStringLiteral("A1"), QStringLiteral("Tea"), QStringLiteral("<b>&</b>"), false});
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.notified.size() == 2; }, 5000));
    EXPECT_EQ(server.notified[1].replacesId, 101u);
    EXPECT_EQ(server.notified[1].body, QStringLiteral("&lt;b&gt;&amp;&lt;/b&gt;"));
    EXPECT_FALSE(server.notified[1].hints.contains(QStringLiteral("sound-name")));

    // The server gave out an id for A1 alone, so the unknown identifier must add no close of its
    // own.
    notifications->remove({QStringLiteral("A1"), QStringLiteral("never-shown")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.closed.isEmpty(); }, 5000));
    EXPECT_EQ(server.closed, QList<uint>{101u});
}

// The bus runs but nobody owns the notification name: the answer must still come, and be no.
TEST(FreedesktopNotifications, NoServiceMeansNotAuthorised)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    auto notifications = makeSystemNotifications(bus.connection(QStringLiteral("app")));
    std::optional<bool> granted;
    notifications->requestAuthorization([&](bool answer) { granted = answer; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return granted.has_value(); }, 5000));
    EXPECT_FALSE(*granted);
}

// The finished timer's chime as the install script sets it up: its player and sound are there.
TEST(AlertSound, ThePlayerTheInstallScriptBringsIsTheOneChosen)
{
    const std::optional<AlertSoundCommand> command = alertSoundCommand(QStringLiteral("Glass"));
    ASSERT_TRUE(command.has_value()) << "scripts/install-deps.sh installs canberra-gtk-play";
    EXPECT_EQ(QFileInfo(command->program).fileName(), "canberra-gtk-play");
    EXPECT_EQ(command->arguments, (QStringList{"--id", "complete"}));
    EXPECT_TRUE(QFileInfo::exists("/usr/share/sounds/freedesktop/stereo/complete.oga"))
        << "the sound theme it plays from";
}

// A player that cannot play (no audio device here) is not silent: the log says why.
class AlertSoundFailureTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Kept before the first assertion below: TearDown runs even when SetUp fails, and would
        // otherwise put back an empty PATH.
        m_path = qgetenv("PATH");
        const QString bin = homeDir() + QStringLiteral("/bin");
        QDir().mkpath(bin);
        QFile player(bin + QStringLiteral("/canberra-gtk-play"));
        ASSERT_TRUE(player.open(QIODevice::WriteOnly));
        // As the real one writes with no sound card: the sound library's lines, then its own.
        player.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1/played'\n"
                                    "echo \"ALSA lib confmisc.c:767:(parse_card) cannot find card '0'\" >&2\n"
                                    "echo 'ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default' >&2\n"
                                    "echo 'Failed to play sound: Not available' >&2\nexit 1\n")
                         .arg(homeDir())
                         .toUtf8());
        // Closed before use, because Linux refuses to run a file that is still open for writing.
        player.close();
        player.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // In front of the old entries, so the script is found before an installed player.
        qputenv("PATH", bin.toUtf8() + ':' + m_path);
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so later tests would find the script too.
        qputenv("PATH", m_path);
        DataFolderTest::TearDown();
    }
    QByteArray m_path;
};

TEST_F(AlertSoundFailureTest, APlayerThatFailsIsOneLogLineWithItsReason)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    auto notifications = makeSystemNotifications(bus.connection(QStringLiteral("app")));
    notifications->playSound(QStringLiteral("Glass"));
    // One line, the player's own lines folded into it.
    const QString expected = QStringLiteral("Ombrel: could not play the sound Glass: canberra-gtk-play ended with 1: "
                                            "ALSA lib confmisc.c:767:(parse_card) cannot find card '0' \u00B7 "
                                            "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default \u00B7 "
                                            "Failed to play sound: Not available");
    QDeadlineTimer deadline(10000);
    while (!logLines.contains(expected) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The list is searched for a whole entry, so a reason cut short or spread over several lines
    // does not match.
    EXPECT_TRUE(logLines.contains(expected)) << logLines.join('\n').toStdString();
    // Shows that the script itself ran, and with which arguments.
    QFile played(homeDir() + QStringLiteral("/played"));
    ASSERT_TRUE(played.open(QIODevice::ReadOnly));
    EXPECT_EQ(played.readAll().trimmed(), "--id complete");
}

} // namespace

#include "NotificationsTest.moc"
