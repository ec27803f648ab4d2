/*
 * Exercises SingleInstance over a real Unix socket, with a fresh temporary folder for each fixture
 * test. The test thread owns the first instance and serves it by processing Qt events, while later
 * starts run on a second thread or are played by raw socket clients. That is why the helpers that
 * wait also keep the event loop turning. Most tests claim, listen, attach signal spies and only
 * then let the other side connect, so that a request shows up as a count on reopenRequested or
 * shortcutRequested. Line parsing and the folder checks are tested directly, without a connection.
 */
#include "platform/unix/SingleInstance.h"

#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class SingleInstanceTest : public ::testing::Test
{
protected:
    QString socketPath() const { return m_dir.path() + QStringLiteral("/ombrel.socket"); }

    // Claims from another thread (as another process would) while this thread serves.
    SingleInstance::Claim claimElsewhere(const std::function<void()> &meanwhile = {}, int shortcut = 0)
    {
        std::atomic<bool> finished = false;
        SingleInstance::Claim result = SingleInstance::Claim::first;
        std::thread other([&] {
            SingleInstance second(socketPath());
            second.setShortcut(shortcut);
            result = second.claim();
            finished = true;
        });
        // Runs on the thread that owns the first instance, so a test can change that instance
        // while the second start is already under way.
        if (meanwhile)
            meanwhile();
        // The second start needs an answer from the first, which lives on this thread, so joining
        // at once would keep the first from answering. Events are processed in turns of up to 20
        // ms until the claim returns or 20 seconds pass.
        QDeadlineTimer deadline(20000);
        while (!finished && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The result is a plain variable, so it is read only after the join. The extra pass over
        // the events delivers what the exchange left queued, which lets callers count signals
        // straight away.
        other.join();
        QCoreApplication::processEvents();
        return result;
    }

    // A raw client of the socket, as another start or a stranger connects.
    int connectRaw() const
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath());
        // The address starts zeroed, so the path, copied without its terminator, is still followed
        // by a zero byte as long as it is shorter than sun_path.
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
        // A Unix stream connect completes once it is queued in the listen backlog, so it can
        // succeed before the server on this same thread has accepted it. The caller owns the
        // returned descriptor and closes it.
        EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        return fd;
    }

    static void say(int fd, const QByteArray &bytes)
    {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE
        // would end the whole test program. The events processed afterwards let the server take in
        // these bytes before the next piece is sent.
        EXPECT_EQ(::send(fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL), bytes.size());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    // What the server sends until it closes the connection (serving meanwhile); "open" when it
    // keeps it open past the time.
    static QByteArray hearUntilClosed(int fd, int timeoutMs = 5000)
    {
        QByteArray heard;
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            pollfd p{fd, POLLIN, 0};
            // The wait is kept to 10 ms because the server cannot run while this thread sits in
            // poll; a timeout goes back to processing events.
            if (::poll(&p, 1, 10) <= 0)
                continue;
            char buffer[64];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // Zero is the end of the stream and a negative value an error such as a reset; both
            // count as closed.
            if (n <= 0)
                return heard;
            heard.append(buffer, n);
        }
        // Bytes already heard stay in front of the marker: an answered connection that is never
        // closed gives "ok\nopen", which does not match the expected "ok\n".
        return heard + "open";
    }

    QTemporaryDir m_dir;
};

TEST_F(SingleInstanceTest, ALaterStartAsksTheFirstToReopenAndStandsDown)
{
    SingleInstance first(socketPath());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    QString error;
    ASSERT_TRUE(first.listen(&error)) << error.toStdString();
    QSignalSpy reopen(&first, &SingleInstance::reopenRequested);

    EXPECT_EQ(claimElsewhere(), SingleInstance::Claim::otherRuns);
    EXPECT_EQ(reopen.count(), 1);
    // The second round shows that serving one request does not use up the listener.
    EXPECT_EQ(claimElsewhere(), SingleInstance::Claim::otherRuns);
    EXPECT_EQ(reopen.count(), 2);
    EXPECT_TRUE(first.isListening());
}

TEST_F(SingleInstanceTest, AShortcutStartHandsTheFirstItsNumberInsteadOfAReopen)
{
    SingleInstance first(socketPath());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    ASSERT_TRUE(first.listen());
    QSignalSpy reopen(&first, &SingleInstance::reopenRequested);
    QSignalSpy shortcut(&first, &SingleInstance::shortcutRequested);

    // 10 is the highest number accepted and 11, below, the first one refused, so the two claims
    // pin the upper bound.
    EXPECT_EQ(claimElsewhere({}, 10), SingleInstance::Claim::otherRuns);
    ASSERT_EQ(shortcut.count(), 1);
    EXPECT_EQ(shortcut.at(0).at(0).toInt(), 10);
    EXPECT_EQ(reopen.count(), 0);
    // A number out of range is no shortcut: the start reopens the app.
    EXPECT_EQ(claimElsewhere({}, 11), SingleInstance::Claim::otherRuns);
    EXPECT_EQ(reopen.count(), 1);
    EXPECT_EQ(shortcut.count(), 1);
}

TEST_F(SingleInstanceTest, ARequestInPiecesIsHeardWholeAndEachConnectionGetsOneAnswer)
{
    SingleInstance first(socketPath());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    ASSERT_TRUE(first.listen());
    QSignalSpy reopen(&first, &SingleInstance::reopenRequested);
    QSignalSpy shortcut(&first, &SingleInstance::shortcutRequested);

    // A peer that connects and says nothing holds up nobody.
    const int silent = connectRaw();
    const int pieces = connectRaw();
    // Without a newline the request is incomplete, so "reo" must neither be answered nor dropped;
    // "pen\n" completes it to a single reopen.
    say(pieces, "reo");
    say(pieces, "pen\n");
    EXPECT_EQ(hearUntilClosed(pieces), "ok\n");
    EXPECT_EQ(reopen.count(), 1);

    struct Case
    {
        QByteArray said;
        QByteArray heard;
    };
    const Case cases[] = {
        {"shortcut 3\nreopen\n", "ok\n"}, // only the first line counts
        {"hello\n", ""},                  // an unknown line: closed without an answer
        {QByteArray(100, 'x'), ""},       // a long line that never ends
    };
    // Each closing must come within the 5 seconds hearUntilClosed allows, otherwise "open" would
    // be appended and the comparison fail. That covers the 100 bytes without a newline too: the
    // server may not wait for one forever.
    for (const Case &c : cases) {
        const int fd = connectRaw();
        say(fd, c.said);
        EXPECT_EQ(hearUntilClosed(fd), c.heard) << c.said.toStdString();
        ::close(fd);
    }
    // Still one: the "reopen" behind "shortcut 3" was ignored, and neither rejected line raised a
    // signal.
    EXPECT_EQ(reopen.count(), 1);
    ASSERT_EQ(shortcut.count(), 1);
    EXPECT_EQ(shortcut.at(0).at(0).toInt(), 3);
    // Still waiting for the silent one, which may still speak.
    say(silent, "reopen\n");
    EXPECT_EQ(hearUntilClosed(silent), "ok\n");
    EXPECT_EQ(reopen.count(), 2);
    ::close(silent);
    ::close(pieces);
}

TEST_F(SingleInstanceTest, OnlyThisUserMayReachTheSocket)
{
    SingleInstance first(socketPath());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    ASSERT_TRUE(first.listen());
    struct stat info{};
    // lstat describes the path itself, so a symbolic link to a socket elsewhere would fail the
    // type check.
    ASSERT_EQ(::lstat(QFile::encodeName(socketPath()).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_uid, ::geteuid());
    // The mask picks the group and other bits: mode 0600 or 0700 gives 0, while 0755 would leave
    // 055.
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST(SingleInstanceLines, OnlyAPlainNumberFromOneToTenNamesAShortcut)
{
    // 0 stands for "no shortcut". The line must match exactly, newline included: "shortcut 1"
    // without it, a leading zero, a trailing blank and a capital S all give 0.
    const std::pair<const char *, int> cases[] = {
        {"shortcut 1\n", 1}, {"shortcut 10\n", 10}, {"shortcut 0\n", 0},   {"shortcut 11\n", 0},
        {"shortcut 01\n", 0}, {"shortcut -1\n", 0}, {"shortcut 1", 0},     {"shortcut \n", 0},
        {"shortcut 1 \n", 0}, {"shortcut 1x\n", 0}, {"Shortcut 1\n", 0},  {"reopen\n", 0},
    };
    for (const auto &[line, number] : cases)
        EXPECT_EQ(SingleInstance::shortcutNumber(line), number) << line;
}

TEST_F(SingleInstanceTest, AStartAtTheSameMomentWaitsForTheFirstToListen)
{
    SingleInstance first(socketPath());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first); // claim held, not listening yet
    QSignalSpy reopen(&first, &SingleInstance::reopenRequested);
    const auto result = claimElsewhere([&] {
        QThread::msleep(300); // the other start is blocked on the claim meanwhile
        // A failed ASSERT leaves only this lambda, so claimElsewhere still goes on to join its
        // thread.
        ASSERT_TRUE(first.listen());
    });
    EXPECT_EQ(result, SingleInstance::Claim::otherRuns);
    EXPECT_EQ(reopen.count(), 1);
}

TEST_F(SingleInstanceTest, ALeftoverSocketFileDoesNotBlockTheNextRun)
{
    {
        // A plain file takes the socket's place; the inner block closes it before anything tries
        // to connect. Sending to it must fail, and listen() must still succeed on the same path.
        QFile stale(socketPath());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(SingleInstance::sendReopen(socketPath(), 200));
    SingleInstance next(socketPath());
    ASSERT_EQ(next.claim(), SingleInstance::Claim::first);
    ASSERT_TRUE(next.listen());
    EXPECT_EQ(claimElsewhere(), SingleInstance::Claim::otherRuns);
}

TEST_F(SingleInstanceTest, TheSocketGoesWithTheInstance)
{
    {
        SingleInstance first(socketPath());
        ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
        ASSERT_TRUE(first.listen());
        EXPECT_TRUE(QFile::exists(socketPath()));
    }
    // Leaving the block destroyed the instance, which has to remove the socket file and give up
    // the claim, so that the same process can claim again.
    EXPECT_FALSE(QFile::exists(socketPath()));
    SingleInstance again(socketPath());
    EXPECT_EQ(again.claim(), SingleInstance::Claim::first);
}

TEST_F(SingleInstanceTest, DefaultSocketIsPerUserInTheRuntimeFolder)
{
    const QString path = SingleInstance::defaultSocketPath();
    EXPECT_TRUE(path.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/')));
    EXPECT_TRUE(path.contains(QString::number(::geteuid())));
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheSocketLivesInAPrivateFolderOfOurs)
{
    const QString fresh = m_dir.path() + QStringLiteral("/fresh");
    EXPECT_EQ(ownFolder(fresh), fresh);
    struct stat info{};
    ASSERT_EQ(::lstat(QFile::encodeName(fresh).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(ownFolder(fresh), fresh); // already there, still ours

    // Taken first by someone else, or not a plain private folder: refused.
    const QByteArray open = QFile::encodeName(m_dir.path() + QStringLiteral("/open"));
    ASSERT_EQ(::mkdir(open.constData(), 0700), 0);
    // mkdir's mode is cut down by the umask, so chmod sets the wider 0755 exactly.
    ASSERT_EQ(::chmod(open.constData(), 0755), 0);
    const QByteArray link = QFile::encodeName(m_dir.path() + QStringLiteral("/link"));
    // The link points to the folder accepted above, so its refusal can only come from being a
    // link.
    ASSERT_EQ(::symlink(QFile::encodeName(fresh).constData(), link.constData()), 0);
    const QByteArray file = QFile::encodeName(m_dir.path() + QStringLiteral("/file"));
    QFile(QString::fromLocal8Bit(file)).open(QIODevice::WriteOnly);
    QStringList refused{QString::fromLocal8Bit(open), QString::fromLocal8Bit(link), QString::fromLocal8Bit(file)};
    // Another user's folder (only root can make one).
    const QByteArray theirs = QFile::encodeName(m_dir.path() + QStringLiteral("/theirs"));
    ASSERT_EQ(::mkdir(theirs.constData(), 0700), 0);
    // Where chown is not permitted the folder stays this user's and private, and would rightly be
    // accepted, so it joins the refused list only when the owner really changed.
    if (::chown(theirs.constData(), 65534, 65534) == 0)
        refused.append(QString::fromLocal8Bit(theirs));
    for (const QString &path : refused)
        EXPECT_EQ(ownFolder(path), QString()) << path.toStdString();

    // The default follows the temporary folder then; a refused folder means no socket at all.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray tmp = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", m_dir.path().toLocal8Bit());
    const QString folder = m_dir.path() + QStringLiteral("/ombrel-") + QString::number(::geteuid());
    EXPECT_EQ(SingleInstance::defaultSocketPath(), folder + QStringLiteral("/ombrel-%1.socket").arg(::geteuid()));
    // The chmod can only succeed because the call above created the folder. Opened to everyone, it
    // is refused and the default path becomes empty.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    EXPECT_EQ(SingleInstance::defaultSocketPath(), QString());
    SingleInstance unshared(SingleInstance::defaultSocketPath());
    // With no path there is nobody to ask: the claim still comes out as first, so the app can
    // start, but listening fails.
    EXPECT_EQ(unshared.claim(), SingleInstance::Claim::first);
    EXPECT_FALSE(unshared.listen());
    qputenv("XDG_RUNTIME_DIR", runtime);
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing; the test keeps the two apart when it puts TMPDIR back for later tests.
    if (tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
}

} // namespace
