#include "tools/tray/ThumbnailCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QUrl>

ThumbnailCache &ThumbnailCache::shared()
{
    static ThumbnailCache *cache = new ThumbnailCache;
    return *cache;
}

QString ThumbnailCache::cachePath(const QString &path, const QString &size)
{
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
    const QString name = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex());
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails/")
        + size + QLatin1Char('/') + name + QStringLiteral(".png");
}

std::optional<QImage> ThumbnailCache::cached(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    if (const QImage *image = m_cache.object(path))
        return *image;
    return std::nullopt;
}

std::optional<QImage> ThumbnailCache::make(const QString &path)
{
    if (auto hit = cached(path))
        return hit;
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    QImage image;
    // A cached thumbnail counts only while it names the file's current modification time.
    for (const QString &size : {QStringLiteral("normal"), QStringLiteral("large")}) {
        QImageReader cache(cachePath(path, size));
        if (!cache.canRead())
            continue;
        const QString mtime = cache.text(QStringLiteral("Thumb::MTime"));
        if (mtime.isEmpty() || mtime.toLongLong() != info.lastModified().toSecsSinceEpoch())
            continue;
        image = cache.read();
        if (!image.isNull())
            break;
    }
    if (image.isNull()) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        if (!reader.canRead())
            return std::nullopt;
        const QSize full = reader.size();
        if (full.isValid())
            reader.setScaledSize(full.scaled(pixels, pixels, Qt::KeepAspectRatio));
        image = reader.read();
        if (image.isNull())
            return std::nullopt;
    }
    if (std::max(image.width(), image.height()) > pixels)
        image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QMutexLocker lock(&m_mutex);
    ++m_makes;
    m_cache.insert(path, new QImage(image));
    return image;
}
