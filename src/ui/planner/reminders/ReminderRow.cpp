/*
 * Draws one reminder from its own copy and sends clicks straight to the store by id. The
 * constructor picks one of two layouts for good, wires the buttons and calls refresh(), which
 * derives symbol, colours, texts and border from that copy and the clock. A click handler changes
 * nothing in the row itself; setReminder() takes in the changed reminder and redraws from it.
 */
#include "ui/planner/reminders/ReminderRow.h"

#include "look/Theme.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/ElidedLabel.h"
#include "platform/Clock.h"
#include "store/ReminderStore.h"

#include <QBoxLayout>

namespace {

constexpr int kStackInset = 8;
constexpr int kSpacing = 8;
constexpr qreal kDoneSize = 14;
constexpr QSize kButtonFrame(16, 16);
constexpr qreal kRemoveSize = 9;
constexpr qreal kTitleSize = 12.5;
constexpr qreal kSmallDueSize = 11;
constexpr qreal kLargeDueSize = 12.5;
constexpr int kNarrowLineSpacing = 1;
constexpr qreal kOverdueBorderOpacity = 0.4;

} // namespace

ReminderRow::ReminderRow(const Reminder &reminder, ReminderStore &reminders, bool narrow, QWidget *parent)
    : RowCard(parent)
    , m_reminder(reminder)
    , m_reminders(reminders)
    , m_narrow(narrow)
    , m_done(new SymbolButton(QStringLiteral("circle"), kDoneSize, kButtonFrame, this))
    , m_title(new ElidedLabel(this))
    , m_due(new ElidedLabel(this))
    , m_remove(new SymbolButton(QStringLiteral("xmark"), kRemoveSize, kButtonFrame, this))
{
    setObjectName(QStringLiteral("reminderRow"));
    m_done->setObjectName(QStringLiteral("reminderDone"));
    m_title->setObjectName(QStringLiteral("reminderTitle"));
    m_due->setObjectName(QStringLiteral("reminderDue"));
    m_remove->setObjectName(QStringLiteral("reminderRemove"));
    m_title->setTextFont(Theme::font(kTitleSize));
    m_remove->setColor(Theme::secondaryText());
    // Starts hidden, as the hoveringChanged connection below is what shows and hides it.
    m_remove->setVisible(false);

    QHBoxLayout *row = contentLayout();
    row->setContentsMargins(inset + kStackInset, 0, inset + kStackInset, 0);
    row->setSpacing(kSpacing);
    row->addWidget(m_done, 0, Qt::AlignVCenter);
    // Narrow stacks the due time under the title in one stretching column; wide keeps it at the
    // right and gives the title the width left over. The layout is built only here, so a row
    // cannot switch later.
    if (m_narrow) {
        m_due->setTextFont(monospacedDigitsFont(kSmallDueSize, QFont::Medium));
        auto *lines = new QVBoxLayout;
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(kNarrowLineSpacing);
        lines->addWidget(m_title);
        lines->addWidget(m_due);
        row->addLayout(lines, 1);
    } else {
        m_due->setTextFont(monospacedDigitsFont(kLargeDueSize, QFont::DemiBold));
        m_due->setFullWidth(true);
        row->addWidget(m_title, 1);
        row->addWidget(m_due, 0, Qt::AlignVCenter);
    }
    row->addWidget(m_remove, 0, Qt::AlignVCenter);

    const QUuid id = reminder.id;
    connect(m_done, &QAbstractButton::clicked, this, [this, id] { m_reminders.toggle(id); });
    connect(m_remove, &QAbstractButton::clicked, this, [this, id] { m_reminders.remove(id); });
    connect(this, &RowCard::hoveringChanged, m_remove, &QWidget::setVisible);
    refresh();
}

void ReminderRow::setReminder(const Reminder &reminder)
{
    // Only these three fields call for motion; any other difference is still stored below, without
    // a fade.
    const bool shownChanged = reminder.isDone != m_reminder.isDone || reminder.title != m_reminder.title
        || reminder.dueAt != m_reminder.dueAt;
    // Comes before m_reminder and the labels change, while the row still shows the old state.
    if (shownChanged)
        rowmotion::crossFade(this);
    m_reminder = reminder;
    // Runs even for an equal reminder, because the overdue look also depends on the time of the
    // call.
    refresh();
    if (shownChanged)
        showsChange();
}

bool ReminderRow::isOverdue() const
{
    // Strictly before: a reminder due at 14:00 is not overdue at 14:00 sharp, but is a second
    // later.
    return !m_reminder.isDone && m_reminder.dueAt < Clock::instance().now();
}

void ReminderRow::refresh()
{
    const bool done = m_reminder.isDone;
    const bool overdue = isOverdue();
    m_done->setSymbol(done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"));
    m_done->setColor(done ? Theme::green() : overdue ? Theme::amber() : Theme::secondaryText());

    m_title->setText(m_reminder.title);
    m_title->setStruckThrough(done);
    m_title->setColor(done ? Theme::tertiaryText() : Theme::text());

    m_due->setText(Reminder::relativeDueLabel(m_reminder.dueAt));
    // A done reminder is never overdue, so amber and the done colours cannot compete. Only the
    // wide row dims the due time further once done.
    if (m_narrow)
        m_due->setColor(overdue ? Theme::amber() : Theme::secondaryText());
    else
        m_due->setColor(overdue ? Theme::amber() : done ? Theme::tertiaryText() : Theme::text());

    QColor border = Theme::amber();
    border.setAlphaF(kOverdueBorderOpacity);
    setBorder(overdue ? border : Theme::hairline());
}
