/*
 * Draws the remaining usage of up to two providers as concentric rings, on a button that toggles a
 * popover holding a UsagePanel. Ring values are read from the chat's state and the clock at each
 * paint; the tooltip and accessible name are refreshed only at construction and on usageChanged.
 * The popover guard's shownChanged drives the chat's managing flag, the repaint and
 * showingChanged. The chat is held by reference and must outlive this widget.
 */
#include "ui/controls/UsageLine.h"

#include "assistant/AgentChat.h"
#include "assistant/AgentReadiness.h"
#include "assistant/UsageTexts.h"
#include "look/Theme.h"
#include "platform/Clock.h"
#include "ui/controls/UsagePanel.h"
#include "ui/controls/PopoverGuard.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace {

// Diameters are 15 and 15 - 7 = 8. With a stroke of 2 the rings cover radii 6.5 to 8.5 and 3 to 5,
// leaving a gap of 1.5. A third ring would be only 1 across, hence the limit of two providers.
constexpr qreal kRing = 15;
constexpr qreal kRingStep = 7;
constexpr qreal kLineWidth = 2;

const QColor &alarmRed()
{
    static const QColor red = QColor::fromRgbF(1.0f, 0.38f, 0.35f);
    return red;
}

QColor providerColor(ChatProvider provider)
{
    return provider == ChatProvider::chatGPT ? QColor(Qt::white) : Theme::orange();
}

} // namespace

UsageLine::UsageLine(AgentChat &chat, QList<ChatProvider> providers, bool opensUp, std::optional<qint64> tokens,
                     QWidget *parent)
    : QAbstractButton(parent)
    , m_chat(chat)
    , m_providers(providers.mid(0, 2))
    , m_opensUp(opensUp)
    , m_tokens(tokens)
{
    setObjectName(QStringLiteral("usageLine"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setFixedSize(sizeHint());
    // The panel is created as a descendant of the popover, which is how panel() finds it again.
    m_guard = new GuardedPopover(this, [this](QWidget *popover) -> QWidget * {
        return new UsagePanel(m_chat, m_providers, m_tokens, popover);
    }, opensUp);
    connect(this, &QAbstractButton::clicked, m_guard, &GuardedPopover::toggle);
    // While the panel shows, the notch is held open.
    connect(m_guard, &GuardedPopover::shownChanged, this, [this](bool shown) {
        // Set only on a difference, so the chat is not told what it already holds.
        if (m_chat.isManagingTeam() != shown)
            m_chat.setManagingTeam(shown);
        update();
        Q_EMIT showingChanged(shown);
    });
    connect(&chat, &AgentChat::usageChanged, this, [this] {
        refreshTexts();
        update();
    });
    refreshTexts();
}

UsageLine::~UsageLine()
{
    // The handler for shownChanged is cut off below, so a hold still in force has to be released
    // here.
    if (m_guard->isShown() && m_chat.isManagingTeam())
        m_chat.setManagingTeam(false);
    // Keeps a popover closing during teardown from calling into a half-destroyed object.
    m_guard->disconnect(this);
}

bool UsageLine::isShowing() const
{
    return m_guard->isShown();
}

QWidget *UsageLine::popover() const
{
    return m_guard->popover();
}

void UsageLine::setScale(qreal scale)
{
    // Zero, negative and NaN scales all fall back to 1, since none of them compares greater than
    // 0.
    m_scale = scale > 0 ? scale : 1;
    setFixedSize(sizeHint());
    update();
}

QSize UsageLine::sizeHint() const
{
    // Rounded up so that a fractional scale does not clip the drawing's right and bottom edges.
    const int side = int(std::ceil(box * m_scale));
    return {side, side};
}

UsagePanel *UsageLine::panel() const
{
    QWidget *shown = m_guard->popover();
    return shown ? shown->findChild<UsagePanel *>() : nullptr;
}

UsageLine::Ring UsageLine::ring(ChatProvider provider) const
{
    const QDateTime now = Clock::instance().now();
    Ring ring;
    const auto left = UsageTexts::fractionLeft(m_chat.state().usage(), provider, now);
    // Missing usage is kept apart from used-up usage by this flag, as left is 0 in both cases.
    ring.known = left.has_value();
    ring.left = left ? UsageTexts::clampedLeft(*left) : 0;
    const auto usage = m_chat.state().usage().constFind(provider);
    const bool blocked = usage != m_chat.state().usage().cend() && usage->blocked.value_or(false);
    // A blocked provider alarms whatever it has left. Otherwise the unclamped fraction decides:
    // 0.079 alarms, 0.08 does not, and an unknown one does not either.
    ring.alarm = blocked || (left && *left < 0.08);
    return ring;
}

QString UsageLine::tooltipText() const
{
    QStringList texts;
    for (ChatProvider provider : m_providers)
        texts.append(UsageTexts::lineText(m_chat.state().usage(), provider, Clock::instance().now()));
    return texts.join(QStringLiteral(" \u00b7 "));
}

QString UsageLine::accessibleText() const
{
    QStringList texts;
    for (ChatProvider provider : m_providers)
        texts.append(UsageTexts::lineText(m_chat.state().usage(), provider, Clock::instance().now()));
    return QStringLiteral("Usage: ") + texts.join(QStringLiteral(", "));
}

void UsageLine::refreshTexts()
{
    setToolTip(tooltipText());
    setAccessibleName(accessibleText());
}

void UsageLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates are in unscaled box units.
    painter.scale(m_scale, m_scale);
    const QPointF centre(box / 2.0, box / 2.0);
    // The highlight stays while the popover is open, even after the pointer has left.
    if (m_hovering || isShowing()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 23));
        painter.drawEllipse(QRectF(0, 0, box, box));
    }
    for (int i = 0; i < m_providers.size(); ++i) {
        const ChatProvider provider = m_providers.at(i);
        const Ring r = ring(provider);
        const qreal d = kRing - kRingStep * i;
        const QRectF circle(centre.x() - d / 2, centre.y() - d / 2, d, d);
        QColor color = r.alarm ? alarmRed() : providerColor(provider);
        QColor track = color;
        track.setAlphaF(0.2f);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(track, kLineWidth));
        painter.drawEllipse(circle);
        // With nothing left or nothing known, only the faint track shows.
        if (r.left > 0) {
            // Angles are in sixteenths of a degree and negative spans run clockwise: 0.25 left
            // gives -1440, the quarter from twelve to three o'clock.
            painter.setPen(QPen(color, kLineWidth, Qt::SolidLine, Qt::RoundCap));
            // From twelve o'clock, clockwise.
            painter.drawArc(circle, 90 * 16, -int(std::round(r.left * 360 * 16)));
        }
    }
}

void UsageLine::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void UsageLine::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void UsageLine::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    // Tests the shortened list, so a provider that has no ring causes no refresh.
    if (m_providers.contains(ChatProvider::chatGPT))
        m_chat.agents().refreshCodexUsage(std::nullopt);
}

void UsageLine::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    // The popover must not stay open without the button it belongs to.
    m_guard->setShown(false);
}
