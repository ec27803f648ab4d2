// The chat engine's two costs that the panel feels: reading a long agent stream (a turn whose
// agent prints 50 MB, through the real process, pipe, line cutting and event reading) and
// writing a chat file of 2,000 messages, which blocks the main thread.
#include "BenchHome.h"

#include "agents/AgentExecutables.h"
#include "agents/AgentProcess.h"
#include "assistant/AgentChat.h"
#include "assistant/AgentTurn.h"
#include "platform/Defaults.h"
#include "store/DataFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString g_home;
qint64 g_streamBytes = 0;

QByteArray line(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// A recorded turn: text deltas with tool uses and results between them, 50 MB in all.
void writeStream(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    auto event = [](const QJsonObject &inner) {
        return line({{"type", "stream_event"}, {"event", inner}, {"session_id", "bench-session"}});
    };
    const QByteArray delta = event(
        {{"type", "content_block_delta"},
         {"delta", QJsonObject{{"type", "text_delta"}, {"text", "Some streamed words of a reply, "}}}});
    const QByteArray tool = event(
        {{"type", "content_block_start"}, {"content_block", QJsonObject{{"type", "tool_use"}, {"name", "Read"}}}});
    const QByteArray text = event({{"type", "content_block_start"}, {"content_block", QJsonObject{{"type", "text"}}}});
    qint64 written = 0;
    int n = 0;
    while (written < 50 * 1000 * 1000) {
        const QByteArray &next = (++n % 50 == 0) ? tool : (n % 50 == 1 ? text : delta);
        file.write(next);
        written += next.size();
    }
    const QByteArray end = line({{"type", "result"}, {"result", "done"}, {"is_error", false}});
    file.write(end);
    g_streamBytes = written + end.size();
}

void installAgent(const QByteArray &body)
{
    installBenchClaude(g_home, body);
}

void waitForTurn(AgentChat &chat)
{
    QDeadlineTimer deadline(120000);
    while (chat.replying() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// What a burst costs the main thread: the stream cut into lines in 64 KB reads and handed to
// the reader, which parses and handles every event into the reply.
void BM_ParseRecordedStream(benchmark::State &state)
{
    const QString stream = g_home + QStringLiteral("/stream.jsonl");
    writeStream(stream);
    QFile file(stream);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    installAgent("cat > /dev/null\n");
    for (auto _ : state) {
        state.PauseTiming();
        AgentChat chat(false, g_home + QStringLiteral("/data"), {});
        chat.setDraft(QStringLiteral("go"));
        chat.send();
        state.ResumeTiming();
        LineBuffer buffer;
        for (qsizetype at = 0; at < bytes.size(); at += 65536)
            chat.turn().handleLines(buffer.append(bytes.mid(at, 65536)), ChatProvider::claude);
        state.PauseTiming();
        benchmark::DoNotOptimize(chat.turn().replyText(ChatProvider::claude)->size());
        chat.stopAll();
        waitForTurn(chat);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * g_streamBytes);
}
BENCHMARK(BM_ParseRecordedStream)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The whole turn: the agent process printing the stream, the pipe, the reader and the save at
// the end of the turn.
void BM_WholeTurnOfARecordedStream(benchmark::State &state)
{
    const QString stream = g_home + QStringLiteral("/stream.jsonl");
    installAgent("read a\nread b\ncat '" + stream.toUtf8() + "'\ncat > /dev/null\n");
    for (auto _ : state) {
        AgentChat chat(false, g_home + QStringLiteral("/data"), {});
        chat.setDraft(QStringLiteral("go"));
        chat.send();
        waitForTurn(chat);
        benchmark::DoNotOptimize(chat.conversation(ChatProvider::claude).messages.size());
    }
    state.SetBytesProcessed(state.iterations() * g_streamBytes);
}
BENCHMARK(BM_WholeTurnOfARecordedStream)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SaveChatWith2000Messages(benchmark::State &state)
{
    AgentChat chat(false, g_home + QStringLiteral("/data"), {});
    ChatConversation c;
    for (int i = 0; i < 2000; ++i) {
        ChatMessage m = ChatMessage::make(i % 2 ? ChatRole::assistant : ChatRole::user,
                                          QStringLiteral("Message %1: a reply of ordinary length, with a few sentences "
                                                         "of text that a person would read in the notch.").arg(i));
        c.messages.append(m);
    }
    chat.setConversation(c, ChatProvider::claude);
    for (auto _ : state)
        chat.save();
    state.SetBytesProcessed(state.iterations() * QFileInfo(g_home + QStringLiteral("/data/chat.json")).size());
}
BENCHMARK(BM_SaveChatWith2000Messages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    g_home = home.path();
    qputenv("HOME", g_home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (g_home + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (g_home + QStringLiteral("/.local/share")).toUtf8());
    QCoreApplication app(argc, argv);
    Defaults::setLaunchArguments({QStringLiteral("-NotchDataDir"), g_home + QStringLiteral("/data")});
    QDir().mkpath(g_home + QStringLiteral("/data"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
