/*
 * Asks the desktop's thumbnail service to make a thumbnail and waits until it reports the outcome.
 * request() subscribes a local Answer to the service's signals, queues the file, and runs Answer's
 * event loop until a signal with the matching handle or the timeout ends it. The result says only
 * whether the thumbnail was reported ready; no image passes through here.
 */
#include "platform/DesktopThumbnails.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <QUrl>

namespace {

const QString kService = QStringLiteral("org.freedesktop.thumbnails.Thumbnailer1");
const QString kPath = QStringLiteral("/org/freedesktop/thumbnails/Thumbnailer1");
const QString kInterface = QStringLiteral("org.freedesktop.thumbnails.Thumbnailer1");

// Waits in its own loop (on the calling thread) for the service's answer to one request.
class Answer final : public QObject
{
    Q_OBJECT

public:
    uint handle = 0;
    bool ready = false;
    QEventLoop loop;

public Q_SLOTS:
    void onReady(uint h, const QStringList &) { finish(h, true); }
    void onError(uint h, const QStringList &, int, const QString &) { finish(h, false); }
    // Finished comes after success and failure alike, so it keeps what an earlier signal recorded,
    // or false if there was none.
    void onFinished(uint h) { finish(h, ready); }

private:
    void finish(uint h, bool made)
    {
        // The service's signals also tell of other programs' requests, which must not end this
        // wait.
        if (h != handle)
            return;
        ready = made;
        loop.quit();
    }
};

class BusThumbnails final : public DesktopThumbnails
{
public:
    explicit BusThumbnails(const QDBusConnection &bus)
        : m_bus(bus)
    {
    }

    bool request(const QString &path, const QString &mimeType, int timeoutMs) override
    {
        if (!m_bus.isConnected() || !m_bus.interface())
            return false;
        // A service that is not running already is left alone: the request fails at once instead
        // of starting it.
        const QDBusReply<bool> running = m_bus.interface()->isServiceRegistered(kService);
        if (!running.isValid() || !running.value())
            return false;
        Answer answer;
        // Connected before Queue is sent, so that a quick answer is not missed. The blocking call
        // delivers no signals to the slots; they run in exec(), once the handle is known.
        for (const auto &[signal, slot] : {std::pair{"Ready", SLOT(onReady(uint, QStringList))},
                                           std::pair{"Error", SLOT(onError(uint, QStringList, int, QString))},
                                           std::pair{"Finished", SLOT(onFinished(uint))}})
            m_bus.connect(kService, kPath, kInterface, QString::fromLatin1(signal), &answer, slot);
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Queue"));
        call << QStringList{QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded())} << QStringList{mimeType}
             << QStringLiteral("normal") << QStringLiteral("default") << uint(0);
        const QDBusReply<uint> handle = m_bus.call(call, QDBus::Block, timeoutMs);
        if (!handle.isValid())
            return false;
        answer.handle = handle.value();
        // The call and this wait each get the full time, so 500 can take about 1000 ms in all. On
        // timeout `ready` is still false.
        QTimer::singleShot(timeoutMs, &answer.loop, &QEventLoop::quit);
        answer.loop.exec();
        return answer.ready;
    }

private:
    QDBusConnection m_bus;
};

} // namespace

std::unique_ptr<DesktopThumbnails> makeDesktopThumbnails()
{
    return makeDesktopThumbnails(QDBusConnection::sessionBus());
}

std::unique_ptr<DesktopThumbnails> makeDesktopThumbnails(const QDBusConnection &bus)
{
    return std::make_unique<BusThumbnails>(bus);
}

#include "DesktopThumbnails.moc"
