#pragma once

#include "store/DataFiles.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QThread>

// Another process holding the data folder's lock, as a command stopped in the middle of its
// change does: flock(1) takes it and holds it until release() (or the end of the test).
class LockHolder final
{
public:
    explicit LockHolder(QString folder)
        : m_folder(std::move(folder))
    {
    }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    // True once the lock shows as this process's in /proc/locks. With `seconds` the lock is let
    // go by itself after that long; else at release().
    bool start(double seconds = 0)
    {
        // -o: the lock stays with flock itself, not with the command it waits for.
        const QStringList command = seconds > 0 ? QStringList{QStringLiteral("sleep"), QString::number(seconds)}
                                                : QStringList{QStringLiteral("cat")};
        m_process.start(QStringLiteral("flock"), QStringList{QStringLiteral("-o"), m_folder} + command);
        if (!m_process.waitForStarted(5000)) {
            m_error = QStringLiteral("flock did not start: ") + m_process.errorString();
            return false;
        }
        const QString expected = QStringLiteral("process %1 (flock)").arg(pid());
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (DataFolderLock::holder(m_folder) == expected)
                return true;
            QThread::msleep(10);
        }
        m_error = QStringLiteral("the lock never showed as held by ") + expected;
        return false;
    }
    void release()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }
    const QString &error() const { return m_error; }

private:
    QString m_folder;
    QProcess m_process;
    QString m_error;
};
