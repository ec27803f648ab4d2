// An approval card for a command of a given length (Arg 1, characters) on each surface that shows
// one (Arg 0: 0 the Agents tab's chat card, 1 the Assistant page, 2 the Team window's transcript,
// where the card stands over its row): the time from the request arriving to the card drawn (the
// benchmark's time), and, in "busiest_ms", the longest the app's thread was busy at once from
// the request's arrival until the whole command is laid out.
#include "BenchHome.h"

#include "assistant/AgentChat.h"
#include "ui/assistant/ChatCard.h"
#include "ui/controls/ApprovalCard.h"
#include "ui/controls/CommandText.h"
#include "ui/team/TranscriptCard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

QString longCommand(int characters)
{
    QString command = QStringLiteral("ls -la ");
    while (command.size() < characters - 10)
        command += QStringLiteral("dir%1/").arg(command.size() % 977);
    command.truncate(std::max(0, characters - 10));
    return command + QStringLiteral(" ; rm -rf ~");
}

ChatApproval approvalFor(int characters)
{
    return {QStringLiteral("r1"), QStringLiteral("Bash"), QStringLiteral("Run a long command"), longCommand(characters),
            QByteArrayLiteral("{}")};
}

// Runs the event loop once, and how long that took.
qint64 turn()
{
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::processEvents();
    return clock.nsecsElapsed();
}

// One surface with nothing pending, where a request can arrive.
class Surface
{
public:
    virtual ~Surface() = default;
    virtual void ask(const ChatApproval &approval) = 0;
    virtual ApprovalCard *card() const = 0;
    virtual QWidget &view() = 0;
};

class ChatSurface final : public Surface
{
public:
    explicit ChatSurface(bool assistant)
        : m_chat(assistant, home().path() + QStringLiteral("/data"), AgentChatServices{})
        , m_provider(assistant ? ChatProvider::ombrel : ChatProvider::claude)
    {
        ChatConversation earlier;
        earlier.messages = {ChatMessage::make(ChatRole::user, QStringLiteral("Tidy the build folder")),
                            ChatMessage::make(ChatRole::assistant, QStringLiteral("I'll list it first."))};
        m_chat.state().setConversation(earlier, m_provider);
        m_chat.state().setReadiness(m_provider, Readiness::ready);
        if (assistant)
            m_chat.state().setReadiness(ChatProvider::claude, Readiness::ready);
        m_card = std::make_unique<ChatCard>(m_chat, [] {});
        m_card->resize(assistant ? 620 : 460, assistant ? 420 : 320);
        m_card->show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // A turn runs and its agent asks.
    void ask(const ChatApproval &approval) override
    {
        m_chat.state().setReplying(m_provider);
        m_chat.state().setApproval(approval);
    }
    ApprovalCard *card() const override { return m_card->findChild<ApprovalCard *>(QStringLiteral("approvalCard")); }
    QWidget &view() override { return *m_card; }

private:
    AgentChat m_chat;
    ChatProvider m_provider;
    std::unique_ptr<ChatCard> m_card;
};

// The Team window's transcript: the card over its row, fitted to the transcript's height.
class TeamSurface final : public Surface
{
public:
    TeamSurface()
        : m_card(&m_viewport, [] { return nullptr; })
    {
        m_viewport.resize(760, 560);
        m_viewport.show();
        QCoreApplication::processEvents();
    }

    void ask(const ChatApproval &approval) override
    {
        m_card.follow(std::make_pair(TeamMember::defaultPair().first(), approval));
        const int width = 700;
        m_card.setRoom(500);
        const int height = m_card.card()->heightForWidth(width - 36);
        m_card.place(QRect(0, 20, width, height + 6), width);
    }
    ApprovalCard *card() const override { return m_card.card(); }
    QWidget &view() override { return m_viewport; }

private:
    QWidget m_viewport;
    TranscriptCard m_card;
};

std::unique_ptr<Surface> makeSurface(int kind)
{
    if (kind == 2)
        return std::make_unique<TeamSurface>();
    return std::make_unique<ChatSurface>(kind == 1);
}

void BM_ApprovalCardArrives(benchmark::State &state)
{
    installBenchClaude(home().path(), "echo '{\"loggedIn\":true}'\n");
    const ChatApproval approval = approvalFor(int(state.range(1)));
    qint64 busiest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Surface> surface = makeSurface(int(state.range(0)));
        QPixmap frame(surface->view().size());
        state.ResumeTiming();

        QElapsedTimer stretch;
        stretch.start();
        surface->ask(approval);
        qint64 longest = 0;
        for (int n = 0; (!surface->card() || !surface->card()->isVisible()) && n < 10000; ++n) {
            longest = std::max(longest, stretch.nsecsElapsed());
            stretch.restart();
            QCoreApplication::processEvents();
        }
        if (!surface->card()) {
            state.SkipWithError("the card never showed");
            break;
        }
        QCoreApplication::processEvents();
        surface->view().render(&frame);
        longest = std::max(longest, stretch.nsecsElapsed());

        state.PauseTiming();
        // Until the whole command is laid out, each turn of the loop is one stretch of work.
        CommandText *detail = surface->card()->detailView();
        for (int n = 0; detail && !detail->fullyLaid() && n < 100000; ++n)
            longest = std::max(longest, turn());
        busiest = std::max(busiest, longest);
        surface.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["busiest_ms"] = double(busiest) / 1e6;
}
BENCHMARK(BM_ApprovalCardArrives)
    ->ArgsProduct({{0, 1, 2}, {30, 2000, 200000, 2000000}})
    ->ArgNames({"surface", "characters"})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    useBenchHome(home());
    drawOffscreenByDefault();
    return runBenchmarks<QApplication>(argc, argv);
}
