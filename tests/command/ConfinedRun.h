#pragma once

#include "TestEnvironment.h"
#include "command/Confinement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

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

// What the agent does with an allowed answer: its shell runs the command line given back, here
// from `folder`, with output and errors merged.
inline RunResult runAsAgent(const QString &line, const QString &folder, int seconds = 25)
{
    QProcess shell;
    shell.setProgram(QStringLiteral("bash"));
    shell.setArguments({QStringLiteral("-c"), line});
    shell.setWorkingDirectory(folder);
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

// The person's own git, unconfined, in `folder`: what it printed.
inline QString runGit(const QStringList &arguments, const QString &folder = {})
{
    QProcess process;
    process.setProgram(QStringLiteral("git"));
    process.setArguments(arguments);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    EXPECT_TRUE(process.waitForFinished(20000)) << arguments.join(QLatin1Char(' ')).toStdString();
    return QString::fromUtf8(process.readAll());
}
