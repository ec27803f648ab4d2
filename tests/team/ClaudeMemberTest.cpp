#include "team/ClaudeMember.h"
#include "team/Teammate.h"

#include <QJsonObject>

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
