#include "team/ClaudeMember.h"
#include "team/Teammate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CommandCase
{
    const char *command;
    bool buildAndTest;
    bool safe;
};

TEST(ClaudeMemberTest, ACommandIsSafeOnlyWhenEveryPieceOnlyReads)
{
    const QList<CommandCase> cases{
        {"timeout 30s npm test", true, true},
        {"timeout 30s npm test", false, false},
        {"ls; timeout 5 cat a.txt", false, true},
        {"cat a.txt 2>&1 | head -n 5", false, true},
        {"ls > out.txt", false, false},
        {"echo `whoami`", false, false},
        {"lsof", false, false},
        {"ls", false, true},
        {"git log --output=x", false, false},
        {"git log -5", false, true},
        {"find . -name x -delete", false, false},
        {"find . -name x", false, true},
        {"cd app && swift build", true, true},
        {"git status; rm x", false, false},
        {"", false, false},
        {" ; && ", false, false},
        {"sed -n '1,20p' notes.txt", false, true},
        {"sed -n 's/a/b/p' notes.txt", false, true},
        {"git branch", false, true},
        {"git branch -a -v", false, true},
        {"git branch --list 'fix-*'", false, true},
        {"sort -r names.txt | uniq -c", false, true},
        {"rg -n TODO src", false, true},
        // What the table of options refuses although the command is listed.
        {"sed -n 'w /tmp/copy' notes.txt", false, false},
        {"sed -n '1e touch /tmp/x' notes.txt", false, false},
        {"sed -n 's/a/b/e' notes.txt", false, false},
        {"sed -n 's/a/b/w out.txt' notes.txt", false, false},
        {"sed -n -i '1p' notes.txt", false, false},
        {"sed -n --in-place '1p' notes.txt", false, false},
        {"sed -n -f script.sed notes.txt", false, false},
        {"sed '1p' notes.txt", false, false},
        {"rg --pre ./run.sh TODO", false, false},
        {"rg --pre=./run.sh TODO", false, false},
        {"sort -ro sorted.txt names.txt", false, false},
        {"sort --compress-program=./x names.txt", false, false},
        {"uniq names.txt out.txt", false, false},
        {"git branch -D main", false, false},
        {"git branch -m old new", false, false},
        {"git branch new-branch", false, false},
        {"git diff --ext-diff", false, false},
        {"file -C -m magic", false, false},
        // GNU sed's in-place and script-file spellings, following files, writing sorts.
        {"sed -ni '1p' notes.txt", false, false},
        {"sed -n -i.bak '1p' notes.txt", false, false},
        {"sed -n --in-place=.bak '1p' notes.txt", false, false},
        {"sed -n -e '1p' -e 'w out' notes.txt", false, false},
        {"sort -uo names.txt names.txt", false, false},
        {"sort --output=x names.txt", false, false},
        {"uniq -c names.txt", false, true},
        {"git branch -c old copy", false, false},
        {"git branch --set-upstream-to=origin/main", false, false},
        {"tail -f app.log", false, false},
        {"tail -F app.log", false, false},
        {"tail -n 20 -f app.log", false, false},
        {"tail --follow=name app.log", false, false},
        {"tail -n 20 app.log", false, true},
        // Places that hold secrets.
        {"cat ~/.ssh/id_ed25519", false, false},
        {"ls -la ~/.gnupg", false, false},
        {"cat ~/.aws/credentials", false, false},
        {"ls ~/.local/share/keyrings", false, false},
        {"ls ~/.mozilla/firefox", false, false},
        {"cat ~/.config/google-chrome/Default/Cookies", false, false},
        {"cat .env", false, false},
        {"cat app/.env.local", false, false},
        {"cat /proc/1/environ", false, false},
        {"cat /proc/self/environ", false, false},
        {"cat envelope.txt", false, true},
        {"cat .envrc-notes", false, true},
    };
    for (const CommandCase &test : cases) {
        SCOPED_TRACE(test.command);
        EXPECT_EQ(ClaudeMember::isSafeCommand(QString::fromUtf8(test.command), {}, test.buildAndTest), test.safe);
    }
}

TEST(ClaudeMemberTest, ToolsAreDescribedByTheirShortName)
{
    struct Case
    {
        QString tool;
        QJsonObject input;
        QString expected;
    };
    const QString longCommand = QString("echo ") + QString(70, 'x');
    const QList<Case> cases{
        {"mcp__team__ask", {{"teammate", "Codex"}}, "Handing a task to Codex"},
        {"mcp__team__ask", {}, "Handing over a task"},
        {"Read", {{"file_path", "/a/b/notes.txt"}}, "Reading notes.txt"},
        {"Read", {{"file_path", 3}}, "Reading files"},
        {"Bash", {{"command", longCommand}}, "Running " + longCommand.left(60) + "…"},
        {"Bash", {{"command", "ls    -la\n  src"}}, "Running ls -la src"},
        {"mcp__team__browser_open", {}, "Using the browser"},
        {"mcp__Ombrel__notch", {}, "Using your notch"},
        {"Grep", {{"pattern", "TODO"}}, "Searching for “TODO”"},
        {"WebFetch", {{"url", "https://example.org/page"}}, "Reading example.org"},
        {"Mystery", {}, "Working"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.tool.toStdString());
        EXPECT_EQ(ClaudeMember::describeTool(test.tool, test.input), test.expected);
    }
    EXPECT_EQ(ClaudeMember::activityLabel(QString("mcp__team__start_chat")), "Working");
    EXPECT_EQ(ClaudeMember::shorten("abc", 3), "abc");
}

TEST(ClaudeMemberTest, ShellWrappersAreTakenOffCodexCommands)
{
    struct Case
    {
        QString command;
        QString expected;
    };
    for (const Case &test : QList<Case>{{"/bin/zsh -lc 'ls -la'", "ls -la"},
                                        {"bash -lc \"git status\"", "git status"},
                                        {"bash -lc ls", "ls"},
                                        {"bash -lc '", "'"},
                                        {"ls 'a'", "ls 'a'"}}) {
        EXPECT_EQ(unwrapShellCommand(test.command), test.expected) << test.command.toStdString();
    }
}

} // namespace

namespace {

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
    member.handleLine(permissionLine("r0", "git status && ls -la"));
    EXPECT_FALSE(member.approval()) << "a safe command runs at once";
    member.handleLine(permissionLine("r1", "rm -rf build"));
    member.handleLine(permissionLine("r2", "make install"));
    ASSERT_TRUE(member.approval());
    EXPECT_EQ(member.approval()->id, "r1");
    EXPECT_EQ(member.approval()->detail, QString("rm -rf build"));
    EXPECT_EQ(member.approval()->title, "Use Bash");
    EXPECT_EQ(member.status(), QString("Waiting for you"));
    EXPECT_EQ(asked, 1);
    member.answer(false);
    ASSERT_TRUE(member.approval()) << "the second request is not dropped";
    EXPECT_EQ(member.approval()->id, "r2");
    EXPECT_EQ(asked, 2);
    member.answer(true);
    EXPECT_FALSE(member.approval());
    EXPECT_EQ(member.status(), QString("Running a command"));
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
    member.onText = [&](const QString &text, bool startsNew) { texts.append(startsNew ? "|" + text : text); };
    member.onContext = [&](double f) { context = f; };
    member.onTurnEnd = [&](const QString &text, bool error) { ended = std::pair{text, error}; };
    member.onEdit = [&](const QString &p) { edits.append(p); };
    const auto line = [&](const QJsonObject &o) { member.handleLine(QJsonDocument(o).toJson(QJsonDocument::Compact)); };
    line({{"type", "stream_event"}, {"event", QJsonObject{{"type", "content_block_start"}, {"content_block", QJsonObject{{"type", "text"}}}}}});
    EXPECT_EQ(begun, 1) << "an event while idle begins a turn";
    EXPECT_TRUE(member.isWorking());
    line({{"type", "stream_event"}, {"event", QJsonObject{{"type", "content_block_delta"}, {"delta", QJsonObject{{"type", "text_delta"}, {"text", "Hi"}}}}}});
    line({{"type", "assistant"},
          {"message", QJsonObject{{"usage", QJsonObject{{"input_tokens", 100000}, {"cache_read_input_tokens", 50000}}},
                                  {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "Hi"}},
                                                         QJsonObject{{"type", "tool_use"}, {"name", "Edit"}, {"input", QJsonObject{{"file_path", "/p/a.cpp"}}}}}}}}});
    EXPECT_EQ(texts, QStringList({"|", "Hi"})) << "streamed text is not repeated";
    EXPECT_EQ(member.status(), QString("Editing a.cpp"));
    EXPECT_EQ(edits, QStringList{"/p/a.cpp"});
    line({{"type", "result"}, {"result", "done"}, {"modelUsage", QJsonObject{{"m", QJsonObject{{"contextWindow", 1000000}}}}}});
    EXPECT_FALSE(member.isWorking());
    EXPECT_DOUBLE_EQ(*context, 0.75);
    EXPECT_EQ(ended->first, "done");
    EXPECT_FALSE(ended->second);
}

TEST(ClaudeMemberTest, PicturesNamedInTheAttachmentNoteGoAlong)
{
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 7; ++i) {
        const QString p = dir.filePath(QString("p%1.png").arg(i));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("png");
        paths.append(p);
    }
    const QString comma = dir.filePath("y, z.jpg");
    QFile f(comma);
    f.open(QIODevice::WriteOnly);
    f.write("jpg");
    f.close();
    EXPECT_TRUE(ClaudeMember::messageContent("plain").isString());
    EXPECT_TRUE(ClaudeMember::messageContent("[The person attached: /a/b.pdf — open them to see.]").isString());
    const QJsonArray two = ClaudeMember::messageContent("x\n\n[The person attached: " + paths.first() + ", " + comma + " — open them to see.]").toArray();
    ASSERT_EQ(two.size(), 3);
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

} // namespace
