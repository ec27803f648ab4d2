#include "agents/SafeCommands.h"

#include <gtest/gtest.h>

namespace {

struct CommandCase
{
    const char *command;
    bool buildAndTest;
    bool safe;
};

TEST(SafeCommandsTest, ACommandIsSafeOnlyWhenEveryPieceOnlyReads)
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
        EXPECT_EQ(SafeCommands::isSafeCommand(QString::fromUtf8(test.command), {}, test.buildAndTest), test.safe);
    }
}

} // namespace
