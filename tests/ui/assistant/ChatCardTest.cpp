#include "assistant/AgentChat.h"
#include "assistant/AgentTurn.h"
#include "ui/controls/ApprovalCard.h"
#include "ui/assistant/ChatCard.h"
#include "ui/assistant/ChatList.h"
#include "ui/assistant/Composer.h"
#include "ui/assistant/Messages.h"
#include "ui/assistant/MessageView.h"
#include "ui/assistant/OmbrelAttachButton.h"
#include "ui/assistant/OmbrelAttachments.h"
#include "ui/assistant/TeamCardRow.h"
#include "ui/controls/UsageLine.h"
#include "ui/team/Bubbles.h"
#include "ui/team/TeamComposer.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/CommandText.h"

#include "FakeAgents.h"
#include "FakeSystemActivity.h"
#include "Rendering.h"
#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QJsonArray>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A request from the agent to use a tool. The id comes back in the answer, which is how a test
// tells the answer to "r1" from the one to "r2".
QByteArray permission(const QString &id, const QString &tool, const QJsonObject &input)
{
    return jsonLine({{"type", "control_request"},
                     {"request_id", id},
                     {"request", QJsonObject{{"subtype", "can_use_tool"}, {"tool_name", tool}, {"input", input}}}});
}

// One streamed piece of a reply. Pieces add up: "First words" followed by " and more" makes one
// message with both.
QByteArray textDelta(const QString &text)
{
    return jsonLine({{"type", "stream_event"},
                     {"event", QJsonObject{{"type", "content_block_delta"},
                                           {"delta", QJsonObject{{"type", "text_delta"}, {"text", text}}}}}});
}

// The line that closes a turn successfully; its text stands for the agent's final answer.
QByteArray result(const QString &text)
{
    return jsonLine({{"type", "result"}, {"result", text}, {"is_error", false}});
}

// The chat card as the tabs host it, over a chat that talks to the stand-in agents.
class ChatCardTest : public DataFolderTest
{
protected:
    // Both agents are installed because the empty chat's invitation to a team depends on having
    // the two of them.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        agents = std::make_unique<FakeAgents>(homeDir());
        agents->install("claude");
        agents->install("codex");
        agents->write("status", R"({"loggedIn":true})");
    }

    // The card goes before the chat it refers to, and running replies are stopped before the chat
    // goes. Tests that build only an approval card or a list have no chat, hence the check.
    void TearDown() override
    {
        card.reset();
        if (chat)
            chat->stopAll();
        chat.reset();
        setFilePickerForTesting({});
        agents.reset();
        DataFolderTest::TearDown();
    }

    // Builds a new chat and a card over it. A test that calls this a second time must first drop
    // the old card and then the old chat, because assigning the new chat destroys the old one
    // while the old card would still refer to it. The terminal service only reports success, so no
    // terminal opens.
    ChatCard &show(bool helper = false)
    {
        AgentChatServices services;
        services.activity = &activity;
        services.openTerminal = [](const QString &) { return true; };
        chat = std::make_unique<AgentChat>(helper, dataDir(), std::move(services));
        card = std::make_unique<ChatCard>(*chat, [this] { ++windowOpened; });
        card->resize(480, 340);
        card->show();
        QCoreApplication::processEvents();
        return *card;
    }

    int windowOpened = 0;

    template <typename T>
    T *find(const QString &name) const
    {
        return card->findChild<T *>(name);
    }

    // The agent is a separate process, so its effects arrive some time after an action. Callers
    // assert the result, so a condition that never comes true fails the test.
    bool settle(const std::function<bool()> &condition) { return waitUntil(clock, condition); }

    // A reply streams into a 40-message chat shown by the card: after its first words, every
    // delta hands the list the one row that grew; the other rows keep their widgets and nothing
    // else of the card is made again.
    void expectDeltasUpdateOnlyTheirRow(bool helper)
    {
        const ChatProvider provider = helper ? ChatProvider::ombrel : ChatProvider::claude;
        ChatCard &c = show(helper);
        ChatConversation conversation;
        // Even numbers are the person's messages and odd ones the assistant's, so the list starts
        // with 20 of each.
        for (int i = 0; i < 40; ++i)
            conversation.messages.append(ChatMessage::make(i % 2 ? ChatRole::assistant : ChatRole::user,
                                                           QStringLiteral("Message %1 with a few words in it").arg(i)));
        chat->state().setConversation(conversation, provider);
        chat->setDraft("go on");
        chat->send();
        ASSERT_EQ(chat->state().replying(), provider);
        QCoreApplication::processEvents();
        auto *messages = c.findChild<Messages *>();
        ASSERT_NE(messages, nullptr);
        ChatList &list = messages->list();
        // Feeds the line straight to the turn instead of through the agent, so the test decides
        // when each delta arrives. The first one comes before anything is recorded, so that the
        // reply's row exists and the counts below start from a settled list.
        chat->turn().handleLines({textDelta("First words")}, provider);
        QCoreApplication::processEvents();

        const QList<ChatMessage> started = chat->state().conversation(provider).messages;
        const QString replyKey = started.last().id.toString(QUuid::WithoutBraces);
        // A QPointer turns null when its widget is deleted, so a row that was made again cannot
        // pass for the old one, even at the same address.
        const QPointer<QWidget> reply = list.rowWidget(replyKey);
        ASSERT_FALSE(reply.isNull());
        QHash<QString, QPointer<QWidget>> others;
        for (const ChatMessage &message : started) {
            const QString key = message.id.toString(QUuid::WithoutBraces);
            // The list builds only rows near the viewport; the others have no widget and are left
            // out.
            if (QWidget *row = list.rowWidget(key); row && key != replyKey)
                others.insert(key, row);
        }
        // Without a few built neighbours the check that other rows keep their widgets would prove
        // nothing.
        ASSERT_GE(others.size(), 3);
        QWidget *const main = c.mainWidget();
        // The spies start here, so they leave out the changes made by sending and by the first
        // words.
        QSignalSpy structural(chat.get(), &AgentChat::conversationsChanged);
        QSignalSpy grew(chat.get(), &AgentChat::replyGrew);
        // rowsGiven() is a running total, so only its growth from this point says anything about
        // the deltas.
        const qint64 given = list.rowsGiven();

        // No events are processed between the deltas, yet six signals and six rows are expected:
        // each delta is handled when it arrives, not merged with the next.
        for (int i = 0; i < 6; ++i)
            chat->turn().handleLines({textDelta(" and more")}, provider);
        QCoreApplication::processEvents();

        EXPECT_EQ(structural.count(), 0) << "a delta changes no message list";
        ASSERT_EQ(grew.count(), 6);
        EXPECT_EQ(grew.last().at(0).value<ChatProvider>().rawValue(), provider.rawValue());
        EXPECT_EQ(grew.last().at(1).toUuid(), started.last().id);
        EXPECT_EQ(list.rowsGiven() - given, 6) << "each delta hands the list only the row that grew";
        EXPECT_EQ(c.mainWidget(), main);
        EXPECT_EQ(list.rowWidget(replyKey), reply.data()) << "the growing row keeps its widget";
        EXPECT_EQ(static_cast<MessageView *>(reply.data())->message().text,
                  "First words" + QString(" and more").repeated(6));
        for (auto it = others.cbegin(); it != others.cend(); ++it) {
            // Two separate checks: the old widget is still alive, and the list still uses it for
            // the same message.
            EXPECT_FALSE(it.value().isNull()) << "row " << it.key().toStdString() << " was made again";
            EXPECT_EQ(list.rowWidget(it.key()), it.value().data());
        }
        EXPECT_TRUE(list.atBottom());
        // The reply's growth can raise the scroll range, so staying at the bottom means that the
        // value has moved along with the maximum.
        EXPECT_EQ(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum()) << "the list follows the reply";
    }

    // Members are destroyed in reverse order, so the card goes before the chat, and the chat
    // before the activity object that its services point to.
    std::unique_ptr<FakeAgents> agents;
    FakeSystemActivity activity;
    std::unique_ptr<AgentChat> chat;
    std::unique_ptr<ChatCard> card;
};

TEST_F(ChatCardTest, ReturnSendsTheDraftAndTheStopButtonEndsTheReply)
{
    // The sleep leaves time to press stop. If "late" ever shows up among the messages, the stop
    // did not work.
    agents->stream("claude", {"@sleep 20", result("late")});
    ChatCard &c = show();
    EXPECT_EQ(c.mainArea(), ChatRules::MainArea::emptyChat);
    Composer *composer = c.composer();
    EXPECT_FALSE(composer->sendShown()) << "no text, no send button";
    // A plain Return on an empty field does nothing.
    QTest::keyClick(composer->field(), Qt::Key_Return);
    EXPECT_FALSE(chat->state().replying());
    QTest::keyClicks(composer->field(), "Fix the build");
    EXPECT_EQ(chat->draft(), "Fix the build");
    // Shift with Return adds a line break instead of sending, so the draft ends in one when it is
    // sent. That is why the sent text is later compared with startsWith().
    QTest::keyClick(composer->field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(chat->draft(), "Fix the build\n");
    QTest::keyClick(composer->field(), Qt::Key_Return);
    ASSERT_TRUE(chat->state().replying());
    EXPECT_TRUE(chat->draft().isEmpty());
    EXPECT_EQ(c.mainArea(), ChatRules::MainArea::messages);
    EXPECT_TRUE(composer->stopMode());
    EXPECT_TRUE(composer->sendShown() && composer->sendEnabled()) << "the stop button works with an empty field";
    // While it replies a plain Return with text sends nothing more.
    QTest::keyClicks(composer->field(), "more");
    QTest::keyClick(composer->field(), Qt::Key_Return);
    EXPECT_EQ(chat->draft(), "more");
    // The same button sends and stops. During a reply it stops, so "more" stays a draft.
    auto *send = find<QAbstractButton>("send");
    ASSERT_NE(send, nullptr);
    send->click();
    // Stopping is not assumed to be complete when click() returns, so the test waits for the reply
    // to end.
    ASSERT_TRUE(settle([&] { return !chat->state().replying(); }));
    EXPECT_FALSE(composer->stopMode());
    EXPECT_TRUE(chat->state().conversation(ChatProvider::claude).messages.first().text.startsWith("Fix the build"));
    for (const ChatMessage &m : chat->state().conversation(ChatProvider::claude).messages)
        EXPECT_NE(m.text, "late") << "the reply was stopped before it came";
}

TEST_F(ChatCardTest, AReadyChatSaysInOneLineWhenCommandsCannotBeConfined)
{
    ChatCard &confined = show();
    // Readiness is found out after the card is shown, so the line is waited for. It also has to be
    // there before the absence of the "unconfined" label means anything.
    ASSERT_TRUE(settle([&] { return find<QLabel>("ready") != nullptr; }));
    EXPECT_EQ(find<QLabel>("unconfined"), nullptr) << "bubblewrap works here";
    // Card first, then chat, as show() requires before it is called again. The reference from the
    // first call must not be used after this.
    card.reset();
    chat->stopAll();
    chat.reset();
    Q_UNUSED(confined);

    // Set before show(), so that the new chat is built with it. The path lies in the test's home
    // and nothing is installed there, which gives the missing-bubblewrap case.
    setLaunchArguments({"-NotchBubblewrap", homeDir() + "/missing/bwrap"});
    show();
    ASSERT_TRUE(settle([&] { return find<QLabel>("unconfined") != nullptr; }));
    EXPECT_EQ(find<QLabel>("unconfined")->text(),
              "Every command asks first: this computer can't run commands in a sandbox (bubblewrap is missing or not "
              "allowed to make namespaces).");
}

TEST_F(ChatCardTest, AllowAndDenyOnTheCardReachTheAgent)
{
    // Each @read holds the script until the app has answered, so the second request cannot arrive
    // before the first is decided.
    agents->stream("claude", {permission("r1", "Bash", {{"command", "rm -rf build"}}), "@read",
                              permission("r2", "Bash", {{"command", "make"}}), "@read", result("done")});
    show();
    chat->setDraft("clean up");
    chat->send();
    ASSERT_TRUE(settle([&] { return find<ApprovalCard>("approvalCard") != nullptr; }));
    ApprovalCard *first = find<ApprovalCard>("approvalCard");
    EXPECT_EQ(first->findChild<QLabel *>("asker")->text(), "Claude asks first");
    first->findChild<PillButton *>("allow")->click();
    // Waits for the card of "r2", not just for any card, because the card of "r1" may still be
    // there right after the click. The old pointer is not used again.
    ASSERT_TRUE(settle([&] {
        ApprovalCard *now = find<ApprovalCard>("approvalCard");
        return now && now->approval().id == "r2";
    }));
    find<ApprovalCard>("approvalCard")->findChild<PillButton *>("deny")->click();
    ASSERT_TRUE(settle([&] { return !chat->state().replying(); }));
    EXPECT_EQ(find<ApprovalCard>("approvalCard"), nullptr);
    // The turn's run (the readiness check runs the agent too, in either order).
    QList<QByteArray> answers;
    // Runs are counted from 1 and each has its own stdin file. Keeping only the control_response
    // lines leaves out whatever the readiness check was sent, and within a file the answers stay
    // in the order given: allow, then deny.
    for (int run = 1; run <= agents->runs(); ++run)
        for (const QByteArray &input : agents->read(QStringLiteral("stdin.%1").arg(run)).split('\n'))
            if (input.contains("control_response"))
                answers.append(input);
    ASSERT_EQ(answers.size(), 2);
    // The match covers the id and the behavior together, so an answer sent for the wrong request
    // fails.
    EXPECT_TRUE(answers.at(0).contains(R"("request_id":"r1","response":{"behavior":"allow")")) << answers.at(0).toStdString();
    EXPECT_TRUE(answers.at(1).contains(R"("request_id":"r2","response":{"behavior":"deny")")) << answers.at(1).toStdString();
}

TEST_F(ChatCardTest, TheApprovalCardShowsAllOfALongDetailAndScrollsInside)
{
    QStringList lines;
    for (int i = 1; i <= 30; ++i)
        lines.append(QStringLiteral("echo step %1").arg(i));
    ChatApproval approval{"r9", "Bash", "Run a harmless script", lines.join('\n'), "{}"};
    bool answered = false;
    ApprovalCard card(approval, "The Assistant", {}, [&](bool allow) { answered = allow; });
    // The card gets the height it asks for at this width, so any scrolling comes from its own
    // limit and not from the test squeezing it.
    card.resize(360, card.heightForWidth(360));
    card.show();
    CommandText *detail = card.detailView();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->shownText(), lines.join('\n')) << "nothing of what will run is cut";
    // The view is shorter than its thirty lines need, while shownText() above still holds all of
    // them.
    EXPECT_LT(detail->height(), detail->heightForWidth(detail->width(), 0));
    EXPECT_GT(detail->verticalScrollBar()->maximum(), 0) << "the rest is reached by scrolling";
    // The third constructor argument is empty here, and the card then offers no such button.
    EXPECT_EQ(card.findChild<PillButton *>("allowAll"), nullptr);
    card.findChild<PillButton *>("allow")->click();
    EXPECT_TRUE(answered);
}

TEST_F(ChatCardTest, TheApprovalCardShowsEveryLineThatRunsAboveItsDescription)
{
    // The scrolls field says whether the command is too long for the card, which decides which of
    // the two checks at the end of the loop applies.
    struct Case
    {
        const char *name;
        QString command;
        QString shown;
        bool scrolls;
    };
    // Twelve line breaks in a row could push the second command out of sight. The card folds them
    // into one marker line, so three lines are shown: "ls -la", "⏎ × 12" and the rm command.
    const QString hidden = "ls -la" + QString(12, '\n') + "rm -rf ~/Documents";
    QStringList steps;
    // Fourteen steps after those three lines make seventeen, more than the card shows at once.
    for (int i = 1; i <= 14; ++i)
        steps.append(QStringLiteral("echo step %1").arg(i));
    const QList<Case> cases{
        {"blank run folded", hidden, "ls -la\n⏎ × 12\nrm -rf ~/Documents", false},
        {"longer than the card", hidden + "\n" + steps.join('\n'), "ls -la\n⏎ × 12\nrm -rf ~/Documents\n" + steps.join('\n'), true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        ChatApproval approval{"r1", "Bash", "List your project files", test.command, "{}"};
        ApprovalCard card(approval, "Claude", {}, [](bool) {});
        card.resize(360, card.heightForWidth(360));
        card.show();
        QCoreApplication::processEvents();
        CommandText *detail = card.detailView();
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->shownText(), test.shown);
        auto *title = card.findChild<QLabel *>("approvalTitle");
        ASSERT_NE(title, nullptr);
        EXPECT_GT(title->y(), detail->y()) << "what runs comes first, the description under it";
        EXPECT_EQ(detail->verticalScrollBar()->isVisible(), test.scrolls);
        if (test.scrolls) {
            EXPECT_GT(detail->verticalScrollBar()->maximum(), 0);
        } else {
            // The last line that does something is on the card, not below its edge.
            ASSERT_TRUE(detail->fullyLaid());
            EXPECT_LE(detail->lineRect(detail->laidLines() - 1).bottom(), detail->viewport()->height() + 1);
        }
    }
}

TEST_F(ChatCardTest, TheActivityLineBesideTheSpinnerIsSoftWhiteOnTheDarkCard)
{
    // The row names only the file, not its folder: "/src/CMakeLists.txt" becomes "Reading
    // CMakeLists.txt".
    const QJsonObject read{{"type", "tool_use"}, {"name", "Read"}, {"input", QJsonObject{{"file_path", "/src/CMakeLists.txt"}}}};
    // The sleep keeps the reply running after the tool use, so the row is still there when the
    // picture is taken.
    agents->stream("claude", {jsonLine({{"type", "assistant"}, {"message", QJsonObject{{"content", QJsonArray{read}}}}}),
                              "@sleep 20", result("late")});
    ChatCard &c = show();
    chat->setDraft("build it");
    chat->send();
    ASSERT_TRUE(settle([&] {
        auto *row = card->findChild<ActivityRow *>("activityRow");
        return row && row->isVisible() && row->text() == "Reading CMakeLists.txt";
    }));
    auto *row = card->findChild<ActivityRow *>("activityRow");
    auto *label = row->findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    QCoreApplication::processEvents();
    // Over the panel's black, as the notch hosts the card (it paints no ground of its own).
    const QImage shot = renderWidget(c);
    // Maps the label into the card's coordinates, because the picture is of the whole card, and
    // clips the area to the picture so that no pixel is read outside it.
    const QRect text = QRect(label->mapTo(&c, QPoint(0, 0)), label->size()) & shot.rect();
    ASSERT_FALSE(text.isEmpty());
    // Only the brightest pixel counts, since most of the label's area is background and the edges
    // of the strokes are blended. Half of 255 is about 128, which lies between the two limits.
    int brightest = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            brightest = std::max(brightest, qGray(shot.pixel(x, y)));
    // White at 50 % over the dark card: the strokes reach about half the way to white.
    EXPECT_GT(brightest, 100) << "the activity text shows on the card";
    EXPECT_LT(brightest, 200) << "soft, not bright white";
    chat->stop();
}

TEST_F(ChatCardTest, TheFooterShowsOneUsageLineForEveryProvider)
{
    ChatCard &c = show();
    // Claude comes twice, so the loop also covers the return to a provider shown before, when a
    // leftover line would make the count 2.
    for (ChatProvider provider : {ChatProvider::claude, ChatProvider::chatGPT, ChatProvider::team, ChatProvider::claude}) {
        SCOPED_TRACE(provider.rawValue().toStdString());
        chat->setProvider(provider);
        QCoreApplication::processEvents();
        int shown = 0;
        // Goes through hidden lines as well, but adds only those that would show with the card, so
        // a second visible line cannot go unnoticed.
        for (UsageLine *line : c.findChildren<UsageLine *>())
            shown += line->isVisibleTo(&c) ? 1 : 0;
        EXPECT_EQ(shown, 1);
        ASSERT_NE(c.usageLine(), nullptr);
        EXPECT_TRUE(c.usageLine()->isVisibleTo(&c));
    }
}

TEST_F(ChatCardTest, TheProviderSwitchChangesTheConversationAndThePlaceholder)
{
    ChatCard &c = show();
    auto *chatGPT = find<QAbstractButton>("provider-chatGPT");
    ASSERT_NE(chatGPT, nullptr);
    chatGPT->click();
    EXPECT_EQ(chat->provider(), ChatProvider::chatGPT);
    EXPECT_EQ(c.composer()->field()->placeholderText(), "Message ChatGPT");
    find<QAbstractButton>("provider-claude")->click();
    EXPECT_EQ(c.composer()->field()->placeholderText(), "Message Claude");
    auto *newChat = find<QAbstractButton>("newChat");
    ASSERT_NE(newChat, nullptr);
    EXPECT_FALSE(newChat->isEnabled()) << "nothing to start over from";
}

TEST_F(ChatCardTest, TheTeamPillBringsTheTeamPartsAndTryTeamLeadsThere)
{
    ChatCard &c = show();
    ASSERT_EQ(c.mainArea(), ChatRules::MainArea::emptyChat);
    // isVisibleTo() asks whether the part is shown within the card, whatever the state of the
    // window around it.
    EXPECT_FALSE(c.openWindowButton()->isVisibleTo(&c));
    EXPECT_FALSE(c.teamRow()->isVisibleTo(&c));
    // Both agents are here, so the empty chat invites to a team.
    auto *tryTeam = find<QAbstractButton>("tryTeam");
    ASSERT_NE(tryTeam, nullptr);
    EXPECT_EQ(tryTeam->text(), "Claude and ChatGPT can work together · Try Team");
    tryTeam->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(chat->provider(), ChatProvider::team);
    EXPECT_TRUE(c.openWindowButton()->isVisibleTo(&c));
    EXPECT_EQ(c.openWindowButton()->toolTip(), "Open Team in a full window with chats, files and voice messages");
    c.openWindowButton()->click();
    EXPECT_EQ(windowOpened, 1);

    // Five people: three faces, every name.
    QList<TeamMember> members;
    for (const char *name : {"Ada", "Bo", "Cy", "Dee", "Eve"})
        members.append(TeamMember::make(TeamMember::Kind::claude, members, QString::fromLatin1(name)));
    chat->newTeamChat(members, std::nullopt);
    ASSERT_TRUE(c.teamRow()->isVisibleTo(&c));
    EXPECT_EQ(c.teamRow()->faceCount(), 3);
    EXPECT_EQ(c.teamRow()->names(), "Ada, Bo, Cy, Dee, Eve");
    EXPECT_EQ(c.teamRow()->peopleButton()->toolTip(), "Manage people: add, rename or remove");
    EXPECT_TRUE(c.teamRow()->statusText().isEmpty());
    // A team chat writes in the team composer and reads as bubbles once it has a message.
    EXPECT_TRUE(c.teamComposer()->isVisibleTo(&c));
    EXPECT_FALSE(c.composer()->isVisibleTo(&c));
    // Puts the message straight into the conversation instead of sending it, so the main area
    // changes to bubbles without any agent having to reply.
    chat->editTeamChat(chat->state().teamChatID(), [](ChatConversation &conversation) {
        ChatMessage message;
        message.id = QUuid::createUuid();
        message.role = ChatRole::user;
        message.text = QStringLiteral("Look at the checkout test");
        conversation.messages.append(message);
        return true;
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(c.mainArea(), ChatRules::MainArea::bubbles);
    EXPECT_NE(qobject_cast<Bubbles *>(c.mainWidget()), nullptr);
    // The people popover keeps the notch open while it shows.
    clock.advance(1000);
    // The first click opens the popover and the second closes it. isManagingTeam() follows both;
    // the attach button raises the same flag while its file panel is up.
    c.teamRow()->peopleButton()->click();
    EXPECT_TRUE(chat->isManagingTeam());
    c.teamRow()->peopleButton()->click();
    EXPECT_FALSE(chat->isManagingTeam());

    // The selected pill again changes nothing.
    find<QAbstractButton>("provider-team")->click();
    EXPECT_EQ(chat->provider(), ChatProvider::team);
    // Leaving the team must hide its row and composer and bring back the ordinary composer, which
    // was hidden above.
    find<QAbstractButton>("provider-claude")->click();
    EXPECT_FALSE(c.teamRow()->isVisibleTo(&c));
    EXPECT_TRUE(c.composer()->isVisibleTo(&c));
    EXPECT_FALSE(c.teamComposer()->isVisibleTo(&c));
}

TEST_F(ChatCardTest, AttachmentsShowAsChipsWithoutCopiesAndGoWhenRemoved)
{
    setFilePickerForTesting([] { return QStringList{"/tmp/report.pdf", "/tmp/photo.png"}; });
    ChatCard &c = show(true);
    EXPECT_EQ(c.mainArea(), ChatRules::MainArea::assistantPage);
    auto *attach = find<OmbrelAttachButton>("attach");
    ASSERT_NE(attach, nullptr);
    bool heldWhilePicking = false;
    // The flag is read inside the picker because it is set only while the picker runs; by the time
    // click() returns it is down again.
    setFilePickerForTesting([&] {
        heldWhilePicking = chat->isManagingTeam();
        return QStringList{"/tmp/report.pdf", "/tmp/photo.png"};
    });
    attach->click();
    EXPECT_TRUE(heldWhilePicking) << "the panel stays open while the file panel is up";
    EXPECT_FALSE(chat->isManagingTeam());
    // Picks the same two files a second time: the attachments must still be two, so duplicates are
    // not added.
    attach->click();
    EXPECT_EQ(chat->attachments(), (QStringList{"/tmp/report.pdf", "/tmp/photo.png"}));
    auto *chips = find<OmbrelAttachments>("attachments");
    ASSERT_NE(chips, nullptr);
    EXPECT_EQ(chips->chipCount(), 2);
    EXPECT_TRUE(chips->isVisible());
    chips->remove("/tmp/report.pdf");
    EXPECT_EQ(chat->attachments(), QStringList{"/tmp/photo.png"});
    EXPECT_EQ(chips->chipCount(), 1);
    // An empty list is how the picker reports a cancelled panel.
    setFilePickerForTesting([] { return QStringList{}; });
    attach->click();
    EXPECT_EQ(chat->attachments(), QStringList{"/tmp/photo.png"}) << "cancelling changes nothing";
}

// Gives a row whose estimate equals its real height, so the list's total height is known before
// any widget exists. The widget is made only when make is called, which may be after this function
// has returned, so the height is captured by value.
ChatListRow fixedRow(const QString &key, int height)
{
    ChatListRow row;
    row.key = key;
    row.estimate = height;
    row.make = [height] {
        auto *w = new QWidget;
        w->setFixedHeight(height);
        return w;
    };
    return row;
}

TEST_F(ChatCardTest, TheGoToLatestButtonShowsWhenScrolledUpAndMarksNewContent)
{
    ChatList list(true);
    list.resize(300, 300);
    QList<ChatListRow> rows;
    // Forty rows of 50 make 2000 pixels in a list 300 high. About six rows fit at once, so fewer
    // than 20 built ones shows that the list does not build them all.
    for (int i = 0; i < 40; ++i)
        rows.append(fixedRow(QString::number(i), 50));
    list.setRows(rows);
    // The follow key changes when there is new content: 40 for these rows, 41 once another is
    // added. That change marks the list as unseen while it is scrolled up.
    list.setFollowKey({40});
    list.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(list.atBottom());
    EXPECT_FALSE(list.latestButtonShown());
    EXPECT_LT(list.builtCount(), 20) << "only rows near the viewport are built " << list.viewport()->height() << " max " << list.verticalScrollBar()->maximum() << " v " << list.verticalScrollBar()->value();

    // The person scrolls up with the wheel.
    QWheelEvent up(QPointF(100, 100), list.viewport()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 1200),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list.viewport(), &up);
    EXPECT_FALSE(list.atBottom());
    EXPECT_TRUE(list.latestButtonShown());
    // Kept to show that a row added at the end does not move what the person is reading.
    const int offset = list.verticalScrollBar()->value();

    rows.append(fixedRow("40", 50));
    list.setRows(rows);
    list.setFollowKey({41});
    EXPECT_EQ(list.verticalScrollBar()->value(), offset) << "new content leaves the list where it is";
    EXPECT_TRUE(list.unseen());
    auto *button = list.findChild<QAbstractButton *>("goToLatest");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), "New messages · go to the latest");
    button->click();
    EXPECT_TRUE(list.atBottom());
    EXPECT_FALSE(list.unseen());
    EXPECT_FALSE(list.latestButtonShown());
    EXPECT_EQ(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());

    // Scrolled up again, the person's own message brings the list down.
    QCoreApplication::sendEvent(list.viewport(), &up);
    ASSERT_FALSE(list.atBottom());
    // Two calls, so that the second is a rise from 3 to 4 whatever the list held before, as when
    // the person sends one more message.
    list.setPersonWrote(3);
    list.setPersonWrote(4);
    EXPECT_TRUE(list.atBottom());
}

TEST_F(ChatCardTest, ALongConversationBuildsFewRowsAndAGrowingReplyMeasuresOnlyItsRow)
{
    ChatConversation conversation;
    for (int i = 0; i < 1000; ++i)
        conversation.messages.append(ChatMessage::make(i % 2 ? ChatRole::assistant : ChatRole::user,
                                                       QStringLiteral("Message %1 with a few words in it").arg(i)));
    AgentChatServices services;
    chat = std::make_unique<AgentChat>(false, dataDir(), std::move(services));
    chat->state().setConversation(conversation, ChatProvider::claude);
    // Built straight over the chat, without a card. As a local it is destroyed at the end of the
    // test, before TearDown takes the chat away.
    Messages messages(*chat, Messages::Kind::agents);
    messages.resize(420, 300);
    messages.show();
    QCoreApplication::processEvents();
    ChatList &list = messages.list();
    // A thousand messages must not mean a thousand widgets: only a small part is built.
    EXPECT_LT(list.builtCount(), 40);
    const QString lastKey = conversation.messages.last().id.toString(QUuid::WithoutBraces);
    // The list opens at its end, so the last message is among the built rows.
    QWidget *lastRow = list.rowWidget(lastKey);
    ASSERT_NE(lastRow, nullptr);
    const qint64 before = list.measureCount();
    // Each round hands over the whole conversation again with only the last text longer. The
    // message keeps its id and so its row key, and the list has to find the one row that differs.
    for (int i = 0; i < 5; ++i) {
        conversation.messages.last().text += QStringLiteral(" and more");
        chat->state().setConversation(conversation, ChatProvider::claude);
    }
    EXPECT_EQ(list.rowWidget(lastKey), lastRow) << "the row keeps its widget while it grows";
    // Five rounds may cost at most one measurement each; measuring the thousand rows again would
    // go far beyond that.
    EXPECT_LE(list.measureCount() - before, 5) << "only the growing row is measured again";
    EXPECT_EQ(static_cast<MessageView *>(lastRow)->message().text, conversation.messages.last().text);
    EXPECT_TRUE(list.atBottom());
}

// The Claude chat: false makes the shared check use that provider's conversation and the card's
// ordinary message list.
TEST_F(ChatCardTest, AStreamedDeltaUpdatesOnlyTheRowOfItsMessage)
{
    expectDeltasUpdateOnlyTheirRow(false);
}

// The same check for the assistant's own conversation, so its page has to keep its widgets during
// a reply just as the card does.
TEST_F(ChatCardTest, AStreamedDeltaUpdatesOnlyTheRowOfItsMessageOnTheAssistantPage)
{
    expectDeltasUpdateOnlyTheirRow(true);
}

} // namespace
