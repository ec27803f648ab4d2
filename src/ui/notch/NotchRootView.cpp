/*
 * Draws the notch's body and keeps the child views in and around it matched to the model. The
 * model's change signals lead to refresh(), which makes or drops children, works out the target
 * body and starts the spring. On each tick step() sets m_now between m_from and m_to, places the
 * children, clips the open content and announces the new drawn region. Paint, clip and region read
 * m_now, while the glow and the live activity are sized from m_to. At a screen edge EdgeRootView
 * takes over and the body is not painted.
 */
#include "ui/notch/NotchRootView.h"

#include "ui/assistant/ClosedNotchOrb.h"

#include "app/AppModel.h"
#include "look/Animations.h"
#include "ui/notch/EdgeRootView.h"
#include "ui/notch/ExpandedNotchView.h"
#include "ui/notch/Fades.h"
#include "app/Updates.h"
#include "assistant/AgentChat.h"
#include "tools/media/NowPlaying.h"
#include "look/Theme.h"
#include "platform/DesktopCompositing.h"
#include "store/TimerStore.h"
#include "tools/meetings/CalendarStore.h"
#include "tools/toggles/QuickToggles.h"
#include "ui/ambient/LiveActivityView.h"
#include "ui/ambient/NoticeBubble.h"
#include "ui/ambient/NotchGlow.h"
#include "ui/ambient/OrbitGlow.h"
#include "ui/ambient/SystemIslandExtras.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

// The content waits for the body to grow: it starts 80 ms after opening and is full at 260 ms, but
// is gone 80 ms after closing. The orbit glow waits longer still, full at 800 ms.
constexpr int kContentFadeDelayMs = 80;
constexpr int kContentFadeInMs = 180;
constexpr int kContentFadeOutMs = 80;
constexpr qreal kGlassMidOpacity = 0.65;
constexpr qreal kGlassLightOpacity = 0.35;
constexpr int kGlowFadeMs = 400;
constexpr int kOrbitFadeDelayMs = 450;
constexpr int kOrbitFadeMs = 350;
constexpr int kOrbitFadeOutMs = 60;
constexpr double kBubbleSpacing = 6;
// No backdrop blur on the desktop: the frosted material's stand-in under the glass gradient.
const QColor kGlassBackdrop(16, 18, 24, 200);

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The body's paint: plain black while closed; the night gradient when open; frosted glass under
// a lighter gradient when open with the glass appearance.
void paintBackground(QPainter &p, const QPainterPath &shape, const QRectF &frame, bool open, bool glass)
{
    // Glass is tested before open, so the caller passes it only for an open notch. The gradient is
    // solid black down to 16% of the height, 48 of 300, and thins out from there, letting the
    // backdrop fill show through.
    if (glass) {
        p.fillPath(shape, kGlassBackdrop);
        QLinearGradient g(frame.topLeft(), frame.bottomLeft());
        g.setColorAt(0, Qt::black);
        g.setColorAt(0.16, Qt::black);
        g.setColorAt(0.5, withAlpha(Theme::moonMid(), kGlassMidOpacity));
        g.setColorAt(1, withAlpha(Theme::moonLight(), kGlassLightOpacity));
        p.fillPath(shape, g);
        return;
    }
    if (open) {
        QLinearGradient g(frame.topLeft(), frame.bottomLeft());
        g.setColorAt(0, Qt::black);
        g.setColorAt(0.3, Qt::black);
        g.setColorAt(0.7, Theme::moonDeep());
        g.setColorAt(1, Theme::moonMid());
        p.fillPath(shape, g);
        return;
    }
    p.fillPath(shape, Qt::black);
}

} // namespace

NotchRootView::NotchRootView(AppModel &model, TabPageFactory pages, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_pages(std::move(pages))
    , m_spring(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("notchRoot"));
    // Where it draws nothing the panel is see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    m_spring->setStartValue(0.0);
    m_spring->setEndValue(1.0);
    notchSpring().apply(*m_spring);
    connect(m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { step(v.toDouble()); });
    // The last step asks for a progress of exactly 1, whatever value the easing curve ended on. A
    // stop() from refresh() does not bring this signal, so an interrupted move does not jump to
    // its target.
    connect(m_spring, &QAbstractAnimation::finished, this, [this] { step(1); });

    m_composited = desktopComposites();
    for (auto signal : {&AppModel::geometryChanged, &AppModel::featuresChanged, &AppModel::agentsActivityChanged,
                        &AppModel::assistantBusyChanged})
        connect(&m_model, signal, this, &NotchRootView::refresh);
    for (auto signal : {&InterfaceState::isExpandedChanged, &InterfaceState::windowExtraChanged,
                        &InterfaceState::updateSeenChanged})
        connect(&m_model.interfaceState(), signal, this, &NotchRootView::refresh);
    connect(&m_model, &AppModel::showsPetInNotchChanged, this, &NotchRootView::refresh);
    m_model.look().onChange({Look::appearance, Look::showsMediaWave, Look::showsIslandNames, Look::showsGlow}, this,
                            &NotchRootView::refresh);
    connect(&m_model.roots().timers().list(), &StoredListSignals::itemsChanged, this, &NotchRootView::refresh);
    connect(&m_model.calendar(), &CalendarStore::changed, this, &NotchRootView::refresh);
    connect(&m_model.toggles(), &QuickToggles::changed, this, &NotchRootView::refresh);
    connect(&m_model.updates(), &Updates::waitingChanged, this, &NotchRootView::refresh);
    connect(&m_model.chat(), &AgentChat::roomsBusyChanged, this, &NotchRootView::refresh);
    for (auto signal : {&NowPlaying::trackChanged, &NowPlaying::artworkChanged})
        connect(&m_model.nowPlaying(), signal, this, &NotchRootView::refresh);
    for (auto signal : {&Notices::toastChanged, &Notices::alertsChanged})
        connect(&m_model.notices(), signal, this, &NotchRootView::refresh);
    // The Assistant's orb beside the closed notch while it replies or waits.
    m_orb = new ClosedNotchOrb(m_model, this);
    connect(&m_model, &AppModel::assistantBusyChanged, this, &NotchRootView::refresh);
    refresh();
}

ExpandedNotchView *NotchRootView::expanded() const
{
    return m_expanded;
}

void NotchRootView::refresh()
{
    const NotchGeometry &geometry = m_model.geometry();
    const bool atEdge = geometry.edge.has_value();
    refreshContent(atEdge);
    if (m_orb) {
        if (atEdge)
            m_orb->hide();
        else
            m_orb->refresh(mapToGlobal(QPointF(0, 0)));
    }
    // At an edge refreshClosed() only clears away: the activity, extras, notice and glow all go.
    // The stored bodies are left as they are, so coming back from the edge moves on from them.
    if (atEdge) {
        refreshClosed(atEdge);
        update();
        return;
    }
    // A chat with messages asks for the taller body.
    const NotchBody target = notchBody(m_model.interfaceState().isExpanded(), m_model.chatHasMessages(), m_model.closedNotch().closedShape(), geometry);
    // The first refresh has nothing to move from, so the body is put at its target without the
    // spring.
    if (!m_placed) {
        m_placed = true;
        m_from = m_to = m_now = target;
        refreshClosed(atEdge);
        step(1);
        return;
    }
    const bool moves = target != m_to;
    if (moves) {
        // A change during a move starts from the body as it is drawn, not from the old target: one
        // that has reached 300 on its way from 200 to 400 turns back from 300.
        m_from = m_now;
        m_to = target;
    }
    // Comes after m_to is set, because the glow's key, size and place are taken from it.
    refreshClosed(atEdge);
    Q_EMIT drawnRegionChanged();
    if (!moves)
        return;
    // start() does nothing on a running animation, so it has to be stopped first to begin again at
    // 0.
    m_spring->stop();
    m_spring->start();
}

void NotchRootView::refreshContent(bool atEdge)
{
    if (atEdge && !m_edge) {
        m_edge = new EdgeRootView(m_model, m_pages, this);
        m_edge->setGeometry(rect());
        m_edge->show();
        connect(m_edge, &EdgeRootView::drawnRegionChanged, this, &NotchRootView::drawnRegionChanged);
        Q_EMIT drawnRegionChanged();
    } else if (!atEdge && m_edge) {
        // A control inside it may have moved the notch away from the edge: it goes once that
        // control's event is over.
        m_edge->disconnect(this);
        m_edge->hide();
        m_edge->deleteLater();
        // Cleared before the signal goes out: a listener such as NotchPanel reads drawnRegion() at
        // once, and that chooses between edge view and body by this pointer.
        m_edge = nullptr;
        Q_EMIT drawnRegionChanged();
    }

    const bool open = m_model.interfaceState().isExpanded() && !atEdge;
    if (m_expanded && !open) {
        // The old view fades on its own after the pointer is cleared, so opening again during the
        // fade builds a new view.
        fadeOutAndDelete(m_expanded, kContentFadeOutMs);
        m_expanded = nullptr;
    }
    if (open && !m_expanded) {
        m_expanded = new ExpandedNotchView(m_model, m_pages, this);
        const QSizeF size = expandedSize(m_model.chatHasMessages());
        // Centred at the top. In a panel 800 wide, a view 601 wide would start at 99.5;
        // toAlignedRect() widens it to whole pixels, 99 to 701, instead of cutting into it.
        m_expanded->setGeometry(QRectF(QPointF((width() - size.width()) / 2, 0), size).toAlignedRect());
        fadeIn(m_expanded, kContentFadeDelayMs, kContentFadeInMs, QEasingCurve::OutCubic);
        // The body has not begun to grow yet, so the full-size view needs its mask from the start.
        clipContent();
    } else if (m_expanded) {
        const QSizeF size = expandedSize(m_model.chatHasMessages());
        m_expanded->setGeometry(QRectF(QPointF((width() - size.width()) / 2, 0), size).toAlignedRect());
    }
}

void NotchRootView::refreshClosed(bool atEdge)
{
    const NotchGeometry &g = m_model.geometry();
    const bool closed = !atEdge && !m_model.interfaceState().isExpanded();
    // Away from an edge exactly one of island, around and open (below) holds, so the live activity
    // and the island extras are not there together.
    const bool island = closed && g.systemIsland;
    const bool around = closed && !g.systemIsland;

    if (around) {
        if (!m_activity) {
            m_activity = new LiveActivityView(m_model, this);
            m_activity->show();
        } else {
            m_activity->refresh();
        }
    } else if (m_activity) {
        delete m_activity;
        m_activity = nullptr;
    }
    if (island) {
        if (!m_islandExtras) {
            m_islandExtras = new SystemIslandExtras(m_model, this);
            m_islandExtras->setGeometry(rect());
            m_islandExtras->refresh();
            m_islandExtras->show();
        } else {
            m_islandExtras->refresh();
        }
    } else if (m_islandExtras) {
        delete m_islandExtras;
        m_islandExtras = nullptr;
    }

    // The notice under the notch (beside a system island its extras carry it). Open, a toast
    // of something done in the panel shows under the body, over none of the panel's fields and
    // buttons; the controller grows the panel for it.
    const bool open = !atEdge && m_model.interfaceState().isExpanded();
    const auto notice = around ? m_model.notices().current() : open ? m_model.notices().toast() : std::nullopt;
    // The bubble is replaced only when the notice differs, so noticeShown() is called once for
    // each bubble made and not at each refresh.
    if (!notice || !m_bubble || m_bubble->notice() != *notice) {
        delete m_bubble;
        m_bubble = nullptr;
        if (notice) {
            m_bubble = new NoticeBubble(*notice, this);
            m_bubble->show();
            m_model.notices().noticeShown(*notice);
        }
    }

    // The glow: made anew for a new look, faded in and out.
    const QList<NotchGlowTint> tints = around ? m_model.closedNotch().glowTints() : QList<NotchGlowTint>{};
    const bool orbit = g.islandStyle;
    // Holds the orbit style, the target's width, height and gap, and the tints, as in "0|200x32|0"
    // followed by the tints' own key. It stays empty when there is nothing to glow.
    QString key;
    if (!tints.isEmpty()) {
        key = QString::number(orbit) + QLatin1Char('|') + QString::number(m_to.width) + QLatin1Char('x')
            + QString::number(m_to.height) + QLatin1Char('|') + QString::number(m_to.gap);
        key += glowTintsKey(tints);
    }
    // The same key keeps the running glow and only places it, so frequent refreshes do not restart
    // its fade. A matching key whose glow is gone still makes a new one.
    if (key == m_glowKey && (m_glow || key.isEmpty())) {
        placeClosed();
        return;
    }
    m_glowKey = key;
    if (m_glow) {
        fadeOutAndDelete(m_glow, orbit ? kOrbitFadeOutMs : kGlowFadeMs, orbit ? QEasingCurve::InCubic : QEasingCurve::InOutQuad);
        m_glow = nullptr;
    }
    if (tints.isEmpty()) {
        placeClosed();
        return;
    }
    const bool inside = !m_composited;
    if (orbit) {
        // The gap above the island is not part of it: a height of 40 with a gap of 6 leaves 34 to
        // circle.
        const QSizeF island(m_to.width, m_to.height - m_to.gap);
        m_glow = new OrbitGlow({island, m_to.bottomRadius, tints, inside}, this);
        // Placed before the fade starts, so the glow comes in at its final place and size.
        placeClosed();
        fadeIn(m_glow, kOrbitFadeDelayMs, kOrbitFadeMs, QEasingCurve::OutCubic);
    } else {
        m_glow = new NotchGlow({QSizeF(m_to.width, m_to.height), m_to.topRadius, m_to.bottomRadius, m_to.gap, tints, inside},
                               this);
        placeClosed();
        fadeIn(m_glow, 0, kGlowFadeMs, QEasingCurve::InOutQuad);
    }
}

// Uses two frames. The bubble follows m_now and so rides under the body as it moves, while the
// activity and the glow take m_to and sit at their final place from the first tick.
void NotchRootView::placeClosed()
{
    const QRectF frame = m_now.frame(width());
    if (m_activity)
        m_activity->setGeometry(m_to.frame(width()).toAlignedRect());
    if (m_islandExtras)
        m_islandExtras->setGeometry(rect());
    if (m_bubble) {
        const QSize size = m_bubble->sizeHint();
        // The bubble hangs 6 below the body as drawn: a bottom edge at 32 puts it at 38.
        m_bubble->move(int(std::lround((width() - size.width()) / 2.0)), int(std::lround(frame.bottom() + kBubbleSpacing)));
    }
    if (auto *orbit = qobject_cast<OrbitGlow *>(m_glow.data())) {
        const QRectF target = m_to.frame(width());
        // The island's side lies topRadius in from the frame's left edge: a frame at 100 with a
        // radius of 8 gives 108. The rectangle then grows by the glow's margin on all four sides.
        const QRectF island(target.x() + m_to.topRadius, m_to.gap, m_to.width, m_to.height - m_to.gap);
        orbit->setGeometry(island.adjusted(-NotchGlow::margin, -NotchGlow::margin, NotchGlow::margin, NotchGlow::margin)
                               .toAlignedRect());
    } else if (auto *glow = qobject_cast<NotchGlow *>(m_glow.data())) {
        const QRectF target = m_to.frame(width());
        // Moved out by the margin at the left, but kept at 0 at the top, where the body meets the
        // panel's edge.
        glow->setGeometry(QRectF(QPointF(target.x() - NotchGlow::margin, 0), QSizeF(glow->sizeHint())).toAlignedRect());
    }
    // Qt stacks a newly made child on top, so the glow is raised again at each placement to stay
    // above the others.
    if (m_glow)
        m_glow->raise();
}

void NotchRootView::step(double progress)
{
    // Has to come first: placing, clipping, painting and the drawn region all read m_now.
    m_now = NotchBody::interpolated(m_from, m_to, progress);
    placeClosed();
    clipContent();
    update();
    Q_EMIT drawnRegionChanged();
}

QRegion NotchRootView::drawnRegion() const
{
    QRegion region;
    // The edge view's region replaces those of the body, bubble and extras. The child regions here
    // are in their own coordinates and are moved by the child's position.
    if (m_edge) {
        region = m_edge->drawnRegion().translated(m_edge->pos());
    } else if (m_now.width > 0 && m_now.height > 0) {
        const QRectF frame = m_now.frame(width());
        region = QRegion(m_now.shape().path(frame).toFillPolygon().toPolygon());
        if (m_bubble)
            region += m_bubble->drawnRegion().translated(m_bubble->pos());
        if (m_islandExtras)
            region += m_islandExtras->drawnRegion().translated(m_islandExtras->pos());
    }
    if (!m_edge && m_orb)
        region += m_orb->drawnRegion();
    // NotchPanel uses an empty region for letting all clicks through, so this result is kept from
    // being empty by one pixel at the top centre, at x 300 in a width of 600.
    if (region.isEmpty())
        region = QRegion(width() / 2, 0, 1, 1);
    return region;
}

void NotchRootView::clipContent()
{
    if (!m_expanded)
        return;
    // The open content shows only inside the body as it grows.
    const QRectF frame = m_now.frame(width());
    // The mask goes only when the body is at rest and at least as tall as the content; a resting
    // body of 300 over content of 320 keeps it.
    if (m_now == m_to && m_to.height >= m_expanded->height()) {
        m_expanded->clearMask();
        return;
    }
    // A mask is in the content's own coordinates: a body at x 120 over content at x 100 begins at
    // 20 in the mask.
    const QPainterPath clip = m_now.shape().path(frame).translated(-m_expanded->pos());
    m_expanded->setMask(QRegion(clip.toFillPolygon().toPolygon()));
}

void NotchRootView::resizeEvent(QResizeEvent *)
{
    if (m_edge)
        m_edge->setGeometry(rect());
    if (m_expanded) {
        const QSizeF size = expandedSize(m_model.chatHasMessages());
        m_expanded->setGeometry(QRectF(QPointF((width() - size.width()) / 2, 0), size).toAlignedRect());
    }
    // Everything is centred on the width, so a new size moves the children, the clip and the
    // region even though the body itself has not changed. The spring is left to run.
    placeClosed();
    clipContent();
    Q_EMIT drawnRegionChanged();
}

void NotchRootView::paintEvent(QPaintEvent *)
{
    // The edge view paints itself, and a body without width or height has no shape to fill.
    if (m_edge || m_now.width <= 0 || m_now.height <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = m_now.frame(width());
    const QPainterPath shape = m_now.shape().path(frame);
    // Glass changes nothing while the notch is closed.
    const bool open = m_model.interfaceState().isExpanded();
    paintBackground(p, shape, frame, open, open && m_model.look().appearance() == NotchAppearance::glass);
}
