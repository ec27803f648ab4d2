#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QDBusConnection;

// A paired Bluetooth device of the audio class.
struct AudioDevice final
{
    QString address; // empty when the device has none
    QString name;    // empty when the device has none
    bool connected = false;

    friend bool operator==(const AudioDevice &, const AudioDevice &) = default;
};

// Paired headphones and speakers, connected and disconnected on request (BlueZ).
class Bluetooth
{
public:
    virtual ~Bluetooth() = default;

    virtual QList<AudioDevice> pairedAudioDevices() = 0;
    virtual bool hasDevice(const QString &address) = 0;
    // Connects or disconnects; `done` runs on the caller's thread with the outcome (an empty
    // error on success).
    virtual void setConnected(const QString &address, bool connect, std::function<void(const QString &error)> done) = 0;
};

// BlueZ's org.bluez.Device1 objects on the system bus (or the bus a test gives).
std::unique_ptr<Bluetooth> makeSystemBluetooth(const QDBusConnection &systemBus);
