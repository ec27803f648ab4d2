#pragma once

#include "OrdinaryUser.h"
#include "TestEnvironment.h"
#include "command/Confinement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Runs of real commands the way an agent's shell runs them, confined or not.
struct RunResult final
{
    QString output;
    int exitCode = -1;
    qint64 milliseconds = 0;
};

inline bool bubblewrapInstalled()
{
    return QFileInfo(QStringLiteral("/usr/bin/bwrap")).isExecutable() || !QStandardPaths::findExecutable(QStringLiteral("bwrap")).isEmpty();
}

// The agent's shell for `line`, started from `folder` as an ordinary user who owns the test's home.
inline void prepareAgentShell(QProcess &shell, const QString &line, const QString &folder)
{
    OrdinaryUser::handOver(qEnvironmentVariable("HOME"));
    OrdinaryUser::prepare(shell, QStringLiteral("bash"), {QStringLiteral("-c"), line});
    shell.setWorkingDirectory(folder);
}

// What the agent does with an allowed answer: its shell runs the command line given back, here
// from `folder`, with output and errors merged.
inline RunResult runAsAgent(const QString &line, const QString &folder, int seconds = 25)
{
    QProcess shell;
    prepareAgentShell(shell, line, folder);
    shell.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    shell.start();
    RunResult run;
    if (!shell.waitForFinished(seconds * 1000)) {
        shell.kill();
        shell.waitForFinished();
    }
    run.milliseconds = timer.elapsed();
    run.output = QString::fromUtf8(shell.readAll());
    run.exitCode = shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
    return run;
}

inline RunResult runConfinedFrom(const QString &command, const QString &folder, const QString &writable = {},
                                 int seconds = 25)
{
    const std::optional<QString> line = Confinement::wrap(command, writable);
    EXPECT_TRUE(line.has_value()) << command.toStdString();
    return runAsAgent(line.value_or(QString()), folder, seconds);
}

// A test of real confined runs, with a time limit of `seconds` each: skipped where bubblewrap is
// not installed; `home` is the test's home as the runs name it.
class ConfinedRunTest : public DataFolderTest
{
protected:
    void setUpConfinedRuns(int seconds)
    {
        DataFolderTest::SetUp();
        if (!bubblewrapInstalled())
            GTEST_SKIP() << "bubblewrap is not installed (scripts/install-deps.sh installs it)";
        setLaunchArguments({QStringLiteral("-NotchExecutable"), ombrelExecutable(), QStringLiteral("-NotchConfineSeconds"),
                            QString::number(seconds)});
        ASSERT_TRUE(Confinement::available()) << "bwrap cannot make namespaces here";
        home = QFileInfo(homeDir()).canonicalFilePath();
    }

    QString home;
};

// The person's own git, unconfined and as the person who owns the home, in `folder`.
inline RunResult personsGit(const QStringList &arguments, const QString &folder = {})
{
    OrdinaryUser::handOver(qEnvironmentVariable("HOME"));
    QProcess process;
    OrdinaryUser::prepare(process, QStringLiteral("git"), arguments);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    RunResult run;
    EXPECT_TRUE(process.waitForFinished(20000)) << arguments.join(QLatin1Char(' ')).toStdString();
    run.output = QString::fromUtf8(process.readAll());
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// The same, and the case fails when it does.
inline void runGit(const QStringList &arguments, const QString &folder = {})
{
    const RunResult run = personsGit(arguments, folder);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
}

// Writes `bytes` at `path`, making its folders.
inline void plantFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
    file.close();
    if (permissions != QFileDevice::Permissions())
        file.setPermissions(permissions);
}

// A program of the session listening on a unix socket, as a container daemon or a password
// manager does.
class SocketListener final
{
public:
    explicit SocketListener(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).path());
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = QFile::encodeName(path);
        qstrncpy(address.sun_path, bytes.constData(), sizeof address.sun_path);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        listening = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && ::listen(m_fd, 8) == 0;
        // Any user may connect, as to a daemon's socket.
        ::chmod(address.sun_path, 0777);
    }
    ~SocketListener() { ::close(m_fd); }
    SocketListener(const SocketListener &) = delete;
    SocketListener &operator=(const SocketListener &) = delete;

    bool reached()
    {
        bool any = false;
        for (int client; (client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            ::close(client);
            any = true;
        }
        return any;
    }

    bool listening = false;

private:
    int m_fd = -1;
};

// Sets an environment variable for the test's own runs and puts it back after.
class ScopedVariable final
{
public:
    ScopedVariable(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable() { m_had ? qputenv(m_name, m_old) : qunsetenv(m_name); }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};
