// The team transcript's frame costs: opening a 1,000-message conversation, one scroll frame,
// one streamed delta of a reply (the view's catching up and its repaint), and one delta as the
// room sends it, heard by the view on its own.
#include "BenchHome.h"

#include "agents/TeamMember.h"
#include "assistant/AgentChat.h"
#include "team/TeamRoom.h"
#include "ui/team/Bubbles.h"

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

QList<ChatMessage> longChat()
{
    QList<ChatMessage> messages;
    for (int i = 0; i < 1000; ++i) {
        const bool agent = i % 2;
        const QString text = agent
            ? QStringLiteral("Here is what I found in **step %1**: the `build` folder holds stale objects, so a clean "
                             "rebuild fixes it.\n\n- remove build/\n- run cmake again\n```sh\nrm -rf build && cmake -B build\n```")
                  .arg(i)
            : QStringLiteral("Why does step %1 fail? @Claude").arg(i);
        ChatMessage m = ChatMessage::make(agent ? ChatRole::assistant : ChatRole::user, text);
        if (agent)
            m.memberID = i % 4 == 1 ? QStringLiteral("claude") : QStringLiteral("codex");
        messages.append(m);
    }
    return messages;
}

struct Chat
{
    AgentChat chat{false, home().path() + QStringLiteral("/data"), AgentChatServices{}};
    Chat()
    {
        chat.setProvider(ChatProvider::team);
        chat.newTeamChat(TeamMember::defaultPair(), home().path());
        ChatConversation c = chat.state().teamChat();
        c.messages = longChat();
        chat.storeTeamChat(c, chat.state().teamChatID());
    }
};

constexpr int kWidth = 800;
constexpr int kHeight = 760;

void BM_OpenTeamConversation1000(benchmark::State &state)
{
    Chat c;
    QPixmap frame(kWidth, kHeight);
    for (auto _ : state) {
        // Made, laid out at its size and the first frame drawn.
        Bubbles view(c.chat, false);
        view.resize(kWidth, kHeight);
        view.show();
        view.render(&frame);
        benchmark::DoNotOptimize(view.layoutsMade());
    }
}
BENCHMARK(BM_OpenTeamConversation1000)->Unit(benchmark::kMillisecond);

void BM_TeamScrollFrame(benchmark::State &state)
{
    Chat c;
    Bubbles view(c.chat, false);
    view.resize(kWidth, kHeight);
    view.show();
    QPixmap frame(kWidth, kHeight);
    QScrollBar *bar = view.verticalScrollBar();
    int step = -40;
    for (auto _ : state) {
        // One frame of a scroll by 40 points, up through the whole chat and back; rows that come
        // into view for the first time are laid out inside the frame.
        if (bar->value() + step < 0 || bar->value() + step > bar->maximum())
            step = -step;
        bar->setValue(bar->value() + step);
        view.render(&frame);
    }
    state.counters["layouts"] = view.layoutsMade();
}
BENCHMARK(BM_TeamScrollFrame)->Unit(benchmark::kMillisecond);

// The long conversation with an empty reply at its end, shown in a transcript of the bench's size.
struct GrowingReply
{
    GrowingReply()
    {
        growing.memberID = QStringLiteral("claude");
        conversation.messages.append(growing);
        c.chat.storeTeamChat(conversation, c.chat.state().teamChatID());
        view.resize(kWidth, kHeight);
        view.show();
    }

    Chat c;
    ChatConversation conversation = c.chat.state().teamChat();
    ChatMessage growing = ChatMessage::make(ChatRole::assistant, QString());
    Bubbles view{c.chat, false};
    QPixmap frame{kWidth, kHeight};
};

void BM_TeamStreamedDelta(benchmark::State &state)
{
    const bool draw = state.range(0) != 0;
    GrowingReply g;
    auto &[c, conversation, growing, view, frame] = g;
    int n = 0;
    for (auto _ : state) {
        // The room stores a delta of a few words (its own part, outside the timing); the view
        // catches up on the chat's change signal and draws the frame.
        state.PauseTiming();
        QString &text = conversation.messages.last().text;
        text += (++n % 12 == 0) ? QStringLiteral("\n\nNext part ") : QStringLiteral("more words ");
        if (text.size() > 3000)
            text.clear();
        {
            const QSignalBlocker quiet(&c.chat);
            c.chat.storeTeamChat(conversation, c.chat.state().teamChatID());
        }
        state.ResumeTiming();
        view.refresh();
        if (draw)
            view.render(&frame);
    }
}
BENCHMARK(BM_TeamStreamedDelta)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A delta as the room sends it, into the last of 1,000 messages: the chat's message grows and
// the view hears of it the way the room tells it.
void BM_TeamReplyGrows(benchmark::State &state)
{
    const bool draw = state.range(0) != 0;
    GrowingReply g;
    auto &[c, conversation, growing, view, frame] = g;
    const QUuid replyID = growing.id;
    int n = 0;
    for (auto _ : state) {
        const QString piece = (++n % 12 == 0) ? QStringLiteral("\n\nNext part ") : QStringLiteral("more words ");
        c.chat.currentRoom().state().growReply(replyID, [&](ChatConversation &chat) {
            QString &text = chat.messages.last().text;
            if (text.size() > 3000)
                text.clear();
            text += piece;
            return true;
        });
        if (draw)
            view.render(&frame);
    }
    state.counters["layouts"] = view.layoutsMade();
}
BENCHMARK(BM_TeamReplyGrows)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    useBenchHome(home());
    drawOffscreenByDefault();
    return runBenchmarks<QApplication>(argc, argv);
}
