#include "tools/media/NowPlaying.h"

#include "PrivateBus.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QTest>

#include <csignal>

#include <gtest/gtest.h>

namespace {

class NowPlayingTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        m_log = homeDir() + QStringLiteral("/helper.log");
        qputenv("FAKE_MEDIA_LOG", m_log.toLocal8Bit());
        qputenv("FAKE_MEDIA_STREAM", (fixturesDir() + QStringLiteral("/media/stream.jsonl")).toLocal8Bit());
        qunsetenv("FAKE_MEDIA_EXIT");
    }

    void TearDown() override
    {
        qunsetenv("FAKE_MEDIA_LOG");
        qunsetenv("FAKE_MEDIA_STREAM");
        qunsetenv("FAKE_MEDIA_EXIT");
        DataFolderTest::TearDown();
    }

    static NowPlaying::Helper helper()
    {
        return {fixturesDir() + QStringLiteral("/media/fake-media-helper"), {QStringLiteral("media-helper")}};
    }

    QStringList helperRuns() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Waits for the helper to have run `count` times.
    bool waitForRuns(int count) const
    {
        return QTest::qWaitFor([&] { return helperRuns().size() >= count; }, 10000);
    }

    QString m_log;
};

// Until what the bus told `connection` before now has reached its receivers: a round trip on
// the same connection comes back after every signal sent to it earlier.
void settle(const QString &connection)
{
    QDBusConnection bus(connection);
    ASSERT_TRUE(bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")).value());
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST_F(NowPlayingTest, TheStreamRunsWhileWatchedAndGivesTheTrack)
{
    NowPlaying playing(helper());
    playing.removeWatcher();
    EXPECT_EQ(playing.watchers(), 0);
    EXPECT_FALSE(playing.isRunning());

    playing.addWatcher();
    playing.addWatcher();
    ASSERT_TRUE(playing.isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing.track() && playing.track()->title == "Second"; }, 10000));
    EXPECT_EQ(playing.track()->bundleID, "spotify.desktop");
    EXPECT_EQ(helperRuns().value(0), "media-helper stream --micros --debounce=60");

    std::optional<QUrl> link;
    bool answered = false;
    playing.trackLink([&](std::optional<QUrl> url) {
        link = url;
        answered = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 2000));
    EXPECT_EQ(link, std::optional<QUrl>(QUrl("https://open.spotify.com/track/ABC")));

    // Two views: one going keeps it running; the last going stops it and clears the track.
    playing.removeWatcher();
    EXPECT_TRUE(playing.isRunning());
    playing.removeWatcher();
    EXPECT_FALSE(playing.isRunning());
    EXPECT_FALSE(playing.track());

    playing.setIsAlwaysOn(true);
    EXPECT_TRUE(playing.isRunning());
    playing.setIsAlwaysOn(false);
    EXPECT_FALSE(playing.isRunning());
}

TEST_F(NowPlayingTest, AHelperThatCannotWorkMarksItUnavailableForTheRun)
{
    qputenv("FAKE_MEDIA_EXIT", "1");
    NowPlaying playing(helper());
    playing.addWatcher();
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing.isUnavailable(); }, 10000));
    EXPECT_FALSE(playing.isRunning());
    playing.refreshRunning();
    EXPECT_FALSE(playing.isRunning());
    EXPECT_EQ(helperRuns().size(), 1);
}

TEST_F(NowPlayingTest, TheOffSwitchKeepsTheStreamStoppedButCommandsStillGo)
{
    setLaunchArguments({QStringLiteral("-NotchNowPlayingOff"), QStringLiteral("YES")});
    NowPlaying playing(helper());
    playing.setIsAlwaysOn(true);
    EXPECT_FALSE(playing.isRunning());
    playing.togglePlayPause();
    playing.next();
    playing.previous();
    playing.seek(83.25);
    ASSERT_TRUE(waitForRuns(4));
    EXPECT_EQ(helperRuns(), (QStringList{"media-helper send 2", "media-helper send 4", "media-helper send 5",
                                         "media-helper seek 83250000"}));
}

TEST_F(NowPlayingTest, PauseFreezesThePositionAndSeekMovesItAtOnce)
{
    NowPlaying playing(helper());
    playing.addWatcher();
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing.track().has_value(); }, 10000));
    // The stream's timestamp lies far back: the frozen position is capped by the duration.
    playing.togglePlayPause();
    ASSERT_TRUE(playing.track());
    EXPECT_FALSE(playing.track()->isPlaying);
    EXPECT_EQ(playing.track()->elapsed, std::optional<double>(215));
    EXPECT_EQ(playing.track()->timestamp, std::optional<QDateTime>(clock.now()));
    playing.seek(12.5);
    EXPECT_EQ(playing.track()->elapsed, std::optional<double>(12.5));
    ASSERT_TRUE(waitForRuns(3));
    EXPECT_EQ(helperRuns().mid(1), (QStringList{"media-helper send 2", "media-helper seek 12500000"}));
}

TEST_F(NowPlayingTest, TheHelperRunsOnlyWhileAPlayerOwnsANameOnTheBus)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    QDBusConnection players = bus.connection(QStringLiteral("players"));
    ASSERT_TRUE(players.isConnected());
    NowPlaying playing(helper(), nullptr, bus.connection(QStringLiteral("now-playing")));
    playing.setIsAlwaysOn(true);
    playing.addWatcher();

    // No player: wanted, but no helper; a name that is no player's changes nothing.
    ASSERT_TRUE(players.registerService(QStringLiteral("org.example.Radio")));
    ASSERT_TRUE(players.registerService(QStringLiteral("org.mpris.MediaPlayer2")));
    settle(QStringLiteral("now-playing"));
    EXPECT_FALSE(playing.isRunning());
    EXPECT_TRUE(helperRuns().isEmpty());

    // The first player starts it, and its track shows.
    ASSERT_TRUE(players.registerService(QStringLiteral("org.mpris.MediaPlayer2.one")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing.isRunning(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing.track() && playing.track()->title == "Second"; }, 10000));
    EXPECT_EQ(helperRuns(), QStringList{"media-helper stream --micros --debounce=60"});

    // A second player and one of them going keep the same helper.
    const qint64 first = playing.processId();
    ASSERT_TRUE(players.registerService(QStringLiteral("org.mpris.MediaPlayer2.two.instance7")));
    ASSERT_TRUE(players.unregisterService(QStringLiteral("org.mpris.MediaPlayer2.one")));
    settle(QStringLiteral("now-playing"));
    EXPECT_EQ(playing.processId(), first);

    // The last going ends it and clears the track, and that is no failure.
    ASSERT_TRUE(players.unregisterService(QStringLiteral("org.mpris.MediaPlayer2.two.instance7")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !playing.isRunning(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !playing.track(); }, 10000));
    EXPECT_FALSE(playing.isUnavailable());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::kill(pid_t(first), 0) != 0; }, 10000));

    // The next player starts it again; a player quitting altogether (its connection gone) ends it.
    {
        QDBusConnection player = QDBusConnection::connectToBus(bus.address(), QStringLiteral("short-lived"));
        ASSERT_TRUE(player.registerService(QStringLiteral("org.mpris.MediaPlayer2.three")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing.isRunning(); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing.track().has_value(); }, 10000));
        QDBusConnection::disconnectFromBus(QStringLiteral("short-lived"));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !playing.isRunning(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !playing.track(); }, 10000));
    EXPECT_EQ(helperRuns().size(), 2);

    // Not wanted, a player does not start it.
    playing.setIsAlwaysOn(false);
    playing.removeWatcher();
    ASSERT_TRUE(players.registerService(QStringLiteral("org.mpris.MediaPlayer2.four")));
    settle(QStringLiteral("now-playing"));
    EXPECT_FALSE(playing.isRunning());
    playing.addWatcher();
    EXPECT_TRUE(playing.isRunning());
}

TEST_F(NowPlayingTest, APlayerAlreadyOnTheBusIsFoundAtOnce)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    QDBusConnection players = bus.connection(QStringLiteral("players"));
    ASSERT_TRUE(players.registerService(QStringLiteral("org.mpris.MediaPlayer2.early")));
    NowPlaying playing(helper(), nullptr, bus.connection(QStringLiteral("now-playing")));
    playing.addWatcher();
    EXPECT_TRUE(playing.isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing.track().has_value(); }, 10000));
}

TEST(NowPlayingRules, StaleHelpersAreThisProgramsOrphansOnly)
{
    const QString program = QStringLiteral("/opt/ombrel/bin/ombrel");
    const QStringList stream{program, "media-helper", "stream", "--micros", "--debounce=60"};
    using Process = NowPlaying::Process;
    // This user's processes; init (pid 1) is another user's, so it is not among them.
    const QList<Process> processes{
        {4242, 1, {}, stream},
        // The running app's helper, and the helper of an app started by its bare name.
        {812, 700, program, {program}},
        {4243, 812, {}, stream},
        {813, 700, program, {"ombrel"}},
        {4253, 813, {}, stream},
        // Taken in by the session's service manager when its app ended.
        {900, 1, "/usr/lib/systemd/systemd", {"/usr/lib/systemd/systemd", "--user"}},
        {4248, 900, {}, stream},
        // Parent alive, but of another executable: a process of this one would not be its parent.
        {901, 1, "/other/ombrel", {"/other/ombrel"}},
        {4249, 901, {}, stream},
        {4244, 1, {}, {"/other/ombrel", "media-helper", "stream"}},
        {4245, 1, {}, {program}},
        {4246, 1, {}, {"/opt/ombrel/bin/ombrel-media-helper", "stream"}},
        // One word that only reads like the helper's when the words are joined.
        {4250, 1, {}, {"/opt/ombrel/bin/ombrel media-helper", "stream"}},
        {1, 0, {}, stream},
        {4247, 1, {}, {program, "media-helper", "send", "2"}},
    };
    EXPECT_EQ(NowPlaying::staleHelpers(processes, program), (QList<qint64>{4242, 4248, 4249, 4247}));
    EXPECT_TRUE(NowPlaying::staleHelpers(processes, QString()).isEmpty());

    // A program whose path holds a space.
    const QString spaced = QStringLiteral("/home/me/my apps/ombrel");
    const QList<Process> spacedProcesses{{5000, 1, {}, {spaced, "media-helper", "stream"}},
                                         {5001, 5002, {}, {spaced, "media-helper", "stream"}},
                                         {5002, 1, spaced, {spaced}}};
    EXPECT_EQ(NowPlaying::staleHelpers(spacedProcesses, spaced), (QList<qint64>{5000}));
}

TEST(NowPlayingRules, WebLinksAreHttpOrSpotifysWebPlayer)
{
    struct Case
    {
        const char *url;
        const char *link;
    };
    const Case cases[] = {
        {"spotify:track:ABC", "https://open.spotify.com/track/ABC"},
        {"https://www.youtube.com/watch?v=x", "https://www.youtube.com/watch?v=x"},
        {"http://radio.example/stream", "http://radio.example/stream"},
        {"file:///home/me/song.mp3", nullptr},
        {"javascript:alert(1)", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        const auto link = NowPlaying::webLink(QString::fromLatin1(c.url));
        if (c.link)
            EXPECT_EQ(link, std::optional<QUrl>(QUrl(QString::fromLatin1(c.link)))) << c.url;
        else
            EXPECT_FALSE(link) << c.url;
    }
}
