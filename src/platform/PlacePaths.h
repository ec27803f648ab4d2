#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

// Paths compared as places: the one way every part of the confinement tells whether a path lies
// in a folder, and names a place as the system finds it.
namespace PlacePaths {

// True when `path` is `place` or lies below it; the root holds every absolute path, and an empty
// place holds nothing.
inline bool inside(const QString &path, const QString &place)
{
    if (place.isEmpty())
        return false;
    return path == place || path.startsWith(place == QStringLiteral("/") ? place : place + QLatin1Char('/'));
}

// `path` with its links followed; empty when it is not there.
inline QString existing(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// `path` with its links followed, or only cleaned when it is not there.
inline QString resolved(const QString &path)
{
    const QString found = existing(path);
    return found.isEmpty() ? QDir::cleanPath(path) : found;
}

} // namespace PlacePaths
