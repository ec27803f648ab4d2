// Loading and saving a full clipboard history (1,000 clips) through its stored list.
#include "store/ClipItem.h"
#include "store/DataFiles.h"
#include "store/StoredList.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kClips = 1000;
const QString kFile = QStringLiteral("clipboard.json");

QList<ClipItem> makeClips()
{
    const QDateTime start(QDate(2025, 3, 4), QTime(9, 15), Qt::UTC);
    QList<ClipItem> clips;
    clips.reserve(kClips);
    for (int i = 0; i < kClips; ++i) {
        ClipItem clip;
        clip.id = QUuid::createUuid();
        // Mostly short copies, now and then a paragraph.
        clip.text = i % 10 == 0 ? QStringLiteral("A longer paragraph that was copied from a document, %1. ").arg(i).repeated(8)
                                : QStringLiteral("copied text number %1").arg(i);
        clip.copiedAt = start.addSecs(-60 * i);
        if (i % 3 != 0)
            clip.appPath = QStringLiteral("/usr/share/applications/org.gnome.TextEditor.desktop");
        clip.isPinned = i % 50 == 0;
        if (clip.isPinned)
            clip.name = QStringLiteral("pinned %1").arg(i);
        clips.append(clip);
    }
    return clips;
}

QString dataFolder()
{
    // The bench sets its own folder as a launch pair before the first call.
    static const QString folder = DataDirectory::resolve();
    return folder;
}

void BM_LoadClipboard(benchmark::State &state)
{
    saveJSONArray(makeClips(), kFile, dataFolder());
    for (auto _ : state) {
        StoredList<ClipItem> list(SaveContext::command(), kFile, dataFolder());
        benchmark::DoNotOptimize(list.items().size());
        if (list.items().size() != kClips)
            state.SkipWithError("the list did not load");
    }
    state.SetItemsProcessed(state.iterations() * kClips);
    state.counters["file_bytes"] = double(readFileBytes(dataFolder() + QLatin1Char('/') + kFile)->size());
}
BENCHMARK(BM_LoadClipboard)->Unit(benchmark::kMillisecond);

void BM_SaveClipboard(benchmark::State &state)
{
    saveJSONArray(makeClips(), kFile, dataFolder());
    StoredList<ClipItem> list(SaveContext::command(), kFile, dataFolder());
    int round = 0;
    for (auto _ : state) {
        // One new clip at the top, the oldest one trimmed: what a copy does to a full history.
        QList<ClipItem> clips = list.items();
        clips.removeLast();
        clips.prepend(ClipItem{QUuid::createUuid(), QStringLiteral("new copy %1").arg(++round),
                               QDateTime(QDate(2025, 3, 5), QTime(8, 0), Qt::UTC), std::nullopt, false, std::nullopt});
        list.commit(clips);
        list.flush();
    }
    if (list.lastDisk() != encodeRecordList(list.items()))
        state.SkipWithError("the last save did not reach the file");
    state.SetItemsProcessed(state.iterations() * kClips);
}
BENCHMARK(BM_SaveClipboard)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // A home of its own, so nothing touches the person's data folder.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home.path() + QStringLiteral("/runtime")).toUtf8());
    QCoreApplication app(argc, argv); // the debounced save runs on a timer

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
