/*
 * Plans notifications and one in-app timer from the current reminders and countdowns, and starts
 * over whenever either changes. start() points the lists' change hooks at reschedule(), which
 * takes out finished timers and has replan() rebuild everything. The in-app timer's firing ends in
 * reschedule() too, so each firing arms the next. Waiting notifications run beside it, each on its
 * own delay, and leave `m_pending` when posted or when a new plan replaces them. Owner callbacks
 * may destroy this object, hence the QPointer checks around them.
 */
#include "store/ReminderAlerts.h"

#include "store/ReminderStore.h"
#include "store/TimerStore.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

// Kept behind a shared_ptr so its address stays the same while `m_pending` grows or shifts; arm()
// hands that bare address to the delayed call.
struct ReminderAlerts::Pending
{
    Scheduled scheduled;
    ScheduledWork work;
};

ReminderAlerts::ReminderAlerts(std::function<StorePairs()> stores, TimerStore &timers, Notifications &notifications,
                               std::function<void(const Reminder &, const Workspace &)> onDue,
                               std::function<void(const CountdownTimer &)> onTimerDone, QObject *parent)
    : QObject(parent)
    , m_stores(std::move(stores))
    , m_timers(timers)
    , m_notifications(notifications)
    , m_onDue(std::move(onDue))
    , m_onTimerDone(std::move(onTimerDone))
{
}

ReminderAlerts::~ReminderAlerts() = default;

void ReminderAlerts::start()
{
    const QPointer<ReminderAlerts> self(this);
    const auto hook = [self] {
        if (self)
            self->reschedule();
    };
    // A store that m_stores() first returns later is read by replan(), but gets its hook here only
    // when start() runs again.
    for (const auto &pair : m_stores()) {
        if (pair.second)
            pair.second->list().onChange = hook;
    }
    m_timers.list().onChange = hook;
    reschedule();
}

void ReminderAlerts::reschedule()
{
    const quint64 plansBefore = m_plans;
    const QList<CountdownTimer> finished = m_timers.takeFinished();
    if (finished.isEmpty()) {
        replan();
        return;
    }
    // Taking them changed the timer list, whose hook has planned everything else already; a list
    // that is not hooked gets the same plan here.
    if (m_plans == plansBefore)
        replan();
    // An empty optional also differs from true, so the sound plays both after a refusal and while
    // the question is unanswered, once however many timers finished.
    if (m_authorized != true)
        m_notifications.playSound(QStringLiteral("Glass"));
    const QPointer<ReminderAlerts> self(this);
    for (const CountdownTimer &timer : finished) {
        // The previous callback may have destroyed this object; `finished` is a local copy, so the
        // loop itself stays valid.
        if (!self)
            return;
        if (m_onTimerDone)
            m_onTimerDone(timer);
    }
}

void ReminderAlerts::replan()
{
    const quint64 plan = ++m_plans;
    const QDateTime now = Clock::instance().now();
    const StorePairs stores = m_stores();

    QList<Coming> reminders;
    for (const auto &pair : stores) {
        if (!pair.second)
            continue;
        for (const Reminder &reminder : pair.second->list().items()) {
            // Strictly later: a reminder due exactly now would otherwise be planned again with a
            // delay of 0 right after dueTimerFired() had announced it.
            if (!reminder.isDone && reminder.dueAt > now)
                reminders.append({reminder, pair.first});
        }
    }
    QList<CountdownTimer> running;
    for (const CountdownTimer &timer : m_timers.items()) {
        if (timer.isRunning())
            running.append(timer);
    }

    // Has to come before the new requests are added, since it empties the whole list. A reminder
    // that has just come due was left out above, so its old request is posted here instead of
    // being lost.
    removeAllPending();

    if (!reminders.isEmpty() || !running.isEmpty()) {
        const qsizetype workspaceCount = stores.size();
        const auto addAll = [this, workspaceCount](const QList<Coming> &reminders, const QList<CountdownTimer> &running) {
            for (const Coming &coming : reminders)
                addPending(reminderRequest(coming.reminder, coming.workspace, workspaceCount));
            for (const CountdownTimer &timer : running)
                addPending(timerRequest(timer));
        };
        // Tests whether an answer is known, not whether it was yes. The lists are captured by
        // value because the answer may come after this call has returned, and `self` is checked
        // before addAll uses its bare `this`.
        if (!m_authorized) {
            const QPointer<ReminderAlerts> self(this);
            m_notifications.requestAuthorization([self, plan, reminders, running, addAll](bool granted) {
                if (!self)
                    return;
                self->m_authorized = granted;
                // An answer to an older plan adds nothing: a newer plan has replaced its requests.
                if (granted && plan == self->m_plans)
                    addAll(reminders, running);
            });
        } else if (*m_authorized) {
            addAll(reminders, running);
        }
    }

    // Runs whatever the authorization, so the owner still hears of due reminders and finished
    // timers when notifications are refused.
    m_timer.cancel();
    m_fireAt.reset();

    std::optional<Coming> next;
    for (const Coming &coming : std::as_const(reminders)) {
        if (!next || coming.reminder.dueAt < next->reminder.dueAt)
            next = coming;
    }
    std::optional<QDateTime> nextEnd;
    for (const CountdownTimer &timer : std::as_const(running)) {
        if (!nextEnd || *timer.endsAt < *nextEnd)
            nextEnd = *timer.endsAt;
    }
    std::optional<QDateTime> fireAt;
    if (next)
        fireAt = next->reminder.dueAt;
    if (nextEnd && (!fireAt || *nextEnd < *fireAt))
        fireAt = nextEnd;
    if (!fireAt)
        return;
    m_fireAt = fireAt;
    const QPointer<ReminderAlerts> self(this);
    m_timer.start(std::max<qint64>(0, now.msecsTo(*fireAt)), [self, next] {
        if (self)
            self->dueTimerFired(next);
    });
}

void ReminderAlerts::dueTimerFired(const std::optional<Coming> &captured)
{
    m_fireAt.reset();
    const QPointer<ReminderAlerts> self(this);
    // The timer may have fired for a countdown instead. With a reminder due at 18:00 and a
    // countdown ending at 17:50, `captured` is the 18:00 reminder at 17:50: it is not announced
    // yet, and the reschedule below arms for it again.
    if (captured && captured->reminder.dueAt <= Clock::instance().now() && m_onDue)
        m_onDue(captured->reminder, captured->workspace);
    if (self)
        reschedule();
}

ReminderAlerts::Scheduled ReminderAlerts::reminderRequest(const Reminder &reminder, const Workspace &workspace) const
{
    return reminderRequest(reminder, workspace, m_stores().size());
}

ReminderAlerts::Scheduled ReminderAlerts::reminderRequest(const Reminder &reminder, const Workspace &workspace,
                                                          qsizetype workspaceCount) const
{
    const QString label = Reminder::relativeDueLabel(reminder.dueAt);
    Scheduled scheduled;
    scheduled.request.identifier = uuidText(reminder.id);
    scheduled.request.title = reminder.title;
    // The workspace is named only when there are several to tell apart: "Today 18:00" with one,
    // "Work · Today 18:00" with two.
    scheduled.request.body = workspaceCount < 2 ? label : workspace.title + QStringLiteral(" · ") + label;
    // Due to the second, as a calendar trigger would match it.
    const QDateTime due = reminder.dueAt.toUTC();
    scheduled.deliverAt = due.addMSecs(-(due.time().msec()));
    scheduled.dueAt = reminder.dueAt;
    return scheduled;
}

ReminderAlerts::Scheduled ReminderAlerts::timerRequest(const CountdownTimer &timer) const
{
    const QDateTime now = Clock::instance().now();
    const QString label = TimerStore::durationLabel(timer.duration);
    Scheduled scheduled;
    scheduled.request.identifier = uuidText(timer.id);
    if (timer.title.isEmpty()) {
        scheduled.request.title = QStringLiteral("Timer done");
        scheduled.request.body = label;
    } else {
        scheduled.request.title = timer.title;
        scheduled.request.body = QStringLiteral("Timer done · ") + label;
    }
    // Waits at least one second: with 0.2 seconds left, `deliverAt` is 1000 ms from now, while
    // `dueAt` stays at the timer's real end.
    const double after = std::max(timer.timeLeft(now), 1.0);
    scheduled.deliverAt = now.addMSecs(qint64(std::llround(after * 1000.0)));
    scheduled.dueAt = timer.endsAt.value_or(scheduled.deliverAt);
    return scheduled;
}

QList<ReminderAlerts::Scheduled> ReminderAlerts::pending() const
{
    QList<Scheduled> list;
    for (const auto &entry : m_pending)
        list.append(entry->scheduled);
    return list;
}

void ReminderAlerts::addPending(const Scheduled &scheduled)
{
    // A request with the identifier of a waiting one replaces it.
    m_pending.removeIf([&](const std::shared_ptr<Pending> &entry) {
        return entry->scheduled.request.identifier == scheduled.request.identifier;
    });
    auto entry = std::make_shared<Pending>();
    entry->scheduled = scheduled;
    m_pending.append(entry);
    arm(entry.get());
}

void ReminderAlerts::arm(Pending *entry)
{
    const qint64 delay = std::max<qint64>(0, Clock::instance().now().msecsTo(entry->scheduled.deliverAt));
    entry->work.start(delay, [this, entry] { deliver(entry); });
}

void ReminderAlerts::deliver(Pending *entry)
{
    // A system timer cannot wait for weeks at once; one that fired early waits again.
    if (Clock::instance().now() < entry->scheduled.deliverAt) {
        arm(entry);
        return;
    }
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).get() != entry)
            continue;
        // Taken off the list before posting, so a new plan made during post() cannot post it a
        // second time; `taken` keeps the entry alive, as this runs from the entry's own delayed
        // call.
        const std::shared_ptr<Pending> taken = m_pending.takeAt(i);
        m_notifications.post(taken->scheduled.request);
        return;
    }
}

void ReminderAlerts::removeAllPending()
{
    // What has come due by now counts as delivered, as the desktop would have shown it already;
    // only the requests for later are dropped.
    const QDateTime now = Clock::instance().now();
    QList<std::shared_ptr<Pending>> due;
    for (const auto &entry : std::as_const(m_pending)) {
        entry->work.cancel();
        // Either moment is enough: a countdown whose end has passed is posted even while its
        // one-second minimum wait is still running.
        if (entry->scheduled.dueAt <= now || entry->scheduled.deliverAt <= now)
            due.append(entry);
    }
    m_pending.clear();
    // Posts in order of due time; equal times keep the order in which they were added.
    std::stable_sort(due.begin(), due.end(), [](const auto &a, const auto &b) {
        return a->scheduled.dueAt < b->scheduled.dueAt;
    });
    for (const auto &entry : std::as_const(due))
        m_notifications.post(entry->scheduled.request);
}
