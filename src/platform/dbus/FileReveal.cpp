/*
 * Shows files in the file manager through the FileManager1 D-Bus interface, which opens the folder
 * and selects them. When showItems() gets no good reply, both public methods fall back to opening
 * the folder through the UrlOpener. They differ in how the outcome is told: reveal() reports a
 * failed fallback through reportFailure(), revealChecked() through the caller's callback.
 */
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
        if (!showItems(paths))
            // The folder in its place; an opener that finds no program for it is told on screen.
            m_fallback.openChecked(folderOf(paths), &m_context, [this](bool opened) {
                if (!opened)
                    reportFailure();
            });
        // True means only that an attempt was made; the fallback's failure may come later.
        return true;
    }

    // `done` runs before the return for an empty list or a selection that worked. Otherwise the
    // opener calls it, under its own rules for `receiver`.
    void revealChecked(const QStringList &paths, QObject *receiver, std::function<void(bool)> done) override
    {
        if (paths.isEmpty()) {
            done(false);
            return;
        }
        if (showItems(paths)) {
            done(true);
            return;
        }
        m_fallback.openChecked(folderOf(paths), receiver, std::move(done));
    }

private:
    // The first path decides: for /a/b.txt and /c/d.txt the folder is /a.
    static QUrl folderOf(const QStringList &paths) { return QUrl::fromLocalFile(QFileInfo(paths.first()).absolutePath()); }

    // The file manager selects them; false when none answered.
    bool showItems(const QStringList &paths)
    {
        QDBusConnection &bus = m_bus;
        QDBusConnectionInterface *names = bus.isConnected() ? bus.interface() : nullptr;
        // A service that is not running counts too if the bus can start it, since the call below
        // then does so.
        if (!names
            || !(names->isServiceRegistered(kService).value() || names->activatableServiceNames().value().contains(kService)))
            return false;
        QStringList uris;
        for (const QString &path : paths)
            uris.append(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
        QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                           kService, QStringLiteral("ShowItems"));
        call << uris << QString();
        const QDBusMessage reply = bus.call(call, QDBus::BlockWithGui, 3000);
        // An error or no reply within three seconds gives false, and the caller then opens the
        // folder.
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    // Held by reference, so the opener has to outlive this object.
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
