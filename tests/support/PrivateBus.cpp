/*
 * Writes a bus configuration into a temporary folder, starts dbus-daemon on it and takes the
 * address from the daemon's output. The constructor throws nothing on failure: it leaves a message
 * in m_error and an empty m_address, which isRunning() reports. The destructor undoes the steps in
 * reverse, connections first, then the daemon, then the environment.
 */
#include "PrivateBus.h"

#include <QFile>

namespace {

// %1 is the folder for the socket, %2 a whole servicedir element or nothing.
const char kConfig[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
%2
  <auth>EXTERNAL</auth>
  <policy context="default">
    <!-- A test started by root runs its commands as an ordinary user, who reaches this bus too. -->
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

PrivateBus::PrivateBus(const QString &serviceDir)
{
    // Saved ahead of every early return, because the destructor restores the variable even after a
    // failed start.
    m_hadPreviousAddress = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    m_previousAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // Its socket is reached through its folder, by whichever user a test runs its commands as.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    const QString config = m_dir.filePath(QStringLiteral("session.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return;
    }
    const QString services = serviceDir.isEmpty() ? QString()
                                                  : QStringLiteral("  <servicedir>%1</servicedir>").arg(serviceDir.toHtmlEscaped());
    // Both values go in with one arg() call, so a "%2" inside the folder's path would not be
    // replaced in turn.
    file.write(QString::fromLatin1(kConfig).arg(m_dir.path(), services).toUtf8());
    file.close();

    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    // With --nofork the daemon stays the direct child of m_daemon, so the destructor's terminate()
    // and kill() reach it.
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                   QStringLiteral("--print-address"), QStringLiteral("--nofork")});
    if (!m_daemon.waitForStarted(5000)) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return;
    }
    QByteArray line;
    // The address may come in pieces; the 5 seconds apply to each wait, not to the whole loop.
    while (!line.contains('\n') && m_daemon.waitForReadyRead(5000))
        line += m_daemon.readAllStandardOutput();
    const QString address = QString::fromUtf8(line).trimmed();
    if (address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon printed no address: ") + QString::fromUtf8(m_daemon.readAllStandardError());
        return;
    }
    m_address = address;
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
}

PrivateBus::~PrivateBus()
{
    for (const QString &name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(3000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(3000);
        }
    }
    // A variable that was set but empty is put back as empty, not removed.
    if (m_hadPreviousAddress)
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_previousAddress);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

QDBusConnection PrivateBus::connection(const QString &name)
{
    // Qt keeps connections by name for the whole process, so the destructor needs each name to
    // drop them.
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}
