/*
 * Drives one ClaudeMember the way its process would, by handing handleLine single JSON lines, and
 * checks what comes out through callbacks, status() and the pending approval(). A permission
 * request is either let through at once or becomes an approval that stays pending until answer()
 * is called, and later requests wait behind it. Stream events instead turn into text, status,
 * edits, context use and the end of a turn. The static helpers unaskedCommand, launchArguments and
 * messageContent are checked on their own, without a member.
 */
#include "team/ClaudeMember.h"

#include "TestEnvironment.h"
#include "platform/Paths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a Bash permission request as one compact line, since handleLine takes one whole JSON
// object per call. The id comes back as approval()->id, which is how a test tells the pending
// request from a waiting one.
QByteArray permissionLine(const char *id, const char *command)
{
    return QJsonDocument(QJsonObject{{"type", "control_request"},
                                     {"request_id", id},
                                     {"request", QJsonObject{{"subtype", "can_use_tool"},
                                                             {"tool_name", "Bash"},
                                                             {"input", QJsonObject{{"command", command}}}}}})
        .toJson(QJsonDocument::Compact);
}

TEST(ClaudeMemberTest, ApprovalsAreAskedOneAfterAnother)
{
    ClaudeMember member("c");
    int asked = 0;
    member.onApproval = [&] { ++asked; };
    // This request must not reach onApproval either: the count is still 1 after r1 has been asked.
    member.handleLine(permissionLine("r0", "git status && ls -la"));
    EXPECT_FALSE(member.approval()) << "a safe command runs at once";
    member.handleLine(permissionLine("r1", "rm -rf build"));
    // Arrives while r1 is still open, so it has to wait: approval() stays on r1 and asked stays at
    // 1.
    member.handleLine(permissionLine("r2", "make install"));
    ASSERT_TRUE(member.approval());
    EXPECT_EQ(member.approval()->id, "r1");
    EXPECT_EQ(member.approval()->detail, QString("rm -rf build"));
    EXPECT_EQ(member.approval()->title, "Use Bash");
    EXPECT_EQ(member.status(), QString("Waiting for you"));
    EXPECT_EQ(asked, 1);
    // Answering takes r1 away and brings up r2 in the same call, which fires onApproval again and
    // moves asked from 1 to 2.
    member.answer(false);
    ASSERT_TRUE(member.approval()) << "the second request is not dropped";
    EXPECT_EQ(member.approval()->id, "r2");
    EXPECT_EQ(asked, 2);
    member.answer(true);
    EXPECT_FALSE(member.approval());
    EXPECT_EQ(member.status(), QString("Running a command"));
}

// Adds nothing of its own; it gives the command test the set-up and tear-down of DataFolderTest,
// as that test creates folders in the home and changes the launch arguments.
class ClaudeMemberCommandTest : public DataFolderTest
{
};

TEST_F(ClaudeMemberCommandTest, CommandsRunUnaskedOnlyConfinedAndOnlyABuildWritesItsFolder)
{
    const QString project = homeDir() + "/project";
    QDir().mkpath(project);
    setLaunchArguments({"-NotchExecutable", "/opt/ombrel/bin/ombrel"});
    // The result is the tool input with its command rewritten to run through "confine"; other
    // keys, such as the description, must survive. An empty result means the command has to be
    // asked about.
    const auto listing = ClaudeMember::unaskedCommand({{"command", "ls -la"}, {"description", "List"}}, project);
    ASSERT_TRUE(listing);
    const QString line = listing->value("command").toString();
    // Only the start and the end of the line are compared, because the data folder named between
    // them differs from run to run.
    EXPECT_TRUE(line.startsWith("'/opt/ombrel/bin/ombrel' '-NotchDataDir' ")) << line.toStdString();
    EXPECT_TRUE(line.endsWith(" confine --seconds 60 -- bash -c 'ls -la'")) << line.toStdString();
    EXPECT_EQ(listing->value("description").toString(), "List");
    const auto build = ClaudeMember::unaskedCommand({{"command", "cargo build"}}, project);
    ASSERT_TRUE(build);
    // A build gets the project as its one writable folder. The canonical path is expected, so the
    // check also holds where the temporary home is reached through a symbolic link.
    EXPECT_TRUE(build->value("command").toString().endsWith(" confine --seconds 60 --write '" + QDir(project).canonicalPath()
                                                            + "' -- bash -c 'cargo build'"))
        << build->value("command").toString().toStdString();
    // A build in the home itself writes nothing.
    const auto inHome = ClaudeMember::unaskedCommand({{"command", "cargo build"}}, homeDir());
    // The build still runs unasked here; it only loses the --write part, so the home as a whole
    // never becomes writable.
    ASSERT_TRUE(inHome);
    EXPECT_FALSE(inHome->value("command").toString().contains("--write"));
    EXPECT_FALSE(ClaudeMember::unaskedCommand({{"command", "rm -rf build"}}, project));
    // A command that is a number and not a string gives no result, so it can't slip through as an
    // empty command.
    EXPECT_FALSE(ClaudeMember::unaskedCommand({{"command", 3}}, project));

    // Without bubblewrap every command asks, on a card that shows the agent's own command.
    setLaunchArguments({"-NotchBubblewrap", homeDir() + "/missing/bwrap"});
    EXPECT_FALSE(ClaudeMember::unaskedCommand({{"command", "ls -la"}}, project));
    // The same command ran at once in the first test. Now it becomes an approval, and its detail
    // must be the command as the agent wrote it, not the longer confined line.
    ClaudeMember member("c");
    member.handleLine(permissionLine("r0", "git status && ls -la"));
    ASSERT_TRUE(member.approval());
    EXPECT_EQ(member.approval()->detail, QString("git status && ls -la"));
}

TEST(ClaudeMemberTest, TheMembersReadingToolsAreDeniedEverySecretPlace)
{
    const QStringList words = ClaudeMember::launchArguments("prompt", std::nullopt, std::nullopt);
    // indexOf gives -1 when the flag is absent, and at + 1 would then read the first word as the
    // rules; the assertion stops the test before that.
    const qsizetype at = words.indexOf("--disallowedTools");
    ASSERT_GE(at, 0);
    const QStringList rules = words.value(at + 1).split(',');
    EXPECT_TRUE(rules.contains("Read(/" + homeDir() + "/.ssh/**)"));
    EXPECT_TRUE(rules.contains("Read(//**/.env)"));
    EXPECT_TRUE(rules.contains("Read(//**/id_rsa)"));
    EXPECT_TRUE(words.contains("acceptEdits"));
}

TEST(ClaudeMemberTest, StreamEventsBecomeTextStatusContextAndTurnEnds)
{
    ClaudeMember member("c");
    QStringList texts;
    int begun = 0;
    std::optional<double> context;
    std::optional<std::pair<QString, bool>> ended;
    QStringList edits;
    member.onTurnBegin = [&] { ++begun; };
    // Marks a text that starts a new block with "|", so one list shows both the pieces and where
    // blocks begin.
    member.onText = [&](const QString &text, bool startsNew) { texts.append(startsNew ? "|" + text : text); };
    member.onContext = [&](double f) { context = f; };
    member.onTurnEnd = [&](const QString &text, bool error) { ended = std::pair{text, error}; };
    member.onEdit = [&](const QString &p) { edits.append(p); };
    const auto line = [&](const QJsonObject &o) { member.handleLine(QJsonDocument(o).toJson(QJsonDocument::Compact)); };
    // Starting a text block reports an empty text with startsNew set, which is recorded as "|".
    line({{"type", "stream_event"}, {"event", QJsonObject{{"type", "content_block_start"}, {"content_block", QJsonObject{{"type", "text"}}}}}});
    EXPECT_EQ(begun, 1) << "an event while idle begins a turn";
    EXPECT_TRUE(member.isWorking());
    line({{"type", "stream_event"}, {"event", QJsonObject{{"type", "content_block_delta"}, {"delta", QJsonObject{{"type", "text_delta"}, {"text", "Hi"}}}}}});
    // Carries the finished message: the text "Hi" that was already streamed, and a tool call. Only
    // the tool call may have an effect, on the status and the edits; repeating the text would add
    // a third entry to texts.
    line({{"type", "assistant"},
          {"message", QJsonObject{{"usage", QJsonObject{{"input_tokens", 100000}, {"cache_read_input_tokens", 50000}}},
                                  {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "Hi"}},
                                                         QJsonObject{{"type", "tool_use"}, {"name", "Edit"}, {"input", QJsonObject{{"file_path", "/p/a.cpp"}}}}}}}}});
    EXPECT_EQ(texts, QStringList({"|", "Hi"})) << "streamed text is not repeated";
    EXPECT_EQ(member.status(), QString("Editing a.cpp"));
    EXPECT_EQ(edits, QStringList{"/p/a.cpp"});
    line({{"type", "result"}, {"result", "done"}, {"modelUsage", QJsonObject{{"m", QJsonObject{{"contextWindow", 1000000}}}}}});
    EXPECT_FALSE(member.isWorking());
    // The usage adds up to 100000 + 50000 = 150000 tokens, and 0.75 means that is measured against
    // 200000. The window of 1000000 named in the result line would give 0.15, so it doesn't change
    // the value reported here.
    EXPECT_DOUBLE_EQ(*context, 0.75);
    EXPECT_EQ(ended->first, "done");
    EXPECT_FALSE(ended->second);
}

TEST(ClaudeMemberTest, PicturesNamedInTheAttachmentNoteGoAlong)
{
    QTemporaryDir dir;
    QStringList paths;
    // Seven pictures, one more than a message takes, so that the limit of six shows further down.
    for (int i = 0; i < 7; ++i) {
        const QString p = dir.filePath(QString("p%1.png").arg(i));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("png");
        paths.append(p);
    }
    // The name holds ", ", which also separates the paths in the note. Cutting at each separator
    // would give "y" and "z.jpg", neither of which exists.
    const QString comma = dir.filePath("y, z.jpg");
    QFile f(comma);
    f.open(QIODevice::WriteOnly);
    f.write("jpg");
    // Closed by hand because f lives until the end of the test, and its bytes could otherwise
    // still sit in the buffer when the picture is read.
    f.close();
    EXPECT_TRUE(ClaudeMember::messageContent("plain").isString());
    // A note that names no picture leaves the content a plain string; only pictures turn it into
    // an array.
    EXPECT_TRUE(ClaudeMember::messageContent("[The person attached: /a/b.pdf — open them to see.]").isString());
    const QJsonArray two = ClaudeMember::messageContent("x\n\n[The person attached: " + paths.first() + ", " + comma + " — open them to see.]").toArray();
    ASSERT_EQ(two.size(), 3);
    // Index 0 is the text and index 1 the png, so a jpeg at index 2 shows that the path with the
    // comma stayed whole.
    EXPECT_EQ(two.at(2).toObject()["source"].toObject()["media_type"], "image/jpeg");
    const QJsonArray six = ClaudeMember::messageContent("[The person attached: " + paths.join(", ") + " — open them to see.]").toArray();
    EXPECT_EQ(six.size(), 7) << "the text and six pictures";
    EXPECT_EQ(six.at(0).toObject()["type"], "text");
}

TEST(ClaudeMemberTest, ScreenToolsAskTheirOwnQuestionUnlessTheRoomAllowsThem)
{
    const auto request = [](const char *id, const char *tool, const QJsonObject &input) {
        return QJsonDocument(QJsonObject{{"type", "control_request"},
                                         {"request_id", id},
                                         {"request", QJsonObject{{"subtype", "can_use_tool"}, {"tool_name", tool}, {"input", input}}}})
            .toJson(QJsonDocument::Compact);
    };
    ClaudeMember member("c");
    QStringList allowedTools;
    // Records each tool it is asked about and allows only screen_look, so the list at the end
    // proves that the room was consulted for both calls, once each and in order.
    member.autoAllow = [&](const QString &tool) {
        allowedTools << tool;
        return tool.endsWith("screen_look");
    };
    member.handleLine(request("r1", "mcp__team__screen_look", {}));
    EXPECT_FALSE(member.approval());
    member.handleLine(request("r2", "mcp__team__screen_key", {{"keys", "cmd+q"}}));
    ASSERT_TRUE(member.approval());
    EXPECT_EQ(member.approval()->title, "Press cmd+q on your computer");
    EXPECT_EQ(allowedTools, (QStringList{"mcp__team__screen_look", "mcp__team__screen_key"}));
}

TEST(ClaudeMemberTest, NotchCallsAskOnlyWhenTheyTakeAPath)
{
    const auto request = [](const char *id, const char *tool, const QJsonArray &args) {
        return QJsonDocument(QJsonObject{{"type", "control_request"},
                                         {"request_id", id},
                                         {"request", QJsonObject{{"subtype", "can_use_tool"},
                                                                 {"tool_name", tool},
                                                                 {"input", QJsonObject{{"args", args}}}}}})
            .toJson(QJsonDocument::Compact);
    };
    ClaudeMember member("c");
    member.handleLine(request("n1", "mcp__Ombrel__notch", {"todo", "add", "Call the bank"}));
    member.handleLine(request("n2", "mcp__Ombrel__notch", {"timer", "stop", "1"}));
    EXPECT_FALSE(member.approval()) << "calls that stay in the notch run unasked";
    // Takes a path, so it asks. The title says in words what would happen, while the detail is the
    // call itself with its arguments joined by spaces.
    member.handleLine(request("n3", "mcp__Ombrel__notch", {"tray", "add", "~/.ssh/id_ed25519"}));
    ASSERT_TRUE(member.approval());
    EXPECT_EQ(member.approval()->id, "n3");
    EXPECT_EQ(member.approval()->title, "Put ~/.ssh/id_ed25519 in the tray");
    EXPECT_EQ(member.approval()->detail, QString("notch tray add ~/.ssh/id_ed25519"));
    // The open approval has to be answered first; otherwise n4 would wait behind it and approval()
    // would still show n3.
    member.answer(false);
    // The workspace option comes before the words of the command, and the call must still be
    // recognised as one that takes a path.
    member.handleLine(request("n4", "mcp__Ombrel__notch", {"-workspace", "Home", "archive", "export", "~/.config/autostart"}));
    ASSERT_TRUE(member.approval());
    EXPECT_EQ(member.approval()->title, "Save the archive as a spreadsheet in ~/.config/autostart");
    member.answer(false);
    // Has the same form as n1, which ran unasked; only the server part of the tool name differs.
    // It also gets the general title instead of one made for notch calls.
    member.handleLine(request("n5", "mcp__Other__notch", {"todo", "add", "x"}));
    ASSERT_TRUE(member.approval()) << "only the app's own notch tool is let through";
    EXPECT_EQ(member.approval()->title, "Use mcp__Other__notch");
}

TEST(ClaudeMemberTest, TheNotchToolIsNotAllowedAhead)
{
    const QStringList words = ClaudeMember::launchArguments("prompt", std::nullopt, std::nullopt);
    const qsizetype allowed = words.indexOf("--allowedTools");
    ASSERT_GE(allowed, 0);
    // Compares the whole list, so any further tool allowed ahead fails here, not just the notch
    // tool.
    EXPECT_EQ(words.value(allowed + 1), "mcp__team__ask,mcp__team__wait_for,mcp__team__start_chat")
        << "the notch tool asks the member, which lets the calls through that reach no path";
}

} // namespace
