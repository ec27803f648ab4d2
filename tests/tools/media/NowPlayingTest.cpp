#include "tools/media/NowPlaying.h"

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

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

TEST(NowPlayingRules, StaleHelpersAreThisProgramsOrphansOnly)
{
    const QString program = QStringLiteral("/opt/ombrel/bin/ombrel");
    const QString ps = QStringLiteral("   4242     1 /opt/ombrel/bin/ombrel media-helper stream --micros --debounce=60\n"
                                      "   4243   812 /opt/ombrel/bin/ombrel media-helper stream --micros --debounce=60\n"
                                      "   4244     1 /other/ombrel media-helper stream\n"
                                      "   4245     1 /opt/ombrel/bin/ombrel\n"
                                      "   4246     1 /opt/ombrel/bin/ombrel-media-helper stream\n"
                                      "   x     1 /opt/ombrel/bin/ombrel media-helper stream\n"
                                      "   4247     1 /opt/ombrel/bin/ombrel media-helper send 2\n");
    EXPECT_EQ(NowPlaying::staleHelpers(ps, program), (QList<qint64>{4242, 4247}));
    EXPECT_TRUE(NowPlaying::staleHelpers(ps, QString()).isEmpty());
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
