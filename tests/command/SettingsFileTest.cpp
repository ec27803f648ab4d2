#include "platform/Defaults.h"
#include "store/TodoItem.h"

#include "NotchRun.h"
#include "RecordTitles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The settings file is read and written by the data files' rules: what is not a regular file is
// never opened nor replaced, and bytes that would not read back are copied aside first.
class SettingsFileTest : public NotchCommandTest
{
protected:
    QString settingsPath() const { return defaultsFolder() + QStringLiteral("/Ombrel.conf"); }

    // The standard settings alone (no suite): what every command reads first and writes to.
    NotchResult runStandard(const QStringList &words) const
    {
        return runRaw(QStringList{QStringLiteral("-NotchDataDir"), dataDir()} + words);
    }

    static bool isFifo(const QString &path, bool followLink)
    {
        struct stat info{};
        const QByteArray name = QFile::encodeName(path);
        return (followLink ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) == 0
            && S_ISFIFO(info.st_mode);
    }

    QStringList copiesAside() const
    {
        return QDir(defaultsFolder()).entryList({QStringLiteral("Ombrel.conf.unreadable-*")}, QDir::Files | QDir::Hidden);
    }
};

TEST_F(SettingsFileTest, APipeInPlaceOfTheSettingsIsLeftAloneAndNoCommandWaitsForIt)
{
    QDir().mkpath(defaultsFolder());
    ASSERT_EQ(::mkfifo(QFile::encodeName(settingsPath()).constData(), 0600), 0);

    for (const QStringList &words : {QStringList{"--help"}, QStringList{"todo", "add", "Call the bank"}}) {
        SCOPED_TRACE(words.join(' ').toStdString());
        const NotchResult result = runStandard(words);
        EXPECT_EQ(result.status, 0) << result;
        EXPECT_TRUE(result.err.contains(QStringLiteral("could not read %1: it is not a regular file").arg(settingsPath())))
            << result;
        EXPECT_TRUE(isFifo(settingsPath(), false));
    }
    EXPECT_EQ(titles(readList<TodoItem>(workspaceFile("Personal", "todos.json"))), QStringList{"Call the bank"});

    // The tool server answers and ends with its input.
    QProcess server;
    server.setEnvironment(childEnvironment(homeDir()));
    server.start(ombrelExecutable(), {QStringLiteral("-NotchDataDir"), dataDir(), QStringLiteral("mcp")});
    ASSERT_TRUE(server.waitForStarted(30000));
    server.write(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})" "\n");
    server.closeWriteChannel();
    const bool ended = server.waitForFinished(30000);
    if (!ended)
        server.kill();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(server.readAllStandardOutput().contains(R"("id":1)"));
    EXPECT_TRUE(isFifo(settingsPath(), false));
}

TEST_F(SettingsFileTest, ALinkToSomethingNotARegularFileKeepsWhatItNames)
{
    // A pipe stands for a device here: both are not regular files, and a pipe is safe to test.
    const QString pipe = homeDir() + QStringLiteral("/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QDir().mkpath(defaultsFolder());
    ASSERT_TRUE(QFile::link(pipe, settingsPath()));
    // A data folder in use, so the command marks the person as onboarded: it writes a setting.
    writeList(workspaceFile("Personal", "todos.json"), QList<TodoItem>{});

    const NotchResult result = runStandard({"todo", "add", "Milk"});
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_TRUE(result.err.contains(QStringLiteral("it is not a regular file"))) << result;
    EXPECT_TRUE(QFileInfo(settingsPath()).isSymLink());
    EXPECT_EQ(QFileInfo(settingsPath()).symLinkTarget(), pipe);
    EXPECT_TRUE(isFifo(pipe, false));
}

// Bytes that would not read back, and lines the settings library drops on a rewrite, are copied
// aside first; what it keeps as it was is rewritten in place.
TEST_F(SettingsFileTest, SettingsThatWouldNotReadBackAreCopiedAsideBeforeACommandRewritesThem)
{
    // `why`: what the command says of the copy beyond where it lies; `words`: the command that
    // rewrites the settings (each marks the person as onboarded, the data folder being in use).
    struct Case { const char *name; QByteArray bytes; bool copied; const char *why; QStringList words; };
    const QStringList list{"todo"}, add{"todo", "add", "Milk"};
    const Case cases[] = {
        {"cut off", QByteArray("[General]\nNotchSomething=1\n[Gene"), true, nullptr, list},
        {"not UTF-8", QByteArray("[General]\nname=caf\xe9\n"), true, nullptr, list},
        {"NUL bytes", QByteArray("[General]\nname=a\0b\n", 20), true, nullptr, list},
        {"a comment", QByteArray("; chosen on the old laptop\n[General]\nappearance=dark\n"), true,
         "the settings library cannot keep", add},
        {"a hash comment", QByteArray("# mine\n[General]\nappearance=dark\n"), true, "the settings library cannot keep",
         add},
        {"a line without =", QByteArray("[General]\nappearance=dark\nremember this\n"), true,
         "the settings library cannot keep", add},
        {"a section without keys", QByteArray("[General]\nappearance=dark\n[Old Stuff]\n"), true,
         "the settings library cannot keep", add},
        {"a key given twice", QByteArray("[General]\nappearance=dark\nappearance=light\n"), true,
         "the settings library cannot keep", add},
        {"spaces around =", QByteArray("[General]\nappearance = dark\n"), false, nullptr, add},
        {"plain keys", QByteArray("[General]\nappearance=dark\nnotchGlow=true\n"), false, nullptr, add},
    };
    writeList(workspaceFile("Personal", "todos.json"), QList<TodoItem>{});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(defaultsFolder()).removeRecursively();
        QDir().mkpath(defaultsFolder());
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();

        const NotchResult result = runStandard(c.words);
        EXPECT_EQ(result.status, 0) << result;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("onboardingDone=true")) << "the settings were written";
        file.close();
        const QStringList copies = copiesAside();
        if (c.copied) {
            ASSERT_EQ(copies.size(), 1) << result;
            QFile copy(defaultsFolder() + QLatin1Char('/') + copies.first());
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), c.bytes);
            EXPECT_TRUE(result.err.contains(QStringLiteral("kept a copy at"))) << result;
            if (c.why) {
                EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.why))) << result;
            }
        } else {
            EXPECT_TRUE(copies.isEmpty()) << result;
        }
        // The next command finds settings it can read and copies nothing more.
        EXPECT_EQ(runStandard(list).status, 0);
        EXPECT_EQ(copiesAside().size(), c.copied ? 1 : 0);
    }
}

TEST_F(SettingsFileTest, ALinkIntoAMissingFolderSaysTheSettingsCannotBeSaved)
{
    const QString target = homeDir() + QStringLiteral("/gone/Ombrel.conf");
    QDir().mkpath(defaultsFolder());
    ASSERT_TRUE(QFile::link(target, settingsPath()));
    writeList(workspaceFile("Personal", "todos.json"), QList<TodoItem>{});

    const NotchResult result = runStandard({"todo", "add", "Milk"});
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_TRUE(result.err.contains(QStringLiteral("Ombrel: could not save the settings to %1: it is a link to %2")
                                        .arg(settingsPath(), target)))
        << result;
    EXPECT_EQ(result.err.count(QStringLiteral("could not save the settings")), 1) << "said once" << result;
    EXPECT_TRUE(QFileInfo(settingsPath()).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(titles(readList<TodoItem>(workspaceFile("Personal", "todos.json"))), QStringList{"Milk"});
}

} // namespace
