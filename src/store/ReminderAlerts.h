#pragma once

#include "platform/Clock.h"
#include "platform/Notifications.h"
#include "store/CountdownTimer.h"
#include "store/Reminder.h"
#include "store/Workspace.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>

#include <functional>
#include <memory>
#include <optional>

class ReminderStore;
class TimerStore;

// Makes due reminders (of every workspace) and finished timers heard. The desktop cannot hold
// notifications for later, so this keeps the pending ones itself and posts each when it falls
// due; beside them one in-app timer, armed for the next due moment, takes finished timers out of
// the list and tells the owner. Both are rebuilt at every change of a reminder list or the timers.
class ReminderAlerts final : public QObject
{
    Q_OBJECT

public:
    using StorePairs = QList<QPair<Workspace, ReminderStore *>>;

    // A notification waiting for its moment.
    struct Scheduled
    {
        NotificationRequest request;
        QDateTime deliverAt;
        QDateTime dueAt; // the reminder's due time or the timer's end
    };

    ReminderAlerts(std::function<StorePairs()> stores, TimerStore &timers, Notifications &notifications,
                   std::function<void(const Reminder &, const Workspace &)> onDue,
                   std::function<void(const CountdownTimer &)> onTimerDone, QObject *parent = nullptr);
    ~ReminderAlerts() override;

    // Hooks every reminder list and the timer list (replacing earlier hooks), then reschedules.
    void start();
    void reschedule();

    Scheduled reminderRequest(const Reminder &reminder, const Workspace &workspace) const;
    Scheduled timerRequest(const CountdownTimer &timer) const;

    std::optional<bool> authorized() const { return m_authorized; }
    // The notifications waiting to be posted, in the order they were added.
    QList<Scheduled> pending() const;
    // The moment the in-app timer fires; nothing when none is armed.
    std::optional<QDateTime> nextFire() const { return m_fireAt; }

private:
    struct Coming
    {
        Reminder reminder;
        Workspace workspace;
    };
    struct Pending;

    void replan();
    Scheduled reminderRequest(const Reminder &reminder, const Workspace &workspace, qsizetype workspaceCount) const;
    void addPending(const Scheduled &scheduled);
    void removeAllPending();
    void arm(Pending *entry);
    void deliver(Pending *entry);
    void dueTimerFired(const std::optional<Coming> &captured);

    std::function<StorePairs()> m_stores;
    TimerStore &m_timers;
    Notifications &m_notifications;
    std::function<void(const Reminder &, const Workspace &)> m_onDue;
    std::function<void(const CountdownTimer &)> m_onTimerDone;

    ScheduledWork m_timer;
    std::optional<QDateTime> m_fireAt;
    std::optional<bool> m_authorized;
    QList<std::shared_ptr<Pending>> m_pending;
    quint64 m_plans = 0;
};
