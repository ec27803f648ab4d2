// Programs that open things: their exit status and error text come back on the main thread; one
// that outlives the time-out goes on running and is reaped when it ends.
#include "platform/ProgramLaunch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Turns the callback into a return value by processing events until it has run or ten seconds have
// passed. If it never runs, onMain is still false, so the test fails and the caller gets a default
// result. This limit is separate from timeoutMs, which is passed to the launch.
LaunchResult launched(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QObject receiver;
    std::optional<LaunchResult> result;
    const Qt::HANDLE main = QThread::currentThreadId();
    bool onMain = false;
    ProgramLaunch::start(program, arguments, timeoutMs, &receiver, [&](const LaunchResult &r) {
        result = r;
        onMain = QThread::currentThreadId() == main;
    });
    QDeadlineTimer deadline(10000);
    while (!result && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(onMain);
    return result.value_or(LaunchResult{});
}

TEST(ProgramLaunch, ExitStatusAndErrorTextComeBack)
{
    const LaunchResult ok = launched(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo out; exit 0")}, 5000);
    EXPECT_TRUE(ok.started);
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.errorOutput, QString()) << "standard output is not kept";
    EXPECT_FALSE(ok.stillRunning);

    // The word after the script becomes $0, so "a b;c" shows up whole in the message only if
    // nothing splits it on the way.
    const LaunchResult failed =
        launched(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo \"no such file: $0\" >&2; exit 2"), QStringLiteral("a b;c")}, 5000);
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.errorOutput, QStringLiteral("no such file: a b;c\n")) << "arguments reach the program as they are";

    const LaunchResult missing = launched(QStringLiteral("/nonexistent/opener"), {}, 5000);
    EXPECT_FALSE(missing.started);

    // A descriptor of ours left open across exec stays ours.
    const int leaky = ::open("/dev/null", O_RDONLY);
    // Descriptors 0 to 2 are expected in the program anyway, so the check proves something only if
    // this one is 3 or higher.
    ASSERT_GE(leaky, 3);
    // The listing is sent to standard error because that is the stream the result keeps.
    const LaunchResult fds = launched(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec >&2; ls /proc/$$/fd")}, 5000);
    ::close(leaky);
    EXPECT_EQ(fds.errorOutput, QStringLiteral("0\n1\n2\n"));
}

TEST(ProgramLaunch, AProgramOutlivingTheTimeOutGoesOnAndIsReaped)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    // The script writes its pid first and then sleeps for a second, well past the 200 ms limit, so
    // the result comes back while it still runs.
    const LaunchResult slow = launched(QStringLiteral("sh"),
                                       {QStringLiteral("-c"), QStringLiteral("echo $$ > \"$0\"; sleep 1; echo late >&2"), pidFile}, 200);
    EXPECT_TRUE(slow.started);
    EXPECT_TRUE(slow.stillRunning);
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t pid = file.readAll().trimmed().toInt();
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and only asks whether the pid exists.
    EXPECT_EQ(::kill(pid, 0), 0) << "still running after the time-out";
    // Reaped once it ends: the pid is gone, not a zombie of ours.
    QDeadlineTimer deadline(10000);
    // A zombie still answers signal 0, so the pid disappears only after the program has been
    // waited for. This thread merely sleeps here, so the reaping cannot depend on its event loop.
    while (::kill(pid, 0) == 0 && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_NE(::kill(pid, 0), 0);
}

} // namespace
