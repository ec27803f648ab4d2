/*
 * Builds the two cards and lays them out in one row; the stores and the focus loop are only handed
 * on to them, not kept here.
 */
#include "ui/planner/reminders/RemindersView.h"

#include "ui/planner/timers/TimersCard.h"
#include "ui/planner/reminders/ReminderCard.h"

#include <QBoxLayout>

namespace {

constexpr int kSpacing = 10;

} // namespace

RemindersView::RemindersView(ReminderStore &reminders, CountdownStore &countdowns, TimerStore &timers,
                             FocusLoop *focus, QWidget *parent)
    : QWidget(parent)
    , m_card(new ReminderCard(reminders, countdowns, this))
    , m_timers(new TimersCard(timers, focus, this))
{
    setObjectName(QStringLiteral("remindersView"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    // The only stretching item, so it takes whatever width the fixed timers card leaves.
    row->addWidget(m_card, 1);
    m_timers->setFixedWidth(timersWidth);
    row->addWidget(m_timers, 0, Qt::AlignVCenter);
}
