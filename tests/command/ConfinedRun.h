#pragma once

#include "command/Confinement.h"

#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

// What the agent does with an allowed answer: its shell runs the command line given back.
struct ConfinedRun final
{
    QString output;
    int exitCode = -1;
    qint64 milliseconds = 0;

    static ConfinedRun shell(const QString &line, const QString &folder, int seconds)
    {
        QProcess shell;
        shell.setProgram(QStringLiteral("bash"));
        shell.setArguments({QStringLiteral("-c"), line});
        shell.setWorkingDirectory(folder);
        shell.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer timer;
        timer.start();
        shell.start();
        ConfinedRun run;
        if (!shell.waitForFinished((seconds + 20) * 1000)) {
            shell.kill();
            shell.waitForFinished();
        }
        run.milliseconds = timer.elapsed();
        run.output = QString::fromUtf8(shell.readAll());
        run.exitCode = shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
        return run;
    }

    static ConfinedRun confined(const QString &command, const QString &writable, const QString &folder, int seconds)
    {
        const std::optional<QString> line = Confinement::wrap(command, writable);
        EXPECT_TRUE(line.has_value());
        return shell(line.value_or(QString()), folder, seconds);
    }
};

inline bool bubblewrapInstalled()
{
    return QFileInfo(QStringLiteral("/usr/bin/bwrap")).isExecutable() || !QStandardPaths::findExecutable(QStringLiteral("bwrap")).isEmpty();
}
