/*
 * Shows one usage limit as a name, the share left, a painted bar and a reset line. The constructor
 * turns the used share into the share left once, and the percentage, the bar's width and its
 * colour all come from that value. The labels sit in a layout, but the bar is painted by hand into
 * a gap the layout keeps free, so the constructor and paintEvent() must agree on where that gap
 * is.
 */
#include "ui/controls/LimitRow.h"

#include "assistant/UsageTexts.h"
#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "platform/Clock.h"
#include "ui/controls/ThemedText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kSpacing = 6;

const QColor &alarmRed()
{
    static const QColor red = QColor::fromRgbF(1.0f, 0.38f, 0.35f);
    return red;
}

} // namespace

// Takes a fraction, not a percentage. A value on a bound gets the calmer colour: 0.08 is amber,
// 0.25 is green.
QColor limitColor(double left)
{
    if (left < 0.08)
        return alarmRed();
    if (left < 0.25)
        return Theme::amber();
    return Theme::green();
}

LimitRow::LimitRow(const AgentModels::Limit &limit, QWidget *parent)
    : QWidget(parent)
    , m_limit(limit)
    , m_left(UsageTexts::clampedLeft(1 - limit.used))
{
    setObjectName(QStringLiteral("limitRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    auto *header = new QHBoxLayout;
    m_name = themedLabel(limit.name, 11.5, QFont::Normal, Theme::textSecondary(), this);
    m_percent = themedLabel(leftText(), 11.5, QFont::Normal, Theme::textPrimary(), this);
    m_percent->setObjectName(QStringLiteral("limitLeft"));
    header->addWidget(m_name);
    header->addStretch();
    header->addWidget(m_percent);
    column->addLayout(header);
    // The bar's own room below the header: a spacer gets no layout spacing of its own, so it
    // holds the gap above the bar too.
    column->addSpacing(kSpacing + int(barHeight));
    // The text is made once from the clock's time at construction; it does not count down.
    m_resets = themedLabel(resetLine(), 10.5, QFont::Normal, Theme::textFaint(), this);
    m_resets->setObjectName(QStringLiteral("limitResets"));
    m_resets->setVisible(limit.resetsAt.has_value());
    column->addWidget(m_resets);
}

QString LimitRow::leftText() const
{
    return UsageTexts::percent(m_left) + QStringLiteral("% left");
}

QString LimitRow::resetLine() const
{
    if (!m_limit.resetsAt)
        return {};
    return QStringLiteral("Resets ") + UsageTexts::resetText(*m_limit.resetsAt, Clock::instance().now());
}

double LimitRow::barWidth() const
{
    // At a width of 200, a share of 0.01 would give 2, so the bar is drawn 3 wide. Even an empty
    // limit keeps this stub.
    return std::max(narrowestBar, width() * m_left);
}

void LimitRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // QRect::bottom() is the last row inside the label, hence the 1: a name at y 0 and 14 high
    // ends at 13, and the bar starts at 13 + 1 + 6 = 20.
    const double top = m_name->geometry().bottom() + 1 + kSpacing;
    const QRectF track(0, top, width(), barHeight);
    painter.fillPath(continuousRoundedRect(track, barHeight / 2), QColor(255, 255, 255, 26));
    const QRectF bar(0, top, barWidth(), barHeight);
    painter.fillPath(continuousRoundedRect(bar, barHeight / 2), limitColor(m_left));
}
