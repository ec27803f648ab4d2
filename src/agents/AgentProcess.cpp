/*
 * Runs a child process and turns its output into signals: each read of standard output is counted,
 * then cut into lines, and complete lines go out as one batch. Control goes the other way as
 * signals to the process group, with a timer that follows SIGTERM by SIGKILL. The end handler
 * drains both pipes before it emits `ended`, so the last output comes first.
 */
#include "agents/AgentProcess.h"

#include <cerrno>
#include <csignal>

#include <sys/types.h>
#include <unistd.h>

const QByteArray LineBuffer::cutMark = QByteArrayLiteral(" … [cut: the line went on past 4 MiB]");

namespace {

// The line without a last character that the cut split in two.
void dropSplitCharacter(QByteArray &line)
{
    // Steps back over at most three continuation bytes to the lead byte, which tells the
    // character's length. With "€" (E2 82 AC) cut after E2 82, the lead asks for 3 bytes and 2 are
    // there, so both go.
    qsizetype lead = line.size();
    while (lead > 0 && line.size() - lead < 3 && (uchar(line.at(lead - 1)) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return;
    const uchar first = uchar(line.at(lead - 1));
    const qsizetype length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    if (line.size() - (lead - 1) < length)
        line.truncate(lead - 1);
}

} // namespace

QList<QByteArray> LineBuffer::append(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype feed = bytes.indexOf('\n', at);
        if (m_skipping) {
            if (feed < 0)
                break;
            m_skipping = false;
            at = feed + 1;
            continue;
        }
        const qsizetype end = feed < 0 ? bytes.size() : feed;
        const qsizetype room = maxLineBytes - m_buffer.size();
        // A line of exactly `maxLineBytes` passes whole, even when its line feed comes with the
        // next call: 0 bytes are then left to add and the room is 0.
        if (end - at > room) {
            m_buffer.append(bytes.constData() + at, room);
            dropSplitCharacter(m_buffer);
            lines.append(m_buffer + cutMark);
            m_buffer.clear();
            m_skipping = true;
            at += room;
            continue;
        }
        if (feed < 0) {
            m_buffer.append(bytes.constData() + at, end - at);
            break;
        }
        if (m_buffer.isEmpty()) {
            lines.append(bytes.mid(at, end - at));
        } else {
            m_buffer.append(bytes.constData() + at, end - at);
            lines.append(m_buffer);
            m_buffer.clear();
        }
        at = feed + 1;
    }
    return lines;
}

AgentProcess::AgentProcess(QObject *parent)
    : QObject(parent)
{
    m_killTimer.setSingleShot(true);
    m_killTimer.setInterval(terminateGraceMs);
    connect(&m_killTimer, &QTimer::timeout, this, [this] { signalGroup(SIGKILL); });
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &AgentProcess::readOutput);
    connect(&m_process, &QProcess::readyReadStandardError, this, &AgentProcess::readError);
    connect(&m_process, &QProcess::finished, this, [this] {
        readOutput();
        readError();
        // A SIGKILL after this point could reach a number that no longer belongs to this process.
        m_killTimer.stop();
        m_inputOpen = false;
        Q_EMIT ended(m_pid);
    });
}

AgentProcess::~AgentProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        // The end handler must not emit from an object being destroyed. The waits below can block
        // the thread for about 3 seconds: 2 after SIGTERM, 1 after SIGKILL.
        disconnect(&m_process, nullptr, this, nullptr);
        signalGroup(SIGTERM);
        if (!m_process.waitForFinished(terminateGraceMs)) {
            signalGroup(SIGKILL);
            m_process.waitForFinished(1000);
        }
    }
}

bool AgentProcess::start(const QString &program, const QStringList &arguments, const QString &folder,
                         const QStringList &environment, QString *error)
{
    // A closed pipe must fail a write instead of ending the app.
    ::signal(SIGPIPE, SIG_IGN);
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setWorkingDirectory(folder);
    m_process.setEnvironment(environment);
    // Runs in the child before the program does. The new group's number is the child's pid, which
    // `signalGroup` relies on.
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
    m_process.start(QIODevice::ReadWrite);
    if (!m_process.waitForStarted(10000)) {
        if (error)
            *error = m_process.errorString();
        return false;
    }
    // Kept because QProcess gives 0 once the process has finished, while `ended` still reports the
    // pid.
    m_pid = m_process.processId();
    m_inputOpen = true;
    return true;
}

void AgentProcess::write(const QByteArray &bytes)
{
    if (!m_inputOpen || m_process.state() != QProcess::Running)
        return;
    m_process.write(bytes);
}

void AgentProcess::closeInput()
{
    if (!m_inputOpen)
        return;
    m_inputOpen = false;
    // QProcess closes the channel after the bytes already written have gone out, so a write just
    // before this still arrives.
    m_process.closeWriteChannel();
}

void AgentProcess::terminate()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    signalGroup(SIGTERM);
    // A second call starts the grace again and so puts off the SIGKILL.
    m_killTimer.start();
}

void AgentProcess::interrupt()
{
    if (m_pid > 0 && m_process.state() != QProcess::NotRunning)
        ::kill(pid_t(m_pid), SIGINT);
}

void AgentProcess::signalGroup(int signal)
{
    // With 0, kill() would signal the app's own process group.
    if (m_pid <= 0)
        return;
    // A negative number addresses the group. If there is no such group while the child still runs,
    // the child alone gets the signal.
    if (::kill(-pid_t(m_pid), signal) != 0 && errno == ESRCH && m_process.state() != QProcess::NotRunning)
        ::kill(pid_t(m_pid), signal);
}

void AgentProcess::readOutput()
{
    const QByteArray bytes = m_process.readAllStandardOutput();
    if (bytes.isEmpty())
        return;
    m_outputBytes += bytes.size();
    Q_EMIT outputRead(m_outputBytes);
    const QList<QByteArray> batch = m_buffer.append(bytes);
    if (!batch.isEmpty())
        Q_EMIT lines(batch);
}

void AgentProcess::readError()
{
    const QByteArray bytes = m_process.readAllStandardError();
    if (!bytes.isEmpty())
        Q_EMIT errorText(QString::fromUtf8(bytes));
}
