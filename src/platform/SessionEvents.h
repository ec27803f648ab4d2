#pragma once

#include <QObject>

#include <memory>

class QDBusConnection;

// Moments after which the person is back at the computer: the system woke from sleep, the
// screen came back from being locked, this login became the active session again. Delivered on
// the main thread.
class SessionEvents : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void woke();
    void screensWoke();
    void sessionBecameActive();
};

// logind (org.freedesktop.login1) on the system bus, or on `bus`: the manager's PrepareForSleep
// signal and this process's session (its Unlock signal, and its LockedHint and Active
// properties). Without logind nothing is ever reported.
std::unique_ptr<SessionEvents> makeSystemSessionEvents();
std::unique_ptr<SessionEvents> makeSystemSessionEvents(const QDBusConnection &bus);
