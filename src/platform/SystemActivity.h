#pragma once

#include <QString>

#include <memory>

class QDBusConnection;

// Keeps the computer from idling into sleep or the screen saver while work runs that the
// person started (an agent working). Holding is idempotent; ending releases it.
class SystemActivity
{
public:
    virtual ~SystemActivity() = default;
    virtual void begin(const QString &reason) = 0;
    virtual void end() = 0;
    virtual bool isHeld() const = 0;
};

// A logind "idle" inhibitor (org.freedesktop.login1 Manager.Inhibit) on the system bus, or on
// `bus`. Without logind nothing is held and nothing fails.
std::unique_ptr<SystemActivity> makeSystemActivity();
std::unique_ptr<SystemActivity> makeSystemActivity(const QDBusConnection &bus);
