/*
 * Runs small shell scripts through ProcessRunner and checks their status, output and time-out
 * flag, and which processes are left afterwards. runShell starts a script and awaitResult waits
 * for its future while events go on being processed. A script with a background process writes its
 * pid to a file in the temporary folder; readPid brings it back and leftover registers it, so
 * TearDown can kill it if it is still there.
 */
#include "platform/ProcessRunner.h"

#include <QDir>

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

// A hung call fails the test instead of hanging the run; the bound is far above any real wait.
constexpr int kHangMs = 30000;

// Waits with the event loop running, so anything that needs this thread can still proceed. After a
// hang it returns -99, a status no case expects, because result() would block on an unfinished
// future.
ProcessResult awaitResult(QFuture<ProcessResult> future)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, kHangMs)) {
        ADD_FAILURE() << "the call did not return";
        return {-99, QStringLiteral("hung")};
    }
    return future.result();
}

// After sh -c and the script, the next word becomes $0. The added "sh" takes that place, so the
// entries of extra start at $1.
ProcessResult runShell(const QString &script, double timeout = 20, const QStringList &extra = {})
{
    return awaitResult(ProcessRunner::run(QStringLiteral("/bin/sh"),
                                          QStringList{QStringLiteral("-c"), script, QStringLiteral("sh")} + extra,
                                          timeout));
}

// Running and not a zombie (an orphan's zombie may wait a while for its reaper).
bool isAlive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The process name may itself contain parentheses, so the state letter is taken two places
    // after the last one: in "42 (sleep) S 1" the parenthesis is at 9 and the S at 11. Text too
    // short to hold a state counts as X, which means dead.
    const qsizetype close = text.lastIndexOf(')');
    const char state = close >= 0 && close + 2 < text.size() ? text.at(close + 2) : 'X';
    return state != 'Z' && state != 'X';
}

// Gives 0 when the file is missing, empty or not a number, so callers check for a pid above 0
// before relying on it.
qint64 readPid(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toLongLong();
}

class ProcessRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override
    {
        for (qint64 pid : std::as_const(m_leftovers)) {
            // A pid of 0 or below would make kill address a whole group of processes, the test's
            // own in the case of 0.
            if (pid > 0 && isAlive(pid))
                ::kill(pid_t(pid), SIGKILL);
        }
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Ends a process a case started, whatever the case's outcome.
    qint64 leftover(qint64 pid)
    {
        m_leftovers.append(pid);
        return pid;
    }

private:
    QTemporaryDir m_dir;
    QList<qint64> m_leftovers;
};

TEST_F(ProcessRunnerTest, OutputIsBothStreamsInOrderDecodedAndUntrimmed)
{
    // status is the exit code, or the signal's number if a signal ended the tool, so kill -KILL
    // gives 9.
    struct Case
    {
        const char *name;
        const char *script;
        qint32 status;
        QString output;
    };
    // The doubled backslashes leave the octal escapes to the shell's printf. Byte 377 is never
    // valid UTF-8, 303 251 is é, and the last 303 lacks its second byte, so the repaired text has
    // two replacement characters.
    const Case cases[] = {
        {"standard error only", "printf 'no such shortcut\\n' >&2; exit 3", 3, QStringLiteral("no such shortcut\n")},
        {"both streams in write order", "printf a; printf b >&2; printf c; printf d >&2", 0, QStringLiteral("abcd")},
        {"trailing newlines kept", "printf '  line\\n\\n'", 0, QStringLiteral("  line\n\n")},
        {"invalid UTF-8 repaired", "printf 'a\\377b\\303\\251c\\303'", 0,
         QStringLiteral("a") + QChar(0xFFFD) + QStringLiteral("b\u00e9c") + QChar(0xFFFD)},
        {"nothing printed", "exit 0", 0, QString()},
        {"ended by a signal", "printf x; kill -KILL $$", 9, QStringLiteral("x")},
    };
    for (const Case &c : cases) {
        const ProcessResult result = runShell(QString::fromUtf8(c.script));
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.output, c.output) << c.name;
    }
}

TEST_F(ProcessRunnerTest, ArgumentsReachTheToolUninterpreted)
{
    // The loop prints each argument in angle brackets, so one that was split, expanded or dropped
    // would show. The empty last argument must still appear as <>.
    const ProcessResult result = runShell(QStringLiteral("for a; do printf '<%s>' \"$a\"; done"), 20,
                                          {QStringLiteral("two words"), QStringLiteral("*"), QStringLiteral("$HOME"),
                                           QStringLiteral("; rm -rf x"), QString()});
    EXPECT_EQ(result, (ProcessResult{0, QStringLiteral("<two words><*><$HOME><; rm -rf x><>")}));
}

TEST_F(ProcessRunnerTest, AToolThatCannotStartGivesMinusOneAndWhy)
{
    QFile plain(path(QStringLiteral("not-executable")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\necho hi\n");
    plain.close();

    // Three different failures: a file that is not there, one without execute permission, and the
    // temporary folder itself, which is what path gives for an empty name.
    for (const QString &executable : {path(QStringLiteral("missing-tool")), plain.fileName(), path(QString())}) {
        const ProcessResult result = awaitResult(ProcessRunner::run(executable, {QStringLiteral("list")}, 5));
        EXPECT_EQ(result.status, -1) << executable.toStdString();
        EXPECT_FALSE(result.output.trimmed().isEmpty()) << executable.toStdString();
    }
}

TEST_F(ProcessRunnerTest, ATimeOutEndsTheToolAndWhatItStartedAndKeepsWhatWasPrinted)
{
    const QString pidFile = path(QStringLiteral("child.pid"));
    const ProcessResult result = runShell(
        QStringLiteral("echo before; sleep 120 & echo $! > \"$1\"; wait; echo after"), 0.5, {pidFile});
    // "after" must be missing, because the shell was ended while it waited for the sleep. The last
    // member says that the time-out was reached.
    EXPECT_EQ(result, (ProcessResult{SIGTERM, QStringLiteral("before\n"), true}));
    const qint64 child = leftover(readPid(pidFile));
    ASSERT_GT(child, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !isAlive(child); }, kHangMs));
}

TEST_F(ProcessRunnerTest, AToolThatIgnoresTerminateIsKilledAfterTheGrace)
{
    const QString pidFile = path(QStringLiteral("child.pid"));
    // The ignored signal is inherited: the sleep ignores it too.
    const ProcessResult result = runShell(
        QStringLiteral("trap '' TERM; echo started; sleep 120 & echo $! > \"$1\"; wait; wait; echo survived"), 0.5,
        {pidFile});
    // SIGTERM has no effect on this shell, so the status is that of the SIGKILL that followed, and
    // the text printed earlier is still returned.
    EXPECT_EQ(result, (ProcessResult{SIGKILL, QStringLiteral("started\n"), true}));
    const qint64 child = leftover(readPid(pidFile));
    ASSERT_GT(child, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !isAlive(child); }, kHangMs));
}

TEST_F(ProcessRunnerTest, AChildThatIgnoresTerminateIsKilledWhenTheToolObeyed)
{
    const QString pidFile = path(QStringLiteral("child.pid"));
    // exec lets the sleep take over the subshell's pid, so $! names the process that ignores
    // SIGTERM. The trap is set inside the parentheses only, so the outer shell still ends on
    // SIGTERM.
    const ProcessResult result = runShell(
        QStringLiteral("(trap '' TERM; exec sleep 120) & echo $! > \"$1\"; echo waiting; wait"), 0.5, {pidFile});
    // The status is the tool's own, SIGTERM, even though its child had to be killed.
    EXPECT_EQ(result, (ProcessResult{SIGTERM, QStringLiteral("waiting\n"), true}));
    const qint64 child = leftover(readPid(pidFile));
    ASSERT_GT(child, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !isAlive(child); }, kHangMs));
}

TEST_F(ProcessRunnerTest, ABackgroundChildHoldingThePipeDoesNotHoldTheCall)
{
    const QString pidFile = path(QStringLiteral("child.pid"));
    // The sleep keeps the output pipe open for two minutes; the call ends when the tool exits.
    const ProcessResult result = runShell(QStringLiteral("sleep 120 & echo $! > \"$1\"; echo early"), 60, {pidFile});
    EXPECT_EQ(result, (ProcessResult{0, QStringLiteral("early\n")}));
    // This sleep is expected to survive the call, so the cleanup in TearDown is what ends it.
    const qint64 child = leftover(readPid(pidFile));
    ASSERT_GT(child, 0);
    // A tool that exited normally is not ended, nor what it launched.
    EXPECT_TRUE(isAlive(child));
}

TEST_F(ProcessRunnerTest, TheCallbackRunsOnTheReceiversThreadAndNotAfterItIsGone)
{
    QObject receiver;
    std::optional<ProcessResult> got;
    QThread *ranOn = nullptr;
    ProcessRunner::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf done")}, 20, &receiver,
                       [&](const ProcessResult &result) {
                           got = result;
                           ranOn = QThread::currentThread();
                       });
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, kHangMs));
    EXPECT_EQ(*got, (ProcessResult{0, QStringLiteral("done")}));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());

    // The script creates this file after its sleep, which shows that the tool went on to the end
    // although its receiver was gone.
    const QString marker = path(QStringLiteral("finished"));
    int calls = 0;
    auto *gone = new QObject;
    ProcessRunner::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.3; : > \"$1\""),
                                                   QStringLiteral("sh"), marker},
                       20, gone, [&](const ProcessResult &) { ++calls; });
    // Deleted while the script is still in its 0.3 second sleep, so the result arrives with nobody
    // to receive it.
    delete gone;
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, kHangMs));
    // A callback that must not come cannot be waited for, so this leaves half a second in which a
    // wrong one would be counted.
    QTest::qWait(500);
    EXPECT_EQ(calls, 0);
}

} // namespace

namespace {

TEST_F(ProcessRunnerTest, QuittingTheApplicationEndsRunningToolsAndWhatTheyStarted)
{
    // Runs once with an empty mode and once with "ignore". The mode is part of the pid file's
    // name, so the second round cannot read the pids of the first.
    for (const QString &mode : {QString(), QStringLiteral("ignore")}) {
        const QString pidFile = path(QStringLiteral("pids-%1").arg(mode));
        QProcess app;
        // Quitting needs an application of its own, since this process has to live on to see what
        // became of the tools.
        app.start(QStringLiteral(OMBREL_TEST_TOOLS_DIR "/runner_quit_tool"), {pidFile, mode});
        ASSERT_TRUE(app.waitForFinished(kHangMs)) << mode.toStdString();
        EXPECT_EQ(app.exitCode(), 0) << mode.toStdString() << app.readAllStandardError().toStdString();

        QFile file(pidFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << mode.toStdString();
        const QList<QByteArray> pids = file.readAll().trimmed().split(' ');
        // Both pids must be there; with one missing, the loop below would pass without having
        // checked that process.
        ASSERT_EQ(pids.size(), 2);
        for (const QByteArray &pid : pids) {
            const qint64 started = leftover(pid.toLongLong());
            EXPECT_TRUE(QTest::qWaitFor([&] { return !isAlive(started); }, kHangMs)) << mode.toStdString() << " " << started;
        }
    }
}

TEST(ProcessRunnerOptionsTest, TheToolGetsTheGivenEnvironmentAndFolderAndCanLeaveItsErrorsOut)
{
    ProcessOptions options;
    // The list replaces the inherited environment instead of adding to it. HOME is not in it, so
    // the first echo prints "given" alone.
    options.environment = {QStringLiteral("ONLY=given"), QStringLiteral("PATH=/usr/bin:/bin")};
    options.workingFolder = QDir::rootPath();
    options.outputOnly = true;
    // The expected text also lacks "oops", because outputOnly leaves standard error out, and the
    // "/" line comes from pwd in the chosen folder.
    const ProcessResult result = ProcessRunner::run(QStringLiteral("/bin/sh"),
                                                    {QStringLiteral("-c"), QStringLiteral("echo $ONLY $HOME; pwd; echo oops >&2")},
                                                    10, options)
                                     .result();
    EXPECT_EQ(result, (ProcessResult{0, QStringLiteral("given\n/\n")}));
}

} // namespace
