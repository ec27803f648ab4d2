#include "platform/FileReveal.h"

#include "platform/UrlOpener.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QObject>
#include <QUrl>

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");

class DBusFileReveal final : public FileReveal
{
public:
    DBusFileReveal(UrlOpener &fallback, const QDBusConnection &bus)
        : m_fallback(fallback)
        , m_bus(bus)
    {
    }

    bool reveal(const QStringList &paths) override
    {
        if (paths.isEmpty())
            return false;
        QDBusConnection &bus = m_bus;
        QDBusConnectionInterface *names = bus.isConnected() ? bus.interface() : nullptr;
        if (names && (names->isServiceRegistered(kService).value() || names->activatableServiceNames().value().contains(kService))) {
            QStringList uris;
            for (const QString &path : paths)
                uris.append(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
            QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                               kService, QStringLiteral("ShowItems"));
            call << uris << QString();
            const QDBusMessage reply = bus.call(call, QDBus::BlockWithGui, 3000);
            if (reply.type() == QDBusMessage::ReplyMessage)
                return true;
        }
        // The folder in its place; an opener that finds no program for it is told on screen.
        m_fallback.openChecked(QUrl::fromLocalFile(QFileInfo(paths.first()).absolutePath()), &m_context,
                               [this](bool opened) {
                                   if (!opened)
                                       reportFailure();
                               });
        return true;
    }

private:
    UrlOpener &m_fallback;
    QDBusConnection m_bus;
    // Answers of the folder's opener reach this object only while it exists.
    QObject m_context;
};

} // namespace

std::unique_ptr<FileReveal> makeSystemFileReveal(UrlOpener &fallback, const QDBusConnection &bus)
{
    return std::make_unique<DBusFileReveal>(fallback, bus);
}

std::unique_ptr<FileReveal> makeSystemFileReveal(UrlOpener &fallback)
{
    return makeSystemFileReveal(fallback, QDBusConnection::sessionBus());
}
