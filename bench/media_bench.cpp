// The media helper's line stream as the app reads it: a recorded 10 MB stream (a complete
// payload every 50 lines, diffs of the elapsed time and the title between, a new artwork of
// 48 KiB every 500 lines) fed in the 64 KiB chunks a pipe delivers.

#include "tools/media/MediaStream.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include "BenchHome.h"

#include <benchmark/benchmark.h>

namespace {

// Times a MediaStream parser on JSON lines held in memory. The artwork is drawn as a patterned PNG
// in base64, woven into the stream, and that one byte array goes to a new parser on each pass, so
// no parser state carries over. The stream is built before the loop, which keeps drawing and JSON
// building out of the timing.
QByteArray artwork(int seed)
{
    QImage image(160, 160, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb((x * 7 + seed) & 255, (y * 5 + seed * 3) & 255, ((x ^ y) + seed) & 255);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64();
}

QByteArray recordedStream(qsizetype size)
{
    QByteArray stream;
    // The size is tested before a line is added, so the stream runs past the target by part of one
    // line and ends on a whole one. The extra room is for that last line.
    stream.reserve(size + 100000);
    for (int i = 0; stream.size() < size; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (i % 50 == 0) {
            stream += R"({"payload":{"bundleIdentifier":"spotify.desktop","busName":"org.mpris.MediaPlayer2.spotify",)"
                      R"("title":"Track )" + n + R"(","artist":"Mira Holt","album":"Harbour Lights","playing":true,)"
                      R"("durationMicros":214000000,"elapsedTimeMicros":0,"timestampEpochMicros":1700000000000000,)"
                      R"("url":"https://open.example/track/)" + n + "\"";
            if (i % 500 == 0)
                stream += R"(,"artworkMimeType":"image/png","artworkData":")" + artwork(i / 500) + "\"";
            stream += "}}\n";
        } else if (i % 2) {
            stream += R"({"diff":true,"payload":{"elapsedTimeMicros":)" + QByteArray::number(qint64(i) * 1000000)
                      + R"(,"timestampEpochMicros":)" + QByteArray::number(1700000000000000 + qint64(i) * 1000000) + "}}\n";
        } else {
            stream += R"({"diff":true,"payload":{"playing":)" + QByteArray(i % 4 ? "true" : "false") + "}}\n";
        }
    }
    return stream;
}

void ParseRecordedStream(benchmark::State &state)
{
    const QByteArray stream = recordedStream(10 * 1024 * 1024);
    constexpr qsizetype chunk = 64 * 1024;
    qsizetype updates = 0;
    for (auto _ : state) {
        MediaStream parser;
        updates = 0;
        // A slice may end in the middle of a line, whose rest comes with the next feed. 10 MiB is
        // 160 chunks, and what runs past it goes in one more, shorter slice.
        for (qsizetype at = 0; at < stream.size(); at += chunk)
            updates += parser.feed(stream.mid(at, chunk)).size();
        benchmark::DoNotOptimize(updates);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * stream.size());
    state.counters["lines"] = double(stream.count('\n'));
    state.counters["updates"] = double(updates);
}
BENCHMARK(ParseRecordedStream)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
