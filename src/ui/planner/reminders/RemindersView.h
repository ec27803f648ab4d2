#pragma once

#include <QWidget>

class CountdownStore;
class FocusLoop;
class ReminderCard;
class ReminderStore;
class TimerStore;
class TimersCard;

// The Reminders tab: the reminder card of the current workspace and, at a fixed width to its
// right, the shared timers card.
class RemindersView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int timersWidth = 262;

    RemindersView(ReminderStore &reminders, CountdownStore &countdowns, TimerStore &timers, FocusLoop *focus,
                  QWidget *parent = nullptr);

    ReminderCard *reminderCard() const { return m_card; }
    TimersCard *timersCard() const { return m_timers; }

private:
    ReminderCard *m_card;
    TimersCard *m_timers;
};
