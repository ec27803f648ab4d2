#include "notch/ShellLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kOpenWidth = 720;
constexpr double kOpenHeight = 260;
constexpr double kChatHeight = 380;
constexpr double kOpenTopRadius = 14;
constexpr double kOpenBottomRadiusIsland = 32;
constexpr double kOpenBottomRadius = 26;
constexpr double kIslandGap = 5;

constexpr double kExpandedWidth = 748;
constexpr double kIslandPadding = 32;
constexpr double kNotchPadding = 28;
constexpr double kIslandHeader = 36;
constexpr double kMinimumHeader = 30;

constexpr double kEdgeOpenWidth = 764;
constexpr double kEdgeOpenHeight = 440;
constexpr double kEdgeOpenRadius = 26;
constexpr double kEdgeOpenRim = 0.16;
constexpr double kEdgeOpenInset = 8;
constexpr double kHandleRim = 0.26;
constexpr double kHandleInset = 4;
constexpr double kTuckedVisible = 5;
constexpr double kHandleWidth = 36;
constexpr double kHandleMinimumHeight = 58;
constexpr double kNoticeSpacing = 8;

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

} // namespace

QRectF NotchBody::frame(double panelWidth) const
{
    const double w = width + 2 * topRadius;
    return QRectF((panelWidth - w) / 2, 0, w, height);
}

NotchBody NotchBody::interpolated(const NotchBody &from, const NotchBody &to, double progress)
{
    const NotchShape shape = NotchShape::interpolated(from.shape(), to.shape(), progress);
    return NotchBody{lerp(from.width, to.width, progress), lerp(from.height, to.height, progress),
                     shape.topRadius, shape.bottomRadius, shape.gap};
}

NotchBody notchBody(bool expanded, bool chatHasMessages, const ClosedShape &closed, const NotchGeometry &geometry)
{
    NotchBody body;
    body.gap = !geometry.hasNotch && geometry.islandStyle ? kIslandGap : 0;
    if (expanded) {
        body.width = kOpenWidth;
        body.height = chatHasMessages ? kChatHeight : kOpenHeight;
        body.topRadius = kOpenTopRadius;
        body.bottomRadius = geometry.islandStyle ? kOpenBottomRadiusIsland : kOpenBottomRadius;
    } else {
        body.width = closed.width;
        body.height = closed.height;
        body.topRadius = closed.topRadius;
        body.bottomRadius = closed.bottomRadius;
    }
    return body;
}

ExpandedLayout expandedLayout(const NotchGeometry &geometry)
{
    ExpandedLayout layout;
    if (geometry.islandStyle) {
        layout.horizontalPadding = kIslandPadding;
        layout.topPadding = geometry.hasNotch ? 0 : kIslandGap;
        layout.headerHeight = kIslandHeader;
    } else {
        layout.horizontalPadding = kNotchPadding;
        layout.topPadding = 0;
        layout.headerHeight = std::max(kMinimumHeader, geometry.notchSize.height());
    }
    return layout;
}

QSizeF expandedSize(bool chatHasMessages)
{
    return QSizeF(kExpandedWidth, chatHasMessages ? kChatHeight : kOpenHeight);
}

bool edgeHandleTucked(bool expanded, bool hasMarks, bool edgeHidden, bool lingering, bool hasNotice)
{
    return !expanded && !hasMarks && edgeHidden && !lingering && !hasNotice;
}

EdgePill edgePill(bool expanded, bool tucked, const QSizeF &handleSize)
{
    EdgePill pill;
    if (expanded) {
        pill.size = QSizeF(kEdgeOpenWidth, kEdgeOpenHeight);
        pill.radius = kEdgeOpenRadius;
        pill.rimOpacity = kEdgeOpenRim;
        pill.inset = kEdgeOpenInset;
        return pill;
    }
    pill.size = handleSize;
    pill.radius = handleSize.width() / 2;
    pill.rimOpacity = kHandleRim;
    pill.darker = true;
    pill.closed = true;
    pill.inset = tucked ? 0 : kHandleInset;
    pill.tuck = tucked ? handleSize.width() - kTuckedVisible : 0;
    return pill;
}

QRectF edgePillRect(const EdgePill &pill, PanelEdge edge, const QSizeF &panel)
{
    const double y = (panel.height() - pill.size.height()) / 2;
    const double x = edge == PanelEdge::left ? pill.inset - pill.tuck
                                             : panel.width() - pill.inset - pill.size.width() + pill.tuck;
    return QRectF(QPointF(x, y), pill.size);
}

QSizeF edgeHandleSize(double marksHeight)
{
    return QSizeF(kHandleWidth, std::max(kHandleMinimumHeight, marksHeight));
}

QRectF edgeNoticeRect(const QRectF &handle, const QSizeF &bubble, PanelEdge edge)
{
    const double y = handle.center().y() - bubble.height() / 2;
    const double x = edge == PanelEdge::left ? handle.right() + kNoticeSpacing
                                             : handle.left() - kNoticeSpacing - bubble.width();
    return QRectF(QPointF(x, y), bubble);
}

QRectF edgeOrbRect(const QRectF &handle, double notchHeight, bool drawnIsland)
{
    constexpr double largest = 28;
    constexpr double haloShare = 0.74;
    constexpr double above = 8;
    const double body = std::min(largest, notchHeight - 6 - (drawnIsland ? 5 : 0));
    // std::round takes halves away from zero.
    const double side = std::round(body / haloShare);
    const QPointF centre(handle.center().x(), handle.center().y() - (body / 2 + handle.height() / 2 + above));
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
}
