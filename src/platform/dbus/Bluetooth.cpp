/*
 * Reads BlueZ's object tree over D-Bus and picks the paired audio devices out of it. Nothing is
 * cached: listing, lookup and connection changes each go through scan(), which asks for the tree
 * again, and pathOf() uses it to turn an address into the object path that a call needs. Scanning
 * waits for its reply, while connecting is asynchronous and answers through a callback.
 */
#include "platform/Bluetooth.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QMap>

using Properties = QVariantMap;
using Interfaces = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;
// The aliases are needed here: a macro would take the comma inside QMap<QString, QVariantMap> as
// the end of its argument.
Q_DECLARE_METATYPE(Interfaces)
Q_DECLARE_METATYPE(ManagedObjects)

namespace {

const QString kService = QStringLiteral("org.bluez");
const QString kDevice = QStringLiteral("org.bluez.Device1");
constexpr quint32 kAudioMajorClass = 4;

struct Found
{
    QString path;
    AudioDevice device;
};

bool isAudio(const Properties &device)
{
    // Bits 8 to 12 hold the major class: 0x240404 shifted by 8 is 0x2404, and its low five bits
    // are 4, so it is audio. A device with a class is judged by that alone, whatever its icon.
    if (device.contains(QStringLiteral("Class")))
        return ((device.value(QStringLiteral("Class")).toUInt() >> 8) & 0x1F) == kAudioMajorClass;
    // Low-energy devices carry no class; their icon names the kind.
    return device.value(QStringLiteral("Icon")).toString().startsWith(QLatin1String("audio-"));
}

class BlueZ final : public Bluetooth
{
public:
    explicit BlueZ(const QDBusConnection &bus) : m_bus(bus)
    {
        qDBusRegisterMetaType<Interfaces>();
        qDBusRegisterMetaType<ManagedObjects>();
    }

    QList<AudioDevice> pairedAudioDevices() override
    {
        QList<AudioDevice> devices;
        for (const Found &found : scan())
            devices.append(found.device);
        return devices;
    }

    bool hasDevice(const QString &address) override { return !pathOf(address).isEmpty(); }

    // `done` gets an empty string on success and the error's text otherwise. For an unknown
    // address it runs before this method returns; otherwise it runs later, from the event loop.
    void setConnected(const QString &address, bool connect, std::function<void(const QString &)> done) override
    {
        const QString path = pathOf(address);
        if (path.isEmpty()) {
            done(QStringLiteral("no such device"));
            return;
        }
        const QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kDevice,
                                                                 connect ? QStringLiteral("Connect")
                                                                         : QStringLiteral("Disconnect"));
        // A connection can take a while; BlueZ gives up by itself.
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 60000));
        // The lambda holds its own copy of `done` and no `this`, so the answer does not depend on
        // this object's members. The watcher is still emitting here, hence deleteLater instead of
        // delete.
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, done] {
            watcher->deleteLater();
            const QDBusPendingReply<> reply = *watcher;
            done(reply.isError() ? reply.error().message() : QString());
        });
    }

private:
    QList<Found> scan()
    {
        QList<Found> found;
        if (!m_bus.isConnected())
            return found;
        const QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/"),
                                                                 QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                                 QStringLiteral("GetManagedObjects"));
        // Waits up to two seconds but keeps handling events, so other code of the app can run
        // before this returns. A failed call gives an empty list, the same as no devices.
        const QDBusMessage reply = m_bus.call(call, QDBus::BlockWithGui, 2000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return found;
        const ManagedObjects objects = qdbus_cast<ManagedObjects>(reply.arguments().constFirst());
        for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
            const auto device = it.value().constFind(kDevice);
            if (device == it.value().cend() || !device->value(QStringLiteral("Paired")).toBool() || !isAudio(*device))
                continue;
            AudioDevice audio;
            audio.address = device->value(QStringLiteral("Address")).toString();
            audio.name = device->value(QStringLiteral("Alias")).toString();
            if (audio.name.isEmpty())
                audio.name = device->value(QStringLiteral("Name")).toString();
            audio.connected = device->value(QStringLiteral("Connected")).toBool();
            found.append({it.key().path(), audio});
        }
        return found;
    }

    QString pathOf(const QString &address)
    {
        // A device that reports no address is stored with an empty one, which an empty search
        // would otherwise match.
        if (address.isEmpty())
            return QString();
        for (const Found &found : scan()) {
            if (found.device.address == address)
                return found.path;
        }
        return QString();
    }

    QDBusConnection m_bus;
};

} // namespace

std::unique_ptr<Bluetooth> makeSystemBluetooth(const QDBusConnection &systemBus)
{
    return std::make_unique<BlueZ>(systemBus);
}
