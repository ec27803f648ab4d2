#include "FakeAgents.h"
#include "FakeTeamChat.h"
#include "TestEnvironment.h"

#include "team/CustomMember.h"
#include "team/TeamRoom.h"
#include "team/TeamRouting.h"
#include "team/TeamReviews.h"
#include "team/TeamPrompts.h"
#include "team/TeamHandoffs.h"

#include <QFile>
#include <QFileDevice>
#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using Kind = TeamMember::Kind;

class TeamRoomTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because both fakes are built from folders it provides
        // through homeDir() and path().
        DataFolderTest::SetUp();
        agents = std::make_unique<FakeAgents>(homeDir());
        chat = std::make_unique<FakeTeamChat>(path("Chat"));
    }
    void TearDown() override
    {
        // Teardown mirrors set-up: the chat goes first, then the agents, and the folders last, so
        // neither fake outlives the files it was built on.
        chat.reset();
        agents.reset();
        DataFolderTest::TearDown();
    }

    std::unique_ptr<FakeAgents> agents;
    std::unique_ptr<FakeTeamChat> chat;
};

TEST(TeamMemberTest, TheFactoryNumbersNamesAndPicksAFreeLook)
{
    const QList<TeamMember> none;
    // Numbering starts at 2 even when nobody is there yet, so an unnamed Claude in an empty list
    // is "Claude 2", not "Claude".
    const TeamMember first = TeamMember::make(Kind::claude, none);
    EXPECT_EQ(first.name, "Claude 2");
    EXPECT_EQ(first.style, "classic");
    EXPECT_EQ(first.ground, "pastel");
    EXPECT_FALSE(first.command);

    const TeamMember codex = TeamMember::make(Kind::codex, TeamMember::defaultPair());
    EXPECT_EQ(codex.name, "Codex 2");
    EXPECT_EQ(codex.style, "classic");

    // A given name is kept until it clashes, and the comparison ignores case: "Ada" against an
    // existing "ada" becomes "Ada 2".
    const TeamMember ada = TeamMember::make(Kind::claude, {teamMember("a", Kind::claude, "ada")}, QString("Ada"));
    EXPECT_EQ(ada.name, "Ada 2");
    const TeamMember custom = TeamMember::make(Kind::custom, {}, QString("Gem"), QString("gemini {prompt}"));
    EXPECT_EQ(custom.name, "Gem");
    EXPECT_EQ(custom.command, QString("gemini {prompt}"));
    EXPECT_EQ(custom.kind, Kind::custom);
    // Commas and line breaks are deleted without leaving a space, then the ends are trimmed: " A,
    // B\nC " loses both separators and becomes "A BC".
    EXPECT_EQ(TeamMember::make(Kind::custom, {}, QString(" A, B\nC ")).name, "A BC");
    EXPECT_EQ(TeamMember::make(Kind::codex, {}, QString(" , ")).name, "Codex 2") << "nothing left: numbered as without a name";

    QList<TeamMember> eight;
    for (const char *style : {"classic", "cloud", "curious", "proud", "focused", "bright", "calm", "chatty"}) {
        TeamMember m = teamMember(style, Kind::claude, style);
        m.style = style;
        eight.append(m);
    }
    // With all eight styles taken the choice falls back to the first, so two members may share a
    // look. Once index 3 is removed, "proud" is the one style nobody uses and is picked.
    EXPECT_EQ(TeamMember::make(Kind::claude, eight).style, "classic");
    eight.removeAt(3);
    EXPECT_EQ(TeamMember::make(Kind::claude, eight).style, "proud");
}

TEST(TeamMemberTest, JsonNeedsTheFiveKeysAndAKnownKind)
{
    QString error;
    TeamMember m;
    QJsonObject object{{"id", "x"}, {"kind", "codex"}, {"name", "C"}, {"style", "calm"}, {"ground", "night"}};
    ASSERT_TRUE(fromJson(object, m, error)) << error.toStdString();
    EXPECT_FALSE(m.sessionID);
    // Comparing with the whole input object proves both directions at once: the five required keys
    // survive the round trip and no key is written for an optional field that is unset.
    EXPECT_EQ(toJson(m), object) << "absent fields are left out";
    object["kind"] = "gpt";
    EXPECT_FALSE(fromJson(object, m, error));
    object["kind"] = "claude";
    object.remove("ground");
    EXPECT_FALSE(fromJson(object, m, error));

    TeamMember a = teamMember("a", Kind::claude, "A");
    TeamMember b = a;
    // Only the context differs here, so equality has to cover the optional fields too and not just
    // the id and name.
    b.context = "earlier";
    EXPECT_NE(a, b);
}

TEST_F(TeamRoomTest, MentionsPickTheLongestNameAndCountPeople)
{
    chat->setMembers({teamMember("c1", Kind::claude, "Claude"), teamMember("c2", Kind::claude, "Claude 2"),
                      teamMember("x", Kind::codex, "Codex")});
    TeamRoom &room = chat->room();
    struct Case
    {
        const char *text;
        std::optional<TeamRoom::Target> target;
    };
    // A mention yields a single member, everyone, or nothing. "@Claude 2" matches two names and
    // the longer wins; two different people widen the target to everyone, while the same person
    // named twice stays one. The @ must not follow a letter, and the name must end where the word
    // ends, so "@Codexes" reaches nobody.
    const QList<Case> cases{
        {"@claude please look", TeamRoom::Member{"c1"}},
        {"@Claude 2 look", TeamRoom::Member{"c2"}},
        {"Ask @Claude and @Codex", TeamRoom::Everyone{}},
        {"mail me at a@Claude", std::nullopt},
        {"@Codex, then @codex again", TeamRoom::Member{"x"}},
        {"@Codexes", std::nullopt},
        {"no one", std::nullopt},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(room.routing().mentions(test.text), test.target);
    }
}

TEST_F(TeamRoomTest, RenameTrimsCapsAndRefusesClashesAndSeparators)
{
    TeamRoom &room = chat->room();
    // Spaces are trimmed before the cap is applied. Otherwise the three leading blanks would use
    // up part of the 24 characters that remain here.
    room.rename("claude", "   A name that is much longer than twenty-four   ");
    EXPECT_EQ(room.state().member(QString("claude"))->name, "A name that is much long");
    struct Case
    {
        const char *name;
        const char *kept;
    };
    // The rows run in order on the same member, so a refused rename must leave the previous name
    // standing. "CODEX" clashes with the other member regardless of case; blank names and names
    // with a comma or line break are refused as well. The final "Ada" shows that a valid name
    // still goes through after the refusals.
    for (const Case &test : QList<Case>{{"CODEX", "A name that is much long"},
                                        {"   ", "A name that is much long"},
                                        {"Ada, Bo", "A name that is much long"},
                                        {"Ada\nBo", "A name that is much long"},
                                        {"Ada", "Ada"}}) {
        room.rename("claude", test.name);
        EXPECT_EQ(room.state().member(QString("claude"))->name, test.kept) << test.name;
    }
    // Adding trims, caps and drops the separators instead of refusing.
    room.addMember(Kind::custom, QString("  Gem,ini\nPro and a very long tail  "), QString("gemini"));
    EXPECT_EQ(chat->conversation().members->size(), 3);
    // The separators go before the cut: "Gem,ini\nPro and a very long tail" turns into "GeminiPro
    // and a very long tail", whose first 24 characters end at "lon".
    EXPECT_EQ(chat->conversation().members->last().name, "GeminiPro and a very lon");
    room.removeMember("codex");
    room.removeMember("claude");
    EXPECT_EQ(chat->conversation().members->size(), 1);
    // Removing the only member left is ignored without an error, so the room is never emptied this
    // way.
    room.removeMember(chat->conversation().members->first().id);
    EXPECT_EQ(chat->conversation().members->size(), 1) << "the last member stays";
}

TEST_F(TeamRoomTest, TheLeadIsARunnableClaudeMemberWithUsageLeft)
{
    TeamRoom &room = chat->room();
    EXPECT_FALSE(room.routing().lead()) << "no agent installed";
    EXPECT_FALSE(room.routing().canDeliver("hello"));
    agents->install("claude");
    agents->install("codex");
    // With both agents installed Claude leads, and Codex takes over only when Claude can't run.
    EXPECT_EQ(room.routing().lead()->id, "claude");
    EXPECT_TRUE(room.routing().canDeliver("hello"));
    // An entry in signIn marks a provider as needing a sign-in, which makes its members unable to
    // run although the agent is still installed.
    chat->signIn.insert(ChatProvider::claude);
    EXPECT_EQ(room.routing().lead()->id, "codex");
    // Naming a member binds the message to that member. Codex could lead at this point, yet a
    // message to Claude is not passed on to it.
    EXPECT_FALSE(room.routing().canDeliver("@Claude hello"));
    chat->signIn.clear();
    // Compacting blocks delivery for the whole chat, even though the cleared sign-in list gives
    // the room a runnable lead again.
    chat->isCompacting = true;
    EXPECT_FALSE(room.routing().canDeliver("hello"));
}

TEST_F(TeamRoomTest, TextsForMembers)
{
    chat->setMembers({teamMember("c", Kind::claude, "Claude"), teamMember("x", Kind::codex, "Codex")});
    TeamRoom &room = chat->room();
    EXPECT_EQ(TeamMember::describe({teamMember("x", Kind::codex, "Codex")}),
              "Codex (Codex: OpenAI's coding agent, can generate images)");
    // The prompt is written from one member's point of view: Claude's own entry is missing from
    // the list of those in the chat, which holds just Codex.
    const QString prompt = room.prompts().claudeSystemPrompt(*room.state().member(QString("c")));
    EXPECT_TRUE(prompt.contains("In the chat with you: Codex (Codex: OpenAI's coding agent, can generate images). You all"));
    EXPECT_TRUE(prompt.contains("Each action asks the person. To show the person a picture")) << "no browser tools";
    EXPECT_TRUE(prompt.contains("The person may write to you directly")) << "no agent runs, so nobody leads";

    // The note stands alone when the person typed nothing, and without attachments the text comes
    // back unchanged.
    EXPECT_EQ(TeamPrompts::attachmentNote("", {"/a/x.png", "/b/y.txt"}), "[The person attached: /a/x.png, /b/y.txt — open them to see.]");
    EXPECT_EQ(TeamPrompts::attachmentNote("Look", {}), "Look");
    EXPECT_EQ(TeamHandoffs::joinNames({"A", "B", "C"}), "A, B & C");
    EXPECT_EQ(TeamHandoffs::joinNames({"A"}), "A");

    struct Report
    {
        bool failed;
        QStringList titles;
        const char *report;
        QStringList files;
        const char *text;
    };
    // Empty parts take their punctuation with them: with no titles and no report, even the colon
    // after the heading is gone. In the last row the report already says "Files: x", so the file
    // list isn't appended a second time.
    for (const Report &r : QList<Report>{
             {false, {"App icon set"}, "Done", {"a.png", "b.png"}, "[Codex returned a result “App icon set”]:\nDone\n\nFiles: a.png, b.png"},
             {true, {}, "", {}, "[Codex didn't finish]"},
             {false, {"A", "B"}, "Files: x", {"x"}, "[Codex returned a result “A”, “B”]:\nFiles: x"}}) {
        EXPECT_EQ(TeamHandoffs::resultReport("Codex", r.failed, r.titles, r.report, r.files), r.text);
    }
}

TEST_F(TeamRoomTest, SmallRulesOfTheRoom)
{
    struct Limit
    {
        const char *text;
        bool limit;
    };
    // The check ignores case and looks for particular phrases; the bare word "limit" is not enough
    // to count as a usage limit.
    for (const Limit &l : QList<Limit>{{"You hit a Rate-Limit", true}, {"QUOTA exceeded", true}, {"a limit", false}})
        EXPECT_EQ(TeamHandoffs::isUsageLimit(l.text), l.limit) << l.text;
    // Both a "new" and a recognisable agent word are needed, in any case. "new" is matched inside
    // other words as well, which is why "renew gpt" gives Codex, while "Claude" alone and "new
    // person" give no kind.
    EXPECT_EQ(TeamHandoffs::newTeammateKind("New GPT coder"), Kind::codex);
    EXPECT_EQ(TeamHandoffs::newTeammateKind("renew gpt"), Kind::codex);
    EXPECT_EQ(TeamHandoffs::newTeammateKind("new Claude Code"), Kind::claude);
    EXPECT_FALSE(TeamHandoffs::newTeammateKind("Claude"));
    EXPECT_FALSE(TeamHandoffs::newTeammateKind("new person"));

    struct Verdict
    {
        const char *text;
        bool passes;
    };
    for (const Verdict &v : QList<Verdict>{{"lgtm, nice", true},
                                           {"All good. LGTM", true},
                                           {"LGTM, though ISSUES may come", true},
                                           {"ISSUES: 1. x — but LGTM otherwise", false},
                                           {"Looks fine", false}})
        EXPECT_EQ(TeamReviews::verdictPasses(v.text), v.passes) << v.text;
}

TEST_F(TeamRoomTest, CatchUpTellsWhatHappenedSinceAMemberLastHeard)
{
    chat->setMembers({teamMember("c", Kind::claude, "Claude"), teamMember("x", Kind::codex, "Codex")});
    TeamRoom &room = chat->room();
    ChatConversation c = chat->conversation();
    for (int i = 0; i < 12; ++i)
        c.messages.append(ChatMessage::make(ChatRole::user, QString("old %1").arg(i)));
    ChatMessage toCodex = ChatMessage::make(ChatRole::user, "fix it");
    toCodex.memberID = "x";
    c.messages.append(toCodex);
    ChatMessage reply = ChatMessage::make(ChatRole::assistant, QString(700, 'r'));
    // This reply carries a provider but no member id, so its name in the catch-up has to be worked
    // out from the provider: ChatGPT leads to the Codex member.
    reply.author = ChatProvider::chatGPT;
    c.messages.append(reply);
    ChatMessage own = ChatMessage::make(ChatRole::assistant, "mine");
    own.memberID = "c";
    c.messages.append(own);
    ChatMessage queued = ChatMessage::make(ChatRole::user, "later");
    queued.queued = true;
    c.messages.append(queued);
    c.messages.append(ChatMessage::make(ChatRole::error, "an error"));
    ChatHandoff given;
    given.title = "Icons";
    given.fromID = "c";
    given.toID = "x";
    ChatMessage card = ChatMessage::make(ChatRole::handoff, "Icons");
    card.handoff = given;
    c.messages.append(card);
    // The conversation c is a local copy, so the messages added above reach the room only once it
    // is stored.
    chat->storeTeamChat(c, c.id);

    const TeamMember claude = *room.state().member(QString("c"));
    const QString context = room.prompts().catchUpContext(claude);
    const QStringList lines = context.split('\n');
    ASSERT_EQ(lines.first(), "[In the chat since you last heard, for context]");
    // The window of 8 is taken before anything is filtered. Of the 18 messages the last 8 are old
    // 10, old 11, the request, the reply, Claude's own message, the queued one, the error and the
    // card. Three of those are then dropped, and older messages don't move up to replace them.
    EXPECT_EQ(lines.at(1), "The person (to everyone): old 10") << "only the last 8 messages";
    EXPECT_TRUE(context.contains("The person (to Codex): fix it"));
    // The speaker's name counts towards the limit: "Codex: " takes 7 characters, which leaves 593
    // of the 700, and the ellipsis comes on top of the 600.
    EXPECT_TRUE(context.contains("Codex: " + QString(593, 'r') + "…")) << "a line is cut at 600";
    EXPECT_TRUE(context.contains("You asked Codex: Icons"));
    EXPECT_FALSE(context.contains("mine"));
    EXPECT_FALSE(context.contains("later"));
    EXPECT_FALSE(context.contains("an error"));
    // Building the context also records that the member has heard it. A caller must therefore keep
    // the returned text, because asking again gives an empty string.
    EXPECT_EQ(room.prompts().catchUpContext(claude), "") << "told once";
}

TEST_F(TeamRoomTest, CustomMembersRunTheirCommandThroughTheShell)
{
    const QString bin = homeDir() + "/.local/bin";
    QDir().mkpath(bin);
    QFile tool(bin + "/echo-agent");
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    // The script prints its first argument, its environment variable and its standard input under
    // separate labels, so each output shows by which way the prompt arrived.
    tool.write("#!/bin/sh\nprintf 'arg:%s\\n' \"$1\"\nprintf 'env:%s\\n' \"$OMBREL_PROMPT\"\nprintf 'in:'; cat\n");
    tool.close();
    tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    struct Run
    {
        QString command;
        QString output;
        bool failed;
    };
    // Quotes, a variable, backticks and a line break are all things a shell would act on. The
    // prompt has to come out letter for letter, so it can't be pasted unquoted into the command.
    const QString prompt = "say \"$HOME\" `x`\nline two";
    // With {prompt} in the command the text is passed as an argument and standard input stays
    // empty; without it the text goes to standard input. The environment variable is set both
    // times. Blank output counts as failure and falls back to the error stream, then to a fixed
    // sentence. A non-zero exit fails too but keeps what was printed.
    const QList<Run> runs{
        {bin + "/echo-agent {prompt}", "arg:" + prompt + "\nenv:" + prompt + "\nin:", false},
        {bin + "/echo-agent", "arg:\nenv:" + prompt + "\nin:" + prompt, false},
        {"printf '\\n\\n'; echo oops >&2", "oops", true},
        {"true", "It didn't answer.", true},
        {"echo partial; exit 3", "partial", true},
    };
    for (const Run &run : runs) {
        SCOPED_TRACE(run.command.toStdString());
        CustomMember member("m");
        std::optional<std::pair<QString, bool>> done;
        // The handler is set before the run starts, so the end of a quick command such as "true"
        // can't be missed.
        member.onDone = [&](const QString &text, bool failed) { done = std::pair{text, failed}; };
        member.run(prompt, run.command, homeDir(), AgentCommandLines::childEnvironment());
        EXPECT_TRUE(member.isWorking());
        EXPECT_EQ(member.status(), QString("Working"));
        // The command runs in the background: the member reports itself as working right after
        // run(), and the result arrives only while the test waits.
        ASSERT_TRUE(waitUntil(clock, [&] { return done.has_value(); }));
        EXPECT_EQ(done->first, run.output);
        EXPECT_EQ(done->second, run.failed);
        EXPECT_FALSE(member.isWorking());
    }

    // The bare name is found although the tool lies only in .local/bin under the home folder, and
    // the leading spaces are skipped before the program name is read.
    EXPECT_TRUE(CustomMember::isRunnable("  echo-agent {prompt}"));
    EXPECT_FALSE(CustomMember::isRunnable(""));
    EXPECT_FALSE(CustomMember::isRunnable("no-such-agent"));
    // A home folder with a space in it: the preset quotes the path and the check reads it back.
    const QString spaced = homeDir() + "/my tools";
    QDir().mkpath(spaced);
    QFile::copy(bin + "/echo-agent", spaced + "/opencode");
    QFile(spaced + "/opencode").setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(CustomMember::isRunnable("\"" + spaced + "/opencode\" run {prompt}"));
    QFile::copy(bin + "/echo-agent", bin + "/opencode");
    QFile(bin + "/opencode").setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Only programs that are found become presets. The copy in "my tools" isn't on the search
    // path, so the single entry points at the copy just placed in .local/bin.
    const auto presets = CustomMember::presets();
    ASSERT_EQ(presets.size(), 1);
    EXPECT_EQ(presets.first().first, "OpenCode");
    EXPECT_EQ(presets.first().second, "\"" + bin + "/opencode\" run {prompt}");
    EXPECT_FALSE(CustomMember::findExecutable(spaced + "/missing"));
}

TEST_F(TeamRoomTest, TheErrorLogIsPrivateAndDropsItsOldestEntries)
{
    TeamRoom &room = chat->room();
    room.state().logEnd("Claude", QString("boom"));
    const QString log = path("Chat/agent-errors.log");
    // Masking with the read bits for group and others must leave nothing, so only the owner can
    // read the log.
    EXPECT_EQ(QFile(log).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_EQ(QString::fromUtf8(readFile("Chat/agent-errors.log")), "--- 2025-03-04T09:15:00Z Claude ended without answering\nboom\n");
    // Five entries of 300 KiB make 1500 KiB, above the limit of 1024 KiB. Three fit with their
    // headers and a fourth would not, so the short first entry and the earliest big ones have to
    // go.
    const QString big(300 * 1024, 'e');
    for (int i = 0; i < 5; ++i)
        room.state().logEnd(QString("M%1").arg(i), big);
    const QByteArray kept = readFile("Chat/agent-errors.log");
    EXPECT_LE(kept.size(), 1024 * 1024);
    // A log that begins with an entry header was trimmed between entries, not in the middle of
    // one.
    EXPECT_TRUE(kept.startsWith("--- ")) << "whole entries go";
    EXPECT_TRUE(kept.contains(" M4 ended"));
    EXPECT_FALSE(kept.contains(" Claude ended"));
}

TEST_F(TeamRoomTest, AReactionMarksTheMessageAndReachesItsAuthorOnce)
{
    TeamRoom &room = chat->room();
    ChatConversation c = chat->conversation();
    // 200 characters are more than a reaction note quotes; the expected note below keeps 160 of
    // them and adds an ellipsis.
    ChatMessage reply = ChatMessage::make(ChatRole::assistant, QString(200, 'w'));
    reply.memberID = "claude";
    ChatMessage mine = ChatMessage::make(ChatRole::user, "mine");
    c.messages = {reply, mine};
    chat->storeTeamChat(c, c.id);
    room.react(reply.id, "👍");
    room.react(mine.id, "❤️");
    EXPECT_EQ(chat->conversation().messages.first().reactions, QStringList{"👍"});
    const TeamMember claude = *room.state().member(QString("claude"));
    // The chat context is used up first, so that the catch-up below holds the reaction note alone
    // and can be compared as a whole.
    room.prompts().catchUpContext(claude);
    // Two reactions were made, but only one note appears: the heart on the person's own message is
    // not reported to Claude.
    EXPECT_EQ(room.prompts().catchUp(claude), "[The person reacted 👍 to your message: “" + QString(160, 'w') + "…”]\n\n");
    EXPECT_EQ(room.prompts().catchUp(claude), "") << "a kept note is told once";
    // Reacting works as a toggle. Taking the last reaction away unsets the optional list instead
    // of leaving it empty, and no note is queued for the author.
    room.react(reply.id, "👍");
    EXPECT_FALSE(chat->conversation().messages.first().reactions) << "the same reaction again takes it away";
    EXPECT_EQ(room.prompts().catchUp(claude), "");
}

TEST_F(TeamRoomTest, TwoPicturesPastedInOneSecondKeepBoth)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    TeamRoom &room = chat->room();
    const auto first = room.savePastedImage(image);
    // The test clock doesn't move between the two calls, so both pictures get the same name down
    // to the second. The second must take a numbered name or it would overwrite the first.
    const auto second = room.savePastedImage(image);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, path("Chat/Attachments/Pasted/Pasted 2025-03-04T09.15.00.png"));
    EXPECT_EQ(*second, path("Chat/Attachments/Pasted/Pasted 2025-03-04T09.15.00 2.png"));
    // The path returned is the one passed in, so a picture that already lies in the chat's
    // attachments folder keeps its place.
    EXPECT_EQ(room.copyAttachments({*first}), QStringList{*first}) << "a pasted picture is not copied again";
}

} // namespace
