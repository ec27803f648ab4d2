/*
 * Checks when reminders and timers turn into notifications, using a fake clock and a fake
 * notification service. The alerts object reads the reminder stores through a callback and the
 * timer store by reference, and changes to those stores make it plan again. It keeps a list of
 * pending requests and the moment of its next fire; when the clock reaches that moment it posts,
 * or plays a sound if permission was refused, and reports through the two callbacks. Those reports
 * are collected in due and done.
 */
#include "store/ReminderAlerts.h"

#include "store/ReminderStore.h"
#include "store/TimerStore.h"

#include "FakeNotifications.h"
#include "TestEnvironment.h"

#include <QDir>

#include <memory>

namespace {

class ReminderAlertsTest : public DataFolderTest
{
protected:
    // The timer store and one workspace exist before any alerts, as makeAlerts() dereferences the
    // former and the tests use work() from the start.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        timers = std::make_unique<TimerStore>(SaveContext::command(), dataDir());
        addWorkspace(QStringLiteral("W1"), QStringLiteral("Work"));
    }

    void TearDown() override
    {
        // The alerts go first because they refer to the timer store and receive pointers to the
        // reminder stores.
        alerts.reset();
        stores.clear();
        timers.reset();
        DataFolderTest::TearDown();
    }

    // The returned reference stays good when more workspaces are added: the vector may move its
    // entries, but each store stays where it is on the heap.
    ReminderStore &addWorkspace(const QString &id, const QString &title)
    {
        const QString folder = path(QStringLiteral("Workspaces/") + id);
        QDir().mkpath(folder);
        stores.push_back({Workspace{id, title}, std::make_unique<ReminderStore>(SaveContext::command(), folder)});
        return *stores.back().second;
    }

    ReminderStore &work() { return *stores.front().second; }

    void makeAlerts()
    {
        // Binds to the timer store that exists now. A test that replaces timers must do so before
        // this call, or the alerts would refer to a destroyed store.
        alerts = std::make_unique<ReminderAlerts>(
            [this] {
                // The list is built afresh at every call, so a workspace added to or removed from
                // stores is seen the next time the alerts ask. The pointers are borrowed; stores
                // keeps ownership.
                ReminderAlerts::StorePairs pairs;
                for (const auto &entry : stores)
                    pairs.append({entry.first, entry.second.get()});
                return pairs;
            },
            *timers, notifications,
            [this](const Reminder &reminder, const Workspace &workspace) {
                due.append(reminder.title + QStringLiteral(" @ ") + workspace.title);
            },
            [this](const CountdownTimer &timer) { done.append(timer.title); });
    }

    // Identifiers in the order the alerts hold them.
    QStringList pendingIds() const
    {
        QStringList ids;
        for (const auto &scheduled : alerts->pending())
            ids.append(scheduled.request.identifier);
        return ids;
    }

    // Counts from the clock's present time, so the same argument means a later moment after an
    // advance.
    QDateTime in(qint64 seconds) const { return clock.now().addSecs(seconds); }

    FakeNotifications notifications;
    std::unique_ptr<TimerStore> timers;
    std::vector<std::pair<Workspace, std::unique_ptr<ReminderStore>>> stores;
    std::unique_ptr<ReminderAlerts> alerts;
    QStringList due;
    QStringList done;
};

TEST_F(ReminderAlertsTest, NothingComingAsksNothingAndArmsNothing)
{
    // Neither of the two can fire: one is a minute past due, the other is ticked. Permission is
    // therefore not asked for, even though the fake would grant it.
    const QUuid past = *work().add(QStringLiteral("Past"), in(-60));
    const QUuid ticked = *work().add(QStringLiteral("Ticked"), in(600));
    work().setDone(ticked, true);
    notifications.autoAnswer = true;
    makeAlerts();
    alerts->start();
    EXPECT_EQ(notifications.authorizationRequests, 0);
    EXPECT_TRUE(alerts->pending().isEmpty());
    EXPECT_FALSE(alerts->nextFire().has_value());
    // An hour passes the ticked reminder's time of ten minutes, which must stay silent.
    clock.advance(3600'000);
    EXPECT_TRUE(notifications.posts.isEmpty());
    EXPECT_TRUE(due.isEmpty());
    Q_UNUSED(past);
}

TEST_F(ReminderAlertsTest, ADueReminderIsPostedAndReportedAtItsMoment)
{
    notifications.autoAnswer = true;
    makeAlerts();
    alerts->start();
    const QUuid id = *work().add(QStringLiteral("Call the bank"), in(1800)); // the hook reschedules
    EXPECT_EQ(pendingIds(), QStringList{uuidText(id)});
    EXPECT_EQ(alerts->nextFire(), in(1800));

    // Stops one millisecond before the due time; the next advance reaches it exactly.
    clock.advance(1800'000 - 1);
    EXPECT_TRUE(notifications.posts.isEmpty());
    EXPECT_TRUE(due.isEmpty());
    clock.advance(1);
    ASSERT_EQ(notifications.posts.size(), 1);
    const auto &post = notifications.posts.first();
    EXPECT_EQ(post.request.identifier, uuidText(id));
    EXPECT_EQ(post.request.title, QStringLiteral("Call the bank"));
    EXPECT_EQ(post.request.body, Reminder::relativeDueLabel(clock.now())); // one workspace: the label alone
    EXPECT_TRUE(post.request.playsSound);
    EXPECT_EQ(post.at, clock.now());
    EXPECT_EQ(due, QStringList{QStringLiteral("Call the bank @ Work")});
    // Once posted, the request is gone and no further moment is planned.
    EXPECT_TRUE(alerts->pending().isEmpty());
    EXPECT_FALSE(alerts->nextFire().has_value());
}

TEST_F(ReminderAlertsTest, WithTwoWorkspacesTheBodyNamesTheWorkspace)
{
    // The alerts are not started: reminderRequest builds its result from the arguments and the
    // present number of workspaces.
    makeAlerts();
    Reminder reminder;
    reminder.id = QUuid::createUuid();
    reminder.title = QStringLiteral("Dentist");
    reminder.dueAt = in(7200);
    const QString label = Reminder::relativeDueLabel(reminder.dueAt);
    EXPECT_EQ(alerts->reminderRequest(reminder, stores.front().first).request.body, label);
    addWorkspace(QStringLiteral("W2"), QStringLiteral("Home"));
    const auto scheduled = alerts->reminderRequest(reminder, stores.back().first);
    // With a second workspace the title goes before the label, joined by a middle dot.
    EXPECT_EQ(scheduled.request.body, QStringLiteral("Home · ") + label);
    EXPECT_EQ(scheduled.deliverAt, reminder.dueAt);
}

TEST_F(ReminderAlertsTest, TimerRequestsNameTheTimerAndWaitAtLeastOneSecond)
{
    makeAlerts();
    // Without a title, "Timer done" becomes the heading and the body holds the duration alone: 300
    // seconds read as "5 min". With a title, "Timer done" moves into the body.
    CountdownTimer untitled{QUuid::createUuid(), QString(), 300, in(300), {}};
    const auto a = alerts->timerRequest(untitled);
    EXPECT_EQ(a.request.title, QStringLiteral("Timer done"));
    EXPECT_EQ(a.request.body, QStringLiteral("5 min"));
    EXPECT_EQ(a.deliverAt, in(300));

    CountdownTimer tea{QUuid::createUuid(), QStringLiteral("Tea"), 300, clock.now().addMSecs(400), {}};
    const auto b = alerts->timerRequest(tea);
    EXPECT_EQ(b.request.title, QStringLiteral("Tea"));
    EXPECT_EQ(b.request.body, QStringLiteral("Timer done · 5 min"));
    EXPECT_EQ(b.request.identifier, uuidText(tea.id));
    // Only 400 ms are left, but the delivery time is raised to a full second from now.
    EXPECT_EQ(b.deliverAt, in(1));
}

TEST_F(ReminderAlertsTest, PausingWithdrawsTheRequestAndResumingMakesANewOne)
{
    notifications.autoAnswer = true;
    makeAlerts();
    alerts->start();
    const QUuid id = *timers->start(QStringLiteral("Tea"), 300);
    ASSERT_EQ(alerts->pending().size(), 1);
    EXPECT_EQ(alerts->pending().first().deliverAt, in(300));

    // Pausing after 100 of 300 seconds leaves 200. The 500 seconds that pass during the pause do
    // not count, so resuming plans the end 200 seconds from then.
    clock.advance(100'000);
    timers->togglePause(id);
    EXPECT_TRUE(alerts->pending().isEmpty());
    EXPECT_FALSE(alerts->nextFire().has_value());

    clock.advance(500'000);
    timers->togglePause(id);
    ASSERT_EQ(alerts->pending().size(), 1);
    EXPECT_EQ(alerts->pending().first().deliverAt, in(200));
    EXPECT_EQ(alerts->nextFire(), in(200));

    clock.advance(200'000);
    EXPECT_EQ(notifications.postedTitles(), QStringList{QStringLiteral("Tea")});
    EXPECT_EQ(notifications.posts.first().at, clock.now());
    EXPECT_EQ(done, QStringList{QStringLiteral("Tea")});
    EXPECT_TRUE(notifications.sounds.isEmpty()); // the notification sounds instead
    // A finished timer is removed from its store.
    EXPECT_TRUE(timers->items().isEmpty());
}

TEST_F(ReminderAlertsTest, RefusedPermissionPlaysGlassAndStillReports)
{
    // The fake answers at once with a refusal.
    notifications.autoAnswer = false;
    makeAlerts();
    alerts->start();
    timers->start(QString(), 60);
    EXPECT_EQ(alerts->authorized(), false);
    // No request is kept without permission, yet the timer's end is still watched, as the report
    // below shows.
    EXPECT_TRUE(alerts->pending().isEmpty());
    clock.advance(60'000);
    EXPECT_TRUE(notifications.posts.isEmpty());
    EXPECT_EQ(notifications.sounds, QStringList{QStringLiteral("Glass")});
    // One report with an empty title, for the timer has none; this is not an empty list.
    EXPECT_EQ(done, QStringList{QString()});
}

TEST_F(ReminderAlertsTest, ATimerWithLessThanASecondLeftIsPostedWhenItEnds)
{
    notifications.autoAnswer = true;
    writeFile(QStringLiteral("timers.json"),
              R"([{"duration":60,"endsAt":"2025-03-04T09:15:01Z","id":"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41","title":"Short"}])");
    // SetUp opened its store before this file was written, so a new one has to read it, and it
    // must be in place before makeAlerts().
    timers = std::make_unique<TimerStore>(SaveContext::command(), dataDir());
    // The clock starts at 09:15:00 and the timer ends at 09:15:01.
    clock.advance(600); // 0.4 s left
    makeAlerts();
    alerts->start();
    ASSERT_EQ(alerts->pending().size(), 1);
    // The trigger lies at 09:15:01.6, which is 0.6 s after the timer's real end.
    EXPECT_EQ(alerts->pending().first().deliverAt, in(1));

    clock.advance(400); // the end comes before the one-second trigger: posted all the same, once
    EXPECT_EQ(notifications.postedTitles(), QStringList{QStringLiteral("Short")});
    EXPECT_EQ(done, QStringList{QStringLiteral("Short")});
    // Passes the later trigger too, which must not post a second time.
    clock.advance(5'000);
    EXPECT_EQ(notifications.posts.size(), 1);
}

TEST_F(ReminderAlertsTest, AReminderAndATimerDueTogether)
{
    notifications.autoAnswer = true;
    makeAlerts();
    alerts->start();
    work().add(QStringLiteral("Stand up"), in(120));
    timers->start(QStringLiteral("Eggs"), 120);
    clock.advance(120'000);
    EXPECT_EQ(due, QStringList{QStringLiteral("Stand up @ Work")});
    EXPECT_EQ(done, QStringList{QStringLiteral("Eggs")});
    // At the same moment the reminder is posted before the timer.
    EXPECT_EQ(notifications.postedTitles(), (QStringList{QStringLiteral("Stand up"), QStringLiteral("Eggs")}));
}

TEST_F(ReminderAlertsTest, AtLaunchTimersThatEndedMeanwhileAreReportedWithGlass)
{
    writeFile(QStringLiteral("timers.json"),
              R"([{"duration":60,"endsAt":"2025-03-04T08:00:00Z","id":"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41","title":"Yesterday's"},)"
              R"({"duration":600,"endsAt":"2025-03-04T09:20:00Z","id":"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B42","title":"Still running"}])");
    timers = std::make_unique<TimerStore>(SaveContext::command(), dataDir());
    makeAlerts();
    // The first timer ended 75 minutes before the clock's start. It is reported during start(),
    // with the sound, while the second keeps running.
    alerts->start();
    EXPECT_EQ(done, QStringList{QStringLiteral("Yesterday's")});
    EXPECT_EQ(notifications.sounds, QStringList{QStringLiteral("Glass")});
    // The fake has been given no answer, so permission is neither granted nor refused. The next
    // fire is planned regardless.
    EXPECT_FALSE(alerts->authorized().has_value());
    ASSERT_EQ(timers->items().size(), 1);
    EXPECT_EQ(alerts->nextFire(), QDateTime(QDate(2025, 3, 4), QTime(9, 20), Qt::UTC));

    // The request for the running timer is added when permission arrives.
    notifications.answer(true);
    EXPECT_EQ(alerts->authorized(), true);
    EXPECT_EQ(alerts->pending().size(), 1);
}

TEST_F(ReminderAlertsTest, AnOldPermissionAnswerAddsNoStaleRequests)
{
    makeAlerts();
    alerts->start();
    const QUuid id = *timers->start(QStringLiteral("Tea"), 300); // asks
    work().add(QStringLiteral("Call"), in(900));                // asks again
    timers->togglePause(id);                                   // and again: Tea has no request now
    EXPECT_EQ(notifications.authorizationRequests, 3);
    // The pending list must match the stores as they are at the answer, not as they were when each
    // question was asked. Tea is paused by now and Call was planned once, so one request remains.
    notifications.answer(true);
    ASSERT_EQ(alerts->pending().size(), 1);
    EXPECT_EQ(alerts->pending().first().request.title, QStringLiteral("Call"));
}

TEST_F(ReminderAlertsTest, DeletingAWorkspaceDropsItsRequests)
{
    notifications.autoAnswer = true;
    ReminderStore &home = addWorkspace(QStringLiteral("W2"), QStringLiteral("Home"));
    home.add(QStringLiteral("Water plants"), in(600));
    work().add(QStringLiteral("Report"), in(900));
    makeAlerts();
    alerts->start();
    EXPECT_EQ(alerts->pending().size(), 2);
    // Work comes first although Home's reminder was added earlier and is due sooner: 600 seconds
    // against 900.
    EXPECT_TRUE(alerts->pending().first().request.body.startsWith(QStringLiteral("Work · "))); // workspace order
    EXPECT_TRUE(alerts->pending().last().request.body.startsWith(QStringLiteral("Home · ")));

    stores.pop_back();
    // Taking a store out of the list changes no record and so calls no hook; the alerts have to be
    // told.
    alerts->reschedule();
    ASSERT_EQ(alerts->pending().size(), 1);
    EXPECT_EQ(alerts->pending().first().request.title, QStringLiteral("Report"));
    // With one workspace left the body loses its name again.
    EXPECT_EQ(alerts->pending().first().request.body, Reminder::relativeDueLabel(in(900)));
    EXPECT_EQ(alerts->nextFire(), in(900));
}

TEST_F(ReminderAlertsTest, HooksDoNothingOnceTheAlertsAreGone)
{
    notifications.autoAnswer = true;
    makeAlerts();
    alerts->start();
    alerts.reset();
    // The stores outlive the alerts, so a hook still set on them must not reach the destroyed
    // object.
    work().add(QStringLiteral("Later"), in(60));
    timers->start(QStringLiteral("Tea"), 30);
    // Passes both moments, 30 and 60 seconds, at which something would have fired.
    clock.advance(120'000);
    EXPECT_TRUE(notifications.posts.isEmpty());
    EXPECT_TRUE(due.isEmpty());
    EXPECT_TRUE(done.isEmpty());
}

} // namespace
