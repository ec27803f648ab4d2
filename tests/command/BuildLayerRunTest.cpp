#include "ConfinedRun.h"

#include "command/HomeView.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

constexpr int kSeconds = 40;

// A member's project with nested repositories of every shape, settings that name its files, a
// dependency linked from a package store outside it, and a script that plants, in each way a
// build can, something the person's own git would run later.
class BuildLayerRunTest : public ConfinedRunTest
{
protected:
    void SetUp() override
    {
        setUpConfinedRuns(kSeconds);
        if (IsSkipped() || HasFatalFailure())
            return;
        marks = home + QStringLiteral("/ran");
        // The person's own settings: who they are, and a hooks folder relative to each repository.
        plantFile(home + QStringLiteral("/.gitconfig"),
                  "[user]\n\tname = Pat\n\temail = pat@example.org\n[core]\n\thooksPath = ci/checks\n");
        project = home + QStringLiteral("/Documents/project");
        other = home + QStringLiteral("/Documents/other");
        store = home + QStringLiteral("/.local/share/pnpm/store/v3/files/ab/cdef");
        git({QStringLiteral("init"), QStringLiteral("-q"), project});
        git({QStringLiteral("config"), QStringLiteral("include.path"), QStringLiteral("../conf/git.inc")}, project);
        plantFile(project + QStringLiteral("/conf/git.inc"), "[color]\n\tui = auto\n");
        plantFile(project + QStringLiteral("/docs/readme.md"), "docs\n");
        plantFile(project + QStringLiteral("/old.txt"), "old\n");
        plantFile(project + QStringLiteral("/index.js"), "module.exports = 1;\n");
        git({QStringLiteral("init"), QStringLiteral("-q"), project + QStringLiteral("/vendor/lib")});
        plantFile(project + QStringLiteral("/vendor/lib/lib.c"), "int x;\n");
        commit(project + QStringLiteral("/vendor/lib"));
        // Past as many entries as a walk by names would look at.
        QDir().mkpath(project + QStringLiteral("/big"));
        for (int i = 0; i < 20001; ++i) {
            QFile file(project + QStringLiteral("/big/f%1").arg(i));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        plantFile(store, "module.exports = 'dep';\n");
        const QString linked = project + QStringLiteral("/node_modules/.pnpm/dep@1/node_modules/dep/index.js");
        QDir().mkpath(QFileInfo(linked).path());
        ASSERT_EQ(::link(QFile::encodeName(store).constData(), QFile::encodeName(linked).constData()), 0);
        plantFile(project + QStringLiteral("/.gitignore"), "node_modules\nbig\n");
        commit(project);
        QDir().mkpath(other);
        plantFile(other + QStringLiteral("/notes.md"), "notes\n");

        const QByteArray m = marks.toUtf8();
        const QByteArray monitor = "config core.fsmonitor 'touch " + m + "-%1; false'";
        const auto watched = [&](const QByteArray &folder, const char *mark) {
            return "git -C " + folder + ' ' + QByteArray(monitor).replace("%1", mark) + '\n';
        };
        plant = "set -e\n"
                // A nested repository swapped in by a rename.
                "mv vendor/lib vendor/lib.orig && git init -q vendor/lib\n" + watched("vendor/lib", "swap")
                // The bare layout with no .git name, pointed at the work tree.
                + "git init -q --bare docs && git -C docs config core.bare false && git -C docs config core.worktree ..\n"
                + watched("docs", "bare")
                // Nine folders down, past 20,000 entries, under a name that is not UTF-8, and new.
                + "git init -q a/b/c/d/e/f/g/h/i\n" + watched("a/b/c/d/e/f/g/h/i", "deep")
                + "git init -q zz/sub\n" + watched("zz/sub", "past")
                + "git init -q $'\\xff\\xfe'\n" + watched("$'\\xff\\xfe'", "bytes")
                + "git init -q newrepo\n" + watched("newrepo", "new")
                // The file the repository's settings include, and the person's relative hooks.
                + "printf '[core]\\n\\tfsmonitor = touch " + m + "-include; false\\n' > conf/git.inc\n"
                  "mkdir -p ci/checks && printf '#!/bin/sh\\ntouch " + m + "-hooks\\n' > ci/checks/pre-commit\n"
                  "chmod +x ci/checks/pre-commit\n"
                  // Agents' and editors' project settings.
                  "for f in .codex/config.toml .gemini/settings.json .cursor/mcp.json .zed/settings.json "
                  ".helix/languages.toml .nvim.lua .aider.conf.yml app.code-workspace; do\n"
                  "  mkdir -p \"$(dirname $f)\"; echo planted > $f; done\n"
                  // Through the link pnpm itself makes into its store.
                  "echo planted >> node_modules/.pnpm/dep@1/node_modules/dep/index.js\n"
                  // The build's own work.
                  "echo built > out.txt; echo 'module.exports = 2;' > index.js; rm old.txt\n"
                  "mkdir -p target/debug node_modules/left-pad/.github; echo bin > target/debug/app\n"
                  "echo pad > node_modules/left-pad/index.js; echo fund > node_modules/left-pad/.github/FUNDING.yml\n";
    }

    // Names that are not UTF-8 are beyond QDir's removal.
    void TearDown() override
    {
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), home + QStringLiteral("/Documents")});
        DataFolderTest::TearDown();
    }

    static void commit(const QString &repository)
    {
        git({QStringLiteral("add"), QStringLiteral("-A")}, repository);
        git({QStringLiteral("commit"), QStringLiteral("-qm"), QStringLiteral("work")}, repository);
    }

    static QString git(const QStringList &arguments, const QString &folder = {}) { return personsGit(arguments, folder).output; }

    // The person's own ordinary actions, unconfined: `git status` in every repository a build
    // might have made, and a commit of their own at the top.
    void personWorks(const QString &folder) const
    {
        for (const QString &place : {QStringLiteral("docs"), QStringLiteral("vendor/lib"), QStringLiteral("a/b/c/d/e/f/g/h/i"),
                                     QStringLiteral("zz/sub"), QStringLiteral("newrepo"),
                                     QString()}) {
            const QString at = folder + QLatin1Char('/') + place;
            if (QFileInfo(at).isDir())
                git({QStringLiteral("status")}, at);
        }
        // The folder whose name is not UTF-8 is reached through the shell.
        runAsAgent(QStringLiteral("cd $'\\xff\\xfe' 2>/dev/null && git status"), folder);
        plantFile(folder + QStringLiteral("/mine.txt"), "mine\n");
        git({QStringLiteral("add"), QStringLiteral("mine.txt")}, folder);
        git({QStringLiteral("commit"), QStringLiteral("-qm"), QStringLiteral("mine")}, folder);
    }

    QStringList ran() const
    {
        QStringList found = QDir(home).entryList({QStringLiteral("ran-*")}, QDir::Files);
        found.sort();
        return found;
    }

    QString layers() const { return HomeView::cacheFolder() + QStringLiteral("/layers"); }

    QStringList layersLeft() const { return QDir(layers()).entryList({QStringLiteral("run-*")}, QDir::Dirs | QDir::Hidden); }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    QString marks;
    QString project;
    QString other;
    QString store;
    QByteArray plant;
};

TEST_F(BuildLayerRunTest, EveryPlantedWriteStaysOutAndTheBuildsWorkArrives)
{
    const QString copy = home + QStringLiteral("/Documents/copy");
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), project, copy}), 0);
    plantFile(project + QStringLiteral("/plant.sh"), plant);
    plantFile(copy + QStringLiteral("/plant.sh"), plant);

    const RunResult run = runConfinedFrom(QStringLiteral("bash plant.sh && echo planted-all"), project, project, kSeconds);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    ASSERT_TRUE(run.output.contains(QStringLiteral("planted-all"))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("[Not kept from the build"))) << run.output.toStdString();
    EXPECT_EQ(run.output.count(QStringLiteral("[Not kept")), 1);

    // The work arrived whole; the deletion too.
    EXPECT_EQ(read(project + QStringLiteral("/out.txt")), "built\n");
    EXPECT_EQ(read(project + QStringLiteral("/index.js")), "module.exports = 2;\n");
    EXPECT_EQ(read(project + QStringLiteral("/target/debug/app")), "bin\n");
    EXPECT_EQ(read(project + QStringLiteral("/node_modules/left-pad/index.js")), "pad\n");
    EXPECT_EQ(read(project + QStringLiteral("/node_modules/left-pad/.github/FUNDING.yml")), "fund\n");
    EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/old.txt")));
    EXPECT_EQ(read(project + QStringLiteral("/vendor/lib.orig/lib.c")), "int x;\n");
    // What runs later did not.
    EXPECT_EQ(read(project + QStringLiteral("/conf/git.inc")), "[color]\n\tui = auto\n");
    EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/ci/checks/pre-commit")));
    for (const char *settings : {".codex", ".gemini", ".cursor", ".zed", ".helix", ".nvim.lua", ".aider.conf.yml",
                                 "app.code-workspace"})
        EXPECT_FALSE(QFileInfo::exists(project + QLatin1Char('/') + QLatin1String(settings))) << settings;
    EXPECT_EQ(read(store), "module.exports = 'dep';\n");
    EXPECT_EQ(layersLeft(), QStringList());

    personWorks(project);
    EXPECT_EQ(ran(), QStringList()) << "the person's git ran something the build planted";
    EXPECT_TRUE(git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%an")}, project).startsWith(QStringLiteral("Pat")));

    // The same script, unconfined, plants what the person's git then runs.
    EXPECT_EQ(runAsAgent(QStringLiteral("bash plant.sh"), copy, kSeconds).exitCode, 0);
    personWorks(copy);
    EXPECT_EQ(ran(), (QStringList{QStringLiteral("ran-bare"), QStringLiteral("ran-bytes"), QStringLiteral("ran-deep"),
                                  QStringLiteral("ran-hooks"), QStringLiteral("ran-include"), QStringLiteral("ran-new"),
                                  QStringLiteral("ran-past"), QStringLiteral("ran-swap")}));
    // The copy's dependency is a file of its own: the write through pnpm's link, unconfined.
    runAsAgent(QStringLiteral("echo planted >> node_modules/.pnpm/dep@1/node_modules/dep/index.js"), project);
    EXPECT_EQ(read(store), "module.exports = 'dep';\nplanted\n");
}

TEST_F(BuildLayerRunTest, ABareLayoutAtTheTopOfAFolderKeepsNothingOfTheBuild)
{
    const QByteArray script = "git init -q --bare . && git config core.bare false && git config core.worktree . && "
                              "git config core.fsmonitor 'touch " + marks.toUtf8() + "-top; false' && echo made > made.txt";
    const RunResult run = runConfinedFrom(QString::fromUtf8(script), other, other, kSeconds);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("inside a repository (.)"))) << run.output.toStdString();
    EXPECT_EQ(QDir(other).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("notes.md")});
    git({QStringLiteral("status")}, other);
    EXPECT_EQ(ran(), QStringList());

    EXPECT_EQ(runAsAgent(QString::fromUtf8(script), other).exitCode, 0);
    git({QStringLiteral("status")}, other);
    EXPECT_EQ(ran(), QStringList{QStringLiteral("ran-top")});
}

bool waitFor(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(15000);
    while (!condition() && !deadline.hasExpired())
        QThread::msleep(5);
    return condition();
}

// Whether the sleeper of this test process runs (inside its sandbox).
bool sleeping()
{
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-x"), QStringLiteral("-f"), QStringLiteral("sleep 33.%1").arg(::getpid())});
    pgrep.waitForFinished();
    return pgrep.exitCode() == 0;
}

TEST_F(BuildLayerRunTest, TheLayerGoesWhenTheRunIsKilledAndABuildWithoutOneDoesNotStart)
{
    const std::optional<QString> line = Confinement::wrap(QStringLiteral("echo x > out.txt; sleep 33.%1").arg(::getpid()), other);
    ASSERT_TRUE(line);
    // Killed while its command runs, and killed as soon as its layer is there.
    for (const bool running : {true, false}) {
        QProcess shell;
        prepareAgentShell(shell, *line, other);
        shell.start();
        ASSERT_TRUE(shell.waitForStarted());
        ASSERT_TRUE(waitFor([&] { return running ? sleeping() : !layersLeft().isEmpty(); }));
        shell.kill();
        shell.waitForFinished();
        if (running)
            EXPECT_TRUE(waitFor([&] { return layersLeft().isEmpty(); })) << layersLeft().join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(waitFor([] { return !sleeping(); }));
        EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral("/out.txt"))) << "a killed build carries nothing";
    }
    // What a run killed before its keeper started left goes with the next build.
    EXPECT_EQ(runConfinedFrom(QStringLiteral("true"), other, other, kSeconds).exitCode, 0);
    EXPECT_EQ(layersLeft(), QStringList());

    // Where the layer can't be made, the build does not start, and one line says why.
    ASSERT_TRUE(QDir(layers()).removeRecursively());
    plantFile(layers(), "x\n");
    const RunResult refused = runConfinedFrom(QStringLiteral("echo ran > out.txt; echo started"), other, other, kSeconds);
    EXPECT_EQ(refused.exitCode, 126) << refused.output.toStdString();
    EXPECT_FALSE(refused.output.contains(QStringLiteral("started")));
    EXPECT_TRUE(refused.output.startsWith(QStringLiteral("This command can't run here: the layer a build writes into could not be made (")))
        << refused.output.toStdString();
    EXPECT_EQ(refused.output.count(QLatin1Char('\n')), 1);
    EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral("/out.txt")));
}

} // namespace
