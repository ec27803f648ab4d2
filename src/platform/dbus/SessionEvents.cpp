/*
 * Turns logind's D-Bus signals into events for waking from sleep, the screen coming back and the
 * session becoming active. The constructor subscribes to the sleep signal, then looks up the login
 * session through a chain of asynchronous calls and subscribes to that session's signals. A single
 * read of the session's properties supplies starting values, and later property changes are
 * compared with them so that only real transitions are announced.
 */
#include "platform/SessionEvents.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

class LogindSessionEvents final : public SessionEvents
{
    Q_OBJECT

public:
    explicit LogindSessionEvents(const QDBusConnection &bus)
        : m_bus(bus)
    {
        // Without a bus connection the object still exists but never emits anything.
        if (!m_bus.isConnected())
            return;
        m_bus.connect(kService, kManagerPath, kManager, QStringLiteral("PrepareForSleep"), this,
                      SLOT(onPrepareForSleep(bool)));
        findSession();
    }

private Q_SLOTS:
    void onPrepareForSleep(bool starting)
    {
        // logind sends this signal twice for each sleep: true just before it and false after
        // resuming. Only the second is a wake-up.
        if (!starting)
            Q_EMIT woke();
    }

    void onUnlock() { Q_EMIT screensWoke(); }

    void onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        // The PropertiesChanged subscription names the session's path but not which interface
        // changed, so changes of other interfaces on that object have to be dropped here.
        if (interface != kSession)
            return;
        takeProperties(changed);
    }

private:
    // The session of this process; a process started outside one (a user service) falls back
    // to the session logind picks for the user.
    void findSession()
    {
        QDBusMessage byPid = QDBusMessage::createMethodCall(kService, kManagerPath, kManager,
                                                            QStringLiteral("GetSessionByPID"));
        // The method takes an unsigned 32-bit process id, while applicationPid returns a wider
        // signed type; without the cast the argument's D-Bus type would not match.
        byPid << quint32(QCoreApplication::applicationPid());
        call(byPid, [this](const QDBusObjectPath &path) {
            // An empty path stands for a failed call, as call() turns errors into one.
            if (!path.path().isEmpty()) {
                watchSession(path.path());
                return;
            }
            QDBusMessage automatic = QDBusMessage::createMethodCall(kService, kManagerPath, kManager,
                                                                    QStringLiteral("GetSession"));
            automatic << QStringLiteral("auto");
            call(automatic, [this](const QDBusObjectPath &fallback) {
                if (fallback.path().isEmpty())
                    logLine(QStringLiteral("no login session found: screen wake-ups are not watched"));
                else
                    watchSession(fallback.path());
            });
        });
    }

    // Sends a method whose reply is an object path and passes that path on, or an empty one on an
    // error. This object is the connection's context, so the callbacks, which capture it, do not
    // run after its destruction.
    void call(const QDBusMessage &message, std::function<void(const QDBusObjectPath &)> done)
    {
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [done = std::move(done)](QDBusPendingCallWatcher *w) {
                    w->deleteLater();
                    const QDBusPendingReply<QDBusObjectPath> reply = *w;
                    done(reply.isError() ? QDBusObjectPath() : reply.value());
                });
    }

    void watchSession(const QString &path)
    {
        // Both subscriptions precede the GetAll call, so a change made between reading and
        // subscribing cannot be lost.
        m_bus.connect(kService, path, kSession, QStringLiteral("Unlock"), this, SLOT(onUnlock()));
        m_bus.connect(kService, path, kProperties, QStringLiteral("PropertiesChanged"), this,
                      SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
        // The starting values, so that only changes count.
        QDBusMessage get = QDBusMessage::createMethodCall(kService, path, kProperties, QStringLiteral("GetAll"));
        get << kSession;
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            const QDBusPendingReply<QVariantMap> reply = *w;
            if (reply.isError())
                return;
            const QVariantMap values = reply.value();
            // A change signal may be handled before this reply. Its value is then kept, since the
            // reply could otherwise put an older one back. Nothing is emitted here: these values
            // only serve for later comparison.
            if (!m_active)
                m_active = values.value(QStringLiteral("Active")).toBool();
            if (!m_locked)
                m_locked = values.value(QStringLiteral("LockedHint")).toBool();
        });
    }

    void takeProperties(const QVariantMap &changed)
    {
        const auto active = changed.constFind(QStringLiteral("Active"));
        // The signal carries just the properties that changed, so a missing key means "unchanged"
        // and not false.
        if (active != changed.cend()) {
            const bool now = unwrap(*active).toBool();
            // With no value known yet, the opposite of the new one is assumed, so a first report
            // counts as a change: now true gives was false, and the signal is emitted. If true was
            // already stored, a repeated true emits nothing.
            const bool was = m_active.value_or(!now);
            m_active = now;
            if (now && !was)
                Q_EMIT sessionBecameActive();
        }
        const auto locked = changed.constFind(QStringLiteral("LockedHint"));
        if (locked != changed.cend()) {
            const bool now = unwrap(*locked).toBool();
            // The same rule the other way round: going from locked to unlocked emits, and so does
            // a first report of unlocked. Becoming locked only updates the stored value.
            const bool was = m_locked.value_or(!now);
            m_locked = now;
            if (!now && was)
                Q_EMIT screensWoke();
        }
    }

    // Map values can arrive as plain values or wrapped in a QDBusVariant; both end up as the plain
    // value, so toBool works on either.
    static QVariant unwrap(const QVariant &value)
    {
        if (value.canConvert<QDBusVariant>())
            return value.value<QDBusVariant>().variant();
        return value;
    }

    QDBusConnection m_bus;
    // Both values are empty until GetAll or a change signal supplies them. That third state keeps
    // "unknown" apart from false.
    std::optional<bool> m_active;
    std::optional<bool> m_locked;
};

} // namespace

std::unique_ptr<SessionEvents> makeSystemSessionEvents()
{
    return makeSystemSessionEvents(QDBusConnection::systemBus());
}

std::unique_ptr<SessionEvents> makeSystemSessionEvents(const QDBusConnection &bus)
{
    return std::make_unique<LogindSessionEvents>(bus);
}

#include "SessionEvents.moc"
