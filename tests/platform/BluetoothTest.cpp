#include "platform/Bluetooth.h"

#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QTest>

#include <gtest/gtest.h>

using Interfaces = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;
// QVariant and QtDBus can carry these nested maps only once they are declared here and registered
// with qDBusRegisterMetaType, which the test does first.
Q_DECLARE_METATYPE(Interfaces)
Q_DECLARE_METATYPE(ManagedObjects)

namespace {

// BlueZ's object manager on the test's private bus, standing in for the system bus.
class FakeBlueZ final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.DBus.ObjectManager")

public:
    ManagedObjects objects;

public Q_SLOTS:
    // QtDBus exports slots under their C++ names, so this name and return type are what the caller
    // meets on the bus.
    ManagedObjects GetManagedObjects() { return objects; }
};

// One device: Connect and Disconnect, refused while `refuse` is set.
class FakeDevice final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.bluez.Device1")

public:
    QStringList calls;
    bool refuse = false;

public Q_SLOTS:
    void Connect()
    {
        // Recorded before the refusal, so a refused call counts too.
        calls.append(QStringLiteral("Connect"));
        if (refuse)
            sendErrorReply(QStringLiteral("org.bluez.Error.Failed"), QStringLiteral("br-connection-page-timeout"));
    }
    void Disconnect() { calls.append(QStringLiteral("Disconnect")); }
};

// Builds the properties BlueZ would report. A null address leaves Address out, and a class of 0
// leaves Class out and gives an icon name instead, so a device has either Class or Icon but not
// both.
QVariantMap device(const char *address, const char *alias, uint deviceClass, bool paired, bool connected)
{
    QVariantMap properties{{QStringLiteral("Alias"), QString::fromLatin1(alias)},
                           {QStringLiteral("Paired"), paired},
                           {QStringLiteral("Connected"), connected}};
    if (address)
        properties.insert(QStringLiteral("Address"), QString::fromLatin1(address));
    if (deviceClass)
        properties.insert(QStringLiteral("Class"), deviceClass);
    else
        properties.insert(QStringLiteral("Icon"), QStringLiteral("audio-headset"));
    return properties;
}

TEST(BluetoothTest, ListsPairedAudioDevicesAndSwitchesThem)
{
    qDBusRegisterMetaType<Interfaces>();
    qDBusRegisterMetaType<ManagedObjects>();
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    QDBusConnection service = bus.connection(QStringLiteral("bluez"));
    FakeBlueZ bluez;
    FakeDevice headset;
    const QString headsetPath = QStringLiteral("/org/bluez/hci0/dev_AA_01");
    // Each entry tests one reason to list or leave out. "Not Paired" has the same class as Studio,
    // so pairing alone keeps it out; Mouse is paired and connected but isn't audio; Buds has only
    // its icon to go by; the last object is an adapter with no device interface.
    bluez.objects = {
        {QDBusObjectPath(headsetPath), {{QStringLiteral("org.bluez.Device1"), device("AA:01", "Studio", 0x240404, true, false)}}},
        {QDBusObjectPath("/org/bluez/hci0/dev_AA_02"), {{QStringLiteral("org.bluez.Device1"), device("AA:02", "Mouse", 0x002580, true, true)}}},
        {QDBusObjectPath("/org/bluez/hci0/dev_AA_03"), {{QStringLiteral("org.bluez.Device1"), device("AA:03", "Not Paired", 0x240404, false, false)}}},
        {QDBusObjectPath("/org/bluez/hci0/dev_AA_04"), {{QStringLiteral("org.bluez.Device1"), device("AA:04", "Buds", 0, true, true)}}},
        {QDBusObjectPath("/org/bluez/hci0"), {{QStringLiteral("org.bluez.Adapter1"), QVariantMap{}}}},
    };
    ASSERT_TRUE(service.registerObject(QStringLiteral("/"), &bluez, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerObject(headsetPath, &headset, QDBusConnection::ExportAllSlots));
    // The name is claimed after both objects are in place, so whoever finds the service also finds
    // them.
    ASSERT_TRUE(service.registerService(QStringLiteral("org.bluez")));

    auto bluetooth = makeSystemBluetooth(bus.connection(QStringLiteral("app")));
    const QList<AudioDevice> devices = bluetooth->pairedAudioDevices();
    ASSERT_EQ(devices.size(), 2) << "paired audio only: a headset by class, buds by icon";
    EXPECT_TRUE(devices.contains(AudioDevice{"AA:01", "Studio", false}));
    EXPECT_TRUE(devices.contains(AudioDevice{"AA:04", "Buds", true}));
    EXPECT_TRUE(bluetooth->hasDevice(QStringLiteral("AA:01")));
    // The mouse is paired, yet it counts as absent because it is no audio device.
    EXPECT_FALSE(bluetooth->hasDevice(QStringLiteral("AA:02")));
    EXPECT_FALSE(bluetooth->hasDevice(QString()));

    // No value means no answer yet; an empty string means success, and other text is the error.
    std::optional<QString> outcome;
    bluetooth->setConnected(QStringLiteral("AA:01"), true, [&](const QString &error) { outcome = error; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
    EXPECT_EQ(*outcome, QString());
    headset.refuse = true;
    // Without this the wait below would end at once on the earlier answer.
    outcome.reset();
    bluetooth->setConnected(QStringLiteral("AA:01"), true, [&](const QString &error) { outcome = error; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
    // The message of the D-Bus error is passed on, not its name.
    EXPECT_EQ(*outcome, QStringLiteral("br-connection-page-timeout"));
    outcome.reset();
    // refuse is still set, but only Connect looks at it.
    bluetooth->setConnected(QStringLiteral("AA:01"), false, [&](const QString &error) { outcome = error; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
    // Three requests, three calls in order: the refused one was sent once and not tried again.
    EXPECT_EQ(headset.calls, (QStringList{"Connect", "Connect", "Disconnect"}));
}

} // namespace

#include "BluetoothTest.moc"
