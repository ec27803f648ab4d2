#pragma once

#include "platform/Bluetooth.h"
#include "platform/DesktopSettings.h"
#include "platform/ScreenSaverInhibitor.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>

// Hands out cookies from 1 unless `refuse` is set; records what is held.
class FakeInhibitor final : public ScreenSaverInhibitor
{
public:
    std::optional<quint32> inhibit(const QString &reason, QString *error) override
    {
        // Noted before the refusal, so refused requests show up here too, though they use up no
        // cookie.
        reasons.append(reason);
        if (refuse) {
            if (error)
                *error = QStringLiteral("refused");
            return std::nullopt;
        }
        // Raised before use, so cookies run 1, 2, 3; releasing one does not bring its number back.
        held.insert(++last);
        return last;
    }
    void release(quint32 cookie) override { held.remove(cookie); }

    bool refuse = false;
    quint32 last = 0;
    QSet<quint32> held;
    QStringList reasons;
};

// Keeps the keys in memory; a key set to nothing is missing, `writable` false refuses writes.
class FakeDesktopSettings final : public DesktopSettings
{
public:
    bool isDark() const override { return dark; }
    bool setDark(bool value) override
    {
        if (!writable)
            return false;
        dark = value;
        // Emitted on every accepted write, also when the value is the same as before.
        Q_EMIT appearanceChanged();
        return true;
    }
    bool hiddenFilesShown() const override { return hidden; }
    bool setHiddenFilesShown(bool shown) override
    {
        hidden = shown;
        return true;
    }
    std::optional<bool> desktopIconsShown() const override { return icons; }
    bool setDesktopIconsShown(bool shown) override
    {
        // Tests whether the key exists, not its value: icons holding false can still be set to
        // true.
        if (!icons)
            return false;
        icons = shown;
        return true;
    }

    bool dark = false;
    bool writable = true;
    bool hidden = false;
    std::optional<bool> icons = true;
};

// Paired devices in memory; connections finish when the test calls finish().
class FakeBluetooth final : public Bluetooth
{
public:
    QList<AudioDevice> pairedAudioDevices() override { return devices; }
    bool hasDevice(const QString &address) override
    {
        for (const AudioDevice &device : devices) {
            // An empty address matches nothing, even a device listed without one.
            if (!address.isEmpty() && device.address == address)
                return true;
        }
        return false;
    }
    void setConnected(const QString &address, bool connect, std::function<void(const QString &)> done) override
    {
        pending.append({address, connect, std::move(done)});
    }
    // Ends the oldest request, with `error` (empty: it worked, and the device follows).
    void finish(const QString &error = QString())
    {
        // Needs a pending request. It leaves the queue before its callback runs, so the callback
        // may queue another.
        Request request = pending.takeFirst();
        if (error.isEmpty()) {
            for (AudioDevice &device : devices) {
                if (device.address == request.address)
                    device.connected = request.connect;
            }
        }
        // Called after the device is updated, so the callback sees the new state; with an error
        // the devices stay as they were.
        request.done(error);
    }

    struct Request
    {
        QString address;
        bool connect = false;
        std::function<void(const QString &)> done;
    };
    QList<AudioDevice> devices;
    QList<Request> pending;
};
