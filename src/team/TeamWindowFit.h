#pragma once

#include <QRectF>

#include <optional>

// Sizing the Team window for the panes it shows and keeping it on its screen. Frames include the
// window manager's decoration, `decoration` being the frame's width less the content's.

// The content width the shown panes need: list 260 + chat 440, browser 520, at least 760.
double teamWindowWantedWidth(bool sidebar, bool browser);

// Widens the frame for the panes (never narrows it unless it is wider than the screen), then
// shifts it left and caps it so it stays inside the visible area. Height and bottom stay.
QRectF fitTeamWindow(const QRectF &frame, double decoration, bool sidebar, bool browser,
                     const std::optional<QRectF> &visible);

// A frame more than half a point wider than the visible area spans exactly its width.
std::optional<QRectF> keptOnScreen(const QRectF &frame, const std::optional<QRectF> &visible);

// The browser column's widest width on a screen of this width.
double inspectorMaxWidth(double screenWidth);
