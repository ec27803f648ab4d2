/*
 * Keeps the computer from going idle by holding a logind inhibitor lock, which lasts as long as
 * its file descriptor is open. Beginning requests the descriptor asynchronously and ending closes
 * it. The wish and the descriptor live in a state object that the pending answer refers to weakly,
 * so an answer that arrives after an end, or after destruction, does not leave a lock behind.
 */
#include "platform/SystemActivity.h"

#include "platform/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

#include <memory>

#include <unistd.h>

namespace {

class LogindActivity final : public SystemActivity
{
public:
    explicit LogindActivity(const QDBusConnection &bus)
        : m_bus(bus)
        , m_state(std::make_shared<State>())
    {
    }

    ~LogindActivity() override
    {
        m_state->wanted = false;
        m_state->release();
    }

    void begin(const QString &reason) override
    {
        // Calls are not counted: a second begin changes nothing, not even the reason, and a single
        // end undoes them all.
        if (m_state->wanted)
            return;
        m_state->wanted = true;
        // After begin, end, begin with the first answer still under way, no second request goes
        // out; the pending answer finds wanted true and supplies the lock. With no bus connection,
        // only the wish is recorded.
        if (!m_bus.isConnected() || m_state->asking || m_state->fd >= 0)
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
        call << QStringLiteral("idle") << QStringLiteral("Ombrel") << reason << QStringLiteral("block");
        m_state->asking = true;
        // The watcher has no parent, so it outlives this object if need be and deletes itself in
        // the handler.
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call));
        // The answer may come after this object is gone: it works on the shared state only.
        std::weak_ptr<State> weak = m_state;
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [weak, watcher] {
            watcher->deleteLater();
            const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
            const auto state = weak.lock();
            if (!state)
                return;
            // Cleared before the error check, so a failed request does not block later ones.
            state->asking = false;
            if (reply.isError()) {
                if (!state->warned)
                    logLine(QStringLiteral("couldn't keep the computer awake: ") + reply.error().message());
                state->warned = true;
                return;
            }
            // The reply object closes its own descriptor when it is destroyed, which would end the
            // lock, so a duplicate is kept.
            const int fd = ::dup(reply.value().fileDescriptor());
            // If end() came while the answer was under way, wanted is false and the duplicate is
            // closed at once, which gives the lock back.
            if (state->wanted && state->fd < 0)
                state->fd = fd;
            else if (fd >= 0)
                ::close(fd);
        });
    }

    void end() override
    {
        m_state->wanted = false;
        m_state->release();
    }

    // Reports the wish, which is true from begin() to end(), also while the answer is still
    // pending.
    bool isHeld() const override { return m_state->wanted; }

private:
    struct State
    {
        int fd = -1;
        bool wanted = false;
        bool asking = false;
        bool warned = false;

        void release()
        {
            if (fd >= 0)
                ::close(fd);
            // Resetting to -1 makes a repeated release harmless: the number may already belong to
            // another open file, which a second close would hit.
            fd = -1;
        }
    };

    QDBusConnection m_bus;
    std::shared_ptr<State> m_state;
};

} // namespace

std::unique_ptr<SystemActivity> makeSystemActivity()
{
    return makeSystemActivity(QDBusConnection::systemBus());
}

std::unique_ptr<SystemActivity> makeSystemActivity(const QDBusConnection &bus)
{
    return std::make_unique<LogindActivity>(bus);
}
