// The sweep of stale media helpers against real processes: orphans of a stand-in executable,
// one taken in by init (or whoever takes the test's orphans) and one by a reaper of another
// executable, beside a running stand-in app and its helper, and a helper nobody's app started.
#include "tools/media/NowPlaying.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray procFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray words(qint64 pid)
{
    return procFile(pid, "cmdline");
}

// Its state letter and parent, from after the command name.
QList<QByteArray> stateAndParent(qint64 pid)
{
    const QByteArray stat = procFile(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>{} : stat.mid(close + 2).split(' ').mid(0, 2);
}

bool isLive(qint64 pid)
{
    const QList<QByteArray> fields = stateAndParent(pid);
    return !fields.isEmpty() && fields.first() != "Z" && fields.first() != "X";
}

// Starts "<program> media-helper stream" in a child whose parent ends at once. With `reaper`
// set, that parent's parent takes orphans in (as a desktop's service manager does) and then runs
// another executable; it is left running, its pid in `reaper`. `marked`: as the app starts it.
qint64 startOrphan(const QByteArray &program, pid_t *reaper, bool marked = true)
{
    QByteArray path = program;
    char word[] = "media-helper";
    char stream[] = "stream";
    char *helperArguments[] = {path.data(), word, stream, nullptr};
    char sleep[] = "sleep";
    char seconds[] = "120";
    char *reaperArguments[] = {sleep, seconds, nullptr};
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return -1;
    const pid_t first = ::fork();
    if (first == 0) {
        if (reaper)
            ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        const pid_t middle = reaper ? ::fork() : 0;
        if (middle == 0) {
            const pid_t helper = ::fork();
            if (helper == 0) {
                if (marked)
                    ::putenv(const_cast<char *>(NowPlaying::helperMark));
                ::execv(path.constData(), helperArguments);
                _exit(127);
            }
            (void)!::write(pipe[1], &helper, sizeof helper);
            _exit(0);
        }
        ::waitpid(middle, nullptr, 0);
        ::execv("/bin/sleep", reaperArguments);
        _exit(127);
    }
    ::close(pipe[1]);
    pid_t helper = -1;
    if (first < 0 || ::read(pipe[0], &helper, sizeof helper) != sizeof helper)
        helper = -1;
    ::close(pipe[0]);
    if (reaper)
        *reaper = first;
    else
        ::waitpid(first, nullptr, 0);
    return helper;
}

} // namespace

TEST(StaleHelpers, OrphansOfThisExecutableAreEndedAndARunningAppsHelperOrOneStartedByHandIsNot)
{
    // The stand-in as the app's executable, in a folder whose name holds a space.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("my apps")));
    const QString copy = dir.path() + QStringLiteral("/my apps/ombrel");
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREL_TEST_TOOLS_DIR "/media_helper_stand_in"), copy));
    const QString program = QFileInfo(copy).canonicalFilePath();
    const QByteArray helperWords = program.toLocal8Bit() + QByteArray("\0media-helper\0stream\0", 21);

    QProcess app;
    app.start(program, {QStringLiteral("app")});
    ASSERT_TRUE(app.waitForStarted(5000));
    ASSERT_TRUE(app.waitForReadyRead(5000));
    const qint64 appsHelper = app.readLine().trimmed().toLongLong();
    ASSERT_GT(appsHelper, 1);

    pid_t reaper = -1;
    const qint64 orphan = startOrphan(program.toLocal8Bit(), nullptr);
    const qint64 adopted = startOrphan(program.toLocal8Bit(), &reaper);
    // Started by hand (or by a test), not by an app: not the sweep's to end.
    const qint64 unmarked = startOrphan(program.toLocal8Bit(), nullptr, false);
    ASSERT_GT(orphan, 1);
    ASSERT_GT(adopted, 1);
    ASSERT_GT(unmarked, 1);
    // Each runs the helper's words before the sweep looks, and the reaper its other program.
    for (const qint64 pid : {appsHelper, orphan, adopted, unmarked})
        ASSERT_TRUE(QTest::qWaitFor([&] { return words(pid) == helperWords; }, 10000)) << pid;
    ASSERT_TRUE(QTest::qWaitFor([&] { return words(reaper).startsWith("sleep"); }, 10000));
    EXPECT_EQ(stateAndParent(adopted).value(1).toLongLong(), reaper);
    EXPECT_NE(stateAndParent(orphan).value(1).toLongLong(), ::getpid());

    QList<qint64> ended = NowPlaying::killStaleAdapters(program);
    std::sort(ended.begin(), ended.end());
    QList<qint64> orphans{orphan, adopted};
    std::sort(orphans.begin(), orphans.end());
    EXPECT_EQ(ended, orphans);
    for (const qint64 pid : {orphan, adopted})
        EXPECT_TRUE(QTest::qWaitFor([&] { return !isLive(pid); }, 10000)) << pid;
    // The signals went out together: the running app's helper would be gone by now too.
    EXPECT_TRUE(isLive(appsHelper));
    EXPECT_TRUE(isLive(app.processId()));
    EXPECT_TRUE(isLive(unmarked));
    ::kill(pid_t(unmarked), SIGKILL);

    // The app's helper is still its child, so its pid is still its own.
    ::kill(pid_t(appsHelper), SIGKILL);
    app.kill();
    app.waitForFinished(5000);
    ::kill(reaper, SIGKILL);
    ::waitpid(reaper, nullptr, 0);
}
