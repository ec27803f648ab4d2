#pragma once

#include <QString>

#include <memory>
#include <optional>

class QDBusConnection;

// Keeps the screen awake: the session's screensaver inhibit call, else the X screensaver
// extension's suspend.
class ScreenSaverInhibitor
{
public:
    virtual ~ScreenSaverInhibitor() = default;
    // A cookie for release(), or nothing (with a reason) when neither way is there.
    virtual std::optional<quint32> inhibit(const QString &reason, QString *error) = 0;
    virtual void release(quint32 cookie) = 0;
};

std::unique_ptr<ScreenSaverInhibitor> makeSystemScreenSaverInhibitor(const QDBusConnection &bus);
