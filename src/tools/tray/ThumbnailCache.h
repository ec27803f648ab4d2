#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QString>

#include <optional>

// The thumbnails of tray files, 112 pixels on their longer side (56 points at scale 2), kept in
// memory for at most 80 files. A thumbnail comes from the freedesktop thumbnail cache when it
// holds a fresh one, else from the file read scaled; files that are no pictures have none.
// `make` may run on any thread.
class ThumbnailCache final
{
public:
    static constexpr int pixels = 112;
    static constexpr int maxEntries = 80;

    static ThumbnailCache &shared();

    std::optional<QImage> cached(const QString &path) const;
    // Looks in the cache, else makes the thumbnail (slow: call it off the main thread).
    std::optional<QImage> make(const QString &path);
    int makes() const { return m_makes; }

    // Where the freedesktop cache keeps the thumbnail of `path` at a size ("normal", "large").
    static QString cachePath(const QString &path, const QString &size);

private:
    mutable QMutex m_mutex;
    QCache<QString, QImage> m_cache{maxEntries};
    int m_makes = 0;
};
