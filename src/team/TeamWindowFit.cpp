/*
 * Computes window frames from plain rectangles and keeps no state: a frame is widened to what its
 * panes need, then capped and shifted to fit the visible area.
 */
#include "team/TeamWindowFit.h"

#include <algorithm>

double teamWindowWantedWidth(bool sidebar, bool browser)
{
    return std::max(760.0, (sidebar ? 700.0 : 440.0) + (browser ? 520.0 : 0.0) + 4.0);
}

QRectF fitTeamWindow(const QRectF &frame, double decoration, bool sidebar, bool browser,
                     const std::optional<QRectF> &visible)
{
    const double wanted = teamWindowWantedWidth(sidebar, browser);
    const double content = frame.width() - decoration;
    if (content >= wanted && (!visible || frame.width() <= visible->width()))
        return frame;
    QRectF fitted(frame.x(), frame.y(), std::max(content, wanted) + decoration, frame.height());
    if (!visible)
        return fitted;
    const double width = std::min(fitted.width(), visible->width());
    // With both panes 1224 is wanted: an undecorated frame at x 600, 900 wide, on a 0 to 1440
    // screen would end at 1824, so x becomes 216.
    double x = fitted.x();
    if (x + width > visible->right())
        x = visible->right() - width;
    if (x < visible->left())
        x = visible->left();
    return {x, fitted.y(), width, fitted.height()};
}

std::optional<QRectF> keptOnScreen(const QRectF &frame, const std::optional<QRectF> &visible)
{
    if (!visible || frame.width() - visible->width() <= 0.5)
        return std::nullopt;
    return QRectF(visible->x(), frame.y(), visible->width(), frame.height());
}

double inspectorMaxWidth(double screenWidth)
{
    // A 1440 wide screen gives 384; below 1396 the result stays 340, above 2156 it stays 1100.
    return std::max(340.0, std::min(1100.0, screenWidth - 1056.0));
}
