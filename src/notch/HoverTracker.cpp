#include "notch/HoverTracker.h"

namespace {

// Left and top edges inside, right and bottom edges outside, as the screens are divided.
bool pointIn(const QRectF &rect, const QPointF &p)
{
    return p.x() >= rect.left() && p.x() < rect.right() && p.y() >= rect.top() && p.y() < rect.bottom();
}

QRectF grown(const QRectF &rect, double by)
{
    return rect.adjusted(-by, -by, by, by);
}

} // namespace

HoverTracker::HoverTracker(Host host)
    : m_host(std::move(host))
{
}

QRectF HoverTracker::hoverArea() const
{
    QRectF area = m_host.hoverRect();
    if (const auto side = m_host.sideRect())
        area = area.united(*side);
    return area;
}

void HoverTracker::pointerMoved(const QPointF &point)
{
    if (m_host.isOpen()) {
        if (pointIn(grown(m_host.panelFrame(), leaveMargin), point)) {
            m_heldUntilVisit = false;
            cancelClosing();
            return;
        }
        if (m_collapseWork.isPending() || m_openMenus > 0 || m_heldUntilVisit || m_host.isHeld())
            return;
        scheduleClosing();
        return;
    }

    if (m_host.inHotZone(point) && pointIn(hoverArea(), point)) {
        if (!m_expandWork.isPending())
            m_expandWork.start(openDelayMs, [this] { hoverExpand(); });
        return;
    }
    cancelOpening();
}

void HoverTracker::leftButtonPressed(const QPointF &point)
{
    if (!m_host.isOpen())
        return;
    if (m_heldUntilVisit) {
        if (!pointIn(m_host.panelFrame(), point))
            m_host.close();
        return;
    }
    // A pointer that jumped (a warp) reported no movement: the press tells where it is.
    pointerMoved(point);
}

void HoverTracker::menuBegan()
{
    ++m_openMenus;
    cancelClosing();
}

void HoverTracker::menuEnded()
{
    m_openMenus = std::max(0, m_openMenus - 1);
    if (m_openMenus == 0 && m_host.isOpen() && !pointIn(m_host.panelFrame(), m_host.pointer()))
        scheduleClosing();
}

void HoverTracker::opened(bool hold)
{
    cancelOpening();
    cancelClosing();
    if (hold)
        m_heldUntilVisit = !pointIn(m_host.panelFrame(), m_host.pointer());
}

void HoverTracker::closed()
{
    cancelClosing();
    cancelOpening();
    m_heldUntilVisit = false;
}

void HoverTracker::scheduleClosing()
{
    // The closing asks again when it runs: the notch may have been held or closed meanwhile,
    // and the pointer may have come back without a movement being heard (a warp).
    m_collapseWork.start(closeDelayMs, [this] {
        if (m_host.isOpen() && pointIn(grown(m_host.panelFrame(), leaveMargin), m_host.pointer()))
            return;
        m_host.close();
    });
}

void HoverTracker::hoverExpand()
{
    if (m_host.isOpen())
        return;
    const QPointF pointer = m_host.pointer();
    if (!pointIn(hoverArea(), pointer) || m_host.hoverPaused())
        return;
    const auto side = m_host.sideRect();
    m_host.open(side && pointIn(*side, pointer));
}
