// The team room's costs: streamed text landing in a long team chat, a 50 MB recorded Claude Code
// stream through a member, and an ask's round trip from Codex's bridge through the inbox.
#include "BenchHome.h"

#include "agents/AgentExecutables.h"
#include "assistant/AgentChat.h"
#include "platform/Defaults.h"
#include "platform/FileEvents.h"
#include "team/ClaudeMember.h"
#include "team/ProjectFiles.h"
#include "team/TeamFiles.h"
#include "team/TeamRoom.h"
#include "team/TeamText.h"
#include "team/Teammate.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// Measures the team room from inside the app and across process borders. Some benchmarks put a
// shell script in the place of Claude Code and drive a TeamRoom through it, one talks to a real
// bridge process over pipes and an inbox file, and the last searches a generated project. They
// share g_home, which main fills in before the run, and wait by turning the Qt event loop, so a
// QCoreApplication has to exist first.
QString g_home;

// Compact JSON has no line breaks of its own, so the newline added here is the only one and a
// reader can split the stream on it.
QByteArray line(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray deltaLine()
{
    return line({{"type", "stream_event"},
                 {"session_id", "bench"},
                 {"event", QJsonObject{{"type", "content_block_delta"},
                                       {"delta", QJsonObject{{"type", "text_delta"}, {"text", "Some streamed words, "}}}}}});
}

void installClaude(const QByteArray &body)
{
    installBenchClaude(g_home, body);
}

// Turns the event loop on the calling thread until done() holds, because process output and file
// events are delivered through it. The condition is tested first, so one that is already met
// returns at once. Running out of time is not reported; the caller sees it only in the state it
// was waiting for.
void waitFor(const std::function<bool()> &done, int ms = 300000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

std::unique_ptr<AgentChat> teamChat(int messages)
{
    auto chat = std::make_unique<AgentChat>(false, g_home + QStringLiteral("/data"), AgentChatServices{});
    chat->setProvider(ChatProvider::team);
    // This is a copy, so the messages added below reach the chat only through storeTeamChat. Even
    // numbers come from the user and odd ones from the assistant: 1,000 messages end with an
    // assistant's.
    ChatConversation c = chat->teamChat();
    for (int i = 0; i < messages; ++i)
        c.messages.append(ChatMessage::make(i % 2 ? ChatRole::assistant : ChatRole::user,
                                            QStringLiteral("Message %1 of a long team chat, a few sentences long.").arg(i)));
    chat->storeTeamChat(c, c.id);
    return chat;
}

// Per delta: the line parsed by the member, the text appended to its bubble at the end of a
// 1,000-message chat, the chat written back in memory (never to disk).
void BM_DeltasIntoALongTeamChat(benchmark::State &state)
{
    // The script takes two lines of input and then swallows the rest, printing nothing. It stays
    // alive until its input closes, so the only deltas are those handed to handleLine below.
    installClaude("read a\nread b\ncat > /dev/null\n");
    // Drops the newline, since handleLine is given one line without its end.
    const QByteArray delta = deltaLine().chopped(1);
    for (auto _ : state) {
        state.PauseTiming();
        auto chat = teamChat(1000);
        TeamRoom &room = chat->currentRoom();
        room.send(QStringLiteral("@Claude go"), false, std::nullopt, std::nullopt, {});
        ClaudeMember *member = room.claudeDriver(QStringLiteral("claude"));
        // Noted before the first delta and compared after the last: a save in between would change
        // the file's time and fail the benchmark.
        const QDateTime savedAt = QFileInfo(chat->file()).lastModified();
        state.ResumeTiming();
        for (int i = 0; i < 10000; ++i)
            member->handleLine(delta);
        state.PauseTiming();
        if (QFileInfo(chat->file()).lastModified() != savedAt)
            state.SkipWithError("the chat file was written while text streamed");
        benchmark::DoNotOptimize(chat->teamChat().messages.last().text.size());
        // The room was reached through chat, which is destroyed at the end of the pass, so its
        // process is stopped and waited for first.
        room.stop();
        waitFor([&] { return !room.hasProcess(); });
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DeltasIntoALongTeamChat)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A whole member turn: Claude Code printing 50 MB (text deltas with tool starts between them),
// the pipe, the member's reader and the room.
void BM_RecordedStreamThroughAMember(benchmark::State &state)
{
    const QString stream = g_home + QStringLiteral("/stream.jsonl");
    QFile file(stream);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const QByteArray delta = deltaLine();
    const QByteArray tool = line({{"type", "stream_event"},
                                  {"event", QJsonObject{{"type", "content_block_start"},
                                                        {"content_block", QJsonObject{{"type", "tool_use"}, {"name", "Read"}}}}}});
    const QByteArray text = line({{"type", "stream_event"},
                                  {"event", QJsonObject{{"type", "content_block_start"}, {"content_block", QJsonObject{{"type", "text"}}}}}});
    qint64 written = 0;
    for (int n = 1; written < 50 * 1000 * 1000; ++n) {
        // Counting from 1, each group of 50 lines is one text start, 48 deltas and one tool start.
        // The text start comes first, so the deltas have an open block to go to.
        const QByteArray &next = n % 50 == 0 ? tool : (n % 50 == 1 ? text : delta);
        file.write(next);
        written += next.size();
    }
    // Claude Code's stream closes a turn with a result line. It is counted in written too, so the
    // throughput covers the whole file.
    const QByteArray end = line({{"type", "result"}, {"result", "done"}, {"is_error", false}});
    file.write(end);
    written += end.size();
    // Closing writes out what QFile still buffers, before the script's cat reads the file.
    file.close();
    // The quotes keep the path one word for the shell. The last cat holds the process open after
    // the recording, so the turn ends by its result line and not by the process exiting.
    installClaude("read a\nread b\ncat '" + stream.toUtf8() + "'\ncat > /dev/null\n");
    for (auto _ : state) {
        state.PauseTiming();
        auto chat = teamChat(0);
        TeamRoom &room = chat->currentRoom();
        state.ResumeTiming();
        room.send(QStringLiteral("@Claude go"), false, std::nullopt, std::nullopt, {});
        ClaudeMember *member = room.claudeDriver(QStringLiteral("claude"));
        // The clock runs from the send until the member stops working, which takes in the script's
        // start, the pipe and the parsing.
        waitFor([&] { return member && !member->isWorking(); });
        state.PauseTiming();
        room.stop();
        waitFor([&] { return !room.hasProcess(); });
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * written);
}
BENCHMARK(BM_RecordedStreamThroughAMember)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// An ask from Codex's side: the bridge appends it to the inbox, the app sees it through
// inotify, answers in the answer file, and the bridge prints the reply.
void BM_AskRoundTripThroughTheBridge(benchmark::State &state)
{
    const QString chatFolder = g_home + QStringLiteral("/data/Chat");
    Teammate member(QStringLiteral("bench"), chatFolder);
    // Replies at once, so the time measured is that of the transport. The loop below looks for the
    // same word, "Accepted", in what the bridge prints.
    member.onAsk = [](const QString &, const QString &, const QString &) { return Teammate::Answer{QStringLiteral("Accepted"), false}; };
    const QString inbox = member.inbox();
    // The empty inbox is there before the watcher and the bridge start.
    TeamFiles::writePrivateFile(inbox, {});
    FileEvents events({chatFolder});
    events.start();
    // The whole chat folder is watched, so changes to other files in it are passed over.
    QObject::connect(&events, &FileEvents::pathsChanged, &member, [&](const QSet<QString> &paths) {
        if (paths.contains(inbox))
            member.readInbox();
    });
    // One bridge serves all the asks, so its start is in none of the round trips.
    QProcess bridge;
    bridge.start(QStringLiteral(OMBREL_EXE), {QStringLiteral("team-mcp"), inbox, QStringLiteral("Claude")});
    bridge.waitForStarted();
    QList<double> times;
    int id = 0;
    for (auto _ : state) {
        // A new id for each call keeps the JSON-RPC replies apart.
        const QByteArray call = line({{"jsonrpc", "2.0"},
                                      {"id", ++id},
                                      {"method", "tools/call"},
                                      {"params", QJsonObject{{"name", "ask"},
                                                             {"arguments", QJsonObject{{"teammate", "Claude"}, {"title", "T"}, {"task", "Do it"}}}}}});
        // Started once the call is built, so the percentiles leave out the JSON work that the
        // benchmark's own time includes.
        QElapsedTimer timer;
        timer.start();
        bridge.write(call);
        waitFor([&] { return bridge.canReadLine(); }, 20000);
        times.append(double(timer.nsecsElapsed()) / 1e6);
        if (!bridge.readLine().contains("Accepted"))
            state.SkipWithError("no answer");
    }
    // The end of its input tells the bridge to finish, which the next line waits for.
    bridge.closeWriteChannel();
    bridge.waitForFinished();
    std::sort(times.begin(), times.end());
    // With 40 sorted times these are the entries at index 20 and 36.
    state.counters["p50_ms"] = times.at(times.size() / 2);
    state.counters["p90_ms"] = times.at(times.size() * 9 / 10);
}
BENCHMARK(BM_AskRoundTripThroughTheBridge)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();

// A project of 20,000 files (and the folders holding them).
QString bigProject()
{
    const QString root = g_home + QStringLiteral("/big-project");
    // Keeps a project made by an earlier call in the same home instead of writing it again.
    if (QFileInfo::exists(root))
        return root;
    for (int folder = 0; folder < 200; ++folder) {
        const QString dir = root + QStringLiteral("/src/module%1").arg(folder);
        QDir().mkpath(dir);
        for (int file = 0; file < 100; ++file) {
            QFile f(dir + QStringLiteral("/part%1_%2.cpp").arg(folder).arg(file));
            f.open(QIODevice::WriteOnly);
        }
    }
    return root;
}

// The "@" list worked out afresh on each key of "@module12/part", as the composer does, on the
// cached listing.
void BM_MentionCandidatesPerKeystroke(benchmark::State &state)
{
    const QString folder = bigProject();
    const QList<TeamMember> members = TeamMember::defaultPair();
    // Started after the project exists, so first_walk_ms covers the listing and not the making of
    // the files.
    QElapsedTimer walk;
    walk.start();
    const qsizetype listed = ProjectFiles::list(folder).size();
    state.counters["first_walk_ms"] = double(walk.nsecsElapsed()) / 1e6;
    state.counters["entries"] = double(listed);
    const QString typed = QStringLiteral("module12/part");
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        ProjectFiles::list(folder); // kept fresh for the whole run
        state.ResumeTiming();
        // Goes from the empty text just after "@" to all 13 characters, so a pass makes 14 lookups
        // and 20 passes give 280 times.
        for (qsizetype n = 0; n <= typed.size(); ++n) {
            QElapsedTimer key;
            key.start();
            const auto items = mentionCandidates(typed.left(n), members, folder);
            benchmark::DoNotOptimize(items);
            times.push_back(double(key.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["key_p50_ms"] = times.at(times.size() / 2);
    state.counters["key_p90_ms"] = times.at(times.size() * 9 / 10);
    state.counters["key_max_ms"] = times.back();
}
BENCHMARK(BM_MentionCandidatesPerKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!useBenchHome(home))
        return 1;
    g_home = home.path();
    QCoreApplication app(argc, argv);
    const QString data = g_home + QStringLiteral("/data");
    // The same data folder that teamChat and the bridge benchmark build from g_home.
    Defaults::setLaunchArguments({QStringLiteral("-NotchDataDir"), data});
    QDir().mkpath(data);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
