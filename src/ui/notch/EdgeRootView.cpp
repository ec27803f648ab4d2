/*
 * Turns the model's state into a target rectangle and corner radius for the pill and animates the
 * glass towards them. Model signals and resizes lead to refresh(), which sets the target, starts
 * the spring if it changed, and makes or removes the panel, the marks and the glow. The spring
 * drives step(), which works out the pill between m_from and m_to. Both paths end in
 * placeChildren(), which fits the children to the pill and announces the drawn region. While the
 * geometry names no edge, refresh() leaves everything as it is.
 */
#include "ui/notch/EdgeRootView.h"

#include "app/AppModel.h"
#include "ui/assistant/ClosedNotchOrb.h"
#include "look/Animations.h"
#include "look/ContinuousShapes.h"
#include "ui/notch/EdgeGlass.h"
#include "ui/notch/EdgeNotice.h"
#include "ui/notch/EdgePanel.h"
#include "ui/notch/Fades.h"
#include "app/Updates.h"
#include "assistant/AgentChat.h"
#include "tools/media/NowPlaying.h"
#include "platform/DesktopCompositing.h"
#include "store/TimerStore.h"
#include "tools/meetings/CalendarStore.h"
#include "tools/toggles/QuickToggles.h"
#include "ui/ambient/EdgeHandleMarks.h"
#include "ui/ambient/NotchGlow.h"
#include "ui/ambient/OrbitGlow.h"

#include <QVariantAnimation>

#include <cmath>

namespace {

// Opening takes 280 ms until the page is fully shown, 100 of waiting and 180 of fading; closing
// takes 80.
constexpr int kPanelFadeDelayMs = 100;
constexpr int kPanelFadeInMs = 180;
constexpr int kPanelFadeOutMs = 80;

QColor white(qreal alpha)
{
    QColor c(Qt::white);
    c.setAlphaF(float(alpha));
    return c;
}

// Mixes position and size separately and does not clamp t, so a value above 1 carries the
// rectangle past b: from a width of 20 to 764, a t of 1.02 gives 778.88.
QRectF lerp(const QRectF &a, const QRectF &b, double t)
{
    return QRectF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t,
                  a.width() + (b.width() - a.width()) * t, a.height() + (b.height() - a.height()) * t);
}

} // namespace

EdgeRootView::EdgeRootView(AppModel &model, TabPageFactory pages, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_pages(std::move(pages))
    , m_glass(new EdgeGlass(this))
    , m_notice(new EdgeNotice(model, this))
    , m_orb(new ClosedNotchOrb(model, this))
    , m_spring(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("edgeRoot"));
    // Read before the first refresh() below, which may already make a glow that needs it.
    m_composited = desktopComposites();
    m_glass->setObjectName(QStringLiteral("edgeGlass"));
    m_spring->setStartValue(0.0);
    m_spring->setEndValue(1.0);
    notchSpring().apply(*m_spring);
    connect(m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { step(v.toDouble()); });
    // Ends on exactly 1 whatever value the curve gave last, so m_now meets m_to and
    // placeChildren() can drop the panel's mask.
    connect(m_spring, &QAbstractAnimation::finished, this, [this] { step(1); });

    connect(&m_model, &AppModel::geometryChanged, this, &EdgeRootView::refresh);
    for (auto signal : {&InterfaceState::isExpandedChanged, &InterfaceState::edgeLingeringChanged,
                        &InterfaceState::updateSeenChanged})
        connect(&m_model.interfaceState(), signal, this, &EdgeRootView::refresh);
    for (auto signal : {&Notices::toastChanged, &Notices::alertsChanged})
        connect(&m_model.notices(), signal, this, &EdgeRootView::refresh);
    m_model.look().onChange({Look::edgeHidden, Look::showsGlow, Look::showsMediaWave}, this, &EdgeRootView::refresh);
    for (auto signal : {&AppModel::agentsActivityChanged, &AppModel::assistantBusyChanged, &AppModel::featuresChanged})
        connect(&m_model, signal, this, &EdgeRootView::refresh);
    connect(&m_model, &AppModel::showsPetInNotchChanged, this, &EdgeRootView::refresh);
    connect(&m_model.roots().timers().list(), &StoredListSignals::itemsChanged, this, &EdgeRootView::refresh);
    connect(&m_model.calendar(), &CalendarStore::changed, this, &EdgeRootView::refresh);
    connect(&m_model.toggles(), &QuickToggles::changed, this, &EdgeRootView::refresh);
    connect(&m_model.updates(), &Updates::waitingChanged, this, &EdgeRootView::refresh);
    connect(&m_model.chat(), &AgentChat::roomsBusyChanged, this, &EdgeRootView::refresh);
    for (auto signal : {&NowPlaying::trackChanged, &NowPlaying::artworkChanged})
        connect(&m_model.nowPlaying(), signal, this, &EdgeRootView::refresh);
    refresh();
}

EdgePanel *EdgeRootView::panel() const
{
    return m_panel;
}

void EdgeRootView::resizeEvent(QResizeEvent *)
{
    refresh();
}

void EdgeRootView::refresh()
{
    const auto edge = m_model.geometry().edge;
    if (!edge)
        return;
    const bool expanded = m_model.interfaceState().isExpanded();
    const bool hasNotice = m_model.notices().current().has_value();
    // The handle's marks (what runs, the agents) size it and keep it out of the edge.
    const ClosedItems items = m_model.closedNotch().closedItems();
    const bool hasMarks = hasClosedExtras(items);
    m_tucked = edgeHandleTucked(expanded, hasMarks, m_model.look().isOn(Look::edgeHidden), m_model.interfaceState().edgeLingering(), hasNotice);
    const QSizeF handle = edgeHandleSize(closedExtrasSize(items).height());
    const EdgePill pill = edgePill(expanded, m_tucked, handle);
    // The target depends on this view's size as well as on the model, which is why a resize must
    // refresh too.
    const QRectF target = edgePillRect(pill, *edge, size());

    // The tone and the rim change at once, but the radius passed is the current one; step() moves
    // it on from there.
    m_glass->setLook(m_radiusNow, pill.darker, white(pill.rimOpacity), pill.closed);
    // The first refresh with an edge puts the pill straight at its target, as there is no earlier
    // place to move from.
    if (!m_placed) {
        m_placed = true;
        m_from = m_to = m_now = target;
        m_radiusFrom = m_radiusTo = m_radiusNow = pill.radius;
        step(1);
    } else if (target != m_to || pill.radius != m_radiusTo) {
        // A new target in mid-flight starts from where the pill is now, so reversing a half-open
        // panel does not make it jump. All four values must be set before the spring starts,
        // because step() reads them.
        m_from = m_now;
        m_radiusFrom = m_radiusNow;
        m_to = target;
        m_radiusTo = pill.radius;
        m_spring->stop();
        m_spring->start();
    }

    m_notice->setVisible(!expanded && hasNotice);
    // This and refreshMarks() need m_to already set: the panel takes its geometry from it and the
    // glow its size.
    refreshPanel(expanded, *edge);
    refreshMarks(!expanded && !m_tucked);
    placeChildren();
}

// Keeps the marks only while the handle is closed and out of the edge, and rebuilds the glow only
// when its key changes. The key joins the target size and the tints, so a refresh that alters
// neither leaves the existing glow alone. A handle growing from 20 by 90 to 20 by 120 changes the
// key's start from 20x90 to 20x120 and gets a new glow. Without tints the key is empty and the old
// glow is just deleted.
void EdgeRootView::refreshMarks(bool closed)
{
    if (closed && !m_marks) {
        m_marks = new EdgeHandleMarks(m_model, this);
        m_marks->show();
    } else if (!closed && m_marks) {
        delete m_marks;
        m_marks = nullptr;
    } else if (m_marks) {
        m_marks->refresh();
    }
    const QList<NotchGlowTint> tints = closed ? m_model.closedNotch().glowColors() : QList<NotchGlowTint>{};
    QString key;
    if (!tints.isEmpty()) {
        key = QString::number(m_to.width()) + QLatin1Char('x') + QString::number(m_to.height());
        key += glowTintsKey(tints);
    }
    if (key == m_glowKey)
        return;
    m_glowKey = key;
    delete m_glow;
    if (!tints.isEmpty()) {
        m_glow = new OrbitGlow({m_to.size(), m_radiusTo, tints, !m_composited}, this);
        m_glow->show();
    }
}

// Drops a panel that is closing or belongs to the other edge, and in the same call makes a new one
// if the notch is still open, so on a change of edge one fades out while the other fades in. The
// old panel deletes itself after its fade; m_panel is cleared at once so that placeChildren() no
// longer moves it.
void EdgeRootView::refreshPanel(bool expanded, PanelEdge edge)
{
    const bool left = edge == PanelEdge::left;
    if (m_panel && (!expanded || m_panel->isLeft() != left)) {
        fadeOutAndDelete(m_panel, kPanelFadeOutMs);
        m_panel = nullptr;
    }
    if (expanded && !m_panel) {
        m_panel = new EdgePanel(m_model, left, m_pages, this);
        m_panel->setGeometry(m_to.toAlignedRect());
        fadeIn(m_panel, kPanelFadeDelayMs, kPanelFadeInMs);
    }
}

void EdgeRootView::step(double progress)
{
    m_now = lerp(m_from, m_to, progress);
    m_radiusNow = m_radiusFrom + (m_radiusTo - m_radiusFrom) * progress;
    m_glass->setRadius(m_radiusNow);
    placeChildren();
}

QRegion EdgeRootView::drawnRegion() const
{
    QRegion region(continuousRoundedRect(m_now, m_radiusNow).toFillPolygon().toPolygon());
    // The panel already has its final size while the pill grows, so only the part within the
    // pill's present rectangle counts.
    if (m_panel)
        region += m_panel->geometry() & m_now.toAlignedRect();
    if (m_notice->isVisible())
        region += m_notice->drawnRegion().translated(m_notice->pos());
    region += m_orb->drawnRegion();
    return region;
}

void EdgeRootView::placeChildren()
{
    m_glass->setGeometry(m_now.toAlignedRect());
    if (m_marks) {
        m_marks->setGeometry(m_now.toAlignedRect());
        m_marks->raise();
    }
    if (m_glow) {
        // The glow reaches beyond the pill by its margin on all four sides.
        m_glow->setGeometry(m_now.adjusted(-NotchGlow::margin, -NotchGlow::margin, NotchGlow::margin, NotchGlow::margin)
                                .toAlignedRect());
        m_glow->raise();
    }
    if (m_panel) {
        // The page keeps its place while the glass grows round it, and shows only inside it.
        m_panel->setGeometry(m_to.toAlignedRect());
        if (m_now != m_to) {
            // A mask is in the panel's own coordinates, hence the shift by m_to's corner: with the
            // pill at x 700 on its way to x 20, the visible part starts at 680.
            const QPainterPath clip = continuousRoundedRect(m_now.translated(-m_to.topLeft()), m_radiusNow);
            m_panel->setMask(QRegion(clip.toFillPolygon().toPolygon()));
        } else {
            m_panel->clearMask();
        }
    }
    const NotchGeometry &geometry = m_model.geometry();
    if (!m_model.interfaceState().isExpanded() && m_model.assistantBusy()) {
        const bool drawnIsland = geometry.islandStyle && !geometry.hasNotch;
        const QRectF square = edgeOrbRect(m_now, geometry.notchSize.height(), drawnIsland);
        m_orb->showAt(QRect(int(std::lround(square.x())), int(std::lround(square.y())), int(square.width()),
                            int(square.width())));
    } else if (!m_orb->isHidden()) {
        m_orb->showAt(std::nullopt);
    }
    const auto edge = geometry.edge;
    if (edge && m_notice->isVisible()) {
        // Measured against the pill's present height, so the bubble follows the handle through
        // each step of the spring.
        const QSize bubble = m_notice->bubbleSize(int(m_now.height()));
        m_notice->setGeometry(edgeNoticeRect(m_now, bubble, *edge).toAlignedRect());
    }
    Q_EMIT drawnRegionChanged();
}
