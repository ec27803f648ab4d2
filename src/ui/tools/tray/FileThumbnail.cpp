/*
 * Shows a file as its cached or freshly made thumbnail, scaled to fit, and as the platform's icon
 * until there is one. Loading starts when the widget is shown, or when its path changes while it
 * is visible. Each path change raises a generation count, and a result is taken only if the count
 * still matches.
 */
#include "ui/tools/tray/FileThumbnail.h"

#include "tools/tray/ThumbnailCache.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>
#include <QFutureWatcher>
#include <QtConcurrent>

FileThumbnail::FileThumbnail(const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_path(path)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (const auto hit = ThumbnailCache::shared().cached(path))
        m_thumbnail = *hit;
}

void FileThumbnail::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    // An uncached path must leave a null image here: load() returns early on anything else, and
    // the old file's picture would stay up.
    m_thumbnail = ThumbnailCache::shared().cached(path).value_or(QImage());
    ++m_generation;
    update();
    if (isVisible())
        load();
}

void FileThumbnail::showEvent(QShowEvent *)
{
    load();
}

void FileThumbnail::load()
{
    if (!m_thumbnail.isNull())
        return;
    const QString path = m_path;
    const int generation = m_generation;
    // The watcher goes with the view, so a view that is gone hears nothing; the work still ends
    // and its thumbnail stays in the cache.
    auto *watcher = new QFutureWatcher<std::optional<QImage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        const std::optional<QImage> image = watcher->result();
        watcher->deleteLater();
        // If the path changes from A to B during A's work, A's result carries generation 0 against
        // 1 and is dropped.
        if (generation != m_generation || !image)
            return;
        m_thumbnail = *image;
        update();
        Q_EMIT thumbnailArrived();
    });
    watcher->setFuture(QtConcurrent::run([path] { return ThumbnailCache::shared().make(path); }));
}

void FileThumbnail::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    if (!m_thumbnail.isNull()) {
        // A 200×100 image in a 50×50 box becomes 50×25, centred.
        const QSizeF size = QSizeF(m_thumbnail.size()).scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
        p.drawImage(target, m_thumbnail);
        return;
    }
    static QFileIconProvider icons;
    const QIcon icon = icons.icon(QFileInfo(m_path));
    icon.paint(&p, rect());
}
