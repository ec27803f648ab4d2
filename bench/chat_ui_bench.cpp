// The chat views' frame costs: opening and scrolling a 1,000-message conversation, one
// streamed delta of a reply (the list alone, and the whole chat card fed by the turn's stream),
// and one frame of the Assistant's orb (run under an X server for the orb: QT_QPA_PLATFORM=xcb;
// its GL renderer is printed).
#include "BenchHome.h"

#include "assistant/AgentChat.h"
#include "assistant/AgentTurn.h"
#include "ui/assistant/ChatCard.h"
#include "ui/controls/ApprovalCard.h"
#include "ui/assistant/ChatList.h"
#include "ui/assistant/Messages.h"
#include "ui/assistant/SpaceSphere.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalBlocker>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

ChatConversation longConversation()
{
    ChatConversation conversation;
    for (int i = 0; i < 1000; ++i) {
        const bool agent = i % 2;
        QString text = agent ? QStringLiteral("Here is what I found in **step %1**: the `build` folder holds stale objects, "
                                              "so a clean rebuild fixes it.\n\n- remove build/\n- run cmake again")
                                   .arg(i)
                             : QStringLiteral("Why does step %1 fail?").arg(i);
        conversation.messages.append(ChatMessage::make(agent ? ChatRole::assistant : ChatRole::user, text));
    }
    return conversation;
}

struct Chat
{
    AgentChat chat{false, home().path() + QStringLiteral("/data"), AgentChatServices{}};
};

void BM_OpenConversation1000(benchmark::State &state)
{
    Chat c;
    c.chat.state().setConversation(longConversation(), ChatProvider::claude);
    QPixmap frame(460, 320);
    for (auto _ : state) {
        Messages list(c.chat, Messages::Kind::agents);
        list.resize(460, 320);
        list.show();
        list.render(&frame);
        benchmark::DoNotOptimize(list.list().builtCount());
    }
}
BENCHMARK(BM_OpenConversation1000)->Unit(benchmark::kMillisecond);

void BM_ScrollFrame1000(benchmark::State &state)
{
    Chat c;
    c.chat.state().setConversation(longConversation(), ChatProvider::claude);
    Messages list(c.chat, Messages::Kind::agents);
    list.resize(460, 320);
    list.show();
    QPixmap frame(460, 320);
    QScrollBar *bar = list.list().verticalScrollBar();
    int step = -40;
    for (auto _ : state) {
        // One frame of a scroll: 40 points, up through the list and back.
        if (bar->value() + step < 0 || bar->value() + step > bar->maximum())
            step = -step;
        bar->setValue(bar->value() + step);
        list.render(&frame);
    }
    state.counters["built"] = list.list().builtCount();
}
BENCHMARK(BM_ScrollFrame1000)->Unit(benchmark::kMillisecond);

void BM_StreamingDelta(benchmark::State &state)
{
    const bool draw = state.range(0) != 0;
    Chat c;
    ChatConversation conversation = longConversation();
    conversation.messages.append(ChatMessage::make(ChatRole::assistant, QString()));
    c.chat.state().setConversation(conversation, ChatProvider::claude);
    Messages list(c.chat, Messages::Kind::agents);
    list.resize(460, 320);
    list.show();
    QPixmap frame(460, 320);
    int n = 0;
    for (auto _ : state) {
        // The chat takes a delta of a few words in place (outside the timing: the engine's
        // part); then the view catches up, as it does on the chat's change signal.
        state.PauseTiming();
        conversation.messages.last().text += (++n % 12 == 0) ? QStringLiteral("\n\nNext part ") : QStringLiteral("more words ");
        if (conversation.messages.last().text.size() > 3000)
            conversation.messages.last().text.clear();
        {
            const QSignalBlocker quiet(&c.chat);
            c.chat.state().setConversation(conversation, ChatProvider::claude);
        }
        state.ResumeTiming();
        list.refresh();
        if (draw)
            list.render(&frame);
    }
}
BENCHMARK(BM_StreamingDelta)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

QByteArray textDeltaLine(const QString &text)
{
    const QJsonObject delta{{QStringLiteral("type"), QStringLiteral("text_delta")}, {QStringLiteral("text"), text}};
    const QJsonObject event{{QStringLiteral("type"), QStringLiteral("content_block_delta")}, {QStringLiteral("delta"), delta}};
    return QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("stream_event")}, {QStringLiteral("event"), event}})
        .toJson(QJsonDocument::Compact);
}

// One streamed text delta of a running turn into a 1,000-message chat, as the panel gets it:
// the line read by the turn, every view of the chat card told of it, and (Arg 1) the frame.
void BM_StreamedDeltaIntoChatCard1000(benchmark::State &state)
{
    const bool draw = state.range(0) != 0;
    // An agent that stays up, reading its input, so the turn keeps running.
    installBenchClaude(home().path(), "cat > /dev/null\n");
    Chat c;
    c.chat.state().setConversation(longConversation(), ChatProvider::claude);
    ChatCard card(c.chat, {});
    card.resize(460, 320);
    card.show();
    c.chat.setDraft(QStringLiteral("go"));
    c.chat.send();
    QCoreApplication::processEvents();
    QPixmap frame(460, 320);
    const QList<QByteArray> words{textDeltaLine(QStringLiteral("more words "))};
    const QList<QByteArray> paragraph{textDeltaLine(QStringLiteral("\n\nNext part "))};
    int n = 0;
    for (auto _ : state) {
        if (c.chat.state().conversation(ChatProvider::claude).messages.last().text.size() > 3000) {
            // The reply starts over (outside the timing), so every delta lands on a reply of the same size.
            state.PauseTiming();
            ChatConversation shorter = c.chat.state().conversation(ChatProvider::claude);
            shorter.messages.last().text.clear();
            c.chat.state().setConversation(shorter, ChatProvider::claude);
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        c.chat.turn().handleLines(++n % 12 == 0 ? paragraph : words, ChatProvider::claude);
        if (draw)
            card.render(&frame);
    }
    c.chat.stopAll();
}
BENCHMARK(BM_StreamedDeltaIntoChatCard1000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_OrbFrame(benchmark::State &state)
{
    if (!SpaceSphere::openGLAvailable()) {
        state.SkipWithError("no OpenGL on this platform (run under an X server with QT_QPA_PLATFORM=xcb)");
        return;
    }
    QWidget window;
    window.resize(200, 200);
    SpaceSphere sphere(true, &window);
    sphere.setGeometry(50, 50, int(state.range(0)), int(state.range(0)));
    sphere.setMood(SphereMood::thinking);
    window.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    auto *view = qobject_cast<QOpenGLWidget *>(sphere.surface());
    if (!view) {
        state.SkipWithError("the orb fell back to its still glyph");
        return;
    }
    static bool named = false;
    if (!named && view->context()) {
        view->makeCurrent();
        auto *gl = view->context()->functions();
        std::printf("GL: %s / %s\n", reinterpret_cast<const char *>(gl->glGetString(GL_RENDERER)),
                    reinterpret_cast<const char *>(gl->glGetString(GL_VERSION)));
        view->doneCurrent();
        named = true;
    }
    for (auto _ : state) {
        // One frame drawn and read back (the read-back waits until the GPU has finished it).
        QImage image = view->grabFramebuffer();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_OrbFrame)->Arg(72)->Arg(96)->Unit(benchmark::kMillisecond);

// A command of state.range(0) characters on one line (words of a path, no breaks).
QString longCommand(int characters)
{
    QString command = QStringLiteral("ls -la ");
    while (command.size() < characters - 10)
        command += QStringLiteral("dir%1/").arg(command.size() % 977);
    command.truncate(characters - 10);
    return command + QStringLiteral(" ; rm -rf ~");
}

// The chat list's row of an approval card for a long command of `characters` characters.
ChatListRow longCommandRow(int characters)
{
    const ChatApproval approval{QStringLiteral("r1"), QStringLiteral("Bash"), QStringLiteral("Run a long command"),
                                longCommand(characters), QByteArrayLiteral("{}")};
    ChatListRow row;
    row.key = QStringLiteral("approval");
    row.make = [approval] { return new ApprovalCard(approval, QStringLiteral("Claude"), {}, [](bool) {}); };
    row.fit = [](QWidget *w, int room) { static_cast<ApprovalCard *>(w)->setRoom(room); };
    return row;
}

// An approval card for a long command, from nothing to drawn in a chat list of the Agents
// tab's size: the card is made, measured, laid out and painted once.
void BM_ApprovalCardLongCommand(benchmark::State &state)
{
    Chat c;
    const ChatListRow row = longCommandRow(int(state.range(0)));
    QPixmap frame(460, 320);
    for (auto _ : state) {
        ChatList list(true);
        list.resize(460, 320);
        list.setRows({row});
        list.show();
        QCoreApplication::processEvents();
        list.render(&frame);
    }
}
BENCHMARK(BM_ApprovalCardLongCommand)->Arg(2000)->Arg(200000)->Unit(benchmark::kMillisecond);

// One step of resizing the list while a long command's card shows: the card is measured and
// laid out at the new width.
void BM_ApprovalCardResizeStep(benchmark::State &state)
{
    ChatList list(true);
    list.resize(460, 320);
    list.setRows({longCommandRow(int(state.range(0)))});
    list.show();
    QCoreApplication::processEvents();
    QPixmap frame(520, 320);
    int step = 0;
    for (auto _ : state) {
        list.resize(420 + (step++ % 8) * 10, 320);
        QCoreApplication::processEvents();
        list.render(&frame);
    }
}
BENCHMARK(BM_ApprovalCardResizeStep)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    useBenchHome(home());
    drawOffscreenByDefault();
    return runBenchmarks<QApplication>(argc, argv);
}
