/*
 * Shows what the coding agents are doing as glyphs and a short text in a capsule. Everything
 * funnels into refresh(): the model's activity signal, a new seed and the verb timer all end
 * there, and it updates visibility, glyphs, text, tooltip and timer together. The width the chip
 * is given then decides in showsText() whether the text is painted and where the glyphs sit.
 */
#include "ui/ambient/AgentStatusChip.h"

#include "app/AppModel.h"
#include "look/ContinuousShapes.h"
#include "look/TabularText.h"
#include "look/Theme.h"
#include "ui/ambient/AgentGlyphs.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRandomGenerator>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr double kPadding = 9;
constexpr double kSpacing = 6;
constexpr double kFontSize = 11.5;
constexpr int kFadeMs = 350;
constexpr qint64 kVerbMs = AgentChip::verbSeconds * 1000;

QFont chipFont()
{
    return layoutFont(kFontSize, QFont::Medium);
}

} // namespace

// The seed is drawn from 0 to 9999. The closing refresh() gives the chip its text and visibility
// before the first activity signal arrives.
AgentStatusChip::AgentStatusChip(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_seed(int(QRandomGenerator::system()->bounded(10000)))
    , m_glyphs(new AgentGlyphs(model.closedNotch().agentActivity(), 12, false, 4, this))
    , m_fade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("agentStatusChip"));
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setDuration(kFadeMs);
    m_fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_textOpacity = v.toDouble();
        update();
    });
    connect(&model, &AppModel::agentsActivityChanged, this, &AgentStatusChip::refresh);
    refresh();
}

void AgentStatusChip::setSeed(int seed)
{
    m_seed = seed;
    refresh();
}

void AgentStatusChip::refresh()
{
    const AgentActivity &activity = m_model.closedNotch().agentActivity();
    setVisible(AgentChip::shows(activity));
    m_glyphs->setActivity(activity);
    const bool verb = AgentChip::showsVerb(activity);
    const QString text = verb ? AgentChip::verb(Clock::instance().now(), m_seed) : AgentChip::statusText(activity);
    if (text != m_text) {
        const bool wasEmpty = m_text.isEmpty();
        m_text = text;
        // The fade plays only when one text replaces another on a visible chip; a first text, or
        // one set while hidden, stands at full strength at once.
        if (!wasEmpty && isVisible())
            m_fade->start();
    }
    updateGeometry();
    setToolTip(AgentChip::tooltip(activity));
    // The timer is one-shot, so each refresh that shows a verb must arm it again. Any other text
    // waits for the next activity signal and needs no timer.
    if (verb)
        scheduleVerb();
    else
        m_verb.cancel();
    placeGlyphs();
    update();
}

void AgentStatusChip::scheduleVerb()
{
    // The next whole 4-second period of the clock, where the verb turns over.
    const qint64 ms = Clock::instance().now().toMSecsSinceEpoch();
    // With a period of 4000 ms, a clock at 10500 is 2500 into its period and waits 1500; exactly
    // on a boundary it waits the full 4000, never 0. The second modulo keeps the remainder from
    // going negative for times before the epoch.
    m_verb.start(kVerbMs - ((ms % kVerbMs) + kVerbMs) % kVerbMs, [this] { refresh(); });
}

double AgentStatusChip::textWidth() const
{
    return std::ceil(QFontMetricsF(chipFont()).horizontalAdvance(m_text));
}

QSize AgentStatusChip::sizeHint() const
{
    const QSize glyphs = m_glyphs->sizeHint();
    // Two 12-point glyphs take 14 + 4 + 14 = 32 points, so a text 60 wide asks for 18 + 32 + 6 +
    // 60 = 116. The minimum drops the text and its gap, which leaves 50.
    return {int(std::ceil(2 * kPadding + glyphs.width() + kSpacing + textWidth())), height};
}

QSize AgentStatusChip::minimumSizeHint() const
{
    return {int(std::ceil(2 * kPadding + m_glyphs->sizeHint().width())), height};
}

bool AgentStatusChip::showsText() const
{
    // The text is shown whole or not at all: at 116 points it fits, at 115 it is gone.
    return width() >= sizeHint().width();
}

QColor AgentStatusChip::textColor() const
{
    return m_model.closedNotch().agentActivity().claudeNeedsYou() ? Theme::amber() : Theme::text();
}

void AgentStatusChip::resizeEvent(QResizeEvent *)
{
    placeGlyphs();
}

void AgentStatusChip::placeGlyphs()
{
    const QSize glyphs = m_glyphs->sizeHint();
    // Alone in a narrow capsule the glyphs sit in its middle.
    const double x = showsText() ? kPadding : (width() - glyphs.width()) / 2.0;
    // Depends on both the chip's width and the glyphs' size, hence the calls from resizeEvent()
    // and refresh().
    m_glyphs->setGeometry(QRectF(QPointF(x, (height - glyphs.height()) / 2.0), QSizeF(glyphs)).toAlignedRect());
}

void AgentStatusChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the 0.5-point pen falls outside the path, so a quarter-point inset keeps the whole rim
    // inside the widget.
    const QRectF capsule = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    p.setPen(QPen(Theme::rim().brush(capsule), 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(continuousRoundedRect(capsule, capsule.height() / 2));
    if (!showsText())
        return;
    const QFont font = chipFont();
    const QFontMetricsF metrics(font);
    p.setFont(font);
    // Outside a running fade the opacity is 1, whatever value the animation last reported.
    p.setOpacity(m_fade->state() == QAbstractAnimation::Running ? m_textOpacity : 1.0);
    p.setPen(textColor());
    const double x = kPadding + m_glyphs->sizeHint().width() + kSpacing;
    // drawText() takes the baseline, so the ascent is added to the top of the centred line.
    p.drawText(QPointF(x, (height - metrics.height()) / 2 + metrics.ascent()), m_text);
}
