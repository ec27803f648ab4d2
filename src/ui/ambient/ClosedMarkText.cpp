/*
 * Shows a mark's text and keeps it current by the minute. refresh() reads the text from the model
 * and arms a one-shot timer that calls it again, so the chain runs on by itself once the
 * constructor has started it. The mark and its minute anchor are fixed at construction.
 */
#include "ui/ambient/ClosedMarkText.h"

#include "app/AppModel.h"
#include "look/TabularText.h"
#include "look/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr qint64 kMinuteMs = 60000;

} // namespace

ClosedMarkText::ClosedMarkText(AppModel &model, const ClosedMark &mark, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_mark(mark)
    , m_timelineStart(minuteAnchor(mark, Clock::instance().now()))
{
    setObjectName(QStringLiteral("closedMarkText"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    refresh();
}

void ClosedMarkText::setMinimumScale(double scale)
{
    // The lower bound keeps the scaled font size above zero.
    m_minimumScale = std::clamp(scale, 0.1, 1.0);
    updateGeometry();
}

void ClosedMarkText::refresh()
{
    const QString text = m_model.closedNotch().closedMarkText(m_mark).value_or(QString());
    if (text != m_text) {
        m_text = text;
        updateGeometry();
        update();
    }
    // Armed even when the text is unchanged or empty, since otherwise the readings would stop.
    schedule();
}

qint64 ClosedMarkText::nextRefreshIn() const
{
    const qint64 since = m_timelineStart.msecsTo(Clock::instance().now());
    // 90500 ms after the anchor, 30500 of the minute are gone and 29500 remain; on a whole minute
    // the wait is the full 60000. An anchor 10000 ms ahead gives -10000, which the second modulo
    // turns into 50000, so the wait ends at the anchor.
    return kMinuteMs - ((since % kMinuteMs) + kMinuteMs) % kMinuteMs;
}

void ClosedMarkText::schedule()
{
    m_minute.start(nextRefreshIn(), [this] { refresh(); });
}

QSize ClosedMarkText::sizeHint() const
{
    const QFont font = layoutFont(fontSize, QFont::DemiBold);
    return {closedLabelWidth(m_text, fontSize), int(std::ceil(QFontMetricsF(font).height()))};
}

QSize ClosedMarkText::minimumSizeHint() const
{
    const QSize full = sizeHint();
    return {int(std::ceil(full.width() * m_minimumScale)), full.height()};
}

void ClosedMarkText::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double full = closedLabelWidth(m_text, fontSize);
    // With a minimum scale of 0.7, a text 40 wide shrinks to 0.75 in a width of 30. In a width of
    // 20 it stops at 0.7, and the widget's edges cut off the rest.
    const double scale = full > width() && full > 0 ? std::max(m_minimumScale, width() / full) : 1.0;
    const QFont font = layoutFont(fontSize * scale, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const double w = tabularTextWidth(font, m_text);
    p.setPen(Theme::text());
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    drawTabularText(p, QPointF((width() - w) / 2, baseline), font, m_text);
}
