#include "ui/notch/NotchRootView.h"

#include "ui/assistant/ClosedNotchOrb.h"

#include "app/AppModel.h"
#include "look/Animations.h"
#include "ui/notch/EdgeRootView.h"
#include "ui/notch/ExpandedNotchView.h"
#include "ui/notch/Fades.h"
#include "look/Theme.h"
#include "store/TimerStore.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr int kContentFadeDelayMs = 80;
constexpr int kContentFadeInMs = 180;
constexpr int kContentFadeOutMs = 80;
constexpr qreal kGlassMidOpacity = 0.65;
constexpr qreal kGlassLightOpacity = 0.35;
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

NotchRootView::NotchRootView(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_spring(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("notchRoot"));
    // Where it draws nothing the panel is see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    m_spring->setStartValue(0.0);
    m_spring->setEndValue(1.0);
    notchSpring().apply(*m_spring);
    connect(m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { step(v.toDouble()); });
    connect(m_spring, &QAbstractAnimation::finished, this, [this] { step(1); });

    for (auto signal : {&AppModel::isExpandedChanged, &AppModel::geometryChanged, &AppModel::windowExtraChanged,
                        &AppModel::featuresChanged, &AppModel::agentsActivityChanged})
        connect(&m_model, signal, this, &NotchRootView::refresh);
    m_model.look().onChange({Look::appearance, Look::showsMediaWave, Look::showsIslandNames}, this,
                            &NotchRootView::refresh);
    connect(&m_model.roots().timers().list(), &StoredListSignals::itemsChanged, this, &NotchRootView::refresh);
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
    if (atEdge) {
        update();
        return;
    }
    // A chat with messages asks for the taller body.
    const NotchBody target = notchBody(m_model.isExpanded(), m_model.chatHasMessages(), m_model.closedShape(), geometry);
    if (!m_placed) {
        m_placed = true;
        m_from = m_to = m_now = target;
        step(1);
        return;
    }
    if (target == m_to)
        return;
    m_from = m_now;
    m_to = target;
    m_spring->stop();
    m_spring->start();
}

void NotchRootView::refreshContent(bool atEdge)
{
    if (atEdge && !m_edge) {
        m_edge = new EdgeRootView(m_model, this);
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
        m_edge = nullptr;
        Q_EMIT drawnRegionChanged();
    }

    const bool open = m_model.isExpanded() && !atEdge;
    if (m_expanded && !open) {
        fadeOutAndDelete(m_expanded, kContentFadeOutMs);
        m_expanded = nullptr;
    }
    if (open && !m_expanded) {
        m_expanded = new ExpandedNotchView(m_model, this);
        const QSizeF size = expandedSize(m_model.chatHasMessages());
        m_expanded->setGeometry(QRectF(QPointF((width() - size.width()) / 2, 0), size).toAlignedRect());
        fadeIn(m_expanded, kContentFadeDelayMs, kContentFadeInMs, QEasingCurve::OutCubic);
        clipContent();
    } else if (m_expanded) {
        const QSizeF size = expandedSize(m_model.chatHasMessages());
        m_expanded->setGeometry(QRectF(QPointF((width() - size.width()) / 2, 0), size).toAlignedRect());
    }
}

void NotchRootView::step(double progress)
{
    m_now = NotchBody::interpolated(m_from, m_to, progress);
    clipContent();
    update();
    Q_EMIT drawnRegionChanged();
}

QRegion NotchRootView::drawnRegion() const
{
    QRegion region;
    if (m_edge) {
        region = m_edge->drawnRegion().translated(m_edge->pos());
    } else if (m_now.width > 0 && m_now.height > 0) {
        const QRectF frame = m_now.frame(width());
        region = QRegion(m_now.shape().path(frame).toFillPolygon().toPolygon());
    }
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
    if (m_now == m_to && m_to.height >= m_expanded->height()) {
        m_expanded->clearMask();
        return;
    }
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
    clipContent();
    Q_EMIT drawnRegionChanged();
}

void NotchRootView::paintEvent(QPaintEvent *)
{
    if (m_edge || m_now.width <= 0 || m_now.height <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = m_now.frame(width());
    const QPainterPath shape = m_now.shape().path(frame);
    // Glass changes nothing while the notch is closed.
    const bool open = m_model.isExpanded();
    paintBackground(p, shape, frame, open, open && m_model.look().appearance() == NotchAppearance::glass);
}
