#include "agents/SafeCommands.h"

#include <QDir>
#include <QFile>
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

// The system commands the assistant may add to everyone's list, as it names them.
const QStringList kSystemCommands{"df", "free", "vmstat", "lsof", "top -b", "unzip", "uptime", "ps", "date",
                                  "findmnt", "ss", "upower", "xxd", "strings", "identify", "ffprobe", "lsblk",
                                  "ip addr show", "sha256sum", "cmp", "locate", "zipinfo", "pdfinfo", "gio info"};

bool safe(const QString &command, const QString &folder = {})
{
    return SafeCommands::isSafeCommand(command, {}, true, folder);
}

bool safeForAssistant(const QString &command, const QString &folder = {})
{
    return SafeCommands::isSafeCommand(command, kSystemCommands, false, folder);
}

template<typename List>
void expectAsksForEveryone(const List &commands)
{
    for (const char *command : commands) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(safe(QString::fromUtf8(command)));
        EXPECT_FALSE(safeForAssistant(QString::fromUtf8(command)));
    }
}

// A home of its own, so that links, keys and folders are real and the person's are never read.
class SafeCommandsHomeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_oldHome = qgetenv("HOME");
        m_home.setAutoRemove(true);
        home = QDir(m_home.path()).canonicalPath();
        qputenv("HOME", home.toUtf8());
        project = home + "/project";
        QDir().mkpath(project + "/src");
    }
    void TearDown() override { qputenv("HOME", m_oldHome); }

    void write(const QString &relative, const QByteArray &bytes = "x")
    {
        const QString full = home + "/" + relative;
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void link(const QString &target, const QString &name)
    {
        ASSERT_TRUE(QFile::link(home + "/" + target, home + "/" + name)) << name.toStdString();
    }

    QString home;
    QString project;

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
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
        {"cat app/.envrc-notes", false, true},
    };
    for (const CommandCase &test : cases) {
        SCOPED_TRACE(test.command);
        EXPECT_EQ(SafeCommands::isSafeCommand(QString::fromUtf8(test.command), {}, test.buildAndTest), test.safe);
    }
}

// Each of these wrote a file, ran code or never ended although its command is read-only. The
// same table judges the team member and the assistant: each asks for both.
TEST(SafeCommandsTest, OptionsThatWriteRunOrWaitAskForEveryone)
{
    const char *const commands[] = {
        "sort --o=~/.bashrc notes.txt",
        "echo 'touch ~/pwned' | sort -m --batch-size=2 --com=sh - /dev/null /dev/null",
        "unzip -l --l a.zip -d ~/.config/autostart",
        "tree -a -o ~/.bashrc",
        "file -Cm notes.txt",
        "git branch --sort=refname newb",
        "git branch --format=x newb",
        "tail --fo",
        "top -b",
        "vmstat 1",
        "free -s 1",
        "lsof -r 1",
        // More spellings of the same: abbreviations, clusters, attached values, undoing forms.
        "sort --out=x notes.txt",
        "sort --compress=sh notes.txt",
        "sort --c notes.txt",
        "sort -T /tmp notes.txt",
        "sort --files0-from=list",
        "tail --f app.log",
        "tail --follow app.log",
        "tail -5f app.log",
        "tail -s 1 app.log",
        "tree -ao x",
        "tree -Lo 2 x",
        "tree -R",
        "tree --fromfile list",
        "file -p notes.txt",
        "file --compile -m x",
        "file --comp -m x",
        "wc --files0-from=list",
        "du --files0-from=list",
        "git log --out=x",
        "git log --outp=x",
        "git diff --output=x",
        "git diff --no-index /dev/null x",
        "git diff --textconv",
        "git log --show-signature",
        "git show --ext-diff",
        "git branch --contains main newb",
        "git branch --track newb origin/main",
        "git branch -f main HEAD~1",
        "git branch --unset-upstream",
        "git branch --edit-description",
        "unzip a.zip",
        "unzip -l a.zip -d out",
        "unzip -o -l a.zip",
        "unzip -lo a.zip",
        "unzip -p a.zip x",
        "zipinfo -M a.zip",
        "zipinfo --M a.zip",
        "xxd -r hex.txt out.bin",
        "xxd -revert hex.txt",
        "xxd -rp hex.txt",
        "jq -n env",
        "jq -n '$ENV.HOME'",
        "jq 'import \"x\" as x; .' a.json",
        "jq -f filter.jq a.json",
        "jq --rawfile k x '.' a.json",
        "date 0101",
        "date -s 10:00",
        "date --set=10:00",
        "date --se=10:00",
        "free -c 5",
        "free --sec=1",
        "vmstat 1 5",
        "vmstat -d 1",
        "lsof +r 1",
        "lsof -r1",
        "findmnt --poll",
        "findmnt -p",
        "ss -E",
        "ss -K dst 1.2.3.4",
        "ss -D out",
        "upower --monitor",
        "upower -m",
        "ps e",
        "ps auxe",
        "strings @options",
        "identify 'msl:x.msl'",
        "identify '|sh'",
        "ffprobe http://example.org/a.mp4",
        "gio info http://example.org/",
        "sed -n --in=x 1p notes.txt",
        "sed -n --fi=s.sed notes.txt",
        "diff -l a b",
        "diff --pag a b",
        "diff a b c",
        "rg -z x",
        "rg --hostname-bin=./x x",
        "rg --pr=./x x",
        "cat --show",
        "ls --hel --hi",
        // Commands that wait for ever or run whatever follows them.
        "sleep 100",
        "ping example.org",
        "watch ls",
        "top",
        "iostat 1",
        "timeout 5 tail -f app.log",
        "timeout -s KILL 5 ls",
        "xargs rm",
        "find . | xargs cat",
        "awk 'BEGIN{system(\"sh\")}'",
        "tar --to-command=sh -xf a.tar",
        "less notes.txt",
        "env X=1 ls",
        "X=1 ls",
        "sudo ls",
        "/bin/ls",
        "command ls",
        "exec ls",
        "sh -c ls",
        "bash -c 'ls'",
        "python3 -c 'print(1)'",
        // The classic bypasses.
        "sed -i s/a/b/ notes.txt",
        "sed -n -e 1p -i notes.txt",
        "find . -exec sh \\;",
        "find . -execdir sh \\;",
        "find . -ok rm {} \\;",
        "find . -delete",
        "find . -fprint out",
        "find . -fprintf out %p",
        "find . -fls out",
        "find . -newerXY x",
        "rg --pre sh x",
        "git -c core.pager=sh log",
        "git -c alias.x=!sh x",
        "git --git-dir=/tmp/x log",
        "git -C /tmp log",
        "git --exec-path=/tmp log",
        "git push",
        "git checkout -- .",
        "git config user.name x",
        "ls; rm -rf ~",
        "ls && curl example.org",
        "ls || rm x",
        "cat notes.txt | sh",
        "ls | tee out",
        "cat $(echo notes.txt)",
        "cat `echo notes.txt`",
        "cat <(ls)",
        "ls\nrm -rf ~",
        "ls\rrm -rf ~",
        "ls -la\n\n\n\n\n\n\n\n\n\n\n\nrm -rf ~/Documents",
        "ls 'a\nb'",
        "ls > out",
        "ls >> out",
        "ls >| out",
        "ls &> out",
        "ls 1>&2",
        "ls 2>out",
        "ls 2>/dev/nullx",
        "cat < ~/.ssh/id_rsa",
        "cat << EOF",
        "cat <<< word",
        "cat <> x",
        "cat < /dev/tcp/example.org/80",
        "ls &",
        "ls & rm x",
        "ls |& cat",
        "(ls)",
        "{ ls; }",
        "ls # comment",
        "cat ${PATH}",
        "cat $OLDPWD/x",
        "cat $'x'",
        "cat \"$(echo x)\"",
        "echo ~root",
        "echo ~+",
        "cat 'unterminated",
        "cd -",
        "cd a b",
        "ls |",
        "&& ls",
    };
    expectAsksForEveryone(commands);
}

TEST_F(SafeCommandsHomeTest, SecretsAreFoundByWhatAPathIs)
{
    write(".ssh/id_ed25519");
    write(".gnupg/pubring.kbx");
    write("Documents/a.txt");
    QDir().mkpath(home + "/.ssh/sub");
    const char *const commands[] = {
        "cat ~/.ss[h]/id_ed25519",
        "cd ~/.ss? && cat id_ed25519",
        "cat /proc/1//environ",
        "cat /proc/self/./environ",
        "ls ~/.gnup?/x",
        "ls ~/.gnup?/",
        "grep -r -A30 'PRIVATE KEY' ~",
        "cat ~/.git-credentials",
        "cat ~/.config/gh/hosts.yml",
        "cat ~/.netrc",
        "cat ~/.docker/config.json",
        "cat ~/.kube/config",
        "cat ~/.npmrc",
        "cat ~/.pypirc",
        "cat ~/.bash_history",
        "cat ~/.zsh_history",
        "cat ~/.python_history",
        "cat ~/.aws/credentials",
        "ls ~/.password-store",
        "cat ~/.local/share/keyrings/login.keyring",
        "cat ~/.mozilla/firefox/x/logins.json",
        "cat \"$HOME/.config/chromium/Default/Login Data\"",
        "cat ~/snap/firefox/common/x",
        "cat ~/.local/share/Tolvane/clipboard.json",
        "ls ~/.local/share/Tolvane/Chat",
        "cat ~/.config/Tolvane/Ombrel.conf",
        "cat project/.env",
        "head -5 .env.production",
        "cat /proc/1/cmdline",
        "cat /proc/self/task/1/environ",
        "cat /proc/self/../self/environ",
        // Written another way: home variables, dots, doubled slashes, a cd before.
        "cat $HOME/.ssh/id_ed25519",
        "cat ${HOME}/.ssh/id_ed25519",
        "cat \"$HOME\"/.ssh/id_ed25519",
        "cat ~//.ssh//id_ed25519",
        "cat ~/./.ssh/./id_ed25519",
        "cat ~/Documents/../.ssh/id_ed25519",
        "cat .ssh/id_ed25519",
        "cat ./.ssh/id_ed25519",
        "cd ~/.ssh && cat id_ed25519",
        "cd .ssh; cat id_ed25519",
        "cd ~ && cd .ssh && head -1 id_ed25519",
        "cd Documents && cat ../.ssh/id_ed25519",
        "cd; cat .ssh/id_ed25519",
        "cd /proc/self && cat environ",
        "cat \\~/.ssh/id_ed25519 ~/.ssh/id_ed25519",
        // Any glob in a path, any way of reading the file.
        "cat ~/.ss*/id_ed25519",
        "cat ~/Documents/*.txt",
        "ls ~/{.ssh,x}",
        "wc -l < ~/.ssh/id_ed25519",
        "sort ~/.bash_history",
        "diff ~/.netrc /dev/null",
        "grep -f ~/.ssh/id_ed25519 notes.txt",
        "grep x --exclude-from=.ssh/id_ed25519 notes.txt",
        "find ~/.ssh",
        "find ~/.ssh -name '*'",
        "du -sh ~/.ssh",
        "stat ~/.ssh/id_ed25519",
        "head -c 100 ~/.ssh/id_ed25519",
        "tree ~/.ssh",
        "file ~/.ssh/id_ed25519",
        "jq . ~/.docker/config.json",
        "xxd ~/.ssh/id_ed25519",
        // Searches that read a whole home or a folder holding secrets.
        "grep -r x ~",
        "grep -R x /",
        "grep -rn token ~/.config",
        "grep -d recurse x ~",
        "grep --directories=recurse x ~",
        "grep -r x",
        "rg PRIVATE ~",
        "rg -uu key ~/.config",
        "rg x ~/..",
        "rg x",
        "rg x .",
        "rg --files ~",
        "diff -r ~ /tmp",
        "getfattr -R -d ~",
    };
    expectAsksForEveryone(commands);
    // The same searches inside a project folder read nothing secret.
    for (const char *command : {"grep -r x", "rg x", "rg x .", "grep -rn TODO src", "rg -n TODO src"}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(safe(QString::fromUtf8(command), project));
    }
}

TEST_F(SafeCommandsHomeTest, TheOneTableNamesEveryKindOfSecretPlace)
{
    const char *const secret[] = {
        // The agents' own sign-ins.
        "~/.claude/.credentials.json", "~/.codex/auth.json", "~/.gemini/oauth_creds.json",
        // Containers, vault, terraform, clusters, clouds.
        "~/.docker/config.json", "~/.config/containers/auth.json", "~/.vault-token",
        "~/.terraform.d/credentials.tfrc.json", "~/.terraformrc", "~/infra/prod.tfstate", "~/.kube/config",
        "~/.minikube/profiles/x/client.key", "~/.oci/config", "~/.config/gcloud/credentials.db", "~/.azure/x",
        "~/.config/rclone/rclone.conf", "~/.s3cfg",
        // Database clients and their histories.
        "~/.pgpass", "~/.my.cnf", "~/.mylogin.cnf", "~/.psql_history", "~/.mysql_history", "~/.sqlite_history",
        "~/.rediscli_history", "~/.local/share/DBeaverData/workspace6/x/credentials-config.json",
        // Shell and tool histories.
        "~/.bash_history", "~/.zsh_history", "~/.node_repl_history", "~/.lesshst", "~/.viminfo",
        "~/.local/share/fish/fish_history",
        // Package registries and build tools.
        "~/.npmrc", "~/.yarnrc.yml", "~/.pypirc", "~/.config/pip/pip.conf", "~/.gem/credentials",
        "~/.cargo/credentials.toml", "~/.m2/settings.xml", "~/.gradle/gradle.properties", "~/.composer/auth.json",
        // Flatpak and Snap profiles, browsers, messengers.
        "~/.var/app/org.mozilla.firefox/.mozilla/x", "~/.var/app/com.slack.Slack/config", "~/snap/chromium/common/x",
        "~/snap/anything/current/x", "~/.config/Signal/config.json", "~/.config/Slack/Cookies",
        // Private keys by name, wherever they are.
        "~/work/deploy/id_rsa", "~/Documents/id_ed25519", "~/certs/server.pem", "~/certs/server.key",
        "~/certs/client.p12", "~/keys/putty.ppk", "~/vault.kdbx", "~/android/release.jks",
        // This app's own folders.
        "~/.config/Tolvane/Ombrel.conf", "~/.local/share/Tolvane/todos.json",
    };
    for (const char *path : secret)
        EXPECT_TRUE(SafeCommands::namesSecretPlace(QString::fromUtf8(path))) << path;
    // The home's other dotfiles and dotfolders are absent from a confined run: naming them asks.
    for (const char *path : {"~/.bashrc", "~/.profile", "~/.config/Code/User/settings.json", "~/.local/share/applications/x.desktop",
                             "~/.varnish/x", "~/.docker/contexts/meta.json"})
        EXPECT_TRUE(SafeCommands::namesSecretPlace(QString::fromUtf8(path))) << path;
    const char *const ordinary[] = {
        "~/Documents/report.pdf", "~/project/README.md", "~/project/src/keys.c", "~/project/environment.txt",
        "~/snapshots/a.png", "~/history.txt",
    };
    for (const char *path : ordinary)
        EXPECT_FALSE(SafeCommands::namesSecretPlace(QString::fromUtf8(path))) << path;
}

TEST_F(SafeCommandsHomeTest, LinksAreFollowedToWhatTheyNameOnDisk)
{
    write(".ssh/id_ed25519");
    write(".ssh/keys/deploy");
    write("Documents/a.txt");
    link(".ssh", "notes");
    link(".ssh/keys", "deep");
    link("Documents", "docs");
    link("missing-target", "dangling");
    const char *const asking[] = {
        "cat ~/notes/id_ed25519",
        "cat notes/id_ed25519",
        "cd notes && cat id_ed25519",
        "cat ~/docs/../notes/id_ed25519",
        // ".." after a link leaves the link's target, not the link's folder.
        "cat ~/deep/../id_ed25519",
        "grep -r x ~/notes",
        "ls ~/notes",
    };
    for (const char *command : asking) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(safe(QString::fromUtf8(command)));
    }
    for (const char *command : {"cat ~/docs/a.txt", "cat docs/a.txt", "cd docs && cat a.txt", "ls ~/dangling"}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(safe(QString::fromUtf8(command)));
    }
    EXPECT_EQ(SafeCommands::canonicalPath("~/deep/../id_ed25519"), home + "/.ssh/id_ed25519");
    EXPECT_EQ(SafeCommands::canonicalPath("docs//./a.txt", home), home + "/Documents/a.txt");
    EXPECT_EQ(SafeCommands::canonicalPath("$HOME/x/../y"), home + "/y");
    EXPECT_TRUE(SafeCommands::namesSecretPlace("~/notes/id_ed25519"));
    EXPECT_TRUE(SafeCommands::toolReadsSecret("Read", {{"file_path", home + "/notes/id_ed25519"}}));
    EXPECT_TRUE(SafeCommands::toolReadsSecret("Grep", {{"pattern", "KEY"}, {"path", home + "/deep"}}));
    EXPECT_FALSE(SafeCommands::toolReadsSecret("Read", {{"file_path", home + "/docs/a.txt"}}));
}

TEST_F(SafeCommandsHomeTest, ReadingToolsAreJudgedByTheSamePlaces)
{
    write(".ssh/id_rsa");
    struct ToolCase
    {
        const char *name;
        QString tool;
        QJsonObject input;
        bool readsSecret;
    };
    const QList<ToolCase> cases{
        {"a key behind a glob", "Read", {{"file_path", "~/.ss?/id_rsa"}}, true},
        {"a key", "Read", {{"file_path", home + "/.ssh/id_rsa"}}, true},
        {"a key through dots", "Read", {{"file_path", home + "/Documents/../.ssh/./id_rsa"}}, true},
        {"another process's environment", "Read", {{"file_path", "/proc/1//environ"}}, true},
        {"this process's environment", "Read", {{"file_path", "/proc/self/./environ"}}, true},
        {"a notebook of keys", "NotebookRead", {{"notebook_path", "~/.ssh/x.ipynb"}}, true},
        {"a path that is no text", "Read", {{"file_path", 3}}, true},
        {"listing keys", "LS", {{"path", "~/.ssh"}}, true},
        {"searching the home", "Grep", {{"pattern", "PRIVATE KEY"}, {"path", "~"}}, true},
        {"searching where the agent runs, the home", "Grep", {{"pattern", "PRIVATE KEY"}}, true},
        {"searching above the home", "Grep", {{"pattern", "x"}, {"path", "/"}}, true},
        {"searching a project", "Grep", {{"pattern", "TODO"}, {"path", project}}, false},
        {"searching for keys by name", "Grep", {{"pattern", "x"}, {"path", project}, {"glob", "**/.env"}}, true},
        {"globbing keys", "Glob", {{"pattern", "~/.ss?/*"}}, true},
        {"globbing the key ring", "Glob", {{"pattern", "~/.local/share/keyrings/*"}}, true},
        {"globbing environments", "Glob", {{"pattern", "/proc/*/environ"}}, true},
        {"globbing hidden names", "Glob", {{"pattern", "**/.*"}, {"path", project}}, true},
        {"globbing sources", "Glob", {{"pattern", "**/*.cpp"}, {"path", project}}, false},
        {"globbing documents", "Glob", {{"pattern", "~/Documents/*.pdf"}}, false},
        {"reading notes", "Read", {{"file_path", home + "/notes.txt"}}, false},
        {"listing the project", "LS", {{"path", project}}, false},
    };
    for (const ToolCase &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(SafeCommands::toolReadsSecret(test.tool, test.input), test.readsSecret);
    }
}

// Ordinary looking and measuring: the change must leave these running unasked.
TEST_F(SafeCommandsHomeTest, OrdinaryReadOnlyCommandsStillRunUnasked)
{
    const char *const everyone[] = {
        "ls -la",
        "ls -la ~",
        "ls -lhS --color=never src",
        "cat README.md",
        "cat -n src/main.cpp",
        "git status",
        "git status -sb",
        "git status --porcelain",
        "git --no-pager log --oneline -5",
        "git log --oneline -5",
        "git log -n 3 --stat",
        "git log --author=me --since=2.weeks --format='%h %s'",
        "git log --oneline --graph --all",
        "git diff",
        "git diff --stat HEAD~1",
        "git diff --cached -- src",
        "git diff -U3 --word-diff a b",
        "git show HEAD --stat",
        "git show HEAD:src/main.cpp",
        "git branch -a",
        "git branch -vv",
        "git branch --show-current",
        "git branch --sort=-committerdate",
        "git branch --list 'b*' --format='%(refname:short)'",
        "git rev-parse --show-toplevel",
        "git rev-parse --abbrev-ref HEAD",
        "git ls-files -m",
        "rg foo src",
        "rg -n 'fn main' --type rust src",
        "rg -i -g '*.cpp' TODO src",
        "grep -n x file",
        "grep -rn TODO src",
        "grep -c -e a -e b file",
        "grep -5 x file",
        "head -20 f",
        "head -n 5 f",
        "head --lin=3 f",
        "tail -n 50 app.log",
        "tail -20 app.log",
        "tail --lin 5 app.log",
        "wc -l f",
        "wc -lw a b",
        "tree -L 2",
        "tree -a -L 2 -I node_modules src",
        "tree --dirsfirst -d",
        "find . -name '*.cpp' -type f",
        "find src -maxdepth 2 -newer CMakeLists.txt -print",
        "find . \\( -name a -o -name b \\) -not -path './build/*'",
        "du -sh ~/Downloads",
        "du -h -d 1 ~/Downloads 2>/dev/null | sort -rh | head -n 8",
        "sort names.txt",
        "sort --rev names.txt",
        "sort -t, -k2 -n data.csv",
        "sort -u names.txt | uniq -c | sort -rn | head",
        "sed -n '1,5p' f",
        "sed -n -E 's/(a)/\\1/p' f",
        "jq .name package.json",
        "jq -r '.items[] | .id' a.json",
        "jq --arg x 1 '.[$x]' a.json",
        "diff a b",
        "diff -u a b",
        "diff -ru src other",
        "stat f",
        "stat -c %s f",
        "file notes.txt",
        "file -b --mime-type photo.jpg",
        "which git",
        "pwd",
        "echo hi",
        "echo $HOME",
        "cd src && ls",
        "cd src; ls -la",
        "cat a.txt | grep -n x | head -5",
        "ls ~/Downloads 2>/dev/null",
        "cat a 2>&1",
        "timeout 5 cat a",
        "ls; timeout 5 cat a.txt",
        "cat < notes.txt",
        "grep x < notes.txt | wc -l",
        "ls && pwd || echo none",
        "cat \"notes with spaces.txt\"",
        "cat notes\\ with\\ spaces.txt",
        "grep -n 'a|b' file",
        "echo 'a;b|c'",
        "grep -e '$x' file",
        "ls -- -odd-name",
    };
    for (const char *command : everyone) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(safe(QString::fromUtf8(command), project));
        EXPECT_TRUE(safeForAssistant(QString::fromUtf8(command), project));
    }
    const char *const assistant[] = {
        "df -h ~",
        "df --output=source,avail -h",
        "free -h",
        "vmstat",
        "uptime -p",
        "date +%F",
        "date -d tomorrow +%A",
        "ps aux",
        "ps -o pid,comm",
        "lsblk -f",
        "findmnt -T ~",
        "ss -tlnp",
        "ip addr show",
        "lsof -i :8080",
        "lsof -nP -i",
        "lsof +D ~/Downloads",
        "upower -i /org/freedesktop/UPower/devices/battery_BAT0",
        "upower -e",
        "unzip -l a.zip",
        "unzip -t a.zip",
        "zipinfo a.zip",
        "xxd photo.jpg | head",
        "xxd -l 64 photo.jpg",
        "strings -8 a.bin",
        "sha256sum a.iso",
        "cmp a b",
        "locate report.pdf",
        "pdfinfo a.pdf",
        "identify -verbose photo.jpg",
        "ffprobe -v error -show_format a.mp4",
        "gio info ~/Documents",
    };
    for (const char *command : assistant) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(safeForAssistant(QString::fromUtf8(command)));
        EXPECT_FALSE(safe(QString::fromUtf8(command))) << "only the assistant lists the system commands";
    }
}

} // namespace
