/*
 * Shows one countdown and updates it in place when setCountdown() brings newer data. The
 * constructor lays the widgets out once; refresh() writes what depends on the countdown or on
 * today's date. The remove button only tells the store, and the row stays until its owner takes it
 * away.
 */
#include "ui/planner/reminders/CountdownRow.h"

#include "look/Theme.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/ElidedLabel.h"
#include "platform/Clock.h"
#include "store/CountdownStore.h"

#include <QBoxLayout>
#include <QLocale>

namespace {

constexpr int kStackInset = 8;
constexpr int kSpacing = 8;
constexpr qreal kGlassSize = 11;
constexpr QSize kButtonFrame(16, 16);
constexpr qreal kRemoveSize = 9;
constexpr qreal kTextSize = 12.5;

} // namespace

CountdownRow::CountdownRow(const Countdown &countdown, CountdownStore &countdowns, QWidget *parent)
    : RowCard(parent)
    , m_countdown(countdown)
    , m_countdowns(countdowns)
    , m_glass(new SymbolButton(QStringLiteral("hourglass"), kGlassSize, kButtonFrame, this))
    , m_title(new ElidedLabel(this))
    , m_days(new ElidedLabel(this))
    , m_remove(new SymbolButton(QStringLiteral("xmark"), kRemoveSize, kButtonFrame, this))
{
    setObjectName(QStringLiteral("countdownRow"));
    m_title->setObjectName(QStringLiteral("countdownTitle"));
    m_days->setObjectName(QStringLiteral("countdownDays"));
    m_remove->setObjectName(QStringLiteral("countdownRemove"));
    // The hourglass is a mark, not a button.
    m_glass->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_glass->setCursor(Qt::ArrowCursor);
    m_title->setTextFont(Theme::font(kTextSize));
    m_title->setColor(Theme::text());
    m_days->setTextFont(monospacedDigitsFont(kTextSize, QFont::DemiBold));
    m_days->setFullWidth(true);
    m_remove->setColor(Theme::secondaryText());
    m_remove->setVisible(false);

    QHBoxLayout *row = contentLayout();
    row->setContentsMargins(inset + kStackInset, 0, inset + kStackInset, 0);
    row->setSpacing(kSpacing);
    row->addWidget(m_glass, 0, Qt::AlignVCenter);
    // Only the title stretches, so it takes the room the other three leave.
    row->addWidget(m_title, 1);
    row->addWidget(m_days, 0, Qt::AlignVCenter);
    row->addWidget(m_remove, 0, Qt::AlignVCenter);

    const QUuid id = countdown.id;
    connect(m_remove, &QAbstractButton::clicked, this, [this, id] { m_countdowns.remove(id); });
    // The signal's value goes straight into setVisible(), so the button comes and goes with the
    // pointer; it starts hidden above.
    connect(this, &RowCard::hoveringChanged, m_remove, &QWidget::setVisible);
    refresh();
}

void CountdownRow::setCountdown(const Countdown &countdown)
{
    const bool shownChanged = countdown.title != m_countdown.title || countdown.date != m_countdown.date;
    // The fade has to start before the labels change, and the comparison above needs the old
    // countdown, so both come before the assignment.
    if (shownChanged)
        rowmotion::crossFade(this);
    m_countdown = countdown;
    // This runs even when title and date are the same, because the days left also change as the
    // clock moves on.
    refresh();
    if (shownChanged)
        showsChange();
}

bool CountdownRow::isSoon() const
{
    // The count is taken from the clock at each call. A countdown with 2 days left is not soon; a
    // day later it has 1 and is, but the colours follow only at the next refresh(). Zero and
    // negative counts are soon as well.
    return m_countdown.daysLeft(Clock::instance().now()) <= 1;
}

void CountdownRow::refresh()
{
    const bool soon = isSoon();
    m_glass->setColor(soon ? Theme::amber() : Theme::secondaryText());
    m_title->setText(m_countdown.title);
    m_days->setText(m_countdown.daysLeftLabel());
    m_days->setColor(soon ? Theme::amber() : Theme::text());
    // The time is made local before its date is taken: 23:30 UTC already falls on the next day two
    // hours further east.
    setToolTip(QLocale::system().toString(m_countdown.date.toLocalTime().date(), QLocale::LongFormat));
}
