#include "ConfinedRun.h"

#include "command/ConfinementLimits.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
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
        const std::optional<QString> line = Confinement::wrap(QLatin1String(kGrower) + QStringLiteral("heap > grown.txt"), folder);
        ASSERT_TRUE(line);
        auto shell = std::make_unique<QProcess>();
        shell->setProgram(QStringLiteral("bash"));
        shell->setArguments({QStringLiteral("-c"), *line});
        shell->setWorkingDirectory(folder);
        shell->setProcessChannelMode(QProcess::MergedChannels);
        shell->start();
        shells.push_back(std::move(shell));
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
        EXPECT_EQ(output, memoryLine) << i;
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
    const int cap = ConfinementLimits::processesInAll / ConfinementLimits::runsAtOnce;
    const RunResult run = confined(QStringLiteral("for i in $(seq 1000); do sleep 977 & echo $i >> started; done; wait"), project);
    EXPECT_EQ(run.exitCode, ConfinementLimits::limitExit);
    EXPECT_TRUE(run.output.endsWith(
        QStringLiteral("\n[Stopped at %1 processes: commands that run without asking share a limit on processes.]\n").arg(cap)))
        << run.output.right(300).toStdString();
    QFile started(project + QStringLiteral("/started"));
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    const int count = int(started.readAll().count('\n'));
    EXPECT_GE(count, cap / 2);
    // Stopped within a few looks of the cap, far from the thousand. The count is looked at every
    // 10 ms, and a slow machine (or the sanitizer tree) starts dozens of processes between looks.
    EXPECT_LE(count, 4 * cap) << "the run is stopped as it reaches the cap";
    QDeadlineTimer deadline(10000);
    while (QProcess::execute(QStringLiteral("pgrep"), {QStringLiteral("-f"), QStringLiteral("^sleep 977$")}) != 1 && !deadline.hasExpired())
        QThread::msleep(50);
    EXPECT_EQ(QProcess::execute(QStringLiteral("pgrep"), {QStringLiteral("-f"), QStringLiteral("^sleep 977$")}), 1)
        << "none of them outlives the run";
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

} // namespace
