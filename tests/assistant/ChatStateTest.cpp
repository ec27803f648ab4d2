/*
 * Drives AgentChat through its public calls and checks the state that results: team chats,
 * folders, readiness, sign-in, work activity, hand-offs and dictation. The fixture stands in for
 * the outside world with fake agents, a fake system activity and a terminal opener that only
 * records what it was given. Timed behaviour hangs on the test clock, so a test moves it to reach
 * a deadline, whereas agent processes run in real time and have to be waited for. Several tests
 * delete or reread chat.json to see whether a step saved anything.
 */
#include "platform/ProcessRunner.h"
#include "assistant/AgentChat.h"
#include "assistant/AgentReadiness.h"
#include "team/ScreenTools.h"
#include "assistant/AgentSignIn.h"
#include "assistant/ChatFolder.h"
#include "assistant/Dictation.h"
#include "team/TeamRoom.h"

#include "FakeAgents.h"
#include "FakeSystemActivity.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The chats made here point at the activity member and call back into the fixture. Tests keep them
// in local variables, so a chat is gone before the members it uses.
class ChatStateTest : public DataFolderTest
{
protected:
    // The fake agents need the home folder, which the base fixture has to set up first.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        agents = std::make_unique<FakeAgents>(homeDir());
    }
    void TearDown() override
    {
        agents.reset();
        DataFolderTest::TearDown();
    }

    // The opener notes each script path and returns terminalWorks as it stands at the time of the
    // call, so a test can take the terminal away after the chat was made.
    std::unique_ptr<AgentChat> make(bool helper = false)
    {
        AgentChatServices services;
        services.activity = &activity;
        services.openTerminal = [this](const QString &script) {
            scripts.append(script);
            return terminalWorks;
        };
        return std::make_unique<AgentChat>(helper, dataDir(), std::move(services));
    }

    std::unique_ptr<FakeAgents> agents;
    FakeSystemActivity activity;
    QStringList scripts;
    bool terminalWorks = true;
};

TEST_F(ChatStateTest, TeamChatsAreWrittenBackChosenPinnedAndDeleted)
{
    auto chat = make();
    const QUuid first = *chat->state().teamChatID();
    chat->newTeamChat(TeamMember::defaultPair(), QString("/tmp"));
    const QUuid second = *chat->state().teamChatID();
    ASSERT_NE(first, second);
    // A new team chat goes to the front of the list and becomes the current one.
    EXPECT_EQ(chat->state().teamChats().first().id, second);
    EXPECT_TRUE(std::holds_alternative<TeamRoom::Everyone>(chat->currentRoom().state().target));

    // An unknown id reads as an empty chat and writing it back stores nothing.
    const QUuid unknown = QUuid::createUuid();
    const AgentChat::Conversation ghost = chat->teamChatByID(unknown);
    EXPECT_EQ(ghost.id, unknown);
    chat->storeTeamChat(ghost, unknown);
    EXPECT_EQ(chat->state().teamChats().size(), 2);

    // Unchanged messages keep updatedAt; a new message stamps now.
    AgentChat::Conversation current = chat->teamChatByID(second);
    // The clock moves on a minute before the unchanged chat is stored, so a wrongly renewed stamp
    // would differ from this one.
    const auto stamped = current.updatedAt;
    clock.advance(60000);
    chat->storeTeamChat(current, second);
    EXPECT_EQ(chat->teamChatByID(second).updatedAt, stamped);
    current.messages.append(ChatMessage::make(ChatRole::user, "hi"));
    chat->storeTeamChat(current, second);
    EXPECT_EQ(chat->teamChatByID(second).updatedAt, clock.now());

    chat->setPinned(second, true);
    EXPECT_EQ(chat->teamChatByID(second).pinned, true);
    chat->setPinned(second, false);
    // Unpinning clears the value instead of storing false, which is why the key also disappears
    // from the file.
    EXPECT_FALSE(chat->teamChatByID(second).pinned.has_value());
    EXPECT_FALSE(readFile("chat.json").contains("pinned"));

    chat->selectTeamChat(first);
    EXPECT_EQ(chat->state().teamChatID(), first);
    // Deleting the current chat selects the remaining one. Deleting that one too leaves no empty
    // list: a fresh chat with the default pair and no messages takes its place and becomes
    // current.
    chat->deleteTeamChat(first);
    EXPECT_EQ(chat->state().teamChatID(), second);
    chat->deleteTeamChat(second);
    ASSERT_EQ(chat->state().teamChats().size(), 1);
    EXPECT_EQ(chat->state().teamChatID(), chat->state().teamChats().first().id);
    EXPECT_EQ(chat->state().teamChats().first().members, TeamMember::defaultPair());
    EXPECT_TRUE(chat->state().teamChats().first().messages.isEmpty());
    EXPECT_EQ(chat->rooms().all().count(second), 0u) << "no room is made for a deleted id";
}

TEST_F(ChatStateTest, KnownMembersPreferTheNewestChat)
{
    auto chat = make();
    // Keeps the id of the default Claude member and changes only its name. Members are matched by
    // id, so the two versions make one entry and the newer chat decides the name.
    TeamMember renamed = TeamMember::defaultPair().first();
    renamed.name = "Clawd";
    chat->newTeamChat({TeamMember::defaultPair().first()}, std::nullopt);
    // Gives the second chat a later time than the first; without it neither would count as the
    // newer.
    clock.advance(1000);
    chat->newTeamChat({renamed}, std::nullopt);
    const QList<TeamMember> known = chat->knownMembers();
    ASSERT_GE(known.size(), 2);
    EXPECT_EQ(known.at(0).name, "Clawd");
    EXPECT_EQ(known.at(1).id, "codex") << "the first chat without members counts as the default pair";
}

TEST_F(ChatStateTest, FoldersStartNewConversationsAndKeepFiveRecentOnes)
{
    auto chat = make();
    // Fills the list to its limit, newest first. A sixth folder then pushes out /f1, while
    // choosing /f3 again moves it to the front without a second entry and pushes nothing out.
    for (int i = 1; i <= 5; ++i)
        chat->setFolder(QString("/f%1").arg(i));
    EXPECT_EQ(chat->recentFolders(), (QStringList{"/f5", "/f4", "/f3", "/f2", "/f1"}));
    chat->setFolder(QString("/f6"));
    EXPECT_EQ(chat->recentFolders(), (QStringList{"/f6", "/f5", "/f4", "/f3", "/f2"}));
    chat->setFolder(QString("/f3"));
    EXPECT_EQ(chat->recentFolders(), (QStringList{"/f3", "/f6", "/f5", "/f4", "/f2"}));
    // Deletes the file as a probe: if choosing the same folder saved anything, the file would be
    // back.
    QFile::remove(path("chat.json"));
    chat->setFolder(QString("/f3"));
    EXPECT_FALSE(exists("chat.json")) << "the same folder changes nothing";
    // Clearing the folder unsets it for the conversation but leaves the recent list at its five
    // entries.
    chat->setFolder(std::nullopt);
    EXPECT_FALSE(chat->state().conversation(ChatProvider::claude).folder.has_value());
    EXPECT_EQ(chat->recentFolders().size(), 5);

    chat->setProvider(ChatProvider::team);
    AgentChat::Conversation team = chat->state().teamChat();
    QList<TeamMember> members = TeamMember::defaultPair();
    // Sets one value that must not outlive a change of folder and one that must. The session id is
    // dropped with the old folder, while the context handed to the member and the chat's messages
    // stay.
    members[0].sessionID = "s";
    members[0].context = "kept";
    team.members = members;
    team.messages = {ChatMessage::make(ChatRole::user, "hi")};
    chat->state().setTeamChat(team);
    chat->setFolder(QString("/project"));
    const AgentChat::Conversation moved = chat->state().teamChat();
    EXPECT_EQ(moved.messages.size(), 1);
    EXPECT_FALSE(moved.members->first().sessionID.has_value());
    EXPECT_EQ(moved.members->first().context, QString("kept"));
}

TEST_F(ChatStateTest, ATeamDraftStaysBecauseTheRoomCannotDeliverYet)
{
    auto chat = make();
    chat->setProvider(ChatProvider::team);
    chat->setDraft("team, do this");
    chat->send();
    EXPECT_EQ(chat->draft(), "team, do this");
    EXPECT_FALSE(chat->currentRoom().isBusy());
    // Compares addresses, not contents: asking by id must give the very room that is current, or
    // state would be split between two.
    EXPECT_EQ(&chat->room(*chat->state().teamChatID()), &chat->currentRoom()) << "one room per chat";
}

TEST_F(ChatStateTest, EveryRoomOffersTheScreenToolsWhichNeedAnX11Session)
{
    auto chat = make();
    chat->setProvider(ChatProvider::team);
    TeamRoom &room = chat->currentRoom();
    // The handler and the tool list are set on the room by the chat, without any step in the test
    // beyond choosing the team.
    EXPECT_EQ(room.screenTools, screenToolList());
    ASSERT_TRUE(room.screenTool);
    QString text;
    bool failed = false;
    // The result is read right after the call with no wait, so the refusal must reach the callback
    // before the call returns. The callback writes to local variables, which is sound for the same
    // reason.
    room.screenTool("mcp__team__screen_look", {}, "Claude", {}, [&](const QString &t, bool f) {
        text = t;
        failed = f;
    });
    EXPECT_TRUE(failed);
    EXPECT_TRUE(text.startsWith("Ombrel needs an X11 session to see the screen.")) << text.toStdString();
    EXPECT_FALSE(room.lastScreenPicture());
}

TEST_F(ChatStateTest, NewChatKeepsTheFolderAndTheAssistantDrawsAnotherGreeting)
{
    auto helper = make(true);
    AgentChat::Conversation c;
    c.folder = "/work";
    c.sessionID = "s1";
    c.messages = {ChatMessage::make(ChatRole::user, "x")};
    helper->state().setConversation(c, ChatProvider::ombrel);
    // A free random draw would now and then repeat the greeting on screen. Ten rounds, each
    // compared with the one before, make such a repeat likely to show.
    for (int i = 0; i < 10; ++i) {
        const QString before = helper->greeting();
        helper->newChat();
        EXPECT_NE(helper->greeting(), before);
    }
    // Starting over drops the session and the messages but keeps the working folder.
    EXPECT_EQ(helper->state().conversation(ChatProvider::ombrel).folder, QString("/work"));
    EXPECT_FALSE(helper->state().conversation(ChatProvider::ombrel).sessionID.has_value());
    EXPECT_TRUE(helper->state().conversation(ChatProvider::ombrel).messages.isEmpty());
}

TEST_F(ChatStateTest, ReadinessFollowsTheStatusCommandsAndIsCheckedOncePerMinute)
{
    agents->install("claude");
    agents->install("codex");
    // The two tools answer in different forms: claude's status is JSON with a loggedIn flag,
    // codex's a line of plain text.
    agents->write("status", R"({"loggedIn": false})");
    agents->write("cstatus", "Not logged in\n");
    auto chat = make();
    chat->agents().checkReadiness();
    // Read straight after the call: the state turns to checking at once, before any status command
    // has answered.
    EXPECT_EQ(chat->state().readiness().value(ChatProvider::claude), Readiness::checking);
    // Waits in real time: moving the test clock while the status commands run could carry it past
    // the minute before the second check below.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return chat->state().readiness().value(ChatProvider::claude) == Readiness::signIn
            && chat->state().readiness().value(ChatProvider::chatGPT) == Readiness::signIn;
    }, 15000));
    // The Assistant's provider runs on Claude Code, so it shares claude's readiness without a fake
    // agent of its own.
    EXPECT_EQ(chat->state().readiness().value(ChatProvider::ombrel), Readiness::signIn);
    const int runs = agents->runs();
    chat->agents().checkReadiness();
    EXPECT_EQ(agents->runs(), runs) << "a second check within 60 s starts nothing";

    struct Case
    {
        QByteArray claude;
        QByteArray codex;
        Readiness expected;
    };
    // The second row has answers that say nothing clear about a sign-in. They count as ready, so
    // only an answer that plainly says signed out blocks an agent.
    for (const Case &test : QList<Case>{{R"({"loggedIn": true})", "Logged in using ChatGPT", Readiness::ready},
                                        {"not json at all", "", Readiness::ready}}) {
        agents->write("status", test.claude);
        agents->write("cstatus", test.codex);
        // One second past the 60 during which a repeated check starts nothing.
        clock.advance(61000);
        chat->agents().checkReadiness();
        ASSERT_TRUE(waitUntil(clock, [&] {
            return chat->state().readiness().value(ChatProvider::claude) == test.expected
                && chat->state().readiness().value(ChatProvider::chatGPT) == test.expected;
        }));
    }
    // The last case's answer equals the one before, so its probes may still be running: let
    // them end before counting.
    ProcessRunner::waitForRunningTools();
    QFile::remove(homeDir() + "/.local/bin/codex");
    // Comes after the file is removed, so that the next check looks for the executable afresh
    // instead of relying on an earlier find.
    AgentExecutables::resetForTesting();
    clock.advance(61000);
    const int before = agents->runs("cargs");
    chat->agents().checkReadiness();
    EXPECT_EQ(chat->state().readiness().value(ChatProvider::chatGPT), Readiness::notInstalled);
    // A missing agent is reported at once, without a wait, and no status command is started for
    // it.
    EXPECT_EQ(agents->runs("cargs"), before);
}

TEST_F(ChatStateTest, SignInWritesTheScriptOpensATerminalAndWatchesForThreeMinutes)
{
    agents->install("claude");
    auto chat = make();
    // Signing in for the Assistant yields the Claude Code script, as that is the tool behind it.
    chat->agents().openSignIn(ChatProvider::ombrel);
    const QString script = chatFolder(dataDir()) + "/Sign in to Claude Code.sh";
    ASSERT_EQ(scripts, QStringList{script});
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              "#!/bin/sh\nclear\n'" + homeDir() + "/.local/bin/claude' auth login\necho\n"
              "echo \"Done. You can close this window and go back to the notch.\"\n");
    // Qt keeps permissions as hexadecimal digits for owner, user, group and others, so 0x0755
    // reads like the familiar octal 755. The mask leaves out the separate owner digit and compares
    // the other three.
    EXPECT_EQ(QFileInfo(script).permissions() & 0x0777, QFileDevice::Permissions(0x0755) & 0x0777);
    // Inside single quotes a shell has no escape for a quote. The text is closed, an escaped quote
    // is added and a new quoted part begins, so it's becomes 'it'\''s'.
    EXPECT_EQ(AgentSignIn::loginCommand(ChatProvider::claude, "/home/me/it's here/claude"),
              "'/home/me/it'\\''s here/claude' auth login");
    EXPECT_TRUE(chat->agents().isWatchingSignIn());

    // Without a terminal the chat says what to run.
    terminalWorks = false;
    // The opener now returns false, so the command that would have gone into the script is put
    // into the conversation as a message instead.
    chat->agents().openSignIn(ChatProvider::claude);
    const auto messages = chat->state().conversation(ChatProvider::claude).messages;
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().text, "No terminal could be opened. To sign in, run this in a terminal: '" + homeDir()
                                         + "/.local/bin/claude' auth login");
}

// Signed out, the chat keeps looking for a while: a sign-in made outside the app shows at the
// next tick, and the note that said what to run by hand goes with it.
TEST_F(ChatStateTest, ASignedOutAgentIsWatchedAndItsHandSignInNoteGoesOnceItIsReady)
{
    agents->install("claude");
    agents->write("status", R"({"loggedIn": false})");
    auto chat = make(true);
    terminalWorks = false;
    // Two ordinary messages come before the note, so the test can tell removing the note from
    // clearing the thread: the count goes from 2 to 3 and back to 2.
    ChatConversation earlier;
    earlier.messages = {ChatMessage::make(ChatRole::user, "hello"), ChatMessage::make(ChatRole::assistant, "Hi.")};
    chat->state().setConversation(earlier, ChatProvider::ombrel);
    chat->agents().checkReadiness();
    ASSERT_TRUE(waitUntil(clock, [&] { return chat->state().readiness().value(ChatProvider::ombrel) == Readiness::signIn; }));
    // The watch starts from the check itself here, as openSignIn has not been called yet.
    EXPECT_TRUE(chat->agents().isWatchingSignIn()) << "a check that finds it signed out looks again";
    chat->agents().openSignIn(ChatProvider::ombrel);
    ASSERT_EQ(chat->state().conversation(ChatProvider::ombrel).messages.size(), 3);
    EXPECT_TRUE(chat->state().conversation(ChatProvider::ombrel).messages.last().text.startsWith(AgentReadiness::noTerminalNote()));

    // The person signs in in a terminal of their own; within a tick or two the chat knows.
    ProcessRunner::waitForRunningTools();
    agents->write("status", R"({"loggedIn": true})");
    // One tick of the watch, five seconds on, and no more time: its check alone finds it.
    clock.advance(5000);
    // Plain event processing replaces waitUntil here because the test clock must stand still. A
    // moving clock could bring a second tick, and then the first would not be proved to suffice.
    // The deadline is in real time and only bounds a failing run.
    QDeadlineTimer deadline(10000);
    while (chat->state().readiness().value(ChatProvider::ombrel) != Readiness::ready && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(chat->state().readiness().value(ChatProvider::ombrel), Readiness::ready) << "noticed at the next tick";
    const QList<ChatMessage> left = chat->state().conversation(ChatProvider::ombrel).messages;
    ASSERT_EQ(left.size(), 2) << "the note is gone, the conversation stays";
    EXPECT_EQ(left.last().text, "Hi.");
    // And so in the chat's file: a new chat over the same folder reads it without the note.
    EXPECT_TRUE(waitUntil(clock, [&] { return make(true)->state().conversation(ChatProvider::ombrel).messages.size() == 2; }));
    ASSERT_TRUE(waitUntil(clock, [&] { return !chat->agents().isWatchingSignIn(); }, 20000)) << "ready ends the watch";
}

TEST_F(ChatStateTest, TheSignInWatchEndsAfterThreeMinutes)
{
    auto chat = make();
    // No agent is installed, so a tick can settle on notInstalled without a process, and the state
    // can be read right after the clock moves.
    chat->agents().watchSignIn(ChatProvider::claude);
    clock.advance(5000);
    EXPECT_EQ(chat->state().readiness().value(ChatProvider::claude), Readiness::notInstalled) << "each tick checks";
    EXPECT_TRUE(chat->agents().isWatchingSignIn());
    // The watch is now at 175 seconds, still inside its 180. The next step of 10 brings it to 185
    // and ends it.
    clock.advance(170000);
    EXPECT_TRUE(chat->agents().isWatchingSignIn());
    clock.advance(10000);
    EXPECT_FALSE(chat->agents().isWatchingSignIn());
}

TEST_F(ChatStateTest, WorkActivityFollowsRepliesApprovalsAndRooms)
{
    auto chat = make();
    // These ids belong to no stored chat: the busy count works on ids alone.
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    QStringList replies;
    chat->onReply = [&](ChatProvider p) { replies.append(p.rawValue()); };
    chat->roomBusyChanged(a, true);
    chat->roomBusyChanged(b, true);
    EXPECT_TRUE(activity.isHeld());
    chat->roomBusyChanged(a, false);
    // One room has finished while the other is still working, so no reply is announced and the
    // activity stays held.
    EXPECT_TRUE(replies.isEmpty());
    chat->roomBusyChanged(b, false);
    EXPECT_EQ(replies, QStringList{"team"});
    EXPECT_FALSE(activity.isHeld());
    // Two busy rooms share one activity. It begins with the first and ends with the last, which
    // leaves exactly one begin and one end.
    EXPECT_EQ(activity.calls, (QStringList{"begin:An AI agent is working", "end"}));
}

TEST_F(ChatStateTest, TeamErrorsAndSideChatResults)
{
    auto chat = make();
    const QUuid parent = *chat->state().teamChatID();
    const QUuid sideID = QUuid::createUuid();
    ChatMessage card = ChatMessage::make(ChatRole::handoff, "card");
    ChatHandoff handoff;
    handoff.title = "T";
    handoff.task = "do";
    handoff.state = HandoffState::working;
    // The two chats point at each other: the card names the side chat, and the side chat names its
    // parent and that card. The result finds its way back through these links, so both ends must
    // be set.
    handoff.chatID = sideID;
    card.handoff = handoff;
    AgentChat::Conversation parentChat = chat->state().teamChat();
    parentChat.messages = {card};
    chat->storeTeamChat(parentChat, parent);

    AgentChat::Conversation side;
    side.id = sideID;
    side.parentID = parent;
    side.parentCard = card.id;
    ChatMessage done = ChatMessage::make(ChatRole::assistant, "Done");
    done.files = QStringList{"b", "a"};
    side.messages = {done};
    chat->state().setTeamChat(side);
    // Going from busy to idle is what marks the side chat's work as finished, and its result is
    // delivered to the parent's card at that moment.
    chat->roomBusyChanged(*side.id, true);
    chat->roomBusyChanged(*side.id, false);
    const auto delivered = chat->teamChatByID(parent).messages.first().handoff;
    // The report is the side chat's last message followed by its files after a blank line. They
    // are sorted, so "b", "a" comes out as "a, b".
    EXPECT_EQ(delivered->report, QString("Done\n\nFiles: a, b"));
    EXPECT_EQ(delivered->state, HandoffState::done);

    chat->postTeamError("first", std::nullopt, parent);
    chat->postTeamError("HTTP 401 from the server", ChatProvider::chatGPT, parent);
    const auto messages = chat->teamChatByID(parent).messages;
    EXPECT_EQ(messages.last().text, "Codex on this computer needs you to sign in.");
    // A second error in a row takes the place of the first, so the message before the last is the
    // card. The 401 was also turned into a sign-in request that names the agent.
    EXPECT_NE(messages.at(messages.size() - 2).role, ChatRole::error);
    // The error came from the chatGPT member, but the sign-in need is noted for the team, the
    // conversation in which it showed.
    EXPECT_TRUE(chat->state().needsSignIn().contains(ChatProvider::team));
}

TEST_F(ChatStateTest, DictationFillsTheDraftAfterItsPrefix)
{
    auto chat = make();
    chat->setDraft("Hello there  \n");
    chat->toggleDictation();
    // No recognizer is installed in this process: the problem names the language.
    ASSERT_TRUE(chat->dictation().problem().has_value());
    // Only the start is compared, as the language named after it depends on the computer.
    EXPECT_TRUE(chat->dictation().problem()->startsWith("This computer can't take dictation in "));
    ASSERT_TRUE(chat->dictation().onText);
    chat->dictation().onText("one");
    chat->dictation().onText("one two");
    // Each text replaces the previous one and is not added to it, otherwise "one one two" would
    // appear. Trailing spaces and the line break of the old draft give way to a single space
    // before the dictated words.
    EXPECT_EQ(chat->draft(), "Hello there one two");
}

TEST_F(ChatStateTest, ALevelOfSilenceIsZeroAndOfFullScaleIsOne)
{
    const QList<qint16> silence(2048, 0);
    // 32767 is the largest value a 16-bit sample can hold. Both levels are compared exactly, so
    // the scale has to reach 0 and 1 themselves, not merely come close.
    const QList<qint16> loud(2048, 32767);
    EXPECT_EQ(Dictation::levelOf(silence.constData(), silence.size()), 0.0f);
    EXPECT_EQ(Dictation::levelOf(loud.constData(), loud.size()), 1.0f);
}

} // namespace
