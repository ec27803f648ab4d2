#pragma once

// The desktop's real user manager (systemd --user) for one test, as an ordinary user: started by
// root in a mount namespace of its own (where /run/systemd/system says the machine is booted with
// it), with a runtime folder of its own, its own session bus (its dbus.socket), and folders of
// its own in the control group hierarchies handed to that user, as a login hands them over. Only
// the hierarchies a login delegates are handed over (name=systemd, pids, the unified one): the
// memory hierarchy is not, so the manager's groups there cannot hold a memory limit. A bus
// monitor counts the calls made of it. It is ended, with all it started, when the object goes,
// and its folders are taken away.

#include "OrdinaryUser.h"
#include "TestControlGroups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <functional>
#include <unistd.h>

class RealUserManager final
{
public:
    static constexpr uid_t user = OrdinaryUser::nobody;

    RealUserManager()
    {
        m_problem = start();
    }

    ~RealUserManager() { end(); }
    RealUserManager(const RealUserManager &) = delete;
    RealUserManager &operator=(const RealUserManager &) = delete;

    // Empty once the manager answers on its bus; else what kept it from running.
    const QString &problem() const { return m_problem; }
    // True when the machine lacks what it needs (root, the programs, the hierarchies): nothing
    // was started then.
    bool missing() const { return m_missing; }

    QString busAddress() const { return QStringLiteral("unix:path=") + m_runtime + QStringLiteral("/bus"); }

    // The calls of `member` on the manager's interface that the monitor has seen so far, those
    // whose first argument (a unit's name) starts with `unit` where it is given.
    int calls(const QString &member, const QString &unit = {})
    {
        const QList<QByteArray> lines = seen().split('\n');
        int count = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArray &line = lines.at(i);
            if (!line.startsWith("method call") || !line.contains("interface=org.freedesktop.systemd1.Manager;")
                || !line.endsWith(QByteArray("member=") + member.toLatin1()))
                continue;
            if (unit.isEmpty() || (i + 1 < lines.size() && lines.at(i + 1).trimmed().startsWith("string \"" + unit.toUtf8())))
                ++count;
        }
        return count;
    }

    // The reads of the manager's own property `name` that the monitor has seen so far.
    int propertyReads(const QString &name)
    {
        const QList<QByteArray> lines = seen().split('\n');
        int count = 0;
        for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
            if (lines.at(i).startsWith("method call") && lines.at(i).contains("path=/org/freedesktop/systemd1;")
                && lines.at(i).endsWith("interface=org.freedesktop.DBus.Properties; member=Get")
                && lines.at(i + 1).trimmed() == "string \"org.freedesktop.systemd1.Manager\""
                && lines.at(i + 2).trimmed() == "string \"" + name.toUtf8() + '"')
                ++count;
        }
        return count;
    }

    // Runs `program` with `arguments` as the user, as a service of the manager's (an app the
    // desktop started), in `folder` and with this process's environment for the app's own
    // variables, and the manager's bus unless `withBus` is false; its output and errors merged,
    // and its exit code.
    std::pair<QString, int> runAsItsApp(const QString &program, const QStringList &arguments, const QString &folder,
                                        bool withBus = true) const
    {
        QStringList words{QStringLiteral("systemd-run"), QStringLiteral("--user"), QStringLiteral("--wait"), QStringLiteral("--pipe"),
                          QStringLiteral("--quiet"), QStringLiteral("--collect"), QStringLiteral("--working-directory=") + folder};
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "NotchAIHome", "TMPDIR", "PATH", "LANG"}) {
            if (qEnvironmentVariableIsSet(name))
                words << QStringLiteral("--setenv=%1=%2").arg(QLatin1String(name), qEnvironmentVariable(name));
        }
        words << QStringLiteral("--setenv=DBUS_SESSION_BUS_ADDRESS=") + (withBus ? busAddress() : QString()) << QStringLiteral("--") << program;
        QProcess process;
        OrdinaryUser::prepare(process, QStringLiteral("env"),
                              QStringList{QStringLiteral("XDG_RUNTIME_DIR=") + m_runtime, QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + busAddress()}
                                  + words + arguments);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start();
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return {QString::fromUtf8(process.readAll()), -1};
        }
        return {QString::fromUtf8(process.readAll()), process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1};
    }

    // A property of one of its units, as `systemctl --user show` gives it ("" when it has none).
    QString unitProperty(const QString &unit, const QString &property) const
    {
        return ask({QStringLiteral("systemctl"), QStringLiteral("--user"), QStringLiteral("show"), QStringLiteral("--value"),
                    QStringLiteral("-p"), property, unit});
    }

private:
    // All the monitor has printed so far; what passed before this is read at once.
    const QByteArray &seen()
    {
        while (m_monitor.waitForReadyRead(200))
            m_seen += m_monitor.readAllStandardOutput();
        m_seen += m_monitor.readAllStandardOutput();
        return m_seen;
    }

    // The folder of this process's group in the unified hierarchy, where there is one.
    static QString ownUnifiedFolder()
    {
        QFile mounts(QStringLiteral("/proc/self/mountinfo"));
        QString mount;
        if (mounts.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : mounts.readAll().split('\n')) {
                const QList<QByteArray> words = line.split(' ');
                const qsizetype dash = words.indexOf("-");
                if (dash > 4 && dash + 1 < words.size() && words.at(dash + 1) == "cgroup2" && words.at(3) == "/")
                    mount = QString::fromLocal8Bit(words.at(4));
            }
        }
        QFile own(QStringLiteral("/proc/self/cgroup"));
        if (mount.isEmpty() || !own.open(QIODevice::ReadOnly))
            return {};
        for (const QByteArray &line : own.readAll().split('\n')) {
            if (line.startsWith("0::"))
                return QDir::cleanPath(mount + QLatin1Char('/') + QString::fromLocal8Bit(line.mid(3)));
        }
        return {};
    }

    QString start()
    {
        if (::geteuid() != 0)
            return QStringLiteral("starting a user manager for another user needs root");
        for (const char *program : {"/usr/bin/systemd", "/usr/bin/systemctl", "/usr/bin/systemd-run", "/usr/bin/unshare",
                                    "/usr/bin/dbus-monitor", "/usr/bin/dbus-send"}) {
            if (!QFileInfo(QLatin1String(program)).isExecutable())
                return QStringLiteral("%1 is not installed").arg(QLatin1String(program));
        }
        if (!QFileInfo(QStringLiteral("/run/systemd")).isDir())
            return QStringLiteral("there is no /run/systemd to lay a folder of the manager's own over");
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        const QString systemd = TestControlGroups::ownFolder(QStringLiteral("name=systemd"));
        if (systemd.isEmpty())
            return QStringLiteral("there is no name=systemd hierarchy for the manager's own groups");
        m_missing = false;
        const QString name = QStringLiteral("%1%2-manager").arg(QLatin1String(TestControlGroups::rootPrefix)).arg(::getpid());
        for (const QString &own : {systemd, TestControlGroups::ownFolder(QStringLiteral("pids")), ownUnifiedFolder()}) {
            if (own.isEmpty())
                continue;
            const QString folder = own + QLatin1Char('/') + name + QStringLiteral("/user@%1.service").arg(user);
            if (!QDir().mkpath(folder))
                return QStringLiteral("the manager's group %1 could not be made").arg(folder);
            m_hierarchies.append(folder);
        }
        m_runtime = m_dir.filePath(QStringLiteral("runtime"));
        const QString home = m_dir.filePath(QStringLiteral("home"));
        QDir().mkpath(m_runtime);
        QDir().mkpath(home);
        QFile::setPermissions(m_runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        OrdinaryUser::handOver(m_dir.path());
        // Handed over as a login hands a user's group over: the folder, and all the files in it.
        QStringList procs;
        for (const QString &folder : std::as_const(m_hierarchies)) {
            QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("%1:%1").arg(user), folder});
            procs.append(folder + QStringLiteral("/cgroup.procs"));
        }
        // In its own mount namespace the manager finds the machine booted with it; it goes into its
        // groups before it drops to the user, and then is the manager of that user alone.
        const QString script = QStringLiteral(
            "set -e; mount -t tmpfs -o mode=0755 tmpfs /run/systemd; mkdir /run/systemd/system;"
            " for procs in \"$@\"; do echo $$ > \"$procs\"; done;"
            " exec setpriv --reuid=%1 --regid=%1 --clear-groups --inh-caps=-all env -i HOME=%2 XDG_RUNTIME_DIR=%3"
            " DBUS_SESSION_BUS_ADDRESS=unix:path=%3/bus PATH=/usr/bin:/bin LANG=C.UTF-8 /usr/bin/systemd --user")
                                   .arg(user)
                                   .arg(home, m_runtime);
        m_manager.setProgram(QStringLiteral("/usr/bin/unshare"));
        m_manager.setArguments(QStringList{QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("--"),
                                           QStringLiteral("/bin/sh"), QStringLiteral("-c"), script, QStringLiteral("sh")}
                               + procs);
        m_manager.setProcessChannelMode(QProcess::MergedChannels);
        m_manager.start();
        if (!m_manager.waitForStarted(5000))
            return QStringLiteral("the manager could not be started: ") + m_manager.errorString();
        // It answers on its own socket once its start has run. Its bus starts with the first call
        // on it; it joins it then. A call to it before it has, would wait on the bus's attempt to
        // start it, for long: only the bus is asked until then.
        QDeadlineTimer deadline(30000);
        const auto until = [&](const std::function<bool()> &answered) {
            while (!deadline.hasExpired() && m_manager.state() == QProcess::Running) {
                if (answered())
                    return true;
                QThread::msleep(20);
            }
            return false;
        };
        // The state is the last word of what is printed ("variant string running" on the bus).
        const auto running = [](const QString &said) {
            const QString state = said.split(QLatin1Char(' ')).last();
            return state == QStringLiteral("running") || state == QStringLiteral("degraded");
        };
        if (!until([&] { return running(ask(m_ownSocket)); }))
            return QStringLiteral("the manager did not answer on its own socket (it said: %1)").arg(QString::fromUtf8(m_manager.readAll()).simplified());
        if (!until([&] { return ask(m_onBus).endsWith(QStringLiteral("true")); }) || !running(ask(m_state)))
            return QStringLiteral("the manager did not answer on its bus (it said: %1)").arg(QString::fromUtf8(m_manager.readAll()).simplified());
        // The monitor is ready once it has said it has become one (its own name lost).
        OrdinaryUser::prepare(m_monitor, QStringLiteral("/usr/bin/dbus-monitor"),
                              {QStringLiteral("--address"), busAddress(),
                               QStringLiteral("type='method_call',interface='org.freedesktop.systemd1.Manager'"),
                               QStringLiteral("type='method_call',interface='org.freedesktop.DBus.Properties',path='/org/freedesktop/systemd1'")});
        m_monitor.start();
        while (!m_seen.contains("member=NameLost") && m_monitor.waitForReadyRead(10000))
            m_seen += m_monitor.readAllStandardOutput();
        if (!m_seen.contains("member=NameLost"))
            return QStringLiteral("the bus monitor did not start: ") + QString::fromUtf8(m_monitor.readAllStandardError());
        return {};
    }

    // What `words` (a program and its arguments, run as the user) print, simplified; empty when
    // they fail.
    QString ask(const QStringList &words) const
    {
        QProcess process;
        OrdinaryUser::prepare(process, QStringLiteral("env"),
                              QStringList{QStringLiteral("XDG_RUNTIME_DIR=") + m_runtime, QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + busAddress()}
                                  + words);
        process.start();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput()).simplified() : QString();
    }

    const QStringList m_ownSocket{QStringLiteral("systemctl"), QStringLiteral("--user"), QStringLiteral("show"), QStringLiteral("--value"),
                                  QStringLiteral("-p"), QStringLiteral("SystemState")};
    const QStringList m_onBus{QStringLiteral("dbus-send"), QStringLiteral("--session"), QStringLiteral("--print-reply=literal"),
                              QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                              QStringLiteral("org.freedesktop.DBus.NameHasOwner"), QStringLiteral("string:org.freedesktop.systemd1")};
    const QStringList m_state{QStringLiteral("dbus-send"), QStringLiteral("--session"), QStringLiteral("--print-reply=literal"),
                              QStringLiteral("--dest=org.freedesktop.systemd1"), QStringLiteral("/org/freedesktop/systemd1"),
                              QStringLiteral("org.freedesktop.DBus.Properties.Get"), QStringLiteral("string:org.freedesktop.systemd1.Manager"),
                              QStringLiteral("string:SystemState")};

    void end()
    {
        if (m_monitor.state() != QProcess::NotRunning) {
            m_monitor.kill();
            m_monitor.waitForFinished(3000);
        }
        // The manager stops all it started and ends; whatever is left in its groups goes after it.
        if (m_manager.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_manager.processId()), SIGTERM);
            if (!m_manager.waitForFinished(15000)) {
                m_manager.kill();
                m_manager.waitForFinished(3000);
            }
        }
        for (const QString &folder : std::as_const(m_hierarchies))
            TestControlGroups::removeTree(QFileInfo(folder).path());
        m_hierarchies.clear();
    }

    QTemporaryDir m_dir;
    QString m_runtime;
    // The manager's folder in each hierarchy it is handed.
    QStringList m_hierarchies;
    QProcess m_manager;
    QProcess m_monitor;
    QByteArray m_seen;
    QString m_problem;
    bool m_missing = true;
};
