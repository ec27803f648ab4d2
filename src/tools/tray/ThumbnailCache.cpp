/*
 * Turns a file path into a small picture, trying cheap sources first: the memory cache, the
 * freedesktop thumbnail folders, the file decoded as a picture, and for PDFs and videos the
 * desktop's service before our own renderers. One mutex guards the memory cache and the service
 * factory. It is held only for short lookups and inserts, so `cached` can answer while another
 * thread is still inside `make`.
 */
#include "tools/tray/ThumbnailCache.h"

#include "platform/DesktopThumbnails.h"
#include "platform/PdfPages.h"
#include "platform/ProcessRunner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

ThumbnailCache &ThumbnailCache::shared()
{
    // The instance is never deleted, so a call late in shutdown still finds it.
    static ThumbnailCache *cache = new ThumbnailCache;
    return *cache;
}

QString ThumbnailCache::cachePath(const QString &path, const QString &size)
{
    // The freedesktop standard names a thumbnail by the MD5 of the file's URI, so the URI must be
    // encoded exactly as other programs encode it, or the lookup misses.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
    const QString name = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex());
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails/")
        + size + QLatin1Char('/') + name + QStringLiteral(".png");
}

std::optional<QImage> ThumbnailCache::cached(const QString &path) const
{
    // The copy is made under the lock, since an insert on another thread may evict and delete the
    // image.
    QMutexLocker lock(&m_mutex);
    if (const QImage *image = m_cache.object(path))
        return *image;
    return std::nullopt;
}

void ThumbnailCache::setDesktopThumbnails(std::function<std::unique_ptr<DesktopThumbnails>()> factory)
{
    QMutexLocker lock(&m_mutex);
    m_desktop = std::move(factory);
}

namespace {

// A fresh thumbnail in the freedesktop cache: one that names the file's current modification time.
QImage fromFreedesktopCache(const QString &path, const QFileInfo &info)
{
    for (const QString &size : {QStringLiteral("normal"), QStringLiteral("large")}) {
        // The picture's own text: the reader's split of "key: value" pairs cuts "Thumb::MTime".
        const QImage image(ThumbnailCache::cachePath(path, size));
        const QString mtime = image.text(QStringLiteral("Thumb::MTime"));
        // An empty text needs its own test: toLongLong would turn it into 0, which matches a file
        // dated at the epoch.
        if (image.isNull() || mtime.isEmpty() || mtime.toLongLong() != info.lastModified().toSecsSinceEpoch())
            continue;
        return image;
    }
    return {};
}

QImage readPicture(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return {};
    // The size is known before decoding, so the reader can scale as it reads: 4000 x 3000 becomes
    // 112 x 84. Without a size the picture is read whole and `make` shrinks it.
    const QSize full = reader.size();
    if (full.isValid())
        reader.setScaledSize(full.scaled(ThumbnailCache::pixels, ThumbnailCache::pixels, Qt::KeepAspectRatio));
    return reader.read();
}

// A frame from a tenth into the video, by ffmpegthumbnailer.
QImage videoFrame(const QString &path)
{
    const QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("tolvane-thumb-XXXXXX")));
    if (!folder.isValid())
        return {};
    const QString out = folder.filePath(QStringLiteral("frame.png"));
    const ProcessResult result =
        ProcessRunner::run(QStringLiteral("ffmpegthumbnailer"),
                           {QStringLiteral("-i"), path, QStringLiteral("-o"), out, QStringLiteral("-s"),
                            QString::number(ThumbnailCache::pixels), QStringLiteral("-c"), QStringLiteral("png")},
                           ThumbnailCache::videoFrameSeconds)
            .result();
    if (result.status != 0)
        return {};
    return QImage(out);
}

} // namespace

std::optional<QImage> ThumbnailCache::make(const QString &path)
{
    if (auto hit = cached(path))
        return hit;
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    QImage image = fromFreedesktopCache(path, info);
    if (image.isNull())
        image = readPicture(path);
    if (image.isNull()) {
        // PDFs and videos: the desktop's thumbnail service when it runs, else our own.
        const QString mime = QMimeDatabase().mimeTypeForFile(info).name();
        const bool pdf = mime == QLatin1String("application/pdf");
        const bool video = mime.startsWith(QLatin1String("video/"));
        if (!pdf && !video)
            return std::nullopt;
        std::function<std::unique_ptr<DesktopThumbnails>()> factory;
        {
            // Copied out so that the service, which may take seconds, is called without the lock.
            QMutexLocker lock(&m_mutex);
            factory = m_desktop;
        }
        const std::unique_ptr<DesktopThumbnails> desktop = factory ? factory() : makeDesktopThumbnails();
        // The service leaves its result in the freedesktop cache, so it is read from there; a
        // missing or stale one falls through to our own makers.
        if (desktop && desktop->request(path, mime, desktopWaitMs))
            image = fromFreedesktopCache(path, info);
        if (image.isNull())
            image = pdf ? QImage::fromData(pdfFirstPagePng(path, pixels), "PNG") : videoFrame(path);
        if (image.isNull())
            return std::nullopt;
    }
    // A picture from the freedesktop cache may be larger than ours: 256 x 128 becomes 112 x 56.
    if (std::max(image.width(), image.height()) > pixels)
        image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QMutexLocker lock(&m_mutex);
    ++m_makes;
    // The cache owns the new image. Failures returned earlier and are not remembered, so a later
    // call tries again.
    m_cache.insert(path, new QImage(image));
    return image;
}
