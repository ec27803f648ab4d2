/*
 * Lists phones known to the KDE Connect daemon and sends files to one of them over D-Bus. The id
 * of a listed phone is what the sending side puts into the object path. Both operations wait for
 * the daemon's replies, with a time limit per call.
 */
#include "platform/PhoneShare.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.kde.kdeconnect");

class KdeConnectShare final : public PhoneShare
{
public:
    explicit KdeConnectShare(const QDBusConnection &bus)
        : m_bus(bus)
    {
    }

    QList<Phone> phones() override
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/modules/kdeconnect"),
                                                           QStringLiteral("org.kde.kdeconnect.daemon"),
                                                           QStringLiteral("deviceNames"));
        call << true << true; // reachable, paired
        // BlockWithGui keeps the event loop running while waiting, so other slots can run before
        // this returns. After 2000 ms, or on an error, the list is empty.
        const QDBusMessage reply = m_bus.call(call, QDBus::BlockWithGui, 2000);
        QList<Phone> out;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return out;
        // Keys are device ids and values are display names. The map iterates in key order, so the
        // phones come sorted by id, not by name.
        const QVariantMap names = qdbus_cast<QVariantMap>(reply.arguments().first());
        for (auto it = names.begin(); it != names.end(); ++it)
            out.append(Phone{it.key(), it.value().toString()});
        return out;
    }

    bool send(const QString &phoneId, const QList<QUrl> &files) override
    {
        // A device id is one path element of the daemon's object tree.
        for (const QChar c : phoneId) {
            // The ASCII test is needed because isLetterOrNumber also accepts letters such as "é",
            // which a D-Bus path does not allow. An id like "a/b" would address a different object
            // and is refused before a call is made.
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
                return false;
        }
        // An empty id passes the loop above untested, so it needs its own check.
        if (phoneId.isEmpty())
            return false;
        bool ok = true;
        for (const QUrl &file : files) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                kService, QStringLiteral("/modules/kdeconnect/devices/") + phoneId + QStringLiteral("/share"),
                QStringLiteral("org.kde.kdeconnect.device.share"), QStringLiteral("shareUrl"));
            call << file.toString(QUrl::FullyEncoded);
            // The call stands left of "&& ok" so that it is made even after a failure: if the
            // second of three files fails, the third is still sent and the result is false. Each
            // file may wait up to 3 seconds. An empty list returns true.
            ok = m_bus.call(call, QDBus::BlockWithGui, 3000).type() == QDBusMessage::ReplyMessage && ok;
        }
        return ok;
    }

private:
    QDBusConnection m_bus;
};

} // namespace

std::unique_ptr<PhoneShare> makeSystemPhoneShare(const QDBusConnection &bus)
{
    return std::make_unique<KdeConnectShare>(bus);
}

std::unique_ptr<PhoneShare> makeSystemPhoneShare()
{
    return makeSystemPhoneShare(QDBusConnection::sessionBus());
}
