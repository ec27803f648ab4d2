/*
 * Loads pictures by source string and remembers how each went. The first state() call for a source
 * starts a fetch or a disk read; decode() makes the thumbnail on the global thread pool and posts
 * it to the application's thread, where finish() records it and emits loaded. The maps and
 * m_pending are used without a lock, so state() belongs on that same thread. A failure is kept
 * like a success, and state() does not retry it.
 */
#include "team/PictureLoader.h"

#include "platform/HttpClient.h"

#include <QBuffer>
#include <algorithm>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

PictureLoader::PictureLoader(QObject *parent)
    : QObject(parent)
{
}

PictureLoader::~PictureLoader()
{
    // Decodes that are still running hand their result to a loader that is gone: QPointer
    // drops it. Wait for them so no thread outlives the images they read.
    QThreadPool::globalInstance()->waitForDone(2000);
}

QImage PictureLoader::thumbnail(const QString &path, const QByteArray &bytes)
{
    // Declared before the reader, so it outlives the reader that points at it.
    QBuffer buffer;
    QImageReader reader;
    if (bytes.isEmpty()) {
        reader.setFileName(path);
    } else {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
    }
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // Scaling while reading spares memory: with a cap of 1000, 4000 by 3000 becomes 1000 by 750.
    // Smaller pictures are not enlarged, and a format that reports no size is caught by the check
    // after decoding.
    if (size.isValid() && std::max(size.width(), size.height()) > maxPixels) {
        size.scale(maxPixels, maxPixels, Qt::KeepAspectRatio);
        reader.setScaledSize(size);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Orientation can swap the sides after scaling; keep the cap either way.
    if (std::max(image.width(), image.height()) > maxPixels)
        image = image.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

PictureLoader::State PictureLoader::state(const QString &source)
{
    const auto found = m_states.constFind(source);
    if (found != m_states.cend())
        return *found;
    // Noted before the work starts, so asking again meanwhile starts nothing twice.
    m_states.insert(source, State::loading);
    ++m_pending;
    if (source.startsWith(QStringLiteral("http"), Qt::CaseInsensitive)) {
        HttpRequest request;
        request.url = QUrl(source);
        request.redirects = HttpRequest::Redirects::noLessSafe;
        m_fetches[source] = httpGet(request, {}, [this, source](const HttpReply &reply) {
            m_fetches.erase(source);
            if (!reply.error.isEmpty()) {
                finish(source, {});
                return;
            }
            decode(source, {}, reply.body);
        });
    } else {
        decode(source, source, {});
    }
    return State::loading;
}

void PictureLoader::decode(const QString &source, const QString &path, const QByteArray &bytes)
{
    // Without bytes thumbnail() would turn to the empty path, so an empty reply body fails here.
    if (path.isEmpty() && bytes.isEmpty()) {
        finish(source, {});
        return;
    }
    QPointer<PictureLoader> self(this);
    // The worker only carries the QPointer, which is tested on the application's thread. Priority
    // -1 lets pool work of default priority go first.
    QThreadPool::globalInstance()->start(
        [self, source, path, bytes] {
            const QImage image = thumbnail(path, bytes);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, source, image] {
                    if (self)
                        self->finish(source, image);
                },
                Qt::QueuedConnection);
        },
        -1);
}

void PictureLoader::finish(const QString &source, const QImage &image)
{
    --m_pending;
    m_states.insert(source, image.isNull() ? State::failed : State::loaded);
    if (!image.isNull())
        m_images.insert(source, image);
    // Emitted last, so a slot that calls state() gets the final result.
    Q_EMIT loaded(source);
}

bool PictureLoader::waitIdle(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Results arrive as queued events, so a plain sleep would not see m_pending fall.
    while (m_pending > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return m_pending == 0;
}

// With height 200 and maxWidth 300, a local picture of 100 by 30 gets the minimum height 48 and
// width 160. A remote one starts at height 200, would be 667 wide, and ends as 300 by 90.
QSizeF PictureLoader::frame(const QSize &image, qreal height, qreal maxWidth, bool local)
{
    if (image.isEmpty())
        return {std::min(height, maxWidth), height};
    qreal h = local ? std::min(height, std::max<qreal>(48, image.height())) : height;
    qreal w = h * image.width() / image.height();
    if (w > maxWidth) {
        w = maxWidth;
        h = w * image.height() / image.width();
    }
    return {w, h};
}
