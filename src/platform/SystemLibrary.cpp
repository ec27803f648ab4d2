/*
 * Opens libraries on first request and looks up functions in them, keeping each handle for the
 * life of the process.
 */
#include "platform/SystemLibrary.h"

#include "platform/Log.h"

#include <QHash>
#include <QMutex>

#include <dlfcn.h>

void *SystemLibrary::symbol(const char *soname, const char *name)
{
    static QMutex mutex;
    static QHash<QByteArray, void *> opened;
    const QMutexLocker lock(&mutex);
    const QByteArray key(soname);
    auto it = opened.find(key);
    if (it == opened.end()) {
        void *library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            logLine(QStringLiteral("could not open %1: %2").arg(QLatin1String(soname), QString::fromLocal8Bit(::dlerror())));
        // A null handle is stored too, so a missing library is not tried again.
        it = opened.insert(key, library);
    }
    return *it ? ::dlsym(*it, name) : nullptr;
}
