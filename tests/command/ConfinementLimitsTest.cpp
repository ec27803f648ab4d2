#include "ConfinedRun.h"
#include "PrivateBus.h"
#include "RealUserManager.h"
#include "TestControlGroups.h"

#include "command/ConfinementLimits.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sys/utsname.h>
#include <memory>

namespace {

constexpr int kSeconds = 20;
// The shares are lowered for the tests: 256 MiB in all (64 MiB a run), private folders of 16 MiB.
constexpr qint64 kShared = qint64(256) << 20;
constexpr qint64 kFolder = qint64(16) << 20;
constexpr qint64 kRunMB = (kShared / ConfinementLimits::runsAtOnce) >> 20;
// The watch looks every few milliseconds: a grower may pass the cap by a step or two first.
constexpr int kSlackMB = 16;

// A grower that prints "<seconds> <MB held>" after each step of 4 MB, so the output shows how far
// it got and when.
const char *const kGrower = R"(/usr/bin/python3 -c '
import os, sys, time
kind = sys.argv[1]
held = []
fd = os.memfd_create("grow") if kind == "memfd" else None
while True:
    if fd is None:
        held.append(b"x" * (4 << 20))
    else:
        os.write(fd, b"x" * (4 << 20))
        held.append(1)
    print("%.3f %d" % (time.time(), 4 * len(held)), flush=True)
    time.sleep(0.01)
' )";

class ConfinementLimitsTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        if (!bubblewrapInstalled())
            GTEST_SKIP() << "bubblewrap is not installed (scripts/install-deps.sh installs it)";
        if (!QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable())
            GTEST_SKIP() << "python3 is not installed";
        setLaunchArguments({QStringLiteral("-NotchExecutable"), ombrelExecutable(), QStringLiteral("-NotchConfineSeconds"),
                            QString::number(kSeconds), QStringLiteral("-NotchConfineMemory"), QString::number(kShared),
                            QStringLiteral("-NotchConfineFolderBytes"), QString::number(kFolder)});
        ASSERT_TRUE(Confinement::available());
        home = QFileInfo(homeDir()).canonicalFilePath();
    }

    // Whether, within a while, no process is left whose command line matches `pattern`.
    static bool noneLeft(const QString &pattern)
    {
        QDeadlineTimer deadline(10000);
        while (QProcess::execute(QStringLiteral("pgrep"), {QStringLiteral("-f"), pattern}) != 1 && !deadline.hasExpired())
            QThread::msleep(50);
        return QProcess::execute(QStringLiteral("pgrep"), {QStringLiteral("-f"), pattern}) == 1;
    }

    // A folder the runs see as it is, through which the test tells them to go on.
    QString signalFolder() const
    {
        const QString folder = home + QStringLiteral("/Documents/signals");
        QDir().mkpath(folder);
        return folder;
    }

    // True once `shell` has printed `word` on a line of its own (its output left to read).
    static bool said(QProcess &shell, const char *word)
    {
        shell.waitForReadyRead(20);
        return shell.peek(shell.bytesAvailable()).split('\n').contains(QByteArray(word));
    }

    // A confined run of `command` from `folder` (written), going on its own.
    static std::unique_ptr<QProcess> startConfined(const QString &command, const QString &folder)
    {
        const std::optional<QString> line = Confinement::wrap(command, folder);
        EXPECT_TRUE(line);
        auto shell = std::make_unique<QProcess>();
        prepareAgentShell(*shell, line.value_or(QString()), folder);
        shell->setProcessChannelMode(QProcess::MergedChannels);
        shell->start();
        return shell;
    }

    // The lines "<seconds> <MB>" a grower wrote, as (seconds, MB).
    static QList<std::pair<double, int>> steps(const QString &output)
    {
        QList<std::pair<double, int>> found;
        for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList words = line.split(QLatin1Char(' '));
            if (words.size() == 2)
                found.append({words.at(0).toDouble(), words.at(1).toInt()});
        }
        return found;
    }

    // The most MB a grower's output shows it held.
    static int grown(const QString &output)
    {
        int most = 0;
        for (const QString &line : output.split(QLatin1Char('\n'))) {
            const QStringList words = line.split(QLatin1Char(' '));
            if (words.size() == 2)
                most = std::max(most, words.at(1).toInt());
        }
        return most;
    }

    RunResult confined(const QString &command, const QString &writable = {}) const
    {
        return runConfinedFrom(command, writable.isEmpty() ? home : writable, writable, kSeconds + 20);
    }

    QString home;
};

// The line of a run stopped at `cap` processes.
QString processesLine(int cap)
{
    return QStringLiteral("\n[Stopped at %1 processes: commands that run without asking share a limit on processes.]\n").arg(cap);
}

const QString memoryLine = QStringLiteral("\n[Stopped at %1 MB of memory: commands that run without asking share a memory limit.]\n").arg(kRunMB);

TEST_F(ConfinementLimitsTest, ARunThatGrowsItsMemoryIsStoppedAtItsShareInOneLine)
{
    // Memory of the process itself, and memory held in a file that is no folder (memfd).
    for (const char *kind : {"heap", "memfd"}) {
        const RunResult run = confined(QLatin1String(kGrower) + QLatin1String(kind));
        EXPECT_EQ(run.exitCode, ConfinementLimits::limitExit) << kind << run.output.right(300).toStdString();
        EXPECT_TRUE(run.output.endsWith(memoryLine)) << kind << run.output.right(300).toStdString();
        EXPECT_GE(grown(run.output), 8) << kind << ": it ran before it was stopped";
        EXPECT_LE(grown(run.output), kRunMB + kSlackMB) << kind;
    }
}

TEST_F(ConfinementLimitsTest, EightRunsTogetherShareTheMemoryOfAllRuns)
{
    // Eight at once, each writing how far it grew into a folder of its own.
    std::vector<std::unique_ptr<QProcess>> shells;
    QStringList folders;
    for (int i = 0; i < 8; ++i) {
        const QString folder = home + QStringLiteral("/Documents/run%1").arg(i);
        QDir().mkpath(folder);
        folders.append(folder);
        shells.push_back(startConfined(QLatin1String(kGrower) + QStringLiteral("heap > grown.txt"), folder));
    }
    struct Span
    {
        double from = 0;
        double to = 0;
    };
    std::vector<Span> spans;
    for (int i = 0; i < 8; ++i) {
        QProcess &shell = *shells.at(size_t(i));
        ASSERT_TRUE(shell.waitForFinished((kSeconds + 20) * 1000));
        const QString output = QString::fromUtf8(shell.readAll());
        EXPECT_EQ(output.toStdString(), memoryLine.toStdString()) << i;
        QFile file(folders.at(i) + QStringLiteral("/grown.txt"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 2) << i;
        EXPECT_LE(grown(lines.join(QLatin1Char('\n'))), kRunMB + kSlackMB) << i;
        spans.push_back({lines.first().split(QLatin1Char(' ')).first().toDouble(), lines.last().split(QLatin1Char(' ')).first().toDouble()});
    }
    // Never more runs at once than share the memory: together they stay within it.
    int most = 0;
    for (const Span &at : spans) {
        most = std::max<int>(most, int(std::count_if(spans.begin(), spans.end(), [&](const Span &s) { return s.from <= at.from && at.from <= s.to; })));
    }
    EXPECT_LE(most, ConfinementLimits::runsAtOnce);
    EXPECT_GE(most, 2) << "runs do go side by side";
}

TEST_F(ConfinementLimitsTest, AThousandBackgroundSleepsAreHeldToTheProcessCap)
{
    const QString project = home + QStringLiteral("/Documents/sleeps");
    QDir().mkpath(project);
    const int cap = ConfinementLimits::perRun().processes;
    const RunResult run = confined(QStringLiteral("for i in $(seq 1000); do sleep 977 & echo $i >> started; done; wait"), project);
    EXPECT_EQ(run.exitCode, ConfinementLimits::limitExit);
    EXPECT_TRUE(run.output.endsWith(
        processesLine(cap)))
        << run.output.right(300).toStdString();
    QFile started(project + QStringLiteral("/started"));
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    const int count = int(started.readAll().count('\n'));
    EXPECT_GE(count, cap / 2);
    // Stopped within a few looks of the cap, far from the thousand. The count is looked at every
    // 10 ms, and a slow machine (or the sanitizer tree) starts dozens of processes between looks.
    EXPECT_LE(count, 4 * cap) << "the run is stopped as it reaches the cap";
    EXPECT_TRUE(noneLeft(QStringLiteral("^sleep 977$"))) << "none of them outlives the run";
}

TEST_F(ConfinementLimitsTest, AForkBurstNeverHasMoreProcessesThanTheShare)
{
    struct utsname system{};
    int major = 0;
    int minor = 0;
    if (::uname(&system) != 0 || std::sscanf(system.release, "%d.%d", &major, &minor) != 2 || major < 5 || (major == 5 && minor < 14))
        GTEST_SKIP() << "before Linux 5.14 the kernel counts a user's processes in all namespaces together: the watch alone holds the share";
    // Memory enough that the forked copies of python, each a moment before it execs, never reach
    // the memory share first on a loaded machine: the process share is what is looked at here.
    setLaunchArguments({QStringLiteral("-NotchExecutable"), ombrelExecutable(), QStringLiteral("-NotchConfineSeconds"),
                        QString::number(kSeconds), QStringLiteral("-NotchConfineMemory"), QString::number(kShared * 8),
                        QStringLiteral("-NotchConfineFolderBytes"), QString::number(kFolder)});
    const QString project = home + QStringLiteral("/Documents/burst");
    QDir().mkpath(project);
    const int cap = ConfinementLimits::perRun().processes;
    // As fast as it can, forks children that never end; each marks the file once it exists.
    // Between two looks of the watch it could start dozens: the kernel refuses them instead.
    const RunResult run = confined(QStringLiteral(R"(/usr/bin/python3 -c '
import os, time
marks = os.open("alive", os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644)
for i in range(2000):
    try:
        if os.fork() == 0:
            os.write(marks, b"x")
            os.execv("/bin/sleep", ["sleep", "981"])
    except OSError:
        time.sleep(0.001)
')"),
                                   project);
    EXPECT_EQ(run.exitCode, ConfinementLimits::limitExit) << run.output.right(300).toStdString();
    EXPECT_TRUE(run.output.endsWith(
        processesLine(cap)))
        << run.output.right(300).toStdString();
    // What was there at the most: the children, the burst itself and the sandbox's first process.
    const qint64 children = QFileInfo(project + QStringLiteral("/alive")).size();
    EXPECT_LE(children + 2, cap);
    EXPECT_GE(children, cap / 2) << "the burst did run";
    EXPECT_TRUE(noneLeft(QStringLiteral("^sleep 981$"))) << "none of them outlives the run";
}

TEST_F(ConfinementLimitsTest, AFillOfAPrivateFolderIsHeldAtItsSizeInOneLine)
{
    for (const char *place : {"/tmp", "/var/tmp", "/dev/shm"}) {
        const RunResult run = confined(QStringLiteral("head -c 200M /dev/zero > %1/fill; du -m %1/fill").arg(QLatin1String(place)));
        EXPECT_EQ(run.exitCode, ConfinementLimits::limitExit) << place;
        EXPECT_TRUE(run.output.endsWith(
            QStringLiteral("\n[Stopped: %1 is full at 16 MB, the size a command that runs without asking has there.]\n").arg(QLatin1String(place))))
            << place << ": " << run.output.right(300).toStdString();
    }
    // A small file is no limit.
    const RunResult small = confined(QStringLiteral("head -c 1M /dev/zero > /tmp/small && wc -c < /tmp/small"));
    EXPECT_EQ(small.output, QStringLiteral("1048576\n"));
    EXPECT_EQ(small.exitCode, 0);
}

// With the desktop's user manager on the bus (a stand-in that makes real cgroup v1 folders), all
// runs go in one group that the kernel holds to the totals: memory and processes in all, not a
// share per run, and no bound on the runs at once.
class ConfinementGroupAsRoot : public ConfinementLimitsTest
{
protected:
    virtual QStringList standInArguments() const { return {}; }

    void SetUp() override
    {
        ConfinementLimitsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (::geteuid() != 0)
            GTEST_SKIP() << "the stand-in manager makes real control groups, which needs root";
        TestControlGroups::removeStaleRoots();
        bus = std::make_unique<PrivateBus>();
        ASSERT_TRUE(bus->isRunning()) << bus->error().toStdString();
        standIn.setProgram(QStringLiteral(OMBREL_TEST_TOOLS_DIR "/user_manager_stand_in"));
        standIn.setArguments(standInArguments());
        standIn.start();
        ASSERT_TRUE(standIn.waitForStarted(5000));
        QByteArray said;
        while (!said.contains('\n') && standIn.waitForReadyRead(10000))
            said += standIn.readAllStandardOutput();
        if (said.startsWith("unwritable"))
            GTEST_SKIP() << "cgroup v1 memory and pids are not writable here: " << said.trimmed().toStdString();
        ASSERT_EQ(said.trimmed(), QByteArray("ready")) << said.toStdString() << standIn.readAllStandardError().toStdString();
    }

    void TearDown() override
    {
        if (standIn.state() != QProcess::NotRunning) {
            const qint64 pid = standIn.processId();
            standIn.terminate();
            if (!standIn.waitForFinished(10000)) {
                standIn.kill();
                standIn.waitForFinished(3000);
            }
            // Whatever it could not take away goes now, and fails the test.
            for (const char *controller : {"memory", "pids"}) {
                const QString root = TestControlGroups::ownFolder(QLatin1String(controller)) + QLatin1Char('/')
                    + QLatin1String(TestControlGroups::rootPrefix) + QString::number(pid);
                EXPECT_FALSE(QFileInfo::exists(root)) << "the stand-in left " << root.toStdString();
                if (QFileInfo::exists(root))
                    TestControlGroups::removeTree(root);
            }
        }
        bus.reset();
        ConfinementLimitsTest::TearDown();
    }

    // Started with the count of processes it makes, each "(echo >> started; exec sleep <tag>)".
    static QString sleeps(int count, int tag)
    {
        return QStringLiteral("for i in $(seq %1); do (echo $i >> started; exec sleep %2) & done").arg(count).arg(tag);
    }

    static int lines(const QString &file)
    {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? int(read.readAll().count('\n')) : -1;
    }

    std::unique_ptr<PrivateBus> bus;
    QProcess standIn;
};

const QString sharedMemoryLine =
    QStringLiteral("\n[Stopped at %1 MB of memory: commands that run without asking share a memory limit.]\n").arg(kShared >> 20);
const QString sharedProcessesLine = processesLine(ConfinementLimits::processesInAll);

TEST_F(ConfinementGroupAsRoot, ARunThatGrowsItsMemoryIsStoppedAtTheSharedCapInOneLine)
{
    for (const char *kind : {"heap", "memfd"}) {
        const RunResult run = confined(QLatin1String(kGrower) + QLatin1String(kind));
        EXPECT_EQ(run.exitCode, ConfinementLimits::limitExit) << kind << run.output.right(300).toStdString();
        EXPECT_TRUE(run.output.endsWith(sharedMemoryLine)) << kind << run.output.right(300).toStdString();
        // Alone, a run may take what all share: far past one run's share of the watch.
        EXPECT_GT(grown(run.output), kRunMB + kSlackMB) << kind;
        EXPECT_LE(grown(run.output), int(kShared >> 20)) << kind;
    }
}

TEST_F(ConfinementGroupAsRoot, EightGrowersSideBySideTogetherStayWithinTheSharedCap)
{
    // All eight are under way before any grows: no bound on the runs at once holds them back.
    std::vector<std::unique_ptr<QProcess>> shells;
    QStringList folders;
    for (int i = 0; i < 8; ++i) {
        folders.append(home + QStringLiteral("/Documents/group%1").arg(i));
        QDir().mkpath(folders.last());
        // A build's writes reach its folder when it ends: it says it is ready on its output, and
        // waits for the word in a folder it sees as it is.
        shells.push_back(startConfined(QStringLiteral("echo ready; until [ -e %1/go ]; do sleep 0.02; done; ").arg(signalFolder())
                                           + QLatin1String(kGrower) + QStringLiteral("heap > grown.txt"),
                                       folders.last()));
    }
    QDeadlineTimer deadline(kSeconds * 1000);
    const auto allReady = [&] {
        return std::all_of(shells.begin(), shells.end(), [](const std::unique_ptr<QProcess> &shell) { return said(*shell, "ready"); });
    };
    while (!allReady() && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(allReady());
    plantFile(signalFolder() + QStringLiteral("/go"), {});
    QList<QList<std::pair<double, int>>> runs;
    for (int i = 0; i < 8; ++i) {
        QProcess &shell = *shells.at(size_t(i));
        ASSERT_TRUE(shell.waitForFinished((kSeconds + 20) * 1000));
        // Each grows until it is stopped, and says so (after the shell's word for the killed
        // grower, when it had time to say it).
        const QString output = QString::fromUtf8(shell.readAll());
        EXPECT_TRUE(output.endsWith(sharedMemoryLine)) << i << output.toStdString();
        QFile file(folders.at(i) + QStringLiteral("/grown.txt"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        runs.append(steps(QString::fromUtf8(file.readAll())));
        ASSERT_FALSE(runs.last().isEmpty()) << i;
    }
    // At every step of any run: what all the runs going then held, from their own lines.
    int most = 0;
    int together = 0;
    for (const auto &run : std::as_const(runs)) {
        for (const auto &[at, mb] : run) {
            int held = 0;
            int going = 0;
            for (const auto &other : std::as_const(runs)) {
                if (other.first().first > at || other.last().first < at)
                    continue;
                ++going;
                const auto last = std::find_if(other.rbegin(), other.rend(), [&](const auto &step) { return step.first <= at; });
                held += last->second;
            }
            most = std::max(most, held);
            together = std::max(together, going);
        }
    }
    EXPECT_LE(most, int(kShared >> 20) + kSlackMB);
    EXPECT_EQ(together, 8) << "all grew side by side";
}

TEST_F(ConfinementGroupAsRoot, AThousandBackgroundSleepsAreHeldToTheProcessesOfAllRuns)
{
    const QString project = home + QStringLiteral("/Documents/sleeps");
    QDir().mkpath(project);
    const RunResult run = confined(sleeps(1000, 978) + QStringLiteral("; wait"), project);
    EXPECT_EQ(run.exitCode, ConfinementLimits::limitExit);
    EXPECT_TRUE(run.output.endsWith(sharedProcessesLine)) << run.output.right(300).toStdString();
    // Each line is a process that did start: never more than all runs may have.
    const int started = lines(project + QStringLiteral("/started"));
    EXPECT_GT(started, ConfinementLimits::processesInAll / ConfinementLimits::runsAtOnce);
    EXPECT_LE(started, ConfinementLimits::processesInAll);
    EXPECT_TRUE(noneLeft(QStringLiteral("^sleep 978$"))) << "none of them outlives the run";
}

TEST_F(ConfinementGroupAsRoot, TwoRunsAtOnceCountTowardTheOneProcessCap)
{
    const QString first = home + QStringLiteral("/Documents/first");
    const QString second = home + QStringLiteral("/Documents/second");
    QDir().mkpath(first);
    QDir().mkpath(second);
    // The first holds its 150 processes, and waits, forking nothing more, until told to end.
    std::unique_ptr<QProcess> holder = startConfined(
        sleeps(150, 979) + QStringLiteral("; echo up; exec /usr/bin/python3 -c 'import os, time\n"
                                          "while not os.path.exists(\"%1/stop\"): time.sleep(0.05)'").arg(signalFolder()),
        first);
    QDeadlineTimer deadline(kSeconds * 1000);
    while (!said(*holder, "up") && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(said(*holder, "up")) << holder->readAll().toStdString();
    const RunResult run = confined(sleeps(300, 979) + QStringLiteral("; wait"), second);
    EXPECT_TRUE(run.output.endsWith(sharedProcessesLine)) << run.output.right(300).toStdString();
    EXPECT_EQ(run.exitCode, ConfinementLimits::limitExit);
    EXPECT_LE(lines(second + QStringLiteral("/started")), ConfinementLimits::processesInAll - 150);
    EXPECT_GT(lines(second + QStringLiteral("/started")), 0);
    // The first, which asked for nothing past the cap, goes on and ends as it would.
    plantFile(signalFolder() + QStringLiteral("/stop"), {});
    ASSERT_TRUE(holder->waitForFinished((kSeconds + 20) * 1000));
    EXPECT_EQ(holder->exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(holder->readAll()), QStringLiteral("up\n"));
    EXPECT_EQ(lines(first + QStringLiteral("/started")), 150);
    EXPECT_TRUE(noneLeft(QStringLiteral("^sleep 979$")));
}

TEST_F(ConfinementGroupAsRoot, APrivateFolderKeepsItsOwnSize)
{
    const RunResult run = confined(QStringLiteral("head -c 200M /dev/zero > /tmp/fill"));
    EXPECT_EQ(run.exitCode, ConfinementLimits::limitExit);
    EXPECT_TRUE(run.output.endsWith(QStringLiteral(
        "\n[Stopped: /tmp is full at 16 MB, the size a command that runs without asking has there.]\n")))
        << run.output.right(300).toStdString();
}

// A manager that refuses the group, or makes it but with no limit the kernel holds: the runs
// are held the other way, each to its share.
class HeldTheOtherWayAsRoot : public ConfinementGroupAsRoot, public ::testing::WithParamInterface<const char *>
{
protected:
    QStringList standInArguments() const override { return {QLatin1String(GetParam())}; }
};

TEST_P(HeldTheOtherWayAsRoot, ARunIsHeldToItsShare)
{
    const RunResult run = confined(QLatin1String(kGrower) + QLatin1String("heap"));
    EXPECT_EQ(run.exitCode, ConfinementLimits::limitExit) << run.output.right(300).toStdString();
    EXPECT_TRUE(run.output.endsWith(memoryLine)) << run.output.right(300).toStdString();
    EXPECT_LE(grown(run.output), kRunMB + kSlackMB);
}

INSTANTIATE_TEST_SUITE_P(Managers, HeldTheOtherWayAsRoot, ::testing::Values("--no-limits", "--refuse", "--pids-only"));

// A manager whose groups cannot hold a limit (memory not delegated to it) is asked once: while
// it runs, later runs are held the other way at once.
class GroupsHoldNothingAsRoot : public ConfinementGroupAsRoot
{
protected:
    QStringList standInArguments() const override { return {QStringLiteral("--pids-only")}; }
};

TEST_F(GroupsHoldNothingAsRoot, TheManagerIsAskedOnceAndEveryRunIsHeldToItsShare)
{
    for (int run = 0; run < 3; ++run) {
        const RunResult grower = confined(QLatin1String(kGrower) + QLatin1String("heap"));
        EXPECT_TRUE(grower.output.endsWith(memoryLine)) << run << grower.output.right(300).toStdString();
        EXPECT_LE(grown(grower.output), kRunMB + kSlackMB) << run;
    }
    // What it said of the units it was asked for, read while it goes on.
    standIn.setReadChannel(QProcess::StandardError);
    while (standIn.waitForReadyRead(300)) {
    }
    const QString asked = QString::fromUtf8(standIn.readAllStandardError());
    EXPECT_EQ(asked.count(QStringLiteral(".scope\n")), 1) << asked.toStdString();
}

// The desktop's real user manager, as an ordinary user's login starts it on this kind of machine:
// its groups are made, but those of memory cannot be (that hierarchy is not the user's), so the
// kernel cannot hold the memory of all runs in them. The first run finds that out; while the
// manager runs, later runs are held the other way at once, without asking it again.
class ConfinementRealManagerAsRoot : public ConfinementLimitsTest
{
protected:
    void SetUp() override
    {
        ConfinementLimitsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (::geteuid() != 0)
            GTEST_SKIP() << "a user manager for another user is started by root";
        manager = std::make_unique<RealUserManager>();
        if (manager->missing())
            GTEST_SKIP() << manager->problem().toStdString();
        ASSERT_TRUE(manager->problem().isEmpty()) << manager->problem().toStdString();
        bus.emplace("DBUS_SESSION_BUS_ADDRESS", manager->busAddress().toUtf8());
    }

    void TearDown() override
    {
        bus.reset();
        manager.reset();
        ConfinementLimitsTest::TearDown();
    }

    std::unique_ptr<RealUserManager> manager;
    std::optional<ScopedVariable> bus;
};

TEST_F(ConfinementRealManagerAsRoot, ItIsAskedOnceAndEveryRunIsHeldToItsShare)
{
    const RunResult first = confined(QStringLiteral("echo the-command-ran"));
    EXPECT_EQ(first.output, QStringLiteral("the-command-ran\n"));
    EXPECT_EQ(first.exitCode, 0);
    // Started outside its groups, the keeper can't be moved into a scope: the manager was asked
    // where its groups are, and for nothing to be made.
    EXPECT_EQ(manager->calls(QStringLiteral("StartTransientUnit")), 0);
    EXPECT_EQ(manager->calls(QStringLiteral("GetUnit")), 0);
    EXPECT_EQ(manager->propertyReads(QStringLiteral("ControlGroup")), 1);
    // Later runs are not in its groups, and each is held to its share.
    const RunResult grower = confined(QLatin1String(kGrower) + QLatin1String("heap"));
    EXPECT_EQ(grower.exitCode, ConfinementLimits::limitExit) << grower.output.right(300).toStdString();
    EXPECT_TRUE(grower.output.endsWith(memoryLine)) << grower.output.right(300).toStdString();
    EXPECT_LE(grown(grower.output), kRunMB + kSlackMB);
    const QString project = home + QStringLiteral("/Documents/sleeps");
    QDir().mkpath(project);
    const int cap = ConfinementLimits::perRun().processes;
    const RunResult sleeps = confined(QStringLiteral("for i in $(seq 500); do sleep 982 & echo $i >> started; done; wait"), project);
    EXPECT_EQ(sleeps.exitCode, ConfinementLimits::limitExit);
    EXPECT_TRUE(sleeps.output.endsWith(
        processesLine(cap)))
        << sleeps.output.right(300).toStdString();
    EXPECT_TRUE(noneLeft(QStringLiteral("^sleep 982$")));
    const RunResult last = confined(QStringLiteral("echo the-command-ran"));
    EXPECT_EQ(last.output, QStringLiteral("the-command-ran\n"));
    EXPECT_EQ(manager->propertyReads(QStringLiteral("ControlGroup")), 1) << "asked again";
    EXPECT_EQ(manager->calls(QStringLiteral("StartTransientUnit")), 0);
    EXPECT_EQ(manager->calls(QStringLiteral("ResetFailedUnit")), 0);
}

// Started by the manager, as the desktop starts the user's apps, the run's keeper lies in its
// groups, but the user may make no group of memory there: nothing is asked to be made either.
TEST_F(ConfinementRealManagerAsRoot, ItsOwnAppsRunsAreHeldToTheirShareWhereItsGroupsCanHoldNoMemory)
{
    const auto run = [&](const QString &command) {
        OrdinaryUser::handOver(home);
        return manager->runAsItsApp(QStringLiteral("bash"), {QStringLiteral("-c"), Confinement::wrap(command).value_or(QString())}, home);
    };
    const auto [said, code] = run(QStringLiteral("echo the-command-ran"));
    EXPECT_EQ(said, QStringLiteral("the-command-ran\n"));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(manager->propertyReads(QStringLiteral("ControlGroup")), 1);
    EXPECT_EQ(manager->calls(QStringLiteral("StartTransientUnit"), QStringLiteral("ombrel")), 0);
    const auto [grown, stopped] = run(QLatin1String(kGrower) + QLatin1String("heap"));
    EXPECT_EQ(stopped, ConfinementLimits::limitExit) << grown.right(300).toStdString();
    EXPECT_TRUE(grown.endsWith(memoryLine)) << grown.right(300).toStdString();
    EXPECT_LE(ConfinementLimitsTest::grown(grown), kRunMB + kSlackMB);
    EXPECT_EQ(manager->propertyReads(QStringLiteral("ControlGroup")), 1) << "asked again";
    EXPECT_EQ(manager->calls(QStringLiteral("StartTransientUnit"), QStringLiteral("ombrel")), 0);
}

// Where the private folder is as big as a run's share of memory, a fill of it is said as the
// folder's, though its bytes count as memory too.
TEST_F(ConfinementLimitsTest, AFillOfTmpAsBigAsTheMemoryShareSaysTmp)
{
    setLaunchArguments({QStringLiteral("-NotchExecutable"), ombrelExecutable(), QStringLiteral("-NotchConfineSeconds"),
                        QString::number(kSeconds), QStringLiteral("-NotchConfineMemory"), QString::number(kShared),
                        QStringLiteral("-NotchConfineFolderBytes"), QString::number(kShared / ConfinementLimits::runsAtOnce)});
    const RunResult run = confined(QStringLiteral("head -c 200M /dev/zero > /tmp/fill"));
    EXPECT_EQ(run.exitCode, ConfinementLimits::limitExit);
    EXPECT_TRUE(run.output.endsWith(QStringLiteral("\n[Stopped: /tmp is full at %1 MB, the size a command that runs without asking has there.]\n")
                                        .arg(kRunMB)))
        << run.output.right(300).toStdString();
}

} // namespace
