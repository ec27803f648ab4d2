/*
 * Lets a later start find the running app of the same user and hand it a request over a Unix
 * socket. claim() takes a lock file and then asks at the socket; when nobody answers, the lock
 * stays held until listen() has the socket ready, so another start waits instead of finding
 * nothing there. The listening side reads one line from each connection, answers it, closes it and
 * then emits the matching signal. Open connections live in a map by descriptor, and drop() is
 * where they end.
 */
#include "platform/unix/SingleInstance.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray kReopen = "reopen\n";
const QByteArray kDone = "ok\n";
constexpr qsizetype kLongestLine = 64;

// "connected" means that the same user's socket took the connection but gave no proper answer in
// time. claim() counts that as a running app, while sendReopen() wants "confirmed".
enum class Answer { nobody, connected, confirmed };

bool peerIsSameUser(int fd)
{
    // The kernel supplies these credentials; nothing the peer sends goes into them.
    ucred cred{};
    socklen_t length = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    return cred.uid == ::geteuid();
}

// False when the path does not fit a socket address.
bool socketAddress(const QString &socketPath, sockaddr_un *address)
{
    const QByteArray path = QFile::encodeName(socketPath);
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    // The path must be shorter than the field, so that the zeroed struct still ends it with a null
    // byte.
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, path.constData(), static_cast<size_t>(path.size()));
    return true;
}

QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Plain sockets: this runs before any application object exists.
Answer ask(const QString &socketPath, int timeoutMs, const QByteArray &request = kReopen)
{
    sockaddr_un address{};
    if (!socketAddress(socketPath, &address))
        return Answer::nobody;

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Answer::nobody;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || !peerIsSameUser(fd)) {
        ::close(fd);
        return Answer::nobody;
    }

    Answer answer = Answer::connected;
    // MSG_NOSIGNAL turns a peer that has gone into a failed send, where SIGPIPE would end the
    // process.
    if (::send(fd, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL) == request.size()) {
        QDeadlineTimer deadline(timeoutMs);
        QByteArray reply;
        while (!deadline.hasExpired() && !reply.contains('\n')) {
            pollfd p{fd, POLLIN, 0};
            // Each round waits only for the time that is left, so interrupted polls do not stretch
            // the whole timeout.
            const int ready = ::poll(&p, 1, static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            char buffer[16];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            reply.append(buffer, n);
        }
        if (reply == kDone)
            answer = Answer::confirmed;
    }
    ::close(fd);
    return answer;
}

} // namespace

// A start connected to the running app: what it has said so far.
struct SingleInstance::Peer
{
    // Owned by the SingleInstance as its parent; drop() disposes of it, not this struct.
    QSocketNotifier *readable = nullptr;
    QByteArray received;
};

// Gives 0 for anything but an exact request. "shortcut 7\n" gives 7 if shortcutCount reaches that
// far; "shortcut 07\n", "shortcut 0\n" and "shortcut 123\n" give 0.
int SingleInstance::shortcutNumber(const QByteArray &line)
{
    static const QByteArray prefix = "shortcut ";
    if (!line.startsWith(prefix) || !line.endsWith('\n'))
        return 0;
    const QByteArray digits = line.mid(prefix.size(), line.size() - prefix.size() - 1);
    if (digits.isEmpty() || digits.size() > 2 || digits.startsWith('0')
        || !std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const int number = digits.toInt();
    return number <= shortcutCount ? number : 0;
}

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
{
}

SingleInstance::~SingleInstance()
{
    releaseClaim();
    // drop() erases from the map, so the first entry is taken anew each time.
    while (!m_peers.empty())
        drop(m_peers.begin()->first);
    if (m_listenFd >= 0) {
        // The notifier goes before its descriptor is closed. The socket file is removed only by an
        // instance that listens, since otherwise it may belong to another run.
        delete m_listening;
        ::close(m_listenFd);
        ::unlink(QFile::encodeName(m_socketPath).constData());
    }
}

QString SingleInstance::defaultSocketPath()
{
    const QString folder = socketFolder();
    if (folder.isEmpty())
        return QString();
    return QStringLiteral("%1/ombrel-%2.socket").arg(folder).arg(::geteuid());
}

QString SingleInstance::socketFolder()
{
    QString problem;
    const QString folder = privateRuntimeDir(&problem);
    if (folder.isEmpty())
        logLine(problem + QStringLiteral(": running without the single-instance socket"));
    return folder;
}

bool SingleInstance::sendReopen(const QString &socketPath, int timeoutMs)
{
    return ask(socketPath, timeoutMs) == Answer::confirmed;
}

SingleInstance::Claim SingleInstance::claim()
{
    // A lock belongs to the open file, so one kept from an earlier claim would block the new
    // attempt below.
    releaseClaim();
    // Without a socket nobody can be asked: this run is on its own.
    if (m_socketPath.isEmpty())
        return Claim::first;
    const QByteArray lockPath = QFile::encodeName(m_socketPath + QStringLiteral(".lock"));
    m_lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockFd >= 0) {
        QDeadlineTimer deadline(claimWaitMs);
        // Tried without blocking every 20 ms, so that the wait can end at the deadline.
        while (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                // A lock that cannot be taken at all only loses the guard against a start at
                // the same instant.
                ::close(m_lockFd);
                m_lockFd = -1;
                break;
            }
            if (deadline.hasExpired()) {
                ::close(m_lockFd);
                m_lockFd = -1;
                // Another start has held the lock for the whole wait, so this one gives way to it.
                return Claim::otherRuns;
            }
            QThread::msleep(20);
        }
    }
    const QByteArray request = m_shortcut ? "shortcut " + QByteArray::number(m_shortcut) + '\n' : kReopen;
    if (ask(m_socketPath, 2000, request) != Answer::nobody) {
        releaseClaim();
        return Claim::otherRuns;
    }
    // The lock is kept on purpose: listen() releases it, whether it succeeds or fails.
    return Claim::first;
}

bool SingleInstance::listen(QString *error)
{
    if (m_listenFd >= 0) {
        releaseClaim();
        return true;
    }
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        releaseClaim();
        return false;
    };
    if (m_socketPath.isEmpty())
        return fail(QStringLiteral("there is no private folder for the socket"));
    sockaddr_un address{};
    if (!socketAddress(m_socketPath, &address))
        return fail(QStringLiteral("the socket path %1 is too long").arg(m_socketPath));
    // Non-blocking, because accept() takes connections until none is left and would otherwise hang
    // on the last call.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return fail(QStringLiteral("could not make a socket: ") + lastError());
    // Nobody answered at the claim, so a socket file left there is a crashed run's.
    ::unlink(address.sun_path);
    // Reachable by this user only; nothing connects before listen().
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::chmod(address.sun_path, S_IRWXU) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        // The message is made before the socket is closed, since closing may change errno.
        const QString why = QStringLiteral("could not listen at %1: %2").arg(m_socketPath, lastError());
        ::close(fd);
        return fail(why);
    }
    m_listenFd = fd;
    m_listening = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_listening, &QSocketNotifier::activated, this, &SingleInstance::accept);
    // From here on, other starts can connect, so the lock is no longer needed.
    releaseClaim();
    return true;
}

bool SingleInstance::isListening() const
{
    return m_listenFd >= 0;
}

void SingleInstance::releaseClaim()
{
    if (m_lockFd >= 0) {
        ::flock(m_lockFd, LOCK_UN);
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

void SingleInstance::accept()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return; // none left waiting, or a peer gone before it was taken
        }
        if (!peerIsSameUser(fd)) {
            logLine(QStringLiteral("ignored a reopen request from another user"));
            ::close(fd);
            continue;
        }
        auto peer = std::make_unique<Peer>();
        peer->readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        // Captures the descriptor and not the peer: read() looks it up again and does nothing if
        // it has been dropped.
        connect(peer->readable, &QSocketNotifier::activated, this, [this, fd] { read(fd); });
        m_peers[fd] = std::move(peer);
    }
}

void SingleInstance::read(int fd)
{
    const auto found = m_peers.find(fd);
    if (found == m_peers.end())
        return;
    QByteArray &received = found->second->received;
    for (;;) {
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            received.append(buffer, n);
            // Stops a peer that keeps sending: at most 128 bytes are held before a read of up to
            // 256, so the buffer never passes 384.
            if (received.size() > 2 * kLongestLine)
                break;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing more for now; a partial line stays with the peer until the notifier fires again.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // The peer left (or broke off) before a whole line.
        if (!received.contains('\n')) {
            drop(fd);
            return;
        }
        // The peer has closed its end after a whole line, so the request is still answered.
        break;
    }
    const qsizetype end = received.indexOf('\n');
    if (end < 0) {
        // A start says one short line; a peer that says more is no start of ours.
        if (received.size() > kLongestLine)
            drop(fd);
        return;
    }
    // One request per connection: the answer, then the connection ends.
    const QByteArray line = received.left(end + 1);
    const int number = shortcutNumber(line);
    const bool reopen = line == kReopen;
    if (reopen || number)
        ::send(fd, kDone.constData(), static_cast<size_t>(kDone.size()), MSG_NOSIGNAL);
    drop(fd);
    // Signals come last, when the connection is closed and nothing after them touches this object.
    if (reopen)
        Q_EMIT reopenRequested();
    else if (number)
        Q_EMIT shortcutRequested(number);
}

void SingleInstance::drop(int fd)
{
    const auto found = m_peers.find(fd);
    // A second drop of the same descriptor ends here, so it is not closed twice.
    if (found == m_peers.end())
        return;
    // Dropped from its own signal: the notifier stops watching now and goes later.
    found->second->readable->setEnabled(false);
    found->second->readable->deleteLater();
    m_peers.erase(found);
    ::close(fd);
}
