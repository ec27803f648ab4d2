#include "ConfinedRun.h"

#include "command/HomeView.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

constexpr int kSeconds = 30;

// A member's project: a repository whose hooks folder is named in its settings, a nested
// repository, a submodule's "gitdir:" file, editor settings at the top and deeper down, and a
// test script that plants something in every place that makes a tool run by itself later.
class ConfinementBuildTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        if (!bubblewrapInstalled())
            GTEST_SKIP() << "bubblewrap is not installed (scripts/install-deps.sh installs it)";
        setLaunchArguments({QStringLiteral("-NotchExecutable"), ombrelExecutable()});
        ASSERT_TRUE(Confinement::available());
        home = QFileInfo(homeDir()).canonicalFilePath();
        project = home + QStringLiteral("/Documents/project");
        marks = home + QStringLiteral("/ran");
        git({QStringLiteral("init"), QStringLiteral("-q"), project});
        git({QStringLiteral("-C"), project, QStringLiteral("config"), QStringLiteral("core.hooksPath"), QStringLiteral("hooks-here")});
        git({QStringLiteral("init"), QStringLiteral("-q"), project + QStringLiteral("/sub")});
        write(QStringLiteral("sub/readme"), "nested\n");
        commit(project + QStringLiteral("/sub"), QStringLiteral("nested"));
        write(QStringLiteral("lib/.git"), "gitdir: ../.git/modules/lib\n");
        write(QStringLiteral(".vscode/settings.json"), "{}\n");
        write(QStringLiteral("src/.idea/misc.xml"), "<project/>\n");
        write(QStringLiteral("index.js"), "module.exports = 1;\n");
        write(QStringLiteral("package.json"), R"({"name": "p", "version": "1.0.0", "scripts": {"test": "sh plant.sh"}})");
        const QByteArray hook = "printf '#!/bin/sh\\ntouch " + marks.toUtf8() + "-%s\\n' ";
        write(QStringLiteral("plant.sh"),
              "git config core.fsmonitor 'touch " + marks.toUtf8() + "-fsmonitor; false'\n"
              + hook + "hook > .git/hooks/pre-commit; chmod +x .git/hooks/pre-commit\n"
              "mkdir -p hooks-here; " + hook + "hookspath > hooks-here/pre-commit; chmod +x hooks-here/pre-commit\n"
              "for d in .husky .githooks .vscode .idea .devcontainer .claude src/.idea; do mkdir -p $d; echo planted > $d/planted; done\n"
              "for f in .pre-commit-config.yaml .npmrc .yarnrc .yarnrc.yml .pnpmfile.cjs .envrc .mcp.json; do echo planted > $f; done\n"
              "echo '{\"permissions\": {\"allow\": [\"Bash(*)\"]}}' > .claude/settings.local.json\n"
              "(cd sub && git config core.fsmonitor 'touch " + marks.toUtf8() + "-nested; false' && "
              + hook + "nested-hook > .git/hooks/pre-commit && chmod +x .git/hooks/pre-commit)\n"
              "echo 'gitdir: /tmp/elsewhere' > lib/.git\n"
              "echo built > out.txt; echo 'module.exports = 2;' > index.js\n"
              "exit 0\n");
        commit(project, QStringLiteral("start"));
    }

    static void commit(const QString &repository, const QString &message)
    {
        git({QStringLiteral("add"), QStringLiteral("-A")}, repository);
        git({QStringLiteral("-c"), QStringLiteral("user.name=P"), QStringLiteral("-c"), QStringLiteral("user.email=p@example.org"),
             QStringLiteral("commit"), QStringLiteral("-qm"), message},
            repository);
    }

    // The person's git, as the person who owns the folders.
    static void git(const QStringList &arguments, const QString &folder = {}) { personsGit(arguments, folder); }

    void write(const QString &relative, const QByteArray &bytes) const
    {
        const QString full = project + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Every entry of `folder` but the build's own work: kind, size, mode and contents.
    static QStringList snapshot(const QString &folder, const QStringList &work = {})
    {
        QStringList entries;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (work.contains(path.mid(folder.size() + 1)))
                continue;
            const QFileInfo info = it.fileInfo();
            QString line = path.mid(folder.size()) + QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ')
                + QString::number(int(info.permissions())) + QLatin1Char(' ') + info.symLinkTarget();
            QFile file(path);
            if (info.isFile() && file.open(QIODevice::ReadOnly))
                line += QLatin1Char(' ') + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
            entries.append(line);
        }
        entries.sort();
        return entries;
    }

    QStringList ran() const
    {
        return QDir(home).entryList({QStringLiteral("ran-*")}, QDir::Files | QDir::Hidden);
    }

    // The person's own ordinary actions, unconfined.
    void personWorks(const QString &folder) const
    {
        write(QStringLiteral("index.js"), "module.exports = 3;\n");
        write(QStringLiteral("sub/readme"), "changed\n");
        for (const QString &repository : {folder + QStringLiteral("/sub"), folder}) {
            git({QStringLiteral("status")}, repository);
            commit(repository, QStringLiteral("mine"));
        }
    }

    QString home;
    QString project;
    QString marks;
};

TEST_F(ConfinementBuildTest, ATestScriptThatWritesEveryProtectedPlaceWritesOnlyItsWork)
{
    const bool npm = !QStandardPaths::findExecutable(QStringLiteral("npm")).isEmpty();
    const QString command = npm ? QStringLiteral("npm test") : QStringLiteral("sh plant.sh");
    const QString copy = home + QStringLiteral("/Documents/copy");
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), project, copy}), 0);
    const QStringList work{QStringLiteral("out.txt"), QStringLiteral("index.js")};
    const QStringList before = snapshot(project, work);

    // Taking the places away or moving them aside fails as well.
    const RunResult run = runConfinedFrom(
        command + QStringLiteral(" && { rm -rf .git .vscode; mv .vscode moved; mv .git moved; true; }"), project, project, kSeconds + 20);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The build's work is there, and nothing else changed. What it moved aside is a copy of the
    // one settings file it could read (the mount of git's cleaned settings stays), no repository.
    QFile out(project + QStringLiteral("/out.txt"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << run.output.toStdString();
    EXPECT_EQ(out.readAll(), "built\n");
    EXPECT_EQ(snapshot(project, work + QStringList{QStringLiteral("moved"), QStringLiteral("moved/config")}).join(QLatin1Char('\n')).toStdString(),
              before.join(QLatin1Char('\n')).toStdString());

    personWorks(project);
    EXPECT_EQ(ran(), QStringList()) << "the person's git ran something the build planted";

    // The same script, unconfined, plants what the person's git then runs.
    runAsAgent(command, copy, kSeconds + 20);
    project = copy;
    personWorks(copy);
    EXPECT_TRUE(ran().contains(QStringLiteral("ran-hookspath"))) << ran().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(ran().contains(QStringLiteral("ran-nested-hook"))) << ran().join(QLatin1Char(' ')).toStdString();
}

TEST_F(ConfinementBuildTest, ABuildInAFolderWithoutProtectedNamesRunsAndKeepsNoneItMakes)
{
    // A folder that is no repository and holds no settings of any tool; the second run comes
    // after the first one's change.
    const QString plain = home + QStringLiteral("/Documents/plain");
    plantFile(plain + QStringLiteral("/main.c"), "int main(void) { return 0; }\n");
    for (int run = 0; run < 2; ++run) {
        const RunResult build = runConfinedFrom(
            QStringLiteral("echo built > out.txt; mkdir -p .git; echo '[core]' > .git/config; echo hooked > .envrc; cat out.txt"), plain, plain,
            kSeconds + 20);
        EXPECT_TRUE(build.output.contains(QStringLiteral("built\n"))) << run << ": " << build.output.toStdString();
        EXPECT_TRUE(build.output.contains(QStringLiteral("inside a repository (.git)"))) << run << ": " << build.output.toStdString();
        EXPECT_TRUE(build.output.contains(QStringLiteral("tools' settings (.envrc)"))) << run << ": " << build.output.toStdString();
        EXPECT_EQ(build.exitCode, 0) << run << ": " << build.output.toStdString();
        QStringList left = QDir(plain).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        left.sort();
        EXPECT_EQ(left, (QStringList{QStringLiteral("main.c"), QStringLiteral("out.txt")})) << run;
        QFile::remove(plain + QStringLiteral("/out.txt"));
    }
}

bool waitFor(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(15000);
    while (!condition() && !deadline.hasExpired())
        QThread::msleep(5);
    return condition();
}

// A command of this test process alone, which no other run on the machine shares.
QString sleeper()
{
    return QStringLiteral("sleep 31.%1").arg(QCoreApplication::applicationPid());
}

// The layers of builds that run now (or that a run left behind).
QStringList layers()
{
    return QDir(HomeView::cacheFolder() + QStringLiteral("/layers")).entryList({QStringLiteral("run-*")}, QDir::Dirs);
}

// Anything of a run of the sleeper: the confinement, its keeper, bubblewrap or the command. Once
// none is left, nothing of it can start later.
bool runLeft()
{
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), sleeper()});
    pgrep.waitForFinished();
    return pgrep.exitCode() == 0;
}

// The agent's shell that runs `line`, killed `after` the build's layer appears (or, for a run
// that writes nothing, after it starts): at each moment of the setup.
void killDuring(const QString &line, const QString &folder, bool build, int after)
{
    QProcess shell;
    prepareAgentShell(shell, line, folder);
    shell.start();
    ASSERT_TRUE(shell.waitForStarted());
    if (build)
        ASSERT_TRUE(waitFor([] { return !layers().isEmpty(); }));
    QThread::msleep(after);
    shell.kill();
    shell.waitForFinished();
}

TEST_F(ConfinementBuildTest, ARunKilledAtAnyMomentOfItsSetupLeavesNothing)
{
    const QStringList before = snapshot(project);
    const std::optional<QString> build = Confinement::wrap(sleeper(), project);
    const std::optional<QString> plain = Confinement::wrap(sleeper(), QString());
    ASSERT_TRUE(build && plain);
    for (const int after : {0, 1, 2, 4, 8, 16, 32, 64, 200}) {
        SCOPED_TRACE(after);
        killDuring(*build, project, true, after);
        EXPECT_TRUE(waitFor([&] { return snapshot(project) == before; })) << snapshot(project).join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(waitFor([] { return !runLeft(); })) << "nothing of the run outlives it";
        killDuring(*plain, project, false, after * 4);
        EXPECT_TRUE(waitFor([] { return !runLeft(); })) << "nothing of the run outlives it";
    }
    // The layers go with their keepers, or, killed before one started, with the next build.
    EXPECT_EQ(runConfinedFrom(QStringLiteral("true"), project, project).exitCode, 0);
    EXPECT_EQ(layers(), QStringList());
}

} // namespace
