#include "agents/AgentProcess.h"

#include <cerrno>
#include <csignal>

#include <sys/types.h>
#include <unistd.h>

QList<QByteArray> LineBuffer::append(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    m_buffer.append(bytes);
    qsizetype start = 0;
    while (true) {
        const qsizetype end = m_buffer.indexOf('\n', start);
        if (end < 0)
            break;
        lines.append(m_buffer.mid(start, end - start));
        start = end + 1;
    }
    if (start > 0)
        m_buffer.remove(0, start);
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
        m_killTimer.stop();
        m_inputOpen = false;
        Q_EMIT ended(m_pid);
    });
}

AgentProcess::~AgentProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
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
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
    m_process.start(QIODevice::ReadWrite);
    if (!m_process.waitForStarted(10000)) {
        if (error)
            *error = m_process.errorString();
        return false;
    }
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
    m_process.closeWriteChannel();
}

void AgentProcess::terminate()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    signalGroup(SIGTERM);
    m_killTimer.start();
}

void AgentProcess::interrupt()
{
    if (m_pid > 0 && m_process.state() != QProcess::NotRunning)
        ::kill(pid_t(m_pid), SIGINT);
}

void AgentProcess::signalGroup(int signal)
{
    if (m_pid <= 0)
        return;
    if (::kill(-pid_t(m_pid), signal) != 0 && errno == ESRCH && m_process.state() != QProcess::NotRunning)
        ::kill(pid_t(m_pid), signal);
}

void AgentProcess::readOutput()
{
    const QByteArray bytes = m_process.readAllStandardOutput();
    if (bytes.isEmpty())
        return;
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
