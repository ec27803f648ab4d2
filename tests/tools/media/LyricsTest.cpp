/*
 * Covers lyrics lookup from the pure rules, such as keys, file names, LRC parsing and record
 * decoding, to whole loads against a local stub. A load waits for a delay on the test clock, asks
 * the service, and leaves its answer in a cache file that a later instance can use. Tests
 * therefore move the clock first and then run the event loop until the state changes.
 */
#include "tools/media/Lyrics.h"

#include "HttpStub.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>

#include <thread>

#include <gtest/gtest.h>

namespace {

// Artist and album are fixed, so two songs have different keys exactly when their titles differ
// beyond case.
MediaTrack song(const QString &title, std::optional<double> duration = 200)
{
    MediaTrack track;
    track.title = title;
    track.artist = QStringLiteral("Ann");
    track.album = QStringLiteral("Live");
    track.bundleID = QStringLiteral("spotify.desktop");
    track.duration = duration;
    return track;
}

class LyricsTest : public DataFolderTest
{
protected:
    QString cache() const { return homeDir() + QStringLiteral("/cache/lyrics"); }
};

} // namespace

TEST(LyricsRules, KeysNamesAndTheServiceSetting)
{
    MediaTrack track;
    track.title = QStringLiteral("Hello");
    track.album = QStringLiteral("Live");
    // Title, artist and album in lower case, joined by bars. A missing artist leaves its place
    // empty, so the parts cannot shift.
    EXPECT_EQ(Lyrics::trackKey(track), "hello||live");
    EXPECT_EQ(Lyrics::cacheName("ac/dc|back in black|"), "ac_dc_back_in_black_.json");
    EXPECT_EQ(Lyrics::cacheName("song||"), "song__.json");
    // The name is cut to 150 characters before the ending is added, so ".json" survives.
    EXPECT_EQ(Lyrics::cacheName(QString(200, QLatin1Char('a'))), QString(150, QLatin1Char('a')) + ".json");

    // Only scheme, host and port are kept; the path is dropped.
    EXPECT_EQ(Lyrics::serviceFrom("http://127.0.0.1:8080/x"), QUrl("http://127.0.0.1:8080"));
    EXPECT_EQ(Lyrics::serviceFrom("https://lyrics.example"), QUrl("https://lyrics.example"));
    // Plain http only to this computer.
    EXPECT_EQ(Lyrics::serviceFrom("http://lyrics.example").scheme(), "https");
    // A refused address is not upgraded to https on the same host but replaced by another service.
    EXPECT_NE(Lyrics::serviceFrom("http://lyrics.example").host(), "lyrics.example");
    EXPECT_EQ(Lyrics::serviceFrom("file:///etc/passwd").scheme(), "https");
}

TEST(LyricsRules, LrcLinesAndRecords)
{
    // Lines keep the order of the text, even 7.5 before 3.0. Only the first stamp of a line is
    // read, so the second stays in the text. 01:02.50 gives 60 + 2.5 = 62.5, and its empty text is
    // kept. Stamps with a space, without minutes or with a third part are skipped, as are lines
    // without a time.
    const QList<Lyrics::Line> lines = Lyrics::parseLrc(
        "[ar:Name]\n[00:07.5] Late \t\n[00:03.0]Early\n[00: 12.5]Space\n[:12.5]One piece\n[01:02:03]Hours\n"
        "[00:12.00][00:15.00]Chorus\n[01:02.50]\nno tag\n");
    EXPECT_EQ(lines, (QList<Lyrics::Line>{{7.5, "Late"}, {3.0, "Early"}, {12.0, "[00:15.00]Chorus"}, {62.5, ""}}));

    using Kind = Lyrics::Kind;
    struct Case
    {
        const char *record;
        std::optional<Kind> kind;
    };
    // Instrumental wins over synced text, and synced over plain. Synced text without a single
    // stamp counts as missing, so plain takes its place; blank text or a value of the wrong type
    // gives nothing.
    const Case cases[] = {
        {R"({"instrumental":true,"syncedLyrics":"[00:01.00]x"})", Kind::instrumental},
        {R"({"syncedLyrics":"no stamps","plainLyrics":"words"})", Kind::plain},
        {R"({"syncedLyrics":"[00:01.00]x","plainLyrics":"words"})", Kind::synced},
        {R"({"plainLyrics":"  \n "})", std::nullopt},
        {R"({"syncedLyrics":5})", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto state = Lyrics::decodeRecord(QJsonDocument::fromJson(c.record).object());
        EXPECT_EQ(state.has_value(), c.kind.has_value()) << c.record;
        if (state && c.kind)
            EXPECT_EQ(state->kind, *c.kind) << c.record;
    }
}

TEST_F(LyricsTest, SearchesPreferSyncedRecordsWithinSixSeconds)
{
    HttpStub stub;
    stub.answer("/api/get", 404, "{}");
    stub.answer("/api/search", 200,
                R"([{"duration":206.5,"syncedLyrics":"[00:01.00]too long"},
                    {"duration":206,"plainLyrics":"plain words"},
                    {"duration":195,"syncedLyrics":"[00:02.00]synced words"}])");
    Lyrics::State result;
    bool done = false;
    // fetch() blocks until it has its answer, while the stub needs this thread's event loop to
    // reply, so the two run on separate threads.
    std::thread worker([&] {
        result = Lyrics::fetch(QUrl(stub.origin()), "Song", "Ann", "Live", 200.4);
        done = true;
    });
    QTest::qWaitFor([&] { return done; }, 20000);
    worker.join();
    EXPECT_EQ(result.kind, Lyrics::Kind::synced);
    EXPECT_EQ(result.lines.value(0).text, "synced words");
    ASSERT_GE(stub.requests.size(), 2);
    // The duration is sent as whole seconds, 200.4 as 200. The search that follows the 404 leaves
    // out album and duration.
    EXPECT_EQ(stub.requests.at(0), "/api/get?track_name=Song&artist_name=Ann&album_name=Live&duration=200");
    EXPECT_EQ(stub.requests.at(1), "/api/search?track_name=Song&artist_name=Ann");
}

TEST_F(LyricsTest, LoadsWaitForTrackChangesAndRememberTheirAnswers)
{
    HttpStub stub;
    stub.answer("/api/get", 200, R"({"plainLyrics":"la la"})");
    Lyrics lyrics(QUrl(stub.origin()), cache());
    lyrics.load(song("A"));
    EXPECT_EQ(lyrics.state().kind, Lyrics::Kind::loading);
    clock.advance(500);
    lyrics.load(song("B"));
    // Loading the same track again must not lead to a second request.
    lyrics.load(song("B"));
    clock.advance(Lyrics::delayMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lyrics.state().kind == Lyrics::Kind::plain; }, 20000));
    // A was skipped before its lookup was due: no request, nothing remembered.
    EXPECT_EQ(stub.requests.size(), 1);
    EXPECT_TRUE(stub.requests.at(0).contains("track_name=B"));
    EXPECT_FALSE(lyrics.remembers(Lyrics::trackKey(song("A"))));

    // A new instance answers from the cache file, without a request.
    Lyrics again(QUrl(stub.origin()), cache());
    again.load(song("B"));
    // Checked right after load(), without moving the clock: a cached answer skips the delay.
    EXPECT_EQ(again.state(), (Lyrics::State{Lyrics::Kind::plain, {}, "la la"}));
    EXPECT_EQ(stub.requests.size(), 1);
}

TEST_F(LyricsTest, NoReplyIsTrustedForTenMinutesOnlyAndFilesServeTheirOwnKey)
{
    // Nothing is expected to listen on port 1, so the lookup ends without a reply. That is
    // remembered as none, in a file that also holds the full key.
    Lyrics lyrics(QUrl("http://127.0.0.1:1"), cache());
    lyrics.load(song("Offline"));
    clock.advance(Lyrics::delayMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lyrics.state().kind == Lyrics::Kind::none; }, 30000));
    const QString key = Lyrics::trackKey(song("Offline"));
    QFile file(cache() + "/" + Lyrics::cacheName(key));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject written = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_TRUE(written.value("none").toBool());
    EXPECT_EQ(written.value("key").toString(), key);

    // Valid at 599 seconds, expired at exactly 600.
    clock.advanceSeconds(599);
    EXPECT_EQ(lyrics.readCache(key), (Lyrics::State{Lyrics::Kind::none, {}, {}}));
    clock.advanceSeconds(1);
    EXPECT_FALSE(lyrics.readCache(key));
    // Back on the track after ten minutes: asked again, not the run-long none.
    lyrics.load(song("Other"));
    lyrics.load(song("Offline"));
    EXPECT_EQ(lyrics.state().kind, Lyrics::Kind::loading);

    // "a/b" and "a:b" share a file name; the file answers only for the key it holds.
    lyrics.writeCache("a/b", Lyrics::State{Lyrics::Kind::plain, {}, "one"});
    EXPECT_EQ(Lyrics::cacheName("a/b"), Lyrics::cacheName("a:b"));
    EXPECT_TRUE(lyrics.readCache("a/b"));
    EXPECT_FALSE(lyrics.readCache("a:b"));
}
