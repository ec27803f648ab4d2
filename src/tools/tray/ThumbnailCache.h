#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DesktopThumbnails;

// The thumbnails of tray files, 112 pixels on their longer side (56 points at scale 2), kept in
// memory for at most 80 files. A thumbnail comes from the freedesktop thumbnail cache when it
// holds a fresh one, else from the file read scaled; for PDFs and videos the desktop's thumbnail
// service makes one when it runs, else the first page (Poppler) or a frame (ffmpegthumbnailer).
// Other files have none. `make` may run on any thread.
class ThumbnailCache final
{
public:
    static constexpr int pixels = 112;
    static constexpr int maxEntries = 80;
    // How long a thumbnail service and the frame grabber may take for one file.
    static constexpr int desktopWaitMs = 10000;
    static constexpr double videoFrameSeconds = 20;

    static ThumbnailCache &shared();

    std::optional<QImage> cached(const QString &path) const;
    // Looks in the cache, else makes the thumbnail (slow: call it off the main thread).
    std::optional<QImage> make(const QString &path);
    int makes() const { return m_makes; }

    // The thumbnail service to ask (tests give one on a private bus); the session's by default.
    void setDesktopThumbnails(std::function<std::unique_ptr<DesktopThumbnails>()> factory);

    // Where the freedesktop cache keeps the thumbnail of `path` at a size ("normal", "large").
    static QString cachePath(const QString &path, const QString &size);

private:
    mutable QMutex m_mutex;
    QCache<QString, QImage> m_cache{maxEntries};
    std::function<std::unique_ptr<DesktopThumbnails>()> m_desktop;
    int m_makes = 0;
};
