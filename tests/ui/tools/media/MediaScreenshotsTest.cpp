// Renders the Media page with a playing track and its lyrics into docs/ when OMBREL_DOCS_DIR
// names the folder; skipped otherwise.

#include "FakeAppLauncher.h"
#include "FakeUrlOpener.h"
#include "PageTestSupport.h"
#include "TestEnvironment.h"

#include "platform/Defaults.h"
#include "tools/media/Lyrics.h"
#include "tools/media/MediaShortcuts.h"
#include "tools/media/NowPlaying.h"
#include "ui/tools/media/MediaView.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Draws a 320 by 320 gradient and returns it as base64 text of a PNG. The result goes inside a
// JSON string, and base64 holds no quote or backslash that would need escaping there.
QByteArray artwork()
{
    QImage image(320, 320, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 320, 320);
    gradient.setColorAt(0, QColor(236, 96, 60));
    gradient.setColorAt(1, QColor(120, 40, 150));
    painter.fillRect(image.rect(), gradient);
    // The painter has to let go of the image before it is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64();
}

} // namespace

class MediaScreenshotsTest : public DataFolderTest
{
};

TEST_F(MediaScreenshotsTest, MediaPageWithLyrics)
{
    if (screenshotFolder().isEmpty())
        GTEST_SKIP() << "set OMBREL_DOCS_DIR to write the pictures";
    // In microseconds: the test clock's milliseconds times 1000, less 41,000,000. With an elapsed
    // time of 0 at that stamp, a playing track stands 41 seconds in at the clock's time.
    const qint64 stamp = clock.now().toMSecsSinceEpoch() * 1000 - 41000000;
    // One JSON object on one line, ended by the newline after its last brace. The stamp and the
    // picture are spliced in between the raw string pieces.
    const QByteArray line = R"({"payload":{"bundleIdentifier":"spotify.desktop","title":"Lanterns on the Water",)"
                            R"("artist":"Mira Holt","album":"Harbour Lights","playing":true,"durationMicros":214000000,)"
                            R"("elapsedTimeMicros":0,"timestampEpochMicros":)"
                            + QByteArray::number(stamp) + R"(,"artworkData":")" + artwork() + "\"}}\n";
    const QString stream = homeDir() + QStringLiteral("/stream.jsonl");
    QFile file(stream);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(line);
    file.close();
    // Both variables are set before NowPlaying is built, since a process gets its environment when
    // it starts.
    qputenv("FAKE_MEDIA_LOG", (homeDir() + QStringLiteral("/helper.log")).toLocal8Bit());
    qputenv("FAKE_MEDIA_STREAM", stream.toLocal8Bit());

    // The address is a port on this machine, so no public lyrics service is asked; the words come
    // from the cache entry written below.
    Lyrics lyrics(QUrl(QStringLiteral("http://127.0.0.1:1")), homeDir() + QStringLiteral("/lyrics"));
    MediaTrack track;
    track.title = QStringLiteral("Lanterns on the Water");
    track.artist = QStringLiteral("Mira Holt");
    track.album = QStringLiteral("Harbour Lights");
    const char *words[] = {"Out past the breakwater", "the lanterns drift and sway", "I kept one for the morning",
                           "and let the rest away", "", "Call me from the harbour", "before the tide comes in"};
    Lyrics::State synced{Lyrics::Kind::synced, {}, {}};
    // Lines start at 8 s and follow every 6.5 s: 8, 14.5, 21, 27.5, 34 (the empty one), 40.5 and
    // 47. At 41 s the line from 40.5 s is the current one.
    double t = 8;
    for (const char *w : words) {
        synced.lines.append({t, QString::fromUtf8(w)});
        t += 6.5;
    }
    // The key comes from the track filled in above, so its title, artist and album must stay the
    // same as in the helper's JSON line.
    lyrics.writeCache(Lyrics::trackKey(track), synced);
    Defaults::standard().setBoolean(QStringLiteral("mediaLyrics"), true);

    FakeAppLauncher launcher;
    FakeUrlOpener opener;
    MediaShortcuts shortcuts(launcher, opener);
    NowPlaying playing({fixturesDir() + QStringLiteral("/media/fake-media-helper"), {QStringLiteral("media-helper")}});
    auto *page = new MediaView(playing, shortcuts, 168, nullptr, &lyrics);
    std::unique_ptr<QWidget> panel(notchScreenshotPanel(page));
    ASSERT_TRUE(showPage(*panel, QSize(720, 230)));
    // Waits for the track and its picture together, as a track alone would give a screenshot
    // without its artwork.
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing.track() && !playing.artwork().isNull(); }, 10000));
    QTest::qWait(400);
    EXPECT_TRUE(saveScreenshot(panel.get(), QStringLiteral("media.png")));

    // Nothing playing: the message over the shortcut cards.
    panel.reset();
    NowPlaying idle(NowPlaying::Helper{});
    auto *empty = new MediaView(idle, shortcuts, 168, nullptr, &lyrics);
    panel.reset(notchScreenshotPanel(empty));
    ASSERT_TRUE(showPage(*panel, QSize(720, 230)));
    EXPECT_TRUE(saveScreenshot(panel.get(), QStringLiteral("media-nothing-playing.png")));
    // The environment belongs to the whole process, so both variables are removed before another
    // test runs in it.
    qunsetenv("FAKE_MEDIA_LOG");
    qunsetenv("FAKE_MEDIA_STREAM");
}
