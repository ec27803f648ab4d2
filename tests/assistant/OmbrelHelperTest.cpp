#include "assistant/AgentCommandLines.h"
#include "assistant/OmbrelHelper.h"
#include "agents/SafeCommandsTable.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QJsonObject notch(const QStringList &args)
{
    return {{"args", QJsonArray::fromStringList(args)}};
}

TEST(OmbrelHelperTest, TheAssistantAllowsOnlyHarmlessToolUses)
{
    struct Case
    {
        const char *name;
        QString tool;
        QJsonObject input;
        bool allowed;
    };
    const QList<Case> cases{
        {"reading", "Read", {{"file_path", "/home/me/notes.txt"}}, true},
        {"reading a key", "Read", {{"file_path", "/home/me/.ssh/id_rsa"}}, false},
        {"globbing the key ring", "Glob", {{"pattern", "~/.local/share/keyrings/*"}}, false},
        {"free space", "Bash", {{"command", "df -h ~"}}, true},
        {"measuring", "Bash", {{"command", "timeout 120 du -h -d 1 ~/Downloads 2>/dev/null | sort -rh | head -n 8"}}, true},
        {"battery, over the system bus a confinement closes", "Bash",
         {{"command", "upower -i /org/freedesktop/UPower/devices/battery_BAT0"}}, false},
        {"packages", "Bash", {{"command", "dpkg -l | grep firefox"}}, true},
        {"a setting", "Bash", {{"command", "gsettings get org.gnome.desktop.interface color-scheme"}}, true},
        {"changing a setting", "Bash", {{"command", "gsettings set org.gnome.desktop.interface color-scheme dark"}}, false},
        {"rm with a flag", "Bash", {{"command", "rm -rf ~/Downloads/old"}}, false},
        {"sort into a file", "Bash", {{"command", "sort -o out.txt in.txt"}}, false},
        {"listing into a file", "Bash", {{"command", "ls > list.txt"}}, false},
        {"listing, errors dropped", "Bash", {{"command", "ls ~/Downloads 2>/dev/null"}}, true},
        {"listing, errors joined", "Bash", {{"command", "ls ~/Downloads 2>&1"}}, true},
        {"no command", "Bash", {}, false},
        {"the environment of others", "Bash", {{"command", "ps auxe"}}, false},
        {"setting the clock", "Bash", {{"command", "date -s 10:00"}}, false},
        {"sed writing", "Bash", {{"command", "sed -n 'w /tmp/x' a.txt"}}, false},
        {"a hex dump", "Bash", {{"command", "xxd photo.jpg | head"}}, true},
        {"a hex dump into a file", "Bash", {{"command", "xxd photo.jpg out.hex"}}, false},
        {"a notch to-do", "mcp__Ombrel__notch", notch({"todo", "add", "Buy milk"}), true},
        {"removing a to-do", "mcp__Ombrel__notch", notch({"todo", "remove", "3"}), false},
        {"replacing the note", "mcp__Ombrel__notch", notch({"note", "set", "x"}), false},
        {"appending to the note", "mcp__Ombrel__notch", notch({"note", "append", "x"}), true},
        {"stopping a timer", "mcp__Ombrel__notch", notch({"timer", "stop", "Tea"}), false},
        {"starting a timer", "mcp__Ombrel__notch", notch({"timer", "start", "Tea", "5m"}), true},
        {"a notch call without words", "mcp__Ombrel__notch", {}, true},
        {"a key into the tray", "mcp__Ombrel__notch", notch({"tray", "add", "~/.ssh/id_ed25519"}), false},
        {"files into the tray, other spelling", "mcp__Ombrel__notch", notch({"Tray", "ADD", "a.pdf", "b.pdf"}), false},
        {"the tray of a workspace named tray", "mcp__Ombrel__notch", notch({"-workspace", "tray", "tray", "add", "x"}), false},
        {"the archive into autostart", "mcp__Ombrel__notch", notch({"archive", "export", "~/.config/autostart"}), false},
        {"the archive into Downloads", "mcp__Ombrel__notch", notch({"archive", "export"}), false},
        {"the archive of a workspace", "mcp__Ombrel__notch", notch({"-workspace", "Work", "archive", "export", "/tmp"}), false},
        {"listing the tray", "mcp__Ombrel__notch", notch({"tray"}), true},
        {"reading the archive", "mcp__Ombrel__notch", notch({"archive"}), true},
        {"the notch at a glance", "mcp__Ombrel__notch", notch({"show", "--json"}), true},
        {"a to-do about the tray", "mcp__Ombrel__notch", notch({"todo", "add", "tray", "add", "the scans"}), true},
        {"a reminder", "mcp__Ombrel__notch", notch({"reminder", "add", "tomorrow 9:30", "Send it"}), true},
        {"a countdown", "mcp__Ombrel__notch", notch({"countdown", "add", "dec 12", "Exam"}), true},
        {"a routine", "mcp__Ombrel__notch", notch({"routine", "add", "2", "Pay rent"}), true},
        {"a to-do of a workspace", "mcp__Ombrel__notch", notch({"-workspace", "Work", "todo", "add", "Call"}), true},
        {"writing", "Write", {{"file_path", "/tmp/x"}}, false},
        {"reading a key behind a glob", "Read", {{"file_path", "~/.ss?/id_rsa"}}, false},
        {"reading its own environment", "Read", {{"file_path", "/proc/self/./environ"}}, false},
        {"searching the whole home", "Grep", {{"pattern", "PRIVATE KEY"}, {"path", "~"}}, false},
        {"searching from the home, where it runs", "Grep", {{"pattern", "PRIVATE KEY"}}, false},
        {"listing keys", "LS", {{"path", "~/.ssh"}}, false},
        {"planning", "TodoWrite", {{"todos", QJsonArray{}}}, true},
        {"listing a zip", "Bash", {{"command", "unzip -l a.zip"}}, true},
        {"listing a zip into autostart", "Bash", {{"command", "unzip -l --l a.zip -d ~/.config/autostart"}}, false},
        {"a tree into a file", "Bash", {{"command", "tree -a -o ~/.bashrc"}}, false},
        {"processes for ever", "Bash", {{"command", "top -b"}}, false},
        {"memory every second", "Bash", {{"command", "vmstat 1"}}, false},
        {"free memory every second", "Bash", {{"command", "free -s 1"}}, false},
        {"open files every second", "Bash", {{"command", "lsof -r 1"}}, false},
        {"following a log", "Bash", {{"command", "tail --fo ~/app.log"}}, false},
        {"reading a history", "Bash", {{"command", "cat ~/.bash_history"}}, false},
        // Confined, these would see only the sandbox's processes, sockets and services.
        {"the busiest processes", "Bash", {{"command", "ps aux --sort=-%cpu | head -n 5"}}, false},
        {"open files", "Bash", {{"command", "lsof -nP"}}, false},
        {"sockets", "Bash", {{"command", "ss -tlnp"}}, false},
        {"addresses", "Bash", {{"command", "ip addr show"}}, false},
        {"the battery", "Bash", {{"command", "upower -d"}}, false},
        {"memory", "Bash", {{"command", "free -h"}}, true},
        {"disk space", "Bash", {{"command", "df -h ~"}}, true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(OmbrelHelper::autoAllows(test.tool, test.input), test.allowed);
    }
}

TEST(OmbrelHelperTest, EverySystemCommandIsAnEntryOfTheSharedTable)
{
    for (const QString &name : OmbrelHelper::readOnlyPrefixes()) {
        SCOPED_TRACE(name.toStdString());
        const auto &rules = SafeCommands::commandRules();
        const auto found = std::find_if(rules.begin(), rules.end(), [&](const SafeCommands::CommandRule &rule) {
            return rule.name() == name;
        });
        ASSERT_NE(found, rules.end());
        EXPECT_FALSE(found->shared) << "the team member does not run the assistant's system commands";
    }
}

TEST(OmbrelHelperTest, ApprovalTitlesSayWhatWouldHappen)
{
    struct Case
    {
        QString tool;
        QJsonObject input;
        std::optional<QString> description;
        QString expected;
    };
    const QList<Case> cases{
        {"mcp__Ombrel__notch", notch({"todo", "remove", "3"}), std::nullopt, "Remove to-do 3 from your notch"},
        {"mcp__Ombrel__notch", notch({"note", "set", "x"}), std::nullopt, "Replace your whole quick note"},
        {"mcp__Ombrel__notch", notch({"tray", "remove", "report.pdf"}), std::nullopt, "Remove file from the tray report.pdf from your notch"},
        {"mcp__Ombrel__notch", notch({"timer", "stop", "Tea"}), std::nullopt, "Remove timer from your notch"},
        {"mcp__Ombrel__notch", notch({"tray", "add", "~/.ssh/id_ed25519"}), std::nullopt, "Put ~/.ssh/id_ed25519 in the tray"},
        {"mcp__Ombrel__notch", notch({"-workspace", "tray", "tray", "add", "a.pdf", "B.pdf"}), std::nullopt,
         "Put 2 files in the tray: a.pdf, B.pdf"},
        {"mcp__Ombrel__notch", notch({"archive", "export", "~/.config/autostart"}), std::nullopt,
         "Save the archive as a spreadsheet in ~/.config/autostart"},
        {"mcp__Ombrel__notch", notch({"archive", "export"}), std::nullopt, "Save the archive as a spreadsheet in Downloads"},
        {"Write", {{"file_path", "/home/me/letter.txt"}}, std::nullopt, "Save letter.txt"},
        {"Edit", {}, std::nullopt, "Change a file"},
        {"WebFetch", {{"url", "not a url"}}, std::nullopt, "Read a web page"},
        {"WebFetch", {{"url", "https://example.org/x"}}, std::nullopt, "Read a page on example.org"},
        {"Bash", {{"command", "gio trash x"}, {"description", "Move x to the Trash"}}, std::nullopt, "Move x to the Trash"},
        {"Bash", {}, QString("Tidy the Downloads folder"), "Tidy the Downloads folder"},
        {"Mystery", {}, std::nullopt, "Use Mystery"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.expected.toStdString());
        EXPECT_EQ(OmbrelHelper::describe(test.tool, test.input, test.description), test.expected);
    }
}

TEST(OmbrelHelperTest, SuggestionsPutThePersonasOwnFirst)
{
    const auto list = OmbrelHelper::suggestions({"developer", "finance"});
    ASSERT_EQ(list.size(), 11);
    QSet<QString> first;
    for (int i = 0; i < 7; ++i)
        first.insert(list.at(i).id);
    EXPECT_EQ(first, (QSet<QString>{"space", "slow", "find", "battery", "excel", "fix", "pdf"}));
    EXPECT_EQ(OmbrelHelper::suggestions({}).size(), 11);
}

class OmbrelCommandLineTest : public DataFolderTest
{
};

TEST_F(OmbrelCommandLineTest, TheAssistantReadsOnlyFoldersThatExist)
{
    const QString apps = homeDir() + "/Applications";
    ChatConversation c;
    c.sessionID = "s-1";
    c.forkFrom = "never-used";
    QStringList words = OmbrelHelper::arguments(c, "{}");
    EXPECT_FALSE(words.contains(apps));
    EXPECT_EQ(words.mid(11, 2), (QStringList{"--resume", "s-1"}));
    EXPECT_FALSE(words.contains("--fork-session"));
    EXPECT_FALSE(words.contains("/Applications"));
    EXPECT_FALSE(words.contains("/Volumes"));
    QDir().mkpath(apps);
    words = OmbrelHelper::arguments(c, "{}");
    const qsizetype at = words.indexOf(apps);
    ASSERT_GT(at, 0);
    EXPECT_EQ(words.at(at - 1), "--add-dir");
    const QString prompt = OmbrelHelper::systemPrompt();
    EXPECT_TRUE(prompt.contains("gio trash"));
    EXPECT_TRUE(prompt.contains("df -h ~"));
    EXPECT_FALSE(prompt.contains("macOS"));
    EXPECT_FALSE(prompt.contains("Finder"));
}

// The rules as the agent takes them: one list, each rule "Read(<pattern>)".
QStringList denyRules(const QStringList &words)
{
    const qsizetype at = words.indexOf("--disallowedTools");
    EXPECT_GE(at, 0);
    return at >= 0 && at + 1 < words.size() ? words.at(at + 1).split(',') : QStringList();
}

TEST_F(OmbrelCommandLineTest, TheReadingToolsAreDeniedEverySecretPlace)
{
    const QString home = homeDir();
    ChatConversation inFolder;
    inFolder.folder = home + "/project";
    for (const QStringList &words : {OmbrelHelper::arguments(ChatConversation(), "{}"),
                                     AgentCommandLines::arguments(ChatProvider::claude, inFolder)}) {
        const QStringList rules = denyRules(words);
        for (const QString &rule : {"Read(/" + home + "/.ssh/**)", "Read(/" + home + "/.aws)", "Read(/" + home + "/.claude/.credentials.json)",
                                    "Read(/" + home + "/.var/app/**)", "Read(/" + home + "/snap/**)", "Read(/" + dataDir() + "/**)",
                                    "Read(/" + home + "/.config/Tolvane/**)", QString("Read(//**/.env)"), QString("Read(//**/.env.*)"),
                                    QString("Read(//**/*_history)"), QString("Read(//**/id_ed25519)"), QString("Read(//**/*.pem)")})
            EXPECT_TRUE(rules.contains(rule)) << rule.toStdString();
        for (const QString &rule : rules)
            EXPECT_TRUE(QRegularExpression(R"(^Read\(//[^()]+\)$)").match(rule).hasMatch()) << rule.toStdString();
    }
    // The reading tools still go ahead by themselves; only where they may read is narrowed.
    const QStringList assistant = OmbrelHelper::arguments(ChatConversation(), "{}");
    EXPECT_EQ(assistant.mid(assistant.size() - 2), (QStringList{"--allowedTools", "Read,Glob,Grep,LS,WebSearch,TodoWrite"}));
    // A chat without a folder has no reading tools to deny.
    EXPECT_FALSE(AgentCommandLines::arguments(ChatProvider::claude, ChatConversation()).contains("--disallowedTools"));
}

TEST_F(OmbrelCommandLineTest, WithoutAConfinementEveryCommandAsks)
{
    const QJsonObject listing{{"command", "ls ~/Downloads"}};
    EXPECT_TRUE(OmbrelHelper::autoAllows("Bash", listing));
    setLaunchArguments({"-NotchBubblewrap", homeDir() + "/missing/bwrap"});
    EXPECT_FALSE(OmbrelHelper::autoAllows("Bash", listing));
    EXPECT_FALSE(OmbrelHelper::autoAllows("Bash", {{"command", "df -h ~"}}));
    EXPECT_TRUE(OmbrelHelper::autoAllows("Read", {{"file_path", homeDir() + "/notes.txt"}})) << "reading needs no shell";
}

TEST_F(OmbrelCommandLineTest, TurnWordsFollowTheConversation)
{
    ChatConversation both;
    both.sessionID = "s";
    both.forkFrom = "f";
    QStringList claude = AgentCommandLines::arguments(ChatProvider::claude, both);
    EXPECT_FALSE(claude.contains("--fork-session"));
    EXPECT_EQ(claude, AgentCommandLines::arguments(ChatProvider::team, both));
    ChatConversation fork;
    fork.forkFrom = "f";
    fork.folder = "/p";
    claude = AgentCommandLines::arguments(ChatProvider::claude, fork);
    EXPECT_EQ(claude.mid(11, 3), (QStringList{"--resume", "f", "--fork-session"}));
    EXPECT_EQ(claude.mid(claude.size() - 2), (QStringList{"--permission-mode", "acceptEdits"}));
    EXPECT_FALSE(claude.contains("--allowedTools")) << "the notch tool asks the app, which lets most calls through";
    QStringList codex = AgentCommandLines::arguments(ChatProvider::chatGPT, fork);
    EXPECT_EQ(codex.mid(0, 2), (QStringList{"exec", "fork"}));
    EXPECT_TRUE(codex.contains("sandbox_mode=\"workspace-write\""));
    EXPECT_EQ(codex.mid(codex.size() - 2), (QStringList{"f", "-"}));
    EXPECT_TRUE(AgentCommandLines::arguments(ChatProvider::assistant, fork).isEmpty());
    EXPECT_EQ(AgentCommandLines::activityLabel(QString("mcp__Ombrel__notch")), "Working");
    EXPECT_EQ(AgentCommandLines::activityLabel(QString("read")), "Working");
    EXPECT_EQ(AgentCommandLines::activityLabel(std::nullopt), "Working");
}

} // namespace
