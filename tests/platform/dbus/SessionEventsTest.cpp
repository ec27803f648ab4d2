/*
 * Checks how sleep, unlocking and session switches reach the app, using a fake logind on a private
 * bus. The fixture registers a manager and one session, and the object under test asks the manager
 * which session to follow. The tests then send D-Bus signals from the service's connection and
 * count what SessionEvents emits. A test that sends signals calls settle first, since a signal
 * sent before the subscription is lost.
 */
#include "platform/SessionEvents.h"

#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// Both lookups answer with this path, the session is registered on it and its signals are sent
// from it, so the three have to stay the same.
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/_32");

// A stand-in for logind's manager on the test's private bus.
class FakeLogindManager final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    // When false, the lookup by process id fails and the app has to ask in another way.
    bool knowsProcess = true;
    QList<uint> askedPids;
    QStringList askedSessions;

public Q_SLOTS:
    QDBusObjectPath GetSessionByPID(uint pid)
    {
        // Noted before the check, so that settle counts a refused question as well.
        askedPids.append(pid);
        if (!knowsProcess) {
            sendErrorReply(QStringLiteral("org.freedesktop.login1.NoSessionForPID"),
                           QStringLiteral("PID does not belong to any known session"));
            // The error has already been sent as the reply, so this empty path does not go out.
            return {};
        }
        return QDBusObjectPath(kSessionPath);
    }

    QDBusObjectPath GetSession(const QString &id)
    {
        askedSessions.append(id);
        return QDBusObjectPath(kSessionPath);
    }
};

// The session object: its Active and LockedHint properties.
class FakeLogindSession final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool Active READ active)
    Q_PROPERTY(bool LockedHint READ lockedHint)

public:
    bool active() const { return m_active; }
    bool lockedHint() const { return m_locked; }
    // Active and unlocked at the start. The tests don't change these fields but announce changes
    // by signal, so a later read of the properties still gives the starting values.
    bool m_active = true;
    bool m_locked = false;
};

class SessionEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
        service = bus.connection(QStringLiteral("logind"));
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/login1"), &manager,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerObject(kSessionPath, &session, QDBusConnection::ExportAllProperties));
        // The name comes last, when both objects can already be called.
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));
    }

    // Sent from the connection that owns the logind name, so it also passes a subscription bound
    // to that name. A failed assertion here ends this helper, not the test that called it.
    void emitSignal(const QString &path, const QString &interface, const QString &name, const QVariantList &args)
    {
        QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
        message.setArguments(args);
        ASSERT_TRUE(service.send(message));
    }

    // The last argument lists properties that changed without their new value being sent; here
    // there are none.
    void changeProperties(const QVariantMap &changed)
    {
        emitSignal(kSessionPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                   {QStringLiteral("org.freedesktop.login1.Session"), changed, QStringList()});
    }

    // Signals sent after a round trip to the service arrive after the subscriptions are made.
    void settle(SessionEvents &events, int expectedAsks = 1)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return manager.askedPids.size() + manager.askedSessions.size() >= expectedAsks; }, 5000));
        // The question has arrived, but its answer and the subscriptions that follow from it still
        // need time.
        QTest::qWait(200);
    }

    // Declared first and so destroyed last, after the connection and the objects registered on it.
    PrivateBus bus;
    // QDBusConnection has no default constructor, so it starts unconnected and SetUp assigns the
    // real one.
    QDBusConnection service{QString()};
    FakeLogindManager manager;
    FakeLogindSession session;
};

TEST_F(SessionEventsTest, WakeFromSleepIsTheEndOfPrepareForSleep)
{
    auto events = makeSystemSessionEvents(bus.connection(QStringLiteral("app")));
    QSignalSpy woke(events.get(), &SessionEvents::woke);
    settle(*events);
    EXPECT_EQ(manager.askedPids, QList<uint>{uint(QCoreApplication::applicationPid())});

    const QString managerPath = QStringLiteral("/org/freedesktop/login1");
    const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
    emitSignal(managerPath, managerInterface, QStringLiteral("PrepareForSleep"), {true});
    emitSignal(managerPath, managerInterface, QStringLiteral("PrepareForSleep"), {false});
    // Waits for at least one, then a little longer, so that a second wake-up wrongly sent for the
    // "true" signal would show in the count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return woke.count() >= 1; }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(woke.count(), 1) << "going to sleep is no wake-up";
}

TEST_F(SessionEventsTest, UnlockAndABecomingActiveSessionAreReported)
{
    auto events = makeSystemSessionEvents(bus.connection(QStringLiteral("app")));
    QSignalSpy screens(events.get(), &SessionEvents::screensWoke);
    QSignalSpy active(events.get(), &SessionEvents::sessionBecameActive);
    settle(*events);

    emitSignal(kSessionPath, QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Unlock"), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return screens.count() == 1; }, 5000));

    changeProperties({{QStringLiteral("LockedHint"), true}});
    // Locking must add nothing and unlocking one: the count goes from 1 to 2.
    changeProperties({{QStringLiteral("LockedHint"), false}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return screens.count() == 2; }, 5000));

    changeProperties({{QStringLiteral("Active"), true}}); // was active already: no change
    changeProperties({{QStringLiteral("Active"), false}});
    changeProperties({{QStringLiteral("Active"), true}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return active.count() >= 1; }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(active.count(), 1);
    // Still 2, so neither the locking nor the changes of Active were taken for a screen waking.
    EXPECT_EQ(screens.count(), 2);

    // Another session's changes are not ours.
    QDBusMessage other = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1/session/c9"),
                                                    QStringLiteral("org.freedesktop.login1.Session"),
                                                    QStringLiteral("Unlock"));
    // Same interface and signal as the Unlock above; the path alone differs.
    service.send(other);
    QTest::qWait(200);
    EXPECT_EQ(screens.count(), 2);
}

TEST_F(SessionEventsTest, AProcessOutsideASessionWatchesTheUsersSession)
{
    manager.knowsProcess = false;
    auto events = makeSystemSessionEvents(bus.connection(QStringLiteral("app")));
    QSignalSpy screens(events.get(), &SessionEvents::screensWoke);
    // Two questions this time: the process id, which is refused, and then the session by name.
    settle(*events, 2);
    EXPECT_EQ(manager.askedSessions, QStringList{"auto"});
    emitSignal(kSessionPath, QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Unlock"), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return screens.count() == 1; }, 5000));
}

// Nobody owns the logind name on this bus, so there is no session to find, and the object must
// live with that quietly.
TEST(SessionEventsWithoutLogind, ReportNothingAndDoNotFail)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    auto events = makeSystemSessionEvents(bus.connection(QStringLiteral("lonely")));
    QSignalSpy woke(events.get(), &SessionEvents::woke);
    QTest::qWait(200);
    EXPECT_EQ(woke.count(), 0);
}

} // namespace

#include "SessionEventsTest.moc"
