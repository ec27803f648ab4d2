#include "platform/UserManager.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QList>
#include <QThread>

namespace {

// The manager's properties of a unit to start, a(sv), and of the units started with it,
// a(sa(sv)); D-Bus marshals a pair as a structure of its two.
using Property = std::pair<QString, QDBusVariant>;
using Properties = QList<Property>;
using Auxiliary = std::pair<QString, Properties>;

const QString service = QStringLiteral("org.freedesktop.systemd1");
const QString managerPath = QStringLiteral("/org/freedesktop/systemd1");
const QString managerInterface = QStringLiteral("org.freedesktop.systemd1.Manager");

Property property(const QString &name, const QVariant &value)
{
    return {name, QDBusVariant(value)};
}

QDBusMessage call(QDBusConnection &bus, const QString &path, const QString &interface, const QString &method,
                  const QVariantList &arguments, const QDeadlineTimer &deadline)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    const int left = int(std::max<qint64>(1, deadline.remainingTime()));
    return bus.call(message, QDBus::Block, left);
}

QDBusMessage startUnit(QDBusConnection &bus, const QString &name, const Properties &properties, const QDeadlineTimer &deadline)
{
    // "fail": a unit of that name already there is an error, never replaced.
    return call(bus, managerPath, managerInterface, QStringLiteral("StartTransientUnit"),
                {name, QStringLiteral("fail"), QVariant::fromValue(properties), QVariant::fromValue(QList<Auxiliary>())},
                deadline);
}

// A property of the object at `path`, as text; empty when it has none or does not answer.
QString textProperty(QDBusConnection &bus, const QString &path, const QString &interface, const QString &name, const QDeadlineTimer &deadline)
{
    const QDBusMessage got = call(bus, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {interface, name}, deadline);
    if (got.type() != QDBusMessage::ReplyMessage || got.arguments().isEmpty())
        return {};
    return got.arguments().first().value<QDBusVariant>().variant().toString();
}

} // namespace

UserManager::Started ombrel_start_user_scope(const UserManager::Scope &scope)
{
    qDBusRegisterMetaType<Property>();
    qDBusRegisterMetaType<Properties>();
    qDBusRegisterMetaType<Auxiliary>();
    qDBusRegisterMetaType<QList<Auxiliary>>();
    qDBusRegisterMetaType<QList<uint>>();
    const QDeadlineTimer deadline(scope.milliseconds);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return {};
    // Where the kernel could hold nothing in a scope under the manager's groups, none is asked
    // for: said as a scope's failed job would be.
    const QString own = textProperty(bus, managerPath, managerInterface, QStringLiteral("ControlGroup"), deadline);
    if (!own.isEmpty() && scope.couldHold && !scope.couldHold(own))
        return {{}, own};
    // The slice is made by the first run that finds none; later runs find it there.
    const QDBusMessage slice = startUnit(bus, scope.slice,
                                         {property(QStringLiteral("Description"), scope.sliceDescription),
                                          property(QStringLiteral("MemoryMax"), QVariant::fromValue(quint64(scope.memoryMax))),
                                          property(QStringLiteral("TasksMax"), QVariant::fromValue(quint64(scope.tasksMax)))},
                                         deadline);
    if (slice.type() != QDBusMessage::ReplyMessage && slice.errorName() != QStringLiteral("org.freedesktop.systemd1.UnitExists"))
        return {};
    const Properties properties{property(QStringLiteral("Description"), scope.description),
                                property(QStringLiteral("Slice"), scope.slice),
                                property(QStringLiteral("PIDs"), QVariant::fromValue(QList<uint>{uint(scope.pid)}))};
    // A scope whose job failed and that is gone again (the slice at its memory limit cannot take
    // a new group for a moment) is asked for anew while there is time. A refusal is final.
    while (!deadline.hasExpired()) {
        const QDBusMessage started = startUnit(bus, scope.name, properties, deadline);
        if (started.type() != QDBusMessage::ReplyMessage)
            return {};
        // The scope is there once its job has run: it names its group then.
        while (!deadline.hasExpired()) {
            const QDBusMessage unit = call(bus, managerPath, managerInterface, QStringLiteral("GetUnit"), {scope.name}, deadline);
            if (unit.type() != QDBusMessage::ReplyMessage || unit.arguments().isEmpty()) {
                if (unit.errorName() == QStringLiteral("org.freedesktop.systemd1.NoSuchUnit"))
                    break;
                return {};
            }
            const QString path = unit.arguments().first().value<QDBusObjectPath>().path();
            const QString found = textProperty(bus, path, QStringLiteral("org.freedesktop.systemd1.Scope"), QStringLiteral("ControlGroup"), deadline);
            if (!found.isEmpty())
                return {found, {}};
            // Failed and kept: the manager could not move the process in, and will not for the
            // next one from the same place. The failed unit is let go.
            if (textProperty(bus, path, QStringLiteral("org.freedesktop.systemd1.Unit"), QStringLiteral("ActiveState"), deadline)
                == QStringLiteral("failed")) {
                call(bus, managerPath, managerInterface, QStringLiteral("ResetFailedUnit"), {scope.name}, deadline);
                return {{}, own.isEmpty() ? QStringLiteral("/") : own};
            }
            QThread::msleep(1);
        }
        QThread::msleep(10);
    }
    return {};
}
