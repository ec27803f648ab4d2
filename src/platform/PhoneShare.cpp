/*
 * Lists phones and hands them files through KDE Connect's D-Bus service. Calls go to the session
 * bus and block the calling thread until a reply or a timeout. No state is kept in between: the id
 * that phones() returns is what send() builds the object path from.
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
    QList<Phone> phones() override
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/modules/kdeconnect"),
                                                           QStringLiteral("org.kde.kdeconnect.daemon"),
                                                           QStringLiteral("deviceNames"));
        call << true << true; // reachable, paired
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
        QList<Phone> out;
        // An error reply, which a timeout also gives, ends as an empty list, just as when no phone
        // is reachable.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return out;
        const QVariantMap names = qdbus_cast<QVariantMap>(reply.arguments().first());
        for (auto it = names.begin(); it != names.end(); ++it)
            out.append(Phone{it.key(), it.value().toString()});
        return out;
    }

    bool send(const QString &phoneId, const QList<QUrl> &files) override
    {
        // A device id is one path element of the daemon's object tree.
        for (const QChar c : phoneId) {
            // A slash in the id would lead the path to a different object, so only ASCII letters,
            // digits and underscores pass.
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
                return false;
        }
        if (phoneId.isEmpty())
            return false;
        bool ok = true;
        for (const QUrl &file : files) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                kService, QStringLiteral("/modules/kdeconnect/devices/") + phoneId + QStringLiteral("/share"),
                QStringLiteral("org.kde.kdeconnect.device.share"), QStringLiteral("shareUrl"));
            call << file.toString(QUrl::FullyEncoded);
            // The call stands before "&& ok", so the remaining files are still sent after one
            // fails. Each may wait 3 seconds: four unanswered files block for up to 12.
            ok = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage && ok;
        }
        return ok;
    }
};

} // namespace

std::unique_ptr<PhoneShare> makeSystemPhoneShare()
{
    return std::make_unique<KdeConnectShare>();
}
