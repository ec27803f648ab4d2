#pragma once

#include "ui/controls/RowCard.h"
#include "store/Reminder.h"

class ElidedLabel;
class ReminderStore;
class SymbolButton;

// One reminder of the reminder card: its done button, title, due time and, under the pointer,
// a remove button. Narrow (on Home) the due time stands in small type under the title.
//
// Children by objectName: "reminderDone", "reminderTitle", "reminderDue", "reminderRemove".
class ReminderRow final : public RowCard
{
    Q_OBJECT

public:
    ReminderRow(const Reminder &reminder, ReminderStore &reminders, bool narrow, QWidget *parent = nullptr);

    const Reminder &reminder() const { return m_reminder; }
    void setReminder(const Reminder &reminder);
    // Not done and due before now.
    bool isOverdue() const;

private:
    void refresh();

    Reminder m_reminder;
    ReminderStore &m_reminders;
    bool m_narrow;
    SymbolButton *m_done;
    ElidedLabel *m_title;
    ElidedLabel *m_due;
    SymbolButton *m_remove;
};
