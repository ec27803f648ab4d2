#include "ConfinedRun.h"

#include "SmallDisk.h"
#include "command/ConfinementLimits.h"
#include "command/HomeView.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A sanitized run's own checks open pipes and start processes (to read memory, to write their
// reports), which the limits of the two tests below take from it: they run in the plain tree.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
constexpr const char *kSanitizerNeeds = "the sanitizers need the descriptors and processes this test takes away";

constexpr const char *kMarker = "S3CR3T";
constexpr const char *kRan = "the-command-ran";
const QString kRefused = QStringLiteral("This command can't run here: ");

// Whatever the confinement cannot set up, the command does not run, and one line says which step
// failed and why: never a weaker view, never a wait until the time limit.
class ConfinementFailuresTest : public ConfinedRunTest
{
protected:
    void SetUp() override
    {
        setUpConfinedRuns(20);
        if (IsSkipped() || HasFatalFailure())
            return;
        project = home + QStringLiteral("/Documents/site");
        plantFile(project + QStringLiteral("/index.html"), "<p>site</p>\n");
        ASSERT_EQ(QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), project}), 0);
        // The first run makes the caches and locks, and shows the fixture runs at all.
        const RunResult first = ran(QString());
        ASSERT_TRUE(first.output.contains(QLatin1String(kRan))) << first.output.toStdString();
        cache = HomeView::cacheFolder();
        runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    }

    // `echo` of the marker, confined, from the project, with `before` run first by the same shell.
    RunResult ran(const QString &before, const QString &folder = {}) const
    {
        const std::optional<QString> line = Confinement::wrap(QStringLiteral("echo %1").arg(QLatin1String(kRan)));
        return runAsAgent(before + line.value_or(QString()), folder.isEmpty() ? project : folder);
    }

    // The run did not start, and said why in one line that names `step`.
    static void expectRefused(const RunResult &run, const QString &step, const char *what)
    {
        EXPECT_FALSE(run.output.contains(QLatin1String(kRan))) << what << ": " << run.output.toStdString();
        EXPECT_FALSE(run.output.contains(QLatin1String(kMarker))) << what << ": " << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 126) << what << ": " << run.output.toStdString();
        const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << what << ": " << run.output.toStdString();
        EXPECT_TRUE(lines.first().startsWith(kRefused + step)) << what << ": " << run.output.toStdString();
        EXPECT_TRUE(lines.first().endsWith(QLatin1Char('.'))) << what << ": " << run.output.toStdString();
    }

    QString project;
    QString cache;
    QString runtime;
};

TEST_F(ConfinementFailuresTest, EachStepThatCannotBeDoneStopsTheRunInItsOwnLine)
{
    const QString fakeBubblewrap = home + QStringLiteral("/bin/bwrap");
    plantFile(fakeBubblewrap, "#!/bin/sh\necho 'bwrap: No permissions to create a new namespace.' >&2\nexit 1\n",
              QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const auto unwritable = [](const QString &folder) {
        return [folder] {
            QDir().mkpath(folder);
            ::chmod(QFile::encodeName(folder).constData(), 0500);
        };
    };
    struct Case
    {
        const char *what;
        std::function<void()> before;
        QString shell;
        QString folder;
        QString step;
    };
    const Case cases[] = {
        {"git's settings cannot be copied",
         [&] {
             // Settings the run has not seen yet, so a copy must be written now.
             ASSERT_EQ(OrdinaryUser::execute(QStringLiteral("git"), {QStringLiteral("-C"), project, QStringLiteral("remote"), QStringLiteral("add"),
                                                                 QStringLiteral("origin"),
                                                                 QStringLiteral("https://pat:%1@git.example.com/site.git").arg(QLatin1String(kMarker))}),
                       0);
             unwritable(cache + QStringLiteral("/copies"))();
         },
         {}, {}, QStringLiteral("the copy of git's settings %1/.git/config could not be written").arg(project)},
        {"no cover file can be made",
         [&] {
             QFile::remove(cache + QStringLiteral("/empty"));
             unwritable(cache)();
         },
         {}, {}, QStringLiteral("the empty file that covers hidden names could not be made")},
        {"the runtime folder is not writable",
         [&] {
             QDir(runtime + QStringLiteral("/ombrel-confine")).removeRecursively();
             unwritable(runtime)();
         },
         {}, {}, QStringLiteral("the folder of its locks, %1/ombrel-confine, could not be made (Permission denied)").arg(runtime)},
        {"bubblewrap cannot make the sandbox", [] {}, QStringLiteral("-NotchBubblewrap ") + fakeBubblewrap, {},
         QStringLiteral("bubblewrap did not make the sandbox; bubblewrap said: bwrap: No permissions to create a new namespace.")},
        {"the working folder is the root", [] {}, {}, QStringLiteral("/"), QStringLiteral("its working folder / holds the whole home")},
        {"the working folder holds the home", [] {}, {}, QFileInfo(home).path(),
         QStringLiteral("its working folder %1 holds the whole home").arg(QFileInfo(home).path())},
    };
    for (const Case &c : cases) {
        c.before();
        RunResult run;
        if (c.shell.isEmpty()) {
            run = ran(QString(), c.folder);
        } else {
            // A launch pair of the verb itself, as a test passes the program it stands for.
            QString line = Confinement::wrap(QStringLiteral("echo %1").arg(QLatin1String(kRan))).value_or(QString());
            const QStringList pair = c.shell.split(QLatin1Char(' '));
            line.replace(QStringLiteral(" confine "), QStringLiteral(" '%1' '%2' confine ").arg(pair.at(0), pair.at(1)));
            run = runAsAgent(line, project);
        }
        expectRefused(run, c.step, c.what);
        // Put right again, the same run runs.
        for (const QString &folder : {cache, cache + QStringLiteral("/copies"), runtime})
            ::chmod(QFile::encodeName(folder).constData(), 0700);
        EXPECT_TRUE(ran(QString()).output.contains(QLatin1String(kRan))) << c.what;
    }
}

// Without a session's runtime folder the locks go in the temporary folder, which every user
// shares: into a folder of this user's own there, never one that others may write into.
TEST_F(ConfinementFailuresTest, WithoutARuntimeFolderTheLocksAreKeptInAFolderOfTheUsersOwn)
{
    const QString shared = home + QStringLiteral("/tmp");
    // Where another user's runs kept theirs, closed to this one.
    QDir().mkpath(shared + QStringLiteral("/ombrel-confine"));
    ::chmod(QFile::encodeName(shared + QStringLiteral("/ombrel-confine")).constData(), 0);
    const QString without = QStringLiteral("unset XDG_RUNTIME_DIR; export TMPDIR=%1; ").arg(shared);
    const RunResult first = ran(without);
    EXPECT_TRUE(first.output.contains(QLatin1String(kRan))) << first.output.toStdString();
    const QStringList own = QDir(shared).entryList({QStringLiteral("ombrel-[0-9]*")}, QDir::Dirs);
    ASSERT_EQ(own.size(), 1) << own.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(shared + QLatin1Char('/') + own.first() + QStringLiteral("/ombrel-confine")));
    const QByteArray folder = QFile::encodeName(shared + QLatin1Char('/') + own.first());
    struct stat info{};
    ASSERT_EQ(::lstat(folder.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ::chmod(folder.constData(), 0777);
    expectRefused(ran(without), QStringLiteral("the folder of its locks, %1/%2, is not this user's own").arg(shared, own.first()),
                  "the folder of the locks may be written by others");
    ::chmod(folder.constData(), 0700);
    EXPECT_TRUE(ran(without).output.contains(QLatin1String(kRan)));
}

TEST_F(ConfinementFailuresTest, AProcessThatCannotBeStartedStopsTheRunInOneLine)
{
    if (kSanitized)
        GTEST_SKIP() << kSanitizerNeeds;
    // No process more for this user: the first one the run starts cannot be made. (Root would
    // not be held to it; the run goes as an ordinary user.)
    expectRefused(ran(QStringLiteral("ulimit -u 1; exec ")), QStringLiteral("the watcher of secrets made during the run could not be started (fork: "),
                  "no process can be started");
}

TEST_F(ConfinementFailuresTest, WithFewDescriptorsEveryRunEitherRunsOrSaysWhyNot)
{
    if (kSanitized)
        GTEST_SKIP() << kSanitizerNeeds;
    // The run needs a few pipes, locks, watches and folders open at once: each limit below what
    // it needs stops it at some step, which the line names.
    int refusedAtAStep = 0;
    for (int descriptors = 12; descriptors <= 48; descriptors += 2) {
        const RunResult run = ran(QStringLiteral("ulimit -n %1; exec ").arg(descriptors));
        if (run.output.contains(QLatin1String(kRan))) {
            EXPECT_EQ(run.output, QLatin1String(kRan) + QLatin1Char('\n')) << descriptors;
            EXPECT_EQ(run.exitCode, 0) << descriptors;
            continue;
        }
        EXPECT_EQ(run.exitCode, 126) << descriptors << ": " << run.output.toStdString();
        EXPECT_TRUE(run.output.startsWith(kRefused)) << descriptors << ": " << run.output.toStdString();
        EXPECT_EQ(run.output.count(QLatin1Char('\n')), 1) << descriptors << ": " << run.output.toStdString();
        ++refusedAtAStep;
    }
    EXPECT_GT(refusedAtAStep, 0) << "no limit was low enough to stop a run";
    EXPECT_TRUE(ran(QStringLiteral("ulimit -n 1024; exec ")).output.contains(QLatin1String(kRan)));
}

TEST_F(ConfinementFailuresTest, AWatcherThatCannotGetInOrCoverStopsTheRunBeforeTheCommand)
{
    // The kernel refuses one of the watcher's steps. Each run finds a secret made since the last
    // one, which the watcher must cover before the command starts.
    const QString preload = QStringLiteral("LD_PRELOAD=%1/failing_call_preload.so ASAN_OPTIONS=%2:verify_asan_link_order=0 OMBREL_FAILING_CALL=")
                                .arg(QStringLiteral(OMBREL_TEST_TOOLS_DIR), qEnvironmentVariable("ASAN_OPTIONS"));
    const auto secretRun = [&](const QString &failing) {
        const QString folder = QStringLiteral("late-%1").arg(failing.isEmpty() ? QStringLiteral("none") : failing);
        plantFile(project + QLatin1Char('/') + folder + QStringLiteral("/.env"), QByteArray("TOKEN=") + kMarker + '\n');
        const QString command = Confinement::wrap(QStringLiteral("cat %1/.env; echo %2").arg(folder, QLatin1String(kRan))).value_or(QString());
        return runAsAgent(failing.isEmpty() ? command : preload + failing + QLatin1Char(' ') + command, project);
    };
    const struct
    {
        const char *call;
        QString step;
    } cases[] = {
        {"setns-user", QStringLiteral("the watcher could not join the run's user namespace (Operation not permitted)")},
        {"setns-mount", QStringLiteral("the watcher could not join the run's mount namespace (Operation not permitted)")},
        {"mount", QStringLiteral("a cover could not be laid over %1/late-mount/.env (Operation not permitted)").arg(project)},
    };
    for (const auto &c : cases) {
        const RunResult run = secretRun(QLatin1String(c.call));
        expectRefused(run, c.step, c.call);
        EXPECT_TRUE(run.output.endsWith(c.step + QStringLiteral(".\n"))) << c.call << ": " << run.output.toStdString();
    }
    // Let be, the watcher covers the new secret and the command runs without reading it.
    const RunResult run = secretRun(QString());
    EXPECT_EQ(run.output, QLatin1String(kRan) + QLatin1Char('\n'));
    EXPECT_EQ(run.exitCode, 0);
}

// A full disk where git's settings are copied: root makes a small disk of its own there.
class ConfinementFullDiskAsRoot : public ConfinementFailuresTest
{
};

TEST_F(ConfinementFullDiskAsRoot, AFullDiskForGitsSettingsCopyStopsTheRunAndLeavesNoShortCopy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small disk needs root";
    const QString copies = cache + QStringLiteral("/copies");
    QDir().mkpath(copies);
    SmallDisk disk(copies);
    ASSERT_TRUE(disk.mount());
    ::chmod(QFile::encodeName(copies).constData(), 0777);
    ASSERT_TRUE(disk.fill());
    ASSERT_EQ(OrdinaryUser::execute(QStringLiteral("git"), {QStringLiteral("-C"), project, QStringLiteral("config"), QStringLiteral("user.name"),
                                                        QStringLiteral("Pat %1").arg(QString(4000, QLatin1Char('x')))}),
              0);
    ASSERT_EQ(OrdinaryUser::execute(QStringLiteral("git"), {QStringLiteral("-C"), project, QStringLiteral("remote"), QStringLiteral("add"),
                                                        QStringLiteral("origin"),
                                                        QStringLiteral("https://pat:%1@git.example.com/site.git").arg(QLatin1String(kMarker))}),
              0);
    const RunResult full = ran(QString());
    expectRefused(full, QStringLiteral("the copy of git's settings %1/.git/config could not be written").arg(project), "a full disk");
    // No copy, short or empty, stands there to be used by a later run.
    for (const QString &name : QDir(copies).entryList(QDir::Files)) {
        if (!name.startsWith(QStringLiteral("filler"))) {
            EXPECT_GT(QFileInfo(copies + QLatin1Char('/') + name).size(), 4000) << name.toStdString();
        }
    }
    disk.free();
    const RunResult freed = runAsAgent(Confinement::wrap(QStringLiteral("git config --list; echo %1").arg(QLatin1String(kRan))).value_or(QString()), project);
    EXPECT_TRUE(freed.output.contains(QLatin1String(kRan))) << freed.output.toStdString();
    EXPECT_FALSE(freed.output.contains(QLatin1String(kMarker))) << freed.output.toStdString();
}

} // namespace
