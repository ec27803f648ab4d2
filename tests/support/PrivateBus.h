#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private session bus for one test: a dbus-daemon of our own (activating only the services of
// `serviceDir`, none by default, so no program of the machine is ever started by a call), with
// DBUS_SESSION_BUS_ADDRESS pointing at it
// while the object lives. QDBusConnection::sessionBus() binds once per process, so tests connect
// through connection() instead. The daemon is ended when the object goes.
class PrivateBus final
{
public:
    explicit PrivateBus(const QString &serviceDir = QString());
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }
    QString error() const { return m_error; }

    // A connection of its own to the private bus; closed when the bus ends.
    QDBusConnection connection(const QString &name);

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_error;
    QByteArray m_previousAddress;
    bool m_hadPreviousAddress = false;
    QStringList m_connections;
};
