/*
 * Places the orb over the rectangle the model gives beside the closed notch, and hides it when
 * there is none or the panel is expanded. refresh turns the global rectangle into parent
 * coordinates, showAt applies it, and drawnRegion reports the part covered by the orb's body.
 */
#include "ui/assistant/ClosedNotchOrb.h"

#include "app/AppModel.h"
#include "ui/assistant/AssistantOrb.h"

#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr double kMaxCore = 28;
constexpr double kHaloShare = 0.74;
} // namespace

ClosedNotchOrb::ClosedNotchOrb(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_orb(new AssistantOrb(model.helper(), 26, std::nullopt, this, SpaceSphere::SurfaceTime::whenShown))
{
    setObjectName(QStringLiteral("closedNotchOrb"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // It moves while it shows, beside the closed panel.
    m_orb->setGate([this] { return !m_model.interfaceState().isExpanded() && m_model.assistantBusy(); });
    hide();
}

// The body is at most 28 high and fills 0.74 of the view: a notch of 32 with no gap gives 26 /
// 0.74, so 35; one of 40 is capped at 28 and gives 38.
int ClosedNotchOrb::side(double notchHeight, double gap)
{
    const double core = std::min(notchHeight - gap - 6, kMaxCore);
    return int(std::lround(core / kHaloShare));
}

void ClosedNotchOrb::refresh(const QPointF &parentOrigin)
{
    const std::optional<QRectF> area = m_model.closedNotch().closedSideRect();
    if (!area || m_model.interfaceState().isExpanded()) {
        showAt(std::nullopt);
        return;
    }
    const int s = side(m_model.geometry().notchSize.height(), 0);
    const QPointF centre = area->center() - parentOrigin;
    showAt(QRect(int(std::lround(centre.x() - s / 2.0)), int(std::lround(centre.y() - s / 2.0)), s, s));
}

void ClosedNotchOrb::showAt(const std::optional<QRect> &square)
{
    if (!square) {
        hide();
        m_orb->sync();
        return;
    }
    setGeometry(*square);
    m_orb->setSide(square->width());
    m_orb->move(0, 0);
    show();
    raise();
    m_orb->sync();
}

QRegion ClosedNotchOrb::drawnRegion() const
{
    if (isHidden())
        return {};
    const QRect square = geometry();
    const int core = int(std::lround(square.width() * kHaloShare));
    // Integer division rounds the inset down, so the ellipse never cuts into the body: side 35 has
    // core 26, inset 4 and an ellipse 27 wide.
    const int inset = (square.width() - core) / 2;
    return QRegion(square.adjusted(inset, inset, -inset, -inset), QRegion::Ellipse);
}
