#pragma once

#include "agents/AgentExecutables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Points HOME and the XDG folders into `home`, so nothing a benchmark runs touches the person's
// data or settings. False when the folder could not be made.
inline bool useBenchHome(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    for (const char *sub : {".config", ".local/share", "runtime"})
        QDir().mkpath(home.path() + QLatin1Char('/') + QLatin1String(sub));
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home.path() + QStringLiteral("/runtime")).toUtf8());
    return true;
}

// A stand-in `claude` in the home's ~/.local/bin: a shell script with that body.
inline void installBenchClaude(const QString &home, const QByteArray &body)
{
    const QString agent = home + QStringLiteral("/.local/bin/claude");
    QDir().mkpath(QFileInfo(agent).absolutePath());
    QFile script(agent);
    script.open(QIODevice::WriteOnly | QIODevice::Truncate);
    script.write("#!/bin/sh\n" + body);
    script.close();
    QFile::setPermissions(agent, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    AgentExecutables::resetForTesting();
}

// Views in benchmarks draw offscreen unless a platform is given.
inline void drawOffscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The benchmarks the command line names, run inside an application of that kind.
template <class Application = QCoreApplication>
inline int runBenchmarks(int argc, char **argv)
{
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
