/*
 * Checks how AgentChat loads, repairs and saves its JSON file. Loading happens in the constructor,
 * so a test puts the file in place first, builds a chat over the data folder, and then reads its
 * state or saves and parses the result. A chat built with true as its first argument is the
 * Assistant, which keeps assistant.json and can take an older thread from chat.json. Damaged
 * content is either mended while loading or makes the whole file be set aside, and both outcomes
 * are covered.
 */
#include "assistant/AgentChat.h"
#include "store/DataFiles.h"

#include "FakeAgents.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Also the exact form expected when an empty conversation is saved: a "messages" array and no
// other key.
const QJsonObject kEmpty{{"messages", QJsonArray()}};
// Made of digits only, so the upper-casing done before ids are compared leaves them unchanged.
const QString kChatA = "11111111-1111-1111-1111-111111111111";
const QString kChatB = "22222222-2222-2222-2222-222222222222";

// The id is the same for each message made here. Two cards sharing it in one chat are still both
// loaded, as the hand-off test shows.
QJsonObject message(const QString &text, const QString &role = "user")
{
    return {{"id", "6F2A1B9C-0D3E-4F5A-8B7C-1D2E3F4A5B6C"}, {"role", role}, {"text", text}};
}

QJsonObject handoffMessage(const QString &state, const QString &report)
{
    QJsonObject m = message("card", "handoff");
    m["handoff"] = QJsonObject{{"title", "T"}, {"task", "do"}, {"state", state}, {"files", QJsonArray()}, {"report", report}};
    return m;
}

// An empty id leaves the key out altogether, which makes the loader give the chat an id of its
// own.
QJsonObject teamChat(const QString &id, const QJsonArray &messages = {})
{
    QJsonObject chat{{"messages", messages}};
    if (!id.isEmpty())
        chat["id"] = id;
    return chat;
}

QJsonObject usage(double used)
{
    return {{"limits", QJsonArray{QJsonObject{{"name", "5-hour"}, {"used", used}}}}, {"at", "2025-03-04T09:00:00Z"}};
}

class ChatFileTest : public DataFolderTest
{
protected:
    void writeChat(const QJsonObject &root, const QString &name = "chat.json")
    {
        writeFile(name, QJsonDocument(root).toJson());
    }

    // A root the loader accepts as it stands. Tests add to it or break one part, so a different
    // outcome comes from that part alone.
    static QJsonObject base(const QString &provider = "claude")
    {
        return {{"provider", provider}, {"claude", kEmpty}, {"chatGPT", kEmpty}, {"recentFolders", QJsonArray()}};
    }

    QJsonObject savedChat() const { return QJsonDocument::fromJson(readFile("chat.json")).object(); }
};

TEST_F(ChatFileTest, LoadingRepairsAndChoosesAsTheFileSays)
{
    struct Case
    {
        const char *name;
        QJsonObject root;
        int teamChats;
        QString current; // the current team chat's id, or "" for a fresh one
        ChatProvider provider;
    };
    QJsonObject withTeam = base("team");
    withTeam["team"] = teamChat(kChatA);
    QJsonObject both = base();
    both["team"] = teamChat(kChatA);
    both["teams"] = QJsonArray{teamChat(kChatB)};
    QJsonObject unknownCurrent = base();
    unknownCurrent["teams"] = QJsonArray{teamChat(kChatA), teamChat(kChatB)};
    unknownCurrent["teamID"] = "33333333-3333-3333-3333-333333333333";
    QJsonObject knownCurrent = unknownCurrent;
    knownCurrent["teamID"] = kChatB;
    // When both "team" and "teams" are present the list wins and the single chat is not merged in:
    // A and [B] give one chat, B. An unknown teamID falls back to the first chat of the list, here
    // A. Provider names that do not belong to this chat read as claude.
    const QList<Case> cases{
        {"minimal", base(), 1, "", ChatProvider::claude},
        {"helper's provider", base("ombrel"), 1, "", ChatProvider::claude},
        {"other AI", base("assistant"), 1, "", ChatProvider::claude},
        {"older single team chat", withTeam, 1, kChatA, ChatProvider::team},
        {"teams win over team", both, 1, kChatB, ChatProvider::claude},
        {"unknown teamID", unknownCurrent, 2, kChatA, ChatProvider::claude},
        {"known teamID", knownCurrent, 2, kChatB, ChatProvider::claude},
    };
    for (const Case &test : cases) {
        // Names the table row in a failure message, as the checks are shared by all rows.
        SCOPED_TRACE(test.name);
        writeChat(test.root);
        AgentChat chat(false, dataDir(), {});
        EXPECT_EQ(chat.provider(), test.provider);
        ASSERT_EQ(chat.state().teamChats().size(), test.teamChats);
        ASSERT_TRUE(chat.state().teamChatID().has_value());
        // For rows without an id the new one cannot be known in advance, so only its presence is
        // checked above.
        if (!test.current.isEmpty())
            EXPECT_EQ(chat.state().teamChatID()->toString(QUuid::WithoutBraces).toUpper(), test.current);
        EXPECT_EQ(chat.state().teamChat().id, chat.state().teamChatID());
    }
}

TEST_F(ChatFileTest, WithoutAFileTheProviderFollowsTheInstalledAgents)
{
    // A new chat is built for each check because the choice is made on loading. With codex alone
    // it is chatGPT; once claude is there as well, claude comes first.
    FakeAgents agents(homeDir());
    EXPECT_EQ(AgentChat(false, dataDir(), {}).provider(), ChatProvider::claude) << "neither installed";
    agents.install("codex");
    EXPECT_EQ(AgentChat(false, dataDir(), {}).provider(), ChatProvider::chatGPT);
    agents.install("claude");
    EXPECT_EQ(AgentChat(false, dataDir(), {}).provider(), ChatProvider::claude);
    EXPECT_FALSE(exists("chat.json")) << "loading never saves";
}

TEST_F(ChatFileTest, UnfinishedHandOffsLoadAsInterruptedAndIdsAreGiven)
{
    QJsonObject root = base();
    // The "working" card loads as interrupted and its report "half" is replaced by a notice, since
    // its outcome is unknown after a restart. The finished card keeps both state and report.
    root["teams"] = QJsonArray{teamChat("", {handoffMessage("working", "half"), handoffMessage("done", "all good")})};
    // A usage entry under an unknown provider name is dropped and the rest of the file still
    // loads. An unknown message author, by contrast, makes the whole file unreadable in a later
    // test.
    root["usage"] = QJsonObject{{"claude", usage(0.5)}, {"nobody", usage(0.1)}};
    root["ombrel"] = QJsonObject{{"messages", QJsonArray{message("old helper thread")}}};
    writeChat(root);
    AgentChat chat(false, dataDir(), {});
    const auto messages = chat.state().teamChat().messages;
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(0).handoff->state, HandoffState::interrupted);
    EXPECT_EQ(messages.at(0).handoff->report,
              QString("The app closed before a result was received. Check any existing changes before continuing."));
    EXPECT_EQ(messages.at(1).handoff->state, HandoffState::done);
    EXPECT_EQ(messages.at(1).handoff->report, QString("all good"));
    EXPECT_EQ(chat.state().usage().keys(), QList<ChatProvider>{ChatProvider::claude});

    chat.save();
    const QJsonObject saved = savedChat();
    EXPECT_FALSE(saved.contains("team"));
    EXPECT_FALSE(saved.contains("ombrel")) << "the AI chat never writes the Assistant's thread";
    const QJsonArray teams = saved["teams"].toArray();
    ASSERT_EQ(teams.size(), 1);
    // QUuid prints lower-case letters while the file holds upper-case ones, hence the conversion
    // before comparing.
    EXPECT_EQ(teams.at(0)["id"].toString(), chat.state().teamChatID()->toString(QUuid::WithoutBraces).toUpper());
    // The id given during loading is saved both on the chat and as the current one, so the next
    // load can find the same chat.
    EXPECT_EQ(saved["teamID"], teams.at(0)["id"]);
    EXPECT_EQ(saved["usage"].toObject().keys(), QStringList{"claude"});
}

TEST_F(ChatFileTest, AnUnreadableFileIsKeptAsideAndTheChatStartsAfresh)
{
    struct Case
    {
        const char *name;
        QJsonObject root;
    };
    QJsonObject badRole = base();
    badRole["claude"] = QJsonObject{{"messages", QJsonArray{message("x", "robot")}}};
    QJsonObject badAuthor = base();
    QJsonObject authored = message("x");
    authored["author"] = "gemini";
    badAuthor["chatGPT"] = QJsonObject{{"messages", QJsonArray{authored}}};
    QJsonObject noClaude = base();
    noClaude.remove("claude");
    for (const Case &test : QList<Case>{{"role", badRole}, {"author", badAuthor}, {"missing claude", noClaude}}) {
        SCOPED_TRACE(test.name);
        // Removes copies left by the previous row, so the count of one below belongs to this row
        // alone.
        for (const QString &old : QDir(dataDir()).entryList({"chat.json.unreadable*"}))
            QFile::remove(path(old));
        writeChat(test.root);
        AgentChat chat(false, dataDir(), {});
        EXPECT_TRUE(chat.state().conversation(ChatProvider::claude).messages.isEmpty());
        // The bad file is kept under a name starting with "chat.json.unreadable", so its content
        // can still be recovered after the chat has started empty.
        EXPECT_EQ(QDir(dataDir()).entryList({"chat.json.unreadable*"}).size(), 1);
    }
}

TEST_F(ChatFileTest, TheAssistantTakesItsThreadFromTheOlderPlaceAndWritesOnlyItsOwn)
{
    QJsonObject root = base();
    root["ombrel"] = QJsonObject{{"messages", QJsonArray{message("from the older place")}}};
    writeChat(root);
    // This file has usage for the Assistant but no thread, so the one message found after loading
    // can only come from chat.json.
    QJsonObject helperFile = base("ombrel");
    helperFile["usage"] = QJsonObject{{"ombrel", usage(0.2)}};
    writeChat(helperFile, "assistant.json");
    AgentChat helper(true, dataDir(), {});
    EXPECT_EQ(helper.provider(), ChatProvider::ombrel);
    ASSERT_EQ(helper.state().conversation(ChatProvider::ombrel).messages.size(), 1);
    EXPECT_EQ(helper.state().conversation(ChatProvider::ombrel).messages.first().text, "from the older place");
    EXPECT_TRUE(helper.state().usage().contains(ChatProvider::ombrel));
    helper.save();
    const QJsonObject saved = QJsonDocument::fromJson(readFile("assistant.json")).object();
    EXPECT_EQ(saved["provider"].toString(), "ombrel");
    // The other providers' keys and the recent folders are still written, as empty values, while
    // "teams" is left out.
    EXPECT_EQ(saved["claude"].toObject(), kEmpty);
    EXPECT_EQ(saved["chatGPT"].toObject(), kEmpty);
    EXPECT_EQ(saved["recentFolders"].toArray(), QJsonArray());
    EXPECT_FALSE(saved.contains("teams"));
    EXPECT_EQ(saved["ombrel"].toObject()["messages"].toArray().size(), 1);
}

TEST_F(ChatFileTest, ChangingTheProviderSavesOnlyOnAChange)
{
    writeChat(base());
    AgentChat chat(false, dataDir(), {});
    // With the file gone, its reappearance is proof of a save. Choosing the current provider again
    // must not bring it back.
    QFile::remove(path("chat.json"));
    chat.setProvider(ChatProvider::claude);
    EXPECT_FALSE(exists("chat.json"));
    chat.setProvider(ChatProvider::chatGPT);
    EXPECT_EQ(savedChat()["provider"].toString(), "chatGPT");
}

// The values sit on the edge between empty and absent: an empty reactions list and a workedMs of 0
// are set, not missing. A writer that skipped them would lose the difference, and the comparison
// at the end would fail.
TEST_F(ChatFileTest, RecordsRoundTripThroughTheFile)
{
    ChatMessage m = ChatMessage::make(ChatRole::handoff, "card");
    m.author = ChatProvider::chatGPT;
    m.files = QStringList{"a", "b"};
    m.reactions = QStringList{};
    m.workedMs = 0;
    m.isNote = true;
    ChatHandoff h;
    h.title = "Title";
    h.task = "Task";
    h.state = HandoffState::failed;
    h.to = ChatProvider::claude;
    h.chatID = QUuid::createUuid();
    m.handoff = h;
    // A fixed whole second in UTC, so that equality after the round trip depends on neither
    // fractions of a second nor the local time zone.
    m.at = QDateTime(QDate(2025, 3, 4), QTime(9, 0), Qt::UTC);
    ChatConversation c;
    c.messages = {m};
    c.members = TeamMember::defaultPair();
    c.tokens = 12;
    c.pinned = true;
    c.parentCard = QUuid::createUuid();
    QString error;
    ChatConversation back;
    ASSERT_TRUE(fromJson(toJson(c), back, error)) << error.toStdString();
    EXPECT_EQ(back, c);

    ChatMessage other = m;
    other.workedMs.reset();
    EXPECT_NE(other, m) << "an absent workedMs differs from 0";
    // Two opposite rules for empty values: a conversation without members has no such key, while a
    // hand-off has its files key even with nothing in it.
    EXPECT_FALSE(toJson(ChatConversation()).contains("members"));
    EXPECT_TRUE(toJson(h).contains("files")) << "a hand-off's files are written even when empty";
}

} // namespace
