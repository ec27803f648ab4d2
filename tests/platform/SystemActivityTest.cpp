/*
 * Checks that an idle inhibitor is taken from logind while work runs and is given back afterwards.
 * Such an inhibitor lasts as long as its file descriptor stays open, so nothing is called to
 * release it and the fake has to watch a pipe instead. begin sends the request, the answer arrives
 * while events are processed, and end lets the descriptor go.
 */
#include "platform/SystemActivity.h"

#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QTest>

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

namespace {

// logind's manager on the test's private bus: Inhibit hands out the write end of a pipe, so
// the test sees the inhibitor released when its read end reports the hang-up.
class FakeInhibitingManager final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    // The read ends stay open as long as the fake lives, because the test polls them after the
    // release.
    ~FakeInhibitingManager() override
    {
        for (int fd : readEnds)
            ::close(fd);
    }

    QStringList calls;
    QList<int> readEnds;

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode)
    {
        calls.append(QStringList{what, who, why, mode}.join('|'));
        int ends[2] = {-1, -1};
        if (::pipe(ends) != 0)
            return {};
        readEnds.append(ends[0]);
        // QDBusUnixFileDescriptor keeps a duplicate, so the original is closed right after. Left
        // open, it would be one more write end in this process and the hang-up would never show.
        QDBusUnixFileDescriptor handed(ends[1]);
        ::close(ends[1]);
        return handed;
    }
};

// With a time-out of 0, poll looks once and does not wait. POLLHUP is reported without being asked
// for, once the last write end is closed.
bool hungUp(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
}

TEST(SystemActivityTest, AnIdleInhibitorIsHeldWhileWorkRunsAndReleasedAfter)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    QDBusConnection service = bus.connection(QStringLiteral("logind"));
    FakeInhibitingManager manager;
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/login1"), &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));

    auto activity = makeSystemActivity(bus.connection(QStringLiteral("app")));
    activity->begin(QStringLiteral("An AI agent is working"));
    // The second begin comes before the first has been answered, so it must not send a request of
    // its own.
    activity->begin(QStringLiteral("An AI agent is working"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.readEnds.isEmpty(); }, 5000));
    // Leaves time for a wrongly sent second request to arrive before the calls are compared.
    QTest::qWait(100);
    EXPECT_EQ(manager.calls, QStringList{"idle|Ombrel|An AI agent is working|block"}) << "begun once";
    EXPECT_TRUE(activity->isHeld());
    EXPECT_FALSE(hungUp(manager.readEnds.first()));
    activity->end();
    EXPECT_FALSE(activity->isHeld());
    EXPECT_TRUE(QTest::qWaitFor([&] { return hungUp(manager.readEnds.first()); }, 2000));
}

TEST(SystemActivityTest, WithoutLogindNothingIsHeldAndNothingFails)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    auto activity = makeSystemActivity(bus.connection(QStringLiteral("app")));
    activity->begin(QStringLiteral("An AI agent is working"));
    // Lets the failed request come back while work is still marked as running, before end is
    // called.
    QTest::qWait(200);
    activity->end();
    EXPECT_FALSE(activity->isHeld());
}

} // namespace

#include "SystemActivityTest.moc"
