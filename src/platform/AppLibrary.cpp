/*
 * Finds a shared library relative to the running executable, opens it and returns one exported
 * function. run() goes through entry(), which feeds the paths from candidates() to openEntry() and
 * logs the last failure.
 */
#include "platform/AppLibrary.h"

#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

QStringList AppLibrary::candidates(const QString &executablePath, const QString &library)
{
    const QDir folder = QFileInfo(executablePath).absoluteDir();
    // For /usr/bin/ombrel: /usr/bin/libombrel-app.so, then /usr/lib/ombrel/libombrel-app.so.
    return {folder.filePath(library), QDir::cleanPath(folder.filePath(QStringLiteral("../lib/ombrel/") + library))};
}

QFunctionPointer AppLibrary::openEntry(const QStringList &paths, const char *symbol, QString *why)
{
    *why = QStringLiteral("not found");
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        // RTLD_NOW makes unresolved symbols fail here, where the next path can still be tried, not
        // at a later call. The handle is never closed, because the returned pointer needs the
        // library to stay mapped.
        void *library = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            *why = QString::fromLocal8Bit(::dlerror());
            continue;
        }
        if (void *found = ::dlsym(library, symbol))
            return reinterpret_cast<QFunctionPointer>(found);
        *why = QString::fromLocal8Bit(::dlerror());
    }
    return nullptr;
}

QFunctionPointer AppLibrary::entry(const char *library, const char *symbol)
{
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    QString why;
    if (const QFunctionPointer found = openEntry(candidates(self, QLatin1String(library)), symbol, &why))
        return found;
    logLine(QStringLiteral("could not load the app's library %1 beside %2: %3")
                .arg(QLatin1String(library), self, why));
    return nullptr;
}

int AppLibrary::run(int argc, char **argv)
{
    using Entry = int (*)(int, char **);
    const auto run = reinterpret_cast<Entry>(entry(fileName, entrySymbol));
    return run ? run(argc, argv) : 1;
}
