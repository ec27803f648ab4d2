/*
 * Checks BackgroundScanner against a made-up process tree, a closer that only takes notes and a
 * kill that only records, so real processes are neither read nor signalled. A scan takes two
 * readings of CPU ticks, and the `between` hook rewrites the tree in the middle to give each
 * process its load. The quit tests then change the tree after the scan, to see which of the
 * scanned pids may still get a signal.
 */
#include "tools/background/BackgroundScanner.h"

#include "platform/WindowCloser.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <csignal>
#include <unistd.h>

namespace {

// Keeps each set of pids it is asked about and reports `windows` as the number closed. Zero is the
// case where quit goes on to signals.
class FakeCloser final : public WindowCloser
{
public:
    int closeWindowsOf(const QSet<qint64> &pids) override
    {
        asked.append(pids);
        return windows;
    }
    QList<QSet<qint64>> asked;
    int windows = 0;
};

// A /proc tree of the test's own: each process has stat, status and an exe link.
class FakeProc
{
public:
    explicit FakeProc(const QString &root) : m_root(root) { QDir().mkpath(root); }

    // Calling it again for the same pid replaces that process, which is how tests raise its ticks,
    // swap its program or change its start time.
    void process(qint32 pid, quint32 uid, const QString &exe, quint64 ticks, quint64 start = 1000)
    {
        const QString dir = m_root + QLatin1Char('/') + QString::number(pid);
        QDir().mkpath(dir);
        // The order follows Linux's stat line: user and system time are fields 14 and 15, the
        // start time is field 22. Ticks are split over the two times, 25 as 12 and 13, so a reader
        // that takes only one gets about half. The name is cut to 15 characters, as the kernel
        // does.
        write(dir + QStringLiteral("/stat"),
              QStringLiteral("%1 (%2) S 1 1 1 0 -1 0 0 0 0 0 %3 %4 0 0 20 0 1 0 %5 0 0\n")
                  .arg(pid)
                  .arg(QFileInfo(exe).fileName().left(15))
                  .arg(ticks / 2)
                  .arg(ticks - ticks / 2)
                  .arg(start)
                  .toUtf8());
        write(dir + QStringLiteral("/status"),
              QStringLiteral("Name:\tx\nUid:\t%1\t%1\t%1\t%1\n").arg(uid).toUtf8());
        // QFile::link doesn't replace an existing link, so the old one goes first. An empty exe
        // leaves the process with no link at all.
        QFile::remove(dir + QStringLiteral("/exe"));
        if (!exe.isEmpty())
            QFile::link(exe, dir + QStringLiteral("/exe"));
    }

    void remove(qint32 pid) { QDir(m_root + QLatin1Char('/') + QString::number(pid)).removeRecursively(); }

private:
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        // WriteOnly empties an existing file, so nothing of a longer earlier line is left behind.
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    QString m_root;
};

class BackgroundScannerTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        proc = std::make_unique<FakeProc>(homeDir() + QStringLiteral("/proc"));
    }

    // The scanner goes on using this fixture's closer and its kill record after the call, so it
    // must be destroyed before the fixture. Tests ensure that by holding it in a local.
    std::unique_ptr<BackgroundScanner> make(std::function<void()> between)
    {
        BackgroundScanner::Sources sources;
        sources.procRoot = homeDir() + QStringLiteral("/proc");
        sources.uid = kMe;
        // With a sample of 1000 ms and 100 ticks a second, one tick is one percent of a core: 40
        // ticks read as 40.
        sources.sampleMs = 1000;
        sources.ticksPerSecond = 100;
        sources.entries = [] {
            DesktopEntry browser;
            browser.id = QStringLiteral("browser.desktop");
            browser.name = QStringLiteral("Browser");
            // Two programs under one entry let two different executables count as one app.
            browser.programs = {QStringLiteral("/opt/browser/browser"), QStringLiteral("/opt/browser/helper")};
            browser.path = QStringLiteral("/usr/share/applications/browser.desktop");
            return QList<DesktopEntry>{browser};
        };
        sources.between = std::move(between);
        sources.kill = [this](qint32 pid, int signal) {
            killed.append({pid, signal});
            return true;
        };
        return std::make_unique<BackgroundScanner>(closer, sources);
    }

    static bool scan(BackgroundScanner &scanner)
    {
        // The spy exists before the scan starts, so the signal can't be missed. The count of 1
        // shows that the second call started nothing.
        QSignalSpy done(&scanner, &BackgroundScanner::scanned);
        scanner.scan();
        scanner.scan(); // a second call while one runs does nothing
        return done.wait(5000) && done.count() == 1;
    }

    static constexpr quint32 kMe = 1000;
    std::unique_ptr<FakeProc> proc;
    FakeCloser closer;
    QList<QPair<qint32, int>> killed;
};

TEST_F(BackgroundScannerTest, GroupsBusyProcessesOfThisUserOverOneSecond)
{
    // The browser's two processes are below 40 each but make 45 together. 39 misses the threshold,
    // pid 30 belongs to another user, 40 to 42 have protected names, and 50 has no program link.
    const struct
    {
        qint32 pid;
        quint32 uid;
        const char *exe;
        quint64 used; // ticks during the second (100 a core)
    } processes[] = {
        {10, kMe, "/opt/browser/browser", 25},   {11, kMe, "/opt/browser/helper", 20},
        {20, kMe, "/usr/bin/encoder", 40},       {21, kMe, "/usr/bin/almost", 39},
        {30, 0, "/usr/bin/rootjob", 90},         {40, kMe, "/usr/bin/claude", 99},
        {41, kMe, "/usr/local/bin/Ombrel", 99},  {42, kMe, "/usr/bin/CODEX", 99},
        {50, kMe, "", 80},
    };
    // Each process starts with 5000 ticks, far above the threshold, so only a scanner that takes
    // the difference gets the expected loads.
    for (const auto &p : processes)
        proc->process(p.pid, p.uid, QString::fromLatin1(p.exe), 5000);
    auto scanner = make([&] {
        for (const auto &p : processes)
            proc->process(p.pid, p.uid, QString::fromLatin1(p.exe), 5000 + p.used);
    });
    ASSERT_TRUE(scan(*scanner));
    const auto &apps = scanner->busyApps();
    ASSERT_EQ(apps.size(), 2);
    EXPECT_EQ(apps[0].name, QStringLiteral("Browser"));
    EXPECT_DOUBLE_EQ(apps[0].cpu, 45);
    EXPECT_EQ(apps[0].pids, (QList<qint32>{10, 11}));
    EXPECT_EQ(apps[0].bundlePath, QStringLiteral("/usr/share/applications/browser.desktop"));
    EXPECT_EQ(apps[1].name, QStringLiteral("encoder"));
    EXPECT_DOUBLE_EQ(apps[1].cpu, 40) << "exactly the threshold is busy";
    EXPECT_FALSE(apps[1].bundlePath);
    EXPECT_TRUE(scanner->simulators().isEmpty());
    EXPECT_FALSE(scanner->scanning());
}

TEST_F(BackgroundScannerTest, QuitClosesWindowsOrSignalsOnlyTheSameProcesses)
{
    proc->process(10, kMe, QStringLiteral("/opt/browser/browser"), 0);
    proc->process(11, kMe, QStringLiteral("/opt/browser/helper"), 0);
    proc->process(20, kMe, QStringLiteral("/usr/bin/encoder"), 0);
    proc->process(21, kMe, QStringLiteral("/usr/bin/encoder"), 0);
    auto scanner = make([&] {
        proc->process(10, kMe, QStringLiteral("/opt/browser/browser"), 60);
        // The helper uses nothing in this second and is still part of the app that quit must
        // close.
        proc->process(11, kMe, QStringLiteral("/opt/browser/helper"), 0);
        proc->process(20, kMe, QStringLiteral("/usr/bin/encoder"), 50);
        proc->process(21, kMe, QStringLiteral("/usr/bin/encoder"), 50);
    });
    ASSERT_TRUE(scan(*scanner));
    ASSERT_EQ(scanner->busyApps().size(), 2);
    // Looked up by name, so the test doesn't depend on the order of the list. These are copies,
    // which a later scan can't change.
    const auto browser = scanner->busyApps()[0].name == QStringLiteral("Browser") ? scanner->busyApps()[0]
                                                                                  : scanner->busyApps()[1];
    const auto encoder = scanner->busyApps()[0].name == QStringLiteral("encoder") ? scanner->busyApps()[0]
                                                                                  : scanner->busyApps()[1];

    closer.windows = 1;
    scanner->quit(browser);
    ASSERT_EQ(closer.asked.size(), 1);
    EXPECT_EQ(closer.asked[0], (QSet<qint64>{10, 11}));
    EXPECT_TRUE(killed.isEmpty()) << "the windows were asked to close";

    // 20 was handed to another program, 21 ended; a new process took pid 21 with another start.
    proc->process(20, kMe, QStringLiteral("/usr/bin/other"), 0);
    proc->remove(21);
    // Same pid and same program as in the scan; only the start time, 9999 instead of 1000, tells
    // the newcomer apart.
    proc->process(21, kMe, QStringLiteral("/usr/bin/encoder"), 0, 9999);
    closer.windows = 0;
    scanner->quit(encoder);
    EXPECT_TRUE(killed.isEmpty()) << "no process of the scan is left";
    // With its old program and the default start of 1000, pid 20 matches the scan again. 21 still
    // has the wrong start, so a single signal is expected.
    proc->process(20, kMe, QStringLiteral("/usr/bin/encoder"), 0);
    scanner->quit(encoder);
    EXPECT_EQ(killed, (QList<QPair<qint32, int>>{{20, SIGTERM}}));

    QSignalSpy rescans(scanner.get(), &BackgroundScanner::scanned);
    // Quitting leaves a new scan waiting on the clock; no one calls scan() here.
    clock.advance(BackgroundScanner::rescanMs);
    EXPECT_TRUE(rescans.wait(5000));
}

TEST_F(BackgroundScannerTest, QuitNeverSignalsInitEvenWhenItLooksTheSame)
{
    // A container's first process can run as the person and match its scan exactly.
    proc->process(1, kMe, QStringLiteral("/usr/bin/encoder"), 0);
    proc->process(30, kMe, QStringLiteral("/usr/bin/encoder"), 0);
    // No scan is run in this test; the app is put together by hand below.
    auto scanner = make({});
    BackgroundScanner::BusyApp app;
    app.name = QStringLiteral("encoder");
    for (const qint32 pid : {1, 30}) {
        const auto identity = BackgroundScanner::readIdentity(homeDir() + QStringLiteral("/proc"), pid);
        ASSERT_TRUE(identity);
        // The two lists are filled in step, so each pid has its identity at the same index.
        app.pids.append(pid);
        app.processes.append(*identity);
    }
    scanner->quit(app);
    // Both identities were just read from the tree and match, so only a rule about pid 1 itself
    // can hold the signal back.
    EXPECT_EQ(killed, (QList<QPair<qint32, int>>{{30, SIGTERM}}));
}

TEST_F(BackgroundScannerTest, ProtectedNamesIgnoreLetterCase)
{
    auto scanner = make({});
    for (const char *name : {"Ombrel", "OMBREL", "claude", "Claude", "codex"})
        EXPECT_TRUE(scanner->isProtected(QString::fromLatin1(name))) << name;
    // Guards against a check that protects everything.
    EXPECT_FALSE(scanner->isProtected(QStringLiteral("firefox")));
}

} // namespace
