#pragma once

#include <QDir>
#include <QTemporaryDir>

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
