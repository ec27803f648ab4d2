// A stand-in for the desktop's user manager on a test's private session bus: it owns
// org.freedesktop.systemd1 and answers what a confined run asks of it (StartTransientUnit for a
// slice and for scopes in it, GetUnit, a unit's ControlGroup), making real cgroup v1 folders in
// the memory and pids hierarchies under a root of its own, inside its own groups there. It writes
// the slices' limits, moves the scopes' processes in, answers a job and says it is done
// (JobRemoved), and takes its folders away when it ends (SIGTERM, or its parent's end).
//
//   user_manager_stand_in [--no-limits | --refuse | --pids-only]
// With --no-limits it makes the groups but writes no limit (a manager that cannot set them);
// with --refuse it makes no unit at all (a manager that does not let this user); with
// --pids-only its groups are made in the hierarchy of processes alone, as where memory is not
// delegated to the manager. Each unit it is asked for is said on its errors, one line each.
// It prints "ready" once it owns the name, or "unwritable: <why>" and ends with 3.

#include "TestControlGroups.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QHash>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

const QString managerPath = QStringLiteral("/org/freedesktop/systemd1");
const QString managerInterface = QStringLiteral("org.freedesktop.systemd1.Manager");
volatile std::sig_atomic_t ending = 0;

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

struct Unit final
{
    QString group;
};

class Manager final : public QDBusVirtualObject
{
public:
    Manager(QStringList roots, QString rootName, bool limits, bool refuse)
        : m_roots(std::move(roots))
        , m_rootName(std::move(rootName))
        , m_limits(limits)
        , m_refuse(refuse)
    {
    }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QDBusConnection bus = connection;
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        const QString member = message.member();
        if (message.path() == managerPath && member == QStringLiteral("StartTransientUnit")) {
            if (m_refuse)
                return error(message, bus, QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("Access denied."));
            return start(message, bus);
        }
        if (message.path() == managerPath && member == QStringLiteral("GetUnit")) {
            const QString name = message.arguments().value(0).toString();
            if (!m_units.contains(name))
                return error(message, bus, QStringLiteral("org.freedesktop.systemd1.NoSuchUnit"), QStringLiteral("Unit not loaded."));
            bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(unitPath(name)))));
            return true;
        }
        if (member == QStringLiteral("Get") && message.interface() == QStringLiteral("org.freedesktop.DBus.Properties")) {
            for (auto unit = m_units.cbegin(); unit != m_units.cend(); ++unit) {
                if (unitPath(unit.key()) != message.path())
                    continue;
                if (message.arguments().value(1).toString() != QStringLiteral("ControlGroup"))
                    return error(message, bus, QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), QStringLiteral("Unknown property."));
                bus.send(message.createReply(QVariant::fromValue(QDBusVariant(unit->group))));
                return true;
            }
            return error(message, bus, QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), QStringLiteral("Unknown object."));
        }
        return error(message, bus, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), QStringLiteral("Unknown method."));
    }

private:
    static bool error(const QDBusMessage &message, QDBusConnection &bus, const QString &name, const QString &text)
    {
        bus.send(message.createErrorReply(name, text));
        return true;
    }

    // Object paths hold only [A-Za-z0-9_]: the rest as _xx, as the manager writes them.
    static QString unitPath(const QString &name)
    {
        QString escaped;
        for (const QChar c : name) {
            if (c.isLetterOrNumber() && c.unicode() < 128)
                escaped += c;
            else
                escaped += QStringLiteral("_%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        }
        return managerPath + QStringLiteral("/unit/") + escaped;
    }

    bool start(const QDBusMessage &message, QDBusConnection &bus)
    {
        const QString name = message.arguments().value(0).toString();
        QVariantHash properties;
        const QDBusArgument list = message.arguments().value(2).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString key;
            QDBusVariant value;
            list.beginStructure();
            list >> key >> value;
            list.endStructure();
            properties.insert(key, value.variant());
        }
        list.endArray();
        std::fprintf(stderr, "asked for %s\n", qPrintable(name));
        if (m_units.contains(name))
            return error(message, bus, QStringLiteral("org.freedesktop.systemd1.UnitExists"), QStringLiteral("Unit %1 was already loaded.").arg(name));
        QString relative;
        if (name.endsWith(QStringLiteral(".slice"))) {
            relative = name;
        } else if (name.endsWith(QStringLiteral(".scope"))) {
            const QString slice = properties.value(QStringLiteral("Slice")).toString();
            if (!m_units.contains(slice))
                return error(message, bus, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), QStringLiteral("No such slice."));
            relative = slice + QLatin1Char('/') + name;
        } else {
            return error(message, bus, QStringLiteral("org.freedesktop.DBus.Error.NotSupported"), QStringLiteral("Only slices and scopes."));
        }
        const uint id = ++m_jobs;
        const QDBusObjectPath job(managerPath + QStringLiteral("/job/%1").arg(id));
        bus.send(message.createReply(QVariant::fromValue(job)));
        // The job runs once it is answered; a unit whose job failed is gone again.
        const bool made = make(relative, properties);
        if (made)
            m_units.insert(name, Unit{QLatin1Char('/') + m_rootName + QLatin1Char('/') + relative});
        QDBusMessage removed = QDBusMessage::createSignal(managerPath, managerInterface, QStringLiteral("JobRemoved"));
        removed << id << QVariant::fromValue(job) << name << (made ? QStringLiteral("done") : QStringLiteral("failed"));
        bus.send(removed);
        return true;
    }

    // The unit's folders with their limits and processes; none of them when one cannot be made.
    bool make(const QString &relative, const QVariantHash &properties)
    {
        QList<std::pair<QString, QString>> made;
        // What was moved in goes back where it was (the stand-in's own group, above its root).
        const auto undo = [&] {
            for (const auto &[root, folder] : std::as_const(made)) {
                QFile procs(folder + QStringLiteral("/cgroup.procs"));
                const QList<QByteArray> pids = procs.open(QIODevice::ReadOnly) ? procs.readAll().split('\n') : QList<QByteArray>();
                for (const QByteArray &pid : pids) {
                    if (pid.toInt() > 0)
                        writeFile(QFileInfo(root).path() + QStringLiteral("/cgroup.procs"), pid);
                }
                ::rmdir(QFile::encodeName(folder).constData());
            }
            return false;
        };
        for (const QString &root : std::as_const(m_roots)) {
            const QString folder = root + QLatin1Char('/') + relative;
            if (!QDir().mkdir(folder))
                return undo();
            made.append({root, folder});
            if (m_limits && properties.contains(QStringLiteral("MemoryMax")) && QFileInfo::exists(folder + QStringLiteral("/memory.limit_in_bytes")))
                writeFile(folder + QStringLiteral("/memory.limit_in_bytes"), QByteArray::number(properties.value(QStringLiteral("MemoryMax")).toULongLong()));
            if (m_limits && properties.contains(QStringLiteral("TasksMax")) && QFileInfo::exists(folder + QStringLiteral("/pids.max")))
                writeFile(folder + QStringLiteral("/pids.max"), QByteArray::number(properties.value(QStringLiteral("TasksMax")).toULongLong()));
            for (const uint pid : qdbus_cast<QList<uint>>(properties.value(QStringLiteral("PIDs")))) {
                if (!writeFile(folder + QStringLiteral("/cgroup.procs"), QByteArray::number(pid)))
                    return undo();
            }
        }
        return true;
    }

    QStringList m_roots;
    QString m_rootName;
    bool m_limits = true;
    bool m_refuse = false;
    QHash<QString, Unit> m_units;
    uint m_jobs = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool limits = !app.arguments().contains(QStringLiteral("--no-limits"));
    // It goes with the test that started it, folders and all.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    std::signal(SIGTERM, [](int) { ending = 1; });
    std::signal(SIGINT, [](int) { ending = 1; });
    qDBusRegisterMetaType<QList<uint>>();

    const QString rootName = QLatin1String(TestControlGroups::rootPrefix) + QString::number(QCoreApplication::applicationPid());
    QStringList roots;
    const auto removeRoots = [&] {
        for (const QString &root : std::as_const(roots))
            TestControlGroups::removeTree(root);
    };
    const bool pidsOnly = app.arguments().contains(QStringLiteral("--pids-only"));
    for (const char *controller : {"memory", "pids"}) {
        if (pidsOnly && qstrcmp(controller, "memory") == 0)
            continue;
        const QString own = TestControlGroups::ownFolder(QLatin1String(controller));
        if (own.isEmpty()) {
            say(QStringLiteral("unwritable: no cgroup v1 hierarchy of %1 here").arg(QLatin1String(controller)));
            return 3;
        }
        const QString root = own + QLatin1Char('/') + rootName;
        if (!QDir().mkdir(root) || !QFileInfo(root + QStringLiteral("/cgroup.procs")).isWritable()) {
            removeRoots();
            say(QStringLiteral("unwritable: cannot make %1").arg(root));
            return 3;
        }
        roots.append(root);
    }

    Manager manager(roots, rootName, limits, app.arguments().contains(QStringLiteral("--refuse")));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(managerPath, &manager, QDBusConnection::SubPath)
        || !bus.registerService(QStringLiteral("org.freedesktop.systemd1"))) {
        removeRoots();
        say(QStringLiteral("no bus: ") + bus.lastError().message());
        return 2;
    }
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [&] {
        if (ending)
            app.quit();
    });
    watch.start(20);
    say(QStringLiteral("ready"));
    const int code = app.exec();
    bus.unregisterService(QStringLiteral("org.freedesktop.systemd1"));
    removeRoots();
    return code;
}
