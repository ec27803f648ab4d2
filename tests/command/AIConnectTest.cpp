#include "command/AIConnect.h"
#include "command/NotchCommand.h"

#include "platform/Defaults.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <sys/stat.h>

namespace {

using Target = AIConnect::Target;
using Status = AIConnect::Status;

const QString kBegin = QString::fromLatin1(kTolvaneBeginMarker);
const QString kEnd = QString::fromLatin1(kTolvaneEndMarker);

const QByteArray kClaudeConfig = R"({
  "theme": "dark",
  "mcpServers": {
    "files": {"command": "/usr/local/bin/files-server", "args": ["--root", "/srv/a/b"]},
    "Tolvane": {"command": "/old/notch", "args": ["mcp"]}
  }
})";
const QByteArray kClaudeMd = "# My notes\n\nKeep answers short.\n\n\n";
const QByteArray kAgentsMd = "Use tabs, never spaces.\n";
const QByteArray kCodexToml = "model = \"o3\"\n\n[mcp_servers.files]\ncommand = \"files-server\"\n";

class AIConnectTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        ai.setExecutablePath(QStringLiteral("/opt/Ombrel/ombrel"));
        ai.setPasteboardWriter([this](const QString &text) { pasteboard.append(text); });
    }

    QString home(const QString &relative) const { return homeDir() + QLatin1Char('/') + relative; }

    void writeHome(const QString &relative, const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(home(relative)).absolutePath());
        QFile f(home(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QByteArray readHome(const QString &relative) const
    {
        QFile f(home(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    bool existsHome(const QString &relative) const { return QFileInfo::exists(home(relative)); }

    ino_t inode(const QString &relative) const
    {
        struct stat st{};
        return ::stat(QFile::encodeName(home(relative)).constData(), &st) == 0 ? st.st_ino : 0;
    }

    QJsonObject claudeConfig() const
    {
        return QJsonDocument::fromJson(readHome(QStringLiteral(".config/Claude/claude_desktop_config.json"))).object();
    }

    void makeAllClients() const
    {
        writeHome(QStringLiteral(".config/Claude/claude_desktop_config.json"), kClaudeConfig);
        writeHome(QStringLiteral(".claude/CLAUDE.md"), kClaudeMd);
        writeHome(QStringLiteral(".codex/AGENTS.md"), kAgentsMd);
        writeHome(QStringLiteral(".codex/config.toml"), kCodexToml);
    }

    QString block() const { return AIConnect::blockText(); }

    AIConnect ai;
    QStringList pasteboard;
};

TEST_F(AIConnectTest, ConnectAndDisconnectKeepThePersonsOwnSettingsAndText)
{
    makeAllClients();
    ai.refresh();
    EXPECT_EQ(ai.status(Target::claudeApp), Status::on); // the legacy entry counts
    EXPECT_EQ(ai.status(Target::claudeCode), Status::off);
    EXPECT_EQ(ai.status(Target::codex), Status::off);
    EXPECT_FALSE(ai.hasCommand());
    EXPECT_FALSE(ai.isConnected());
    EXPECT_TRUE(ai.anyClientFound());

    ai.connect();
    ASSERT_FALSE(ai.problem().has_value()) << ai.problem()->toStdString();
    for (Target t : AIConnect::targets())
        EXPECT_EQ(ai.status(t), Status::on) << AIConnect::rawValue(t).toStdString();
    EXPECT_TRUE(ai.hasCommand());
    EXPECT_TRUE(ai.isConnected());

    const QString script = home(QStringLiteral(".local/bin/notch"));
    EXPECT_EQ(readHome(QStringLiteral(".local/bin/notch")), ai.scriptText().toUtf8());
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(script).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);

    const QByteArray configBytes = readHome(QStringLiteral(".config/Claude/claude_desktop_config.json"));
    EXPECT_TRUE(configBytes.contains("\"/srv/a/b\"")) << "forward slashes stay plain";
    QJsonObject config = claudeConfig();
    EXPECT_EQ(config.value("theme").toString(), QStringLiteral("dark"));
    QJsonObject servers = config.value("mcpServers").toObject();
    EXPECT_EQ(servers.keys(), (QStringList{"Ombrel", "files"}));
    EXPECT_EQ(servers.value("files").toObject().value("args").toArray(), (QJsonArray{"--root", "/srv/a/b"}));
    EXPECT_EQ(servers.value("Ombrel").toObject(),
              (QJsonObject{{"command", script}, {"args", QJsonArray{"mcp"}}}));

    EXPECT_EQ(readHome(QStringLiteral(".claude/CLAUDE.md")),
              QByteArray("# My notes\n\nKeep answers short.\n\n") + block().toUtf8() + "\n");
    EXPECT_EQ(readHome(QStringLiteral(".codex/AGENTS.md")),
              QByteArray("Use tabs, never spaces.\n\n") + block().toUtf8() + "\n");
    EXPECT_EQ(readHome(QStringLiteral(".codex/config.toml")),
              kCodexToml + "\n[mcp_servers.Ombrel]\ncommand = \"" + script.toUtf8() + "\"\nargs = [\"mcp\"]\n");

    // A second connect gives the same files and leaves unchanged instruction files alone.
    const QByteArray before[] = {readHome(".claude/CLAUDE.md"), readHome(".codex/AGENTS.md"),
                                 readHome(".codex/config.toml"), configBytes};
    const ino_t claudeMdInode = inode(".claude/CLAUDE.md");
    const ino_t tomlInode = inode(".codex/config.toml");
    ai.connect();
    EXPECT_FALSE(ai.problem().has_value());
    const QByteArray after[] = {readHome(".claude/CLAUDE.md"), readHome(".codex/AGENTS.md"),
                                readHome(".codex/config.toml"),
                                readHome(".config/Claude/claude_desktop_config.json")};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(inode(".claude/CLAUDE.md"), claudeMdInode);
    EXPECT_EQ(inode(".codex/config.toml"), tomlInode);

    ai.disconnect();
    ASSERT_FALSE(ai.problem().has_value()) << ai.problem()->toStdString();
    for (Target t : AIConnect::targets())
        EXPECT_EQ(ai.status(t), Status::off) << AIConnect::rawValue(t).toStdString();
    EXPECT_FALSE(ai.hasCommand());
    EXPECT_FALSE(existsHome(".local/bin/notch"));
    config = claudeConfig();
    EXPECT_EQ(config.value("theme").toString(), QStringLiteral("dark"));
    servers = config.value("mcpServers").toObject();
    EXPECT_EQ(servers.keys(), QStringList{"files"});
    EXPECT_EQ(readHome(".claude/CLAUDE.md"), QByteArray("# My notes\n\nKeep answers short.\n"));
    EXPECT_EQ(readHome(".codex/AGENTS.md"), kAgentsMd);
    EXPECT_EQ(readHome(".codex/config.toml"), kCodexToml);
}

TEST_F(AIConnectTest, FilesThatOnlyHeldOursGoAwayOrEmpty)
{
    writeHome(".config/Claude/claude_desktop_config.json", "");
    QDir().mkpath(home(".claude"));
    writeHome(".codex/config.toml", "");
    ai.connect();
    ASSERT_FALSE(ai.problem().has_value()) << ai.problem()->toStdString();
    EXPECT_EQ(readHome(".claude/CLAUDE.md"), block().toUtf8() + "\n");
    EXPECT_EQ(claudeConfig().value("mcpServers").toObject().keys(), QStringList{"Ombrel"});

    ai.disconnect();
    ASSERT_FALSE(ai.problem().has_value());
    EXPECT_FALSE(existsHome(".claude/CLAUDE.md"));
    EXPECT_FALSE(existsHome(".codex/AGENTS.md"));
    EXPECT_TRUE(existsHome(".codex/config.toml"));
    EXPECT_EQ(readHome(".codex/config.toml"), QByteArray());
    EXPECT_EQ(claudeConfig(), QJsonObject{}); // "mcpServers" went with its last member
}

TEST_F(AIConnectTest, AFileThatFailsToParseIsLeftUntouched)
{
    struct Case { const char *file; QByteArray bytes; QString problem; };
    const QString claudeProblem = QStringLiteral("The Claude app's settings file couldn't be read, so it was left as it is.");
    const Case cases[] = {
        {".config/Claude/claude_desktop_config.json", "{ \"theme\": \"dark\", ", claudeProblem},
        {".config/Claude/claude_desktop_config.json", "[1, 2]", claudeProblem},
        {".config/Claude/claude_desktop_config.json", R"({"mcpServers": "mine"})", claudeProblem},
        {".claude/CLAUDE.md", "caf\xe9 notes\n", QStringLiteral("~/.claude/CLAUDE.md couldn't be read, so it was left as it is.")},
        {".codex/config.toml", "model = \"\xff\"\n", QStringLiteral("Codex's settings file couldn't be read, so it was left as it is.")},
    };
    for (const Case &c : cases) {
        QDir(home(".config/Claude")).removeRecursively();
        QDir(home(".claude")).removeRecursively();
        QDir(home(".codex")).removeRecursively();
        QDir(home(".local")).removeRecursively();
        QDir().mkpath(home(".config/Claude"));
        QDir().mkpath(home(".claude"));
        QDir().mkpath(home(".codex"));
        writeHome(QString::fromLatin1(c.file), c.bytes);

        ai.connect();
        ASSERT_TRUE(ai.problem().has_value()) << c.file;
        EXPECT_EQ(*ai.problem(), c.problem) << c.file;
        EXPECT_EQ(readHome(QString::fromLatin1(c.file)), c.bytes) << c.file;
        // The failing target stopped the round: Codex comes last and was not touched.
        EXPECT_FALSE(existsHome(".codex/AGENTS.md")) << c.file;
    }
    // What came before the failure stays written: the Claude app entry before CLAUDE.md.
    QDir(home(".codex")).removeRecursively();
    QDir(home(".config/Claude")).removeRecursively();
    QDir().mkpath(home(".config/Claude"));
    writeHome(".claude/CLAUDE.md", "caf\xe9\n");
    ai.connect();
    ASSERT_TRUE(ai.problem().has_value());
    EXPECT_TRUE(claudeConfig().value("mcpServers").toObject().contains("Ombrel"));
    EXPECT_EQ(ai.status(Target::claudeApp), Status::on);
}

TEST_F(AIConnectTest, ScriptQuotesAnyPathForTheShell)
{
    // A folder name with quotes, a space and shell syntax that must stay inert.
    const QString folder = home(QStringLiteral("it's my \"apps\" $(touch pwned) `touch pwned2`"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/fake ombrel");
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '<%s>\\n' \"$a\"; done\n");
    }
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    ai.setExecutablePath(program);
    QString error;
    ASSERT_TRUE(ai.installCommand(&error)) << error.toStdString();
    EXPECT_TRUE(ai.commandIsOurs());
    const QString text = QString::fromUtf8(readHome(".local/bin/notch"));
    EXPECT_EQ(AIConnect::scriptExecutable(text), std::optional<QString>(program));
    EXPECT_TRUE(text.startsWith(QStringLiteral("#!/bin/sh\n")));

    QProcess run;
    run.setWorkingDirectory(homeDir());
    run.start(home(".local/bin/notch"), {QStringLiteral("todo"), QStringLiteral("add"), QStringLiteral("it's \"done\"")});
    ASSERT_TRUE(run.waitForFinished(10000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_EQ(run.readAllStandardOutput(), QByteArray("<todo>\n<add>\n<it's \"done\">\n"));
    EXPECT_FALSE(QFileInfo::exists(homeDir() + "/pwned"));
    EXPECT_FALSE(QFileInfo::exists(homeDir() + "/pwned2"));
}

TEST_F(AIConnectTest, OnlyAScriptOfOurExactFormIsOurs)
{
    const QString ours = AIConnect::scriptText(QStringLiteral("/opt/Ombrel/ombrel"));
    struct Case { QString text; bool isOurs; };
    const Case cases[] = {
        {ours, true},
        {AIConnect::scriptText(QStringLiteral("/home/a b/it's/ombrel")), true},
        {ours + QStringLiteral("rm -rf \"$HOME\"\n"), false},
        {QStringLiteral("#!/bin/sh\n# Ombrel\nexec '/opt/Ombrel/ombrel' \"$@\"\n"), false},
        {QStringLiteral("#!/bin/sh\n# made by Tolvane, or so it says\nexec /usr/bin/evil \"$@\"\n"), false},
        {QString(ours).replace(QStringLiteral("exec '/opt/Ombrel/ombrel'"), QStringLiteral("exec /opt/Ombrel/ombrel")), false},
        {QString(ours).replace(QStringLiteral("/opt/Ombrel/ombrel'"), QStringLiteral("/opt/x'; rm -rf / ; '")), false},
        {QString(ours).chopped(1), false},
    };
    const QString script = home(".local/bin/notch");
    QDir().mkpath(QFileInfo(script).absolutePath());
    for (const Case &c : cases) {
        writeHome(".local/bin/notch", c.text.toUtf8());
        EXPECT_EQ(ai.commandIsOurs(), c.isOurs) << c.text.toStdString();
        if (c.isOurs)
            continue;
        QDir().mkpath(home(".claude"));
        ai.connect();
        EXPECT_EQ(ai.problem(), std::optional<QString>(QStringLiteral(
                                    "Another `notch` command is already in ~/.local/bin, so it was left as it is.")));
        EXPECT_FALSE(ai.isConnected());
        ai.disconnect();
        EXPECT_EQ(readHome(".local/bin/notch"), c.text.toUtf8()) << c.text.toStdString();
        EXPECT_FALSE(existsHome(".claude/CLAUDE.md"));
    }
    // A link to our script is not a file we wrote there.
    const QString elsewhere = home("elsewhere-notch");
    writeHome("elsewhere-notch", ours.toUtf8());
    QFile::remove(script);
    ASSERT_TRUE(QFile::link(elsewhere, script));
    EXPECT_FALSE(ai.commandIsOurs());
}

TEST_F(AIConnectTest, WriteBlockKeepsThePersonsText)
{
    const QString b = QStringLiteral("BLOCK");
    const QString full = kBegin + QStringLiteral("\nold\n") + kEnd;
    struct Case { QString text; std::optional<QString> block; QString expected; };
    const Case cases[] = {
        {QString(), b, b + "\n"},
        {QStringLiteral("Mine.\n\n\n  \n"), b, QStringLiteral("Mine.\n\n") + b + "\n"},
        {QStringLiteral("A\n") + full + QStringLiteral("\nB"), b, QStringLiteral("A\n") + b + QStringLiteral("\nB")},
        {QStringLiteral("A\n\n") + full + QStringLiteral("\n\n\nB\n"), std::nullopt, QStringLiteral("A\n\nB\n")},
        {full + "\n", std::nullopt, QString()},
        {QStringLiteral("Top\n\n") + full, std::nullopt, QStringLiteral("Top\n")},
        {full + QStringLiteral("\n\nBottom"), std::nullopt, QStringLiteral("Bottom")},
        {QStringLiteral("No block here.\n"), std::nullopt, QStringLiteral("No block here.\n")},
        // An end marker with no begin before it is the person's text.
        {kEnd + QStringLiteral("\nmine"), b, kEnd + QStringLiteral("\nmine\n\n") + b + "\n"},
        // A stray begin marker: the text after it is never swallowed.
        {QStringLiteral("Intro\n") + kBegin + QStringLiteral("\nmy own lines\n"), std::nullopt,
         QStringLiteral("Intro\n") + kBegin + QStringLiteral("\nmy own lines\n")},
        {QStringLiteral("Intro\n") + kBegin + QStringLiteral("\nmy own lines\n"), b,
         QStringLiteral("Intro\n") + kBegin + QStringLiteral("\nmy own lines\n\n") + b + "\n"},
        {QStringLiteral("Intro\n") + kBegin + QStringLiteral("\nmy own lines\n\n") + full + "\n", b,
         QStringLiteral("Intro\n") + kBegin + QStringLiteral("\nmy own lines\n\n") + b + "\n"},
        {QStringLiteral("Intro\n") + kBegin + QStringLiteral("\nmy own lines\n\n") + full + "\n", std::nullopt,
         QStringLiteral("Intro\n") + kBegin + QStringLiteral("\nmy own lines\n")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AIConnect::writeBlock(c.text, c.block), c.expected) << c.text.toStdString();

    // Turning on twice is turning on once.
    const QString once = AIConnect::writeBlock(QStringLiteral("Mine.\n"), block());
    EXPECT_EQ(AIConnect::writeBlock(once, block()), once);
}

TEST_F(AIConnectTest, AStrayBeginMarkerNeverCostsThePersonTheirText)
{
    const QByteArray stray = "Intro\n" + kBegin.toUtf8() + "\nmy own lines\n";
    writeHome(".claude/CLAUDE.md", stray);
    ai.refresh();
    EXPECT_EQ(ai.status(Target::claudeCode), Status::off);
    ai.connect();
    ASSERT_FALSE(ai.problem().has_value());
    EXPECT_EQ(ai.status(Target::claudeCode), Status::on);
    EXPECT_EQ(readHome(".claude/CLAUDE.md"), stray + "\n" + block().toUtf8() + "\n");
    ai.connect();
    EXPECT_EQ(readHome(".claude/CLAUDE.md"), stray + "\n" + block().toUtf8() + "\n");
    ai.disconnect();
    EXPECT_EQ(readHome(".claude/CLAUDE.md"), stray);
    EXPECT_EQ(ai.status(Target::claudeCode), Status::off);
}

TEST_F(AIConnectTest, CodexConfigEditsOnlyItsOwnSection)
{
    const QString script = QStringLiteral("/home/me/.local/bin/notch");
    const QString section = QStringLiteral("[mcp_servers.Ombrel]\ncommand = \"/home/me/.local/bin/notch\"\nargs = [\"mcp\"]");
    struct Case { QString text; bool on; QString expected; };
    const Case cases[] = {
        {QString(), true, section + "\n"},
        {QString(), false, QString()},
        {section + "\n", false, QString()},
        {QStringLiteral("a = 1\n\n\n"), true, QStringLiteral("a = 1\n\n") + section + "\n"},
        // A sub-table right after our section survives its removal.
        {QStringLiteral("a = 1\n\n") + section + QStringLiteral("\n[mcp_servers.Ombrel.env]\nX = \"1\"\n"), false,
         QStringLiteral("a = 1\n\n[mcp_servers.Ombrel.env]\nX = \"1\"\n")},
        // The legacy section goes, wherever it is; headers match with blanks around them.
        {QStringLiteral("  [mcp_servers.Tolvane]\t\ncommand = \"/old\"\n[other]\nb = 2\n"), true,
         QStringLiteral("[other]\nb = 2\n\n") + section + "\n"},
        {QStringLiteral("[mcp_servers.Ombrel]\ncommand = \"/stale\"\nargs = [\"mcp\"]\n\n[other]\nb = 2\n"), true,
         QStringLiteral("[other]\nb = 2\n\n") + section + "\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AIConnect::editCodexConfig(c.text, c.on, script), c.expected) << c.text.toStdString();

    // A path can never break out of its TOML string.
    EXPECT_EQ(AIConnect::tomlBasicString(QStringLiteral("/a \"b\"\\c\nd\x01")),
              QStringLiteral("\"/a \\\"b\\\"\\\\c\\nd\\u0001\""));
    const QString odd = AIConnect::editCodexConfig(QString(), true, QStringLiteral("/x\"\n[evil]\nrun = \"y"));
    EXPECT_EQ(odd.count(QLatin1Char('\n')), 3) << odd.toStdString();
}

TEST_F(AIConnectTest, HandWrittenInstructionsAreNeverTouched)
{
    const QByteArray handClaude = "Run `notch show` before planning.\n";
    const QByteArray handAgents = "Use ~/.local/bin/notch show for the to-dos.\n";
    writeHome(".claude/CLAUDE.md", handClaude);
    writeHome(".codex/AGENTS.md", handAgents);
    ai.refresh();
    EXPECT_EQ(ai.status(Target::claudeCode), Status::byHand);
    EXPECT_EQ(ai.status(Target::codex), Status::byHand);
    EXPECT_EQ(ai.status(Target::claudeApp), Status::missing);

    ai.connect();
    ASSERT_FALSE(ai.problem().has_value());
    EXPECT_EQ(readHome(".claude/CLAUDE.md"), handClaude);
    EXPECT_EQ(readHome(".codex/AGENTS.md"), handAgents);
    EXPECT_TRUE(AIConnect::hasCodexEntry());
    EXPECT_EQ(ai.status(Target::codex), Status::on);
    EXPECT_EQ(ai.status(Target::claudeCode), Status::byHand);
    EXPECT_TRUE(ai.isConnected());

    ai.disconnect();
    EXPECT_FALSE(ai.problem().has_value());
    EXPECT_FALSE(AIConnect::hasCodexEntry());
    EXPECT_EQ(readHome(".claude/CLAUDE.md"), handClaude);
    EXPECT_EQ(readHome(".codex/AGENTS.md"), handAgents);
    // Those instructions still run the script, so it stays.
    EXPECT_TRUE(ai.hasCommand());
    EXPECT_EQ(ai.status(Target::codex), Status::byHand);
}

TEST_F(AIConnectTest, WithNoClientsOnlyTheScriptIsInstalledAndNothingIsAnnounced)
{
    ai.refresh();
    for (Target t : AIConnect::targets())
        EXPECT_EQ(ai.status(t), Status::missing);
    EXPECT_FALSE(ai.anyClientFound());

    QObject model;
    int shown = 0;
    ai.announceIfNeeded(&model, 16, [&shown](const QString &) { ++shown; });
    clock.advance(20000);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(Defaults::suite().boolean(QStringLiteral("aiConnectAnnounced")));

    ai.connect();
    EXPECT_FALSE(ai.problem().has_value());
    EXPECT_TRUE(ai.hasCommand());
    EXPECT_FALSE(ai.isConnected());
    EXPECT_FALSE(existsHome(".config/Claude"));
    EXPECT_FALSE(existsHome(".claude"));
    EXPECT_FALSE(existsHome(".codex"));
}

TEST_F(AIConnectTest, TheAnnouncementComesOncePerSettingsStore)
{
    QDir().mkpath(home(".claude"));
    ai.refresh();
    const QString announced = QStringLiteral("aiConnectAnnounced");
    QStringList shown;
    const auto show = [&](const QString &text) { shown << text; };

    QObject model;
    ai.announceIfNeeded(&model, 16, show);
    EXPECT_TRUE(Defaults::suite().boolean(announced)) << "spent when it is scheduled";
    clock.advance(15000);
    EXPECT_TRUE(shown.isEmpty());
    clock.advance(1000);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Claude & ChatGPT can now use your notch · Settings › AI")});
    // Once in a run, and once in the next.
    ai.announceIfNeeded(&model, 16, show);
    AIConnect next;
    next.setExecutablePath(QStringLiteral("/opt/Ombrel/ombrel"));
    next.refresh();
    next.announceIfNeeded(&model, 1, show);
    clock.advance(20000);
    EXPECT_EQ(shown.size(), 1);
}

// A quit within the delay: the app (this model and the one it was handed) is gone before the
// notice is due. It never shows, and the next start does not bring it back.
TEST_F(AIConnectTest, AnAnnouncementCutShortByAQuitIsStillSpent)
{
    QDir().mkpath(home(".codex"));
    QStringList shown;
    const auto show = [&](const QString &text) { shown << text; };
    {
        AIConnect quitting;
        quitting.refresh();
        QObject model;
        quitting.announceIfNeeded(&model, 16, show);
        clock.advance(5000);
    }
    clock.advance(20000);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(Defaults::suite().boolean(QStringLiteral("aiConnectAnnounced")));

    QObject model;
    ai.refresh();
    ASSERT_TRUE(ai.anyClientFound());
    ai.announceIfNeeded(&model, 16, show);
    clock.advance(20000);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(AIConnectTest, RepairAtLaunchRenewsOnlyWhatIsOurs)
{
    writeHome(".local/bin/notch", AIConnect::scriptText(QStringLiteral("/old/place/ombrel")).toUtf8());
    writeHome(".config/Claude/claude_desktop_config.json", R"({"mcpServers": {"Tolvane": {"command": "/x"}}})");
    const QByteArray staleBlock = "Mine.\n\n" + kBegin.toUtf8() + "\nold words\n" + kEnd.toUtf8() + "\n";
    writeHome(".claude/CLAUDE.md", staleBlock);

    ai.setInstalledCheck([] { return false; });
    ai.repairAtLaunch();
    EXPECT_EQ(readHome(".claude/CLAUDE.md"), staleBlock);

    ai.setInstalledCheck([] { return true; });
    ai.repairAtLaunch();
    EXPECT_EQ(readHome(".local/bin/notch"), ai.scriptText().toUtf8());
    EXPECT_EQ(readHome(".claude/CLAUDE.md"), "Mine.\n\n" + block().toUtf8() + "\n");
    EXPECT_EQ(claudeConfig().value("mcpServers").toObject().keys(), QStringList{"Ombrel"});
    EXPECT_FALSE(existsHome(".codex"));

    // A foreign script is never replaced, not even at launch.
    const QByteArray foreign = "#!/bin/sh\necho mine\n";
    writeHome(".local/bin/notch", foreign);
    ai.repairAtLaunch();
    EXPECT_EQ(readHome(".local/bin/notch"), foreign);
}

TEST_F(AIConnectTest, CopyInstructionsInstallsTheScriptAndCopiesTheText)
{
    ai.copyInstructions();
    EXPECT_FALSE(ai.problem().has_value());
    EXPECT_TRUE(ai.hasCommand());
    ASSERT_EQ(pasteboard.size(), 1);
    EXPECT_EQ(pasteboard.first(), AIConnect::instructionText());
    EXPECT_TRUE(pasteboard.first().endsWith(usageText() + QStringLiteral("\n```")));
}

TEST_F(AIConnectTest, TheAIHomeComesFromTheSettingFirst)
{
    EXPECT_EQ(AIConnect::home(), homeDir());
    const QString other = homeDir() + QStringLiteral("/elsewhere");
    setLaunchArguments({QStringLiteral("-NotchAIHome"), other});
    EXPECT_EQ(AIConnect::home(), other);
    EXPECT_EQ(AIConnect::scriptPath(), other + QStringLiteral("/.local/bin/notch"));
    EXPECT_EQ(AIConnect::claudeConfigPath(), other + QStringLiteral("/.config/Claude/claude_desktop_config.json"));
}

} // namespace
