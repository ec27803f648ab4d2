/*
 * Asks the file manager on the session bus to show the paths, and when no such service is there or
 * the call fails, has the UrlOpener open the folder of the first path.
 */
#include "platform/FileReveal.h"

#include "platform/UrlOpener.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");

class DBusFileReveal final : public FileReveal
{
public:
    explicit DBusFileReveal(UrlOpener &fallback)
        : m_fallback(fallback)
    {
    }

    bool reveal(const QStringList &paths) override
    {
        if (paths.isEmpty())
            return false;
        QDBusConnection bus = QDBusConnection::sessionBus();
        QDBusConnectionInterface *names = bus.isConnected() ? bus.interface() : nullptr;
        // A service that is not running but can be activated counts too, as the bus starts it for
        // the call.
        if (names && (names->isServiceRegistered(kService).value() || names->activatableServiceNames().value().contains(kService))) {
            QStringList uris;
            for (const QString &path : paths)
                uris.append(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
            QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                               kService, QStringLiteral("ShowItems"));
            call << uris << QString();
            // Blocks the calling thread for up to 3000 ms; an error reply or a timeout falls
            // through to the folder.
            const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
            if (reply.type() == QDBusMessage::ReplyMessage)
                return true;
        }
        // Only one folder opens here: for /a/x and /b/y it is /a, with nothing selected.
        return m_fallback.open(QUrl::fromLocalFile(QFileInfo(paths.first()).absolutePath()));
    }

private:
    UrlOpener &m_fallback;
};

} // namespace

std::unique_ptr<FileReveal> makeSystemFileReveal(UrlOpener &fallback)
{
    return std::make_unique<DBusFileReveal>(fallback);
}
