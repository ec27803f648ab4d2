#include "ui/tools/meetings/MeetingsView.h"

#include "look/ControlPainting.h"
#include "planner/home/DayLines.h"
#include "platform/Clock.h"
#include "ui/controls/HomeControls.h"
#include "ui/tools/clocks/AddWorldClockButton.h"
#include "ui/tools/clocks/WorldClockRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kCardPadding = 10;
constexpr int kCardSpacing = 6;
constexpr int kRowPadding = 4;
constexpr int kPageSpacing = 10;

} // namespace

TodayCard::TodayCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("todayCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    m_layout->setSpacing(kCardSpacing);
    const HomeCardHeader header = addHomeCardHeader(m_layout, QStringLiteral("Today"), QStringLiteral("todayDate"), this);
    m_date = header.subtitle;
    header.row->addWidget(new AddWorldClockButton(this), 0, Qt::AlignVCenter);

    auto *clocks = new QHBoxLayout;
    clocks->setContentsMargins(kRowPadding, 0, kRowPadding, 0);
    clocks->addWidget(new WorldClockRow(this));
    m_layout->addLayout(clocks);
    m_layout->addStretch(1);
    m_date->setText(dayHeaderText(Clock::instance().now()));
}

void TodayCard::showEvent(QShowEvent *event)
{
    // The header's date is the one at the moment the card comes on screen.
    m_date->setText(dayHeaderText(Clock::instance().now()));
    QWidget::showEvent(event);
}

void TodayCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCardBackground(painter, rect(), surfaceOf(this));
}

MeetingsView::MeetingsView(AppModel &, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("meetingsView"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kPageSpacing);
    m_today = new TodayCard(this);
    layout->addWidget(m_today);
}
