// The agent monitor's refresh of both session lists, on the main thread: 200 saved Claude app
// sessions, 8 live Claude Code sessions and a threads database of 1,000 Codex threads.

#include "BenchHome.h"

#include "assistant/AgentMonitor.h"
#include "assistant/ClaudeSessions.h"
#include "assistant/CodexWatcher.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Fills a temporary home with session files and a SQLite database, then times
// AgentMonitor::refresh() over them. The two halves meet only on disk: the sources go to the
// folders that ClaudeSessions and CodexWatcher name, and the monitor is made afterwards. The bench
// home therefore has to be set up before anything is written.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void makeSources()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Session 23 lands in folder 3 as local_23.json, was active 23 minutes ago and focused 10
    // seconds before that, since 23 % 3 is 2.
    for (int i = 0; i < 200; ++i) {
        const QJsonObject saved{{"sessionId", QString("local-%1").arg(i)},
                                {"cliSessionId", QString("cli-%1").arg(i)},
                                {"title", QString("Session number %1 with a title").arg(i)},
                                {"cwd", QString("/home/p/code/project-%1").arg(i % 17)},
                                {"lastActivityAt", double(now - i * 60'000)},
                                {"lastFocusedAt", double(now - i * 60'000 - (i % 3) * 5000)}};
        write(ClaudeSessions::savedFolder() + QString("/%1/local_%2.json").arg(i % 10).arg(i),
              QJsonDocument(saved).toJson());
    }
    for (int i = 0; i < 8; ++i) {
        // The ids cli-0, cli-3 up to cli-21 are also the cliSessionId of saved sessions, so each
        // live session has a saved partner. The pid is the benchmark's own, a process that is
        // surely running.
        const QJsonObject live{{"sessionId", QString("cli-%1").arg(i * 3)},
                               {"pid", qint64(QCoreApplication::applicationPid())},
                               {"status", i % 2 ? "busy" : "idle"}};
        write(ClaudeSessions::liveFolder() + QString("/%1.json").arg(i), QJsonDocument(live).toJson());
    }
    // SQLite creates a missing database file but not a missing folder.
    QDir().mkpath(CodexWatcher::codexRoot());
    sqlite3 *db = nullptr;
    sqlite3_open((CodexWatcher::codexRoot() + "/state_5.sqlite").toUtf8().constData(), &db);
    // The BEGIN at the end puts all the inserts into one transaction, closed by the COMMIT below;
    // otherwise each row would be committed on its own.
    sqlite3_exec(db,
                 "CREATE TABLE threads (id TEXT PRIMARY KEY, name TEXT, title TEXT, cwd TEXT, archived INTEGER, "
                 "source TEXT, recency_at_ms INTEGER, updated_at_ms INTEGER, updated_at INTEGER);"
                 "BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO threads VALUES (?, '', ?, '/home/p/code/app', ?, 'cli', ?, NULL, ?)", -1,
                       &insert, nullptr);
    for (int i = 0; i < 1000; ++i) {
        // Padding to 12 digits keeps the id's shape and makes it unique, as the primary key
        // demands: 42 ends in 000000000042.
        const QByteArray id = QString("0199a000-0000-7000-8000-%1").arg(i, 12, 10, QChar('0')).toUtf8();
        const QByteArray title = QString("Codex thread %1").arg(i).toUtf8();
        sqlite3_bind_text(insert, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, title.constData(), -1, SQLITE_TRANSIENT);
        // Threads 0, 10, 20 and so on are archived, 100 of the 1,000.
        sqlite3_bind_int(insert, 3, i % 10 == 0);
        sqlite3_bind_int64(insert, 4, now - i * 600'000);
        sqlite3_bind_int64(insert, 5, (now - i * 600'000) / 1000);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    // The statement has to be finalized first, because sqlite3_close refuses to close a connection
    // that still has one.
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void BM_MonitorRefresh(benchmark::State &state)
{
    QTemporaryDir home;
    if (!useBenchHome(home)) {
        state.SkipWithError("no home");
        return;
    }
    makeSources();
    AgentMonitor monitor;
    // Answers true whatever it is asked, so the result doesn't depend on the machine.
    monitor.setHandlerCheck([](const QString &) { return true; });
    monitor.claude().rescan();
    for (auto _ : state) {
        monitor.refresh();
        benchmark::DoNotOptimize(monitor.claudeList().size());
    }
    state.counters["claude"] = double(monitor.claudeList().size());
    state.counters["codex"] = double(monitor.chatGPTList().size());
}
BENCHMARK(BM_MonitorRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
