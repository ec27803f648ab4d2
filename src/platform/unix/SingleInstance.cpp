#include "platform/network/SingleInstance.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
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

enum class Answer { nobody, connected, confirmed };

bool peerIsSameUser(int fd)
{
    ucred cred{};
    socklen_t length = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    return cred.uid == ::geteuid();
}

// Plain sockets: this runs before any application object exists.
Answer ask(const QString &socketPath, int timeoutMs, const QByteArray &request = kReopen)
{
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof address.sun_path)
        return Answer::nobody;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Answer::nobody;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || !peerIsSameUser(fd)) {
        ::close(fd);
        return Answer::nobody;
    }

    Answer answer = Answer::connected;
    if (::send(fd, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL) == request.size()) {
        QDeadlineTimer deadline(timeoutMs);
        QByteArray reply;
        while (!deadline.hasExpired() && !reply.contains('\n')) {
            pollfd p{fd, POLLIN, 0};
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
    if (m_server)
        m_server->close(); // removes the socket file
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
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return runtimeDir();
    return privateFolder(QStringLiteral("%1/ombrel-%2").arg(QDir::tempPath()).arg(::geteuid()));
}

QString SingleInstance::privateFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        logLine(QStringLiteral("could not make the folder %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return QString();
    }
    struct stat info{};
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & 077) != 0) {
        logLine(QStringLiteral("%1 is not a private folder of ours; running without the single-instance socket").arg(path));
        return QString();
    }
    return path;
}

bool SingleInstance::sendReopen(const QString &socketPath, int timeoutMs)
{
    return ask(socketPath, timeoutMs) == Answer::confirmed;
}

SingleInstance::Claim SingleInstance::claim()
{
    releaseClaim();
    // Without a socket nobody can be asked: this run is on its own.
    if (m_socketPath.isEmpty())
        return Claim::first;
    const QByteArray lockPath = QFile::encodeName(m_socketPath + QStringLiteral(".lock"));
    m_lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockFd >= 0) {
        QDeadlineTimer deadline(claimWaitMs);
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
    return Claim::first;
}

bool SingleInstance::listen(QString *error)
{
    if (m_server && m_server->isListening()) {
        releaseClaim();
        return true;
    }
    if (m_socketPath.isEmpty()) {
        if (error)
            *error = QStringLiteral("there is no private folder for the socket");
        return false;
    }
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = m_server->nextPendingConnection())
                serve(socket);
        });
    }
    // Nobody answered at the claim, so a socket file left there is a crashed run's.
    QLocalServer::removeServer(m_socketPath);
    const bool ok = m_server->listen(m_socketPath);
    if (!ok && error)
        *error = m_server->errorString();
    releaseClaim();
    return ok;
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

void SingleInstance::releaseClaim()
{
    if (m_lockFd >= 0) {
        ::flock(m_lockFd, LOCK_UN);
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

void SingleInstance::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsSameUser(static_cast<int>(socket->socketDescriptor()))) {
        logLine(QStringLiteral("ignored a reopen request from another user"));
        socket->abort();
        socket->deleteLater();
        return;
    }
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        while (socket->canReadLine()) {
            const QByteArray line = socket->readLine(kLongestLine + 1);
            if (line == kReopen) {
                socket->write(kDone);
                socket->flush();
                Q_EMIT reopenRequested();
            } else if (const int number = shortcutNumber(line)) {
                socket->write(kDone);
                socket->flush();
                Q_EMIT shortcutRequested(number);
            }
            socket->disconnectFromServer();
            return;
        }
        if (socket->bytesAvailable() > kLongestLine)
            socket->abort();
    });
}
