/*
 * Feeds hand-written JSON lines to a MediaStream and checks the updates that come back. The
 * helpers at the top build the input: a base64 picture, a wrapped line and one sample song. A
 * stream keeps a merged payload, an unfinished line and the current artwork between calls, so
 * within a test the order of the feeds decides what is expected. Decoding a track, a picture or a
 * tint needs no stream and is checked through static calls. The last test works on a MediaTrack
 * alone, with times passed in by hand.
 */
#include "tools/media/MediaStream.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Gives base64 text, not raw PNG bytes, because that is the form in which a line carries its
// picture.
QByteArray png(int w, int h, const QColor &color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64();
}

// The payload is pasted in as it is, so it must already be valid JSON. The closing line feed
// matters: the stream takes a line as complete only when it sees one. Without `diff` the key is
// left out altogether, which marks a complete line.
QByteArray line(const QByteArray &payload, bool diff = false)
{
    return QByteArray(diff ? "{\"diff\":true,\"payload\":" : "{\"payload\":") + payload + "}\n";
}

// Times are in microseconds: 215000000 is a length of 215 s and 30000000 a position of 30 s.
const QByteArray kSong = R"({"bundleIdentifier":"spotify.desktop","title":"Song","artist":"A","album":"B","playing":true,)"
                         R"("durationMicros":215000000,"elapsedTimeMicros":30000000,"timestampEpochMicros":1700000000000000})";

} // namespace

TEST(MediaStream, ChunksSplitAtLineFeedsAndKeepTheHalfLine)
{
    MediaStream stream;
    const QByteArray all = line(kSong) + line(R"({"title":"Two"})", true) + line(R"({"title":"Three"})", true);
    // The last ten bytes are `"Three"}}` and the line feed, so the cut falls inside the third
    // line, right after its `"title":`.
    const qsizetype cut = all.size() - 10;
    const QList<MediaStream::Update> first = stream.feed(all.left(cut));
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first.at(0).track->title, "Song");
    // This diff carries a title only. It still makes a track because the bundle identifier stays
    // merged in from the song before it.
    EXPECT_EQ(first.at(1).track->title, "Two");
    EXPECT_GT(stream.buffered(), 0);
    const QList<MediaStream::Update> rest = stream.feed(all.mid(cut));
    ASSERT_EQ(rest.size(), 1);
    EXPECT_EQ(rest.at(0).track->title, "Three");
    EXPECT_EQ(stream.buffered(), 0);
}

TEST(MediaStream, TrackFieldsFollowTheLineFormat)
{
    // makeTrack takes the bare payload object, without the wrapper that line() puts around it.
    const auto track = MediaStream::makeTrack(QJsonDocument::fromJson(kSong).object());
    ASSERT_TRUE(track);
    EXPECT_EQ(track->bundleID, "spotify.desktop");
    EXPECT_EQ(track->artist, std::optional<QString>("A"));
    EXPECT_TRUE(track->isPlaying);
    EXPECT_EQ(track->duration, std::optional<double>(215));
    EXPECT_EQ(track->elapsed, std::optional<double>(30));
    // 1700000000000000 microseconds become 1700000000000 milliseconds.
    EXPECT_EQ(track->timestamp->toMSecsSinceEpoch(), 1700000000000LL);

    struct Case
    {
        const char *payload;
        bool track;
        // Compared only when a track is made, so the empty string in the rows without one is never
        // looked at.
        const char *bundle;
        // Whether a duration is present, not how long it is: zero and the string "5" give none,
        // while a single microsecond does.
        bool duration;
    };
    // A title may be empty but must be there, and so must a bundle identifier. The parent's
    // identifier wins over the player's own unless it is empty.
    const Case cases[] = {
        {R"({"title":"","bundleIdentifier":"x"})", true, "x", false},
        {R"({"bundleIdentifier":"x"})", false, "", false},
        {R"({"title":"T"})", false, "", false},
        {R"({"title":"T","bundleIdentifier":"org.gnome.Epiphany.desktop","parentApplicationBundleIdentifier":""})", true,
         "org.gnome.Epiphany.desktop", false},
        {R"({"title":"T","bundleIdentifier":"a","parentApplicationBundleIdentifier":"b"})", true, "b", false},
        {R"({"title":"T","bundleIdentifier":"x","durationMicros":0})", true, "x", false},
        {R"({"title":"T","bundleIdentifier":"x","durationMicros":"5"})", true, "x", false},
        {R"({"title":"T","bundleIdentifier":"x","durationMicros":1})", true, "x", true},
    };
    for (const Case &c : cases) {
        const auto made = MediaStream::makeTrack(QJsonDocument::fromJson(c.payload).object());
        EXPECT_EQ(made.has_value(), c.track) << c.payload;
        if (made) {
            EXPECT_EQ(made->bundleID, QString::fromLatin1(c.bundle)) << c.payload;
            EXPECT_EQ(made->duration.has_value(), c.duration) << c.payload;
            // None of the rows names an artist, which has to come out as no value and not as an
            // empty string.
            EXPECT_FALSE(made->artist) << c.payload;
        }
    }
}

TEST(MediaStream, DiffsMergeAndANullDeletes)
{
    MediaStream stream;
    stream.feed(line(kSong));
    auto updates = stream.feed(line(R"({"title":null})", true));
    ASSERT_EQ(updates.size(), 1);
    // The line still yields an update, one without a track, so a receiver learns that the track is
    // gone.
    EXPECT_FALSE(updates.at(0).track);
    EXPECT_EQ(stream.payload().value("artist").toString(), "A");
    // Lines that are not objects change nothing.
    EXPECT_TRUE(stream.feed("not json\n[1,2]\n\n").isEmpty());
    EXPECT_EQ(stream.payload().value("artist").toString(), "A");
    // Title and state are all this diff needs to send: the bundle identifier from the first line
    // outlived the deletion, so the track is whole again.
    updates = stream.feed(line(R"({"title":"Back","playing":false})", true));
    ASSERT_TRUE(updates.at(0).track);
    EXPECT_FALSE(updates.at(0).track->isPlaying);
}

TEST(MediaStream, ArtworkIsDecodedOncePerPictureAndClearedByTheRules)
{
    using Change = MediaStream::ArtworkChange;
    const QByteArray art = png(10, 10, Qt::red);
    const QByteArray withArt = R"({"title":"T","bundleIdentifier":"x","artworkData":")" + art + "\"}";
    MediaStream stream;
    struct Step
    {
        QByteArray line;
        Change change;
    };
    // One stream runs through all the steps, so each expected change depends on the lines before
    // it; moving or dropping a step alters the later ones. Missing artwork means "keep" in a diff
    // but "gone" in a complete line.
    const Step steps[] = {
        {line(R"({"title":"T","bundleIdentifier":"x"})"), Change::unchanged}, // none shown, none sent
        {line(withArt), Change::replaced},
        {line(withArt), Change::unchanged},                                  // same picture again
        {line(R"({"playing":true})", true), Change::unchanged},              // a diff keeps it
        {line(R"({"artworkData":null})", true), Change::cleared},
        {line(withArt), Change::replaced},
        {line(R"({"title":"T","bundleIdentifier":"x"})"), Change::cleared}, // a complete line without it
        {line(R"({"artworkData":"@@@"})", true), Change::replaced},          // bad data: cleared picture
        {line(R"({"artworkData":"@@@"})", true), Change::unchanged},         // and not decoded again
    };
    int index = 0;
    for (const Step &step : steps) {
        const auto updates = stream.feed(step.line);
        // Even a line that leaves the artwork unchanged gives its one update.
        ASSERT_EQ(updates.size(), 1) << index;
        EXPECT_EQ(updates.at(0).artwork, step.change) << index;
        ++index;
    }
    // The picture's text is kept out of the merged payload, although the last line fed had some.
    EXPECT_FALSE(stream.payload().contains("artworkData"));
}

TEST(MediaStream, LargeArtworkIsReducedAndTintsFollowTheSaturation)
{
    const QImage big = MediaStream::decodeArtwork(png(1200, 1200, Qt::blue));
    EXPECT_EQ(big.size(), QSize(640, 640));
    // 640 pixels shown as 320 points means a device pixel ratio of 2.
    EXPECT_EQ(big.deviceIndependentSize(), QSizeF(320, 320));
    EXPECT_EQ(MediaStream::decodeArtwork(png(600, 600, Qt::blue)).size(), QSize(600, 600));
    EXPECT_TRUE(MediaStream::decodeArtwork("not base64!").isNull());

    struct Case
    {
        QColor color;
        double saturation; // of the tint; -1: the grey
    };
    // Saturation 0.3 rises to 0.45 and 0.5 to 0.6, while 0.9 falls to 0.7, and the value goes from
    // 0.8 to 1. At 0.05 the picture counts as colourless and gives a light grey of 0.85.
    const Case cases[] = {
        {QColor::fromHsvF(0.5, 0.05, 0.8), -1},
        {QColor::fromHsvF(0.5, 0.3, 0.8), 0.45},
        {QColor::fromHsvF(0.5, 0.5, 0.8), 0.6},
        {QColor::fromHsvF(0.5, 0.9, 0.8), 0.7},
    };
    for (const Case &c : cases) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(c.color);
        const auto tint = MediaStream::tintColor(image);
        ASSERT_TRUE(tint);
        if (c.saturation < 0) {
            EXPECT_NEAR(tint->redF(), 0.85, 0.01);
            EXPECT_NEAR(tint->hsvSaturationF(), 0, 0.01);
        } else {
            EXPECT_NEAR(tint->hsvSaturationF(), c.saturation, 0.02) << c.saturation;
            EXPECT_NEAR(tint->valueF(), 1, 0.01);
        }
    }
}

// While paused the position stays at 30 ten seconds later. Playing, 30 + 10 is held at the
// duration of 35, and 20 + 10 gives 30. A negative start is raised to 0.
TEST(MediaTrack, PositionRunsWhilePlayingWithinTheDuration)
{
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    MediaTrack track;
    // A new track has no elapsed time yet, so it has no position either.
    EXPECT_FALSE(track.position(t0));
    track.elapsed = 30;
    track.timestamp = t0;
    track.duration = 35;
    EXPECT_EQ(track.position(t0.addSecs(10)), std::optional<double>(30));
    track.isPlaying = true;
    EXPECT_EQ(track.position(t0.addSecs(10)), std::optional<double>(35));
    track.elapsed = 20;
    EXPECT_EQ(track.position(t0.addSecs(10)), std::optional<double>(30));
    track.elapsed = -4;
    EXPECT_EQ(track.position(t0), std::optional<double>(0));
}
