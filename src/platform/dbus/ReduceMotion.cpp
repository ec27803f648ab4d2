/*
 * Tells whether the person has switched animations off, by reading the desktop's setting through
 * the settings portal. An override, when set, wins over the desktop; otherwise the portal is asked
 * once and its answer kept for the life of the process.
 */
#include "platform/ReduceMotion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

std::optional<bool> &overridden()
{
    static std::optional<bool> value;
    return value;
}

QVariant unwrap(QVariant value)
{
    // The portal answers a variant inside a variant.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

bool readPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                       QStringLiteral("/org/freedesktop/portal/desktop"),
                                                       QStringLiteral("org.freedesktop.portal.Settings"),
                                                       QStringLiteral("Read"));
    call << QStringLiteral("org.gnome.desktop.interface") << QStringLiteral("enable-animations");
    // This blocks the caller for at most 500 ms. Without a bus, a portal or a usable answer the
    // result is false, so animations stay on.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QVariant value = unwrap(reply.arguments().first());
    // The setting says the opposite of the result: enable-animations false gives true. A value
    // that is not a bool counts as no answer.
    return value.typeId() == QMetaType::Bool && !value.toBool();
}

} // namespace

bool reduceMotion()
{
    if (overridden())
        return *overridden();
    // Initialised by the first call that finds no override. Clearing an override later brings back
    // this stored value, not a new reading.
    static const bool reduce = readPortal();
    return reduce;
}

void setReduceMotionForTesting(std::optional<bool> reduce)
{
    overridden() = reduce;
}
