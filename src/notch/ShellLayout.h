#pragma once

#include "app/ClosedNotch.h"
#include "look/NotchGeometry.h"
#include "look/NotchShape.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>

// The numbers the notch's root, expanded and edge views lay themselves out by, worked out from
// the model's state alone so the views only apply them.

// The notch body the root view draws: `width` × `height`, its top corners flaring out by
// `topRadius` on each side, a floating island `gap` below the top.
struct NotchBody final
{
    double width = 0;
    double height = 0;
    double topRadius = 0;
    double bottomRadius = 0;
    double gap = 0;

    NotchShape shape() const { return NotchShape{topRadius, bottomRadius, gap}; }
    // The body's frame hanging from the top of a panel `panelWidth` wide, centred.
    QRectF frame(double panelWidth) const;

    static NotchBody interpolated(const NotchBody &from, const NotchBody &to, double progress);

    friend bool operator==(const NotchBody &, const NotchBody &) = default;
};

// Open: 720 wide, 260 high (380 while a chat shows messages), radii 14 and 32 (island style) or
// 26; closed: the closed shape. The gap is 5 on a screen without a notch in island style.
NotchBody notchBody(bool expanded, bool chatHasMessages, const ClosedShape &closed, const NotchGeometry &geometry);

// The open notch's padding round the header and the page, and the header's height.
struct ExpandedLayout final
{
    double horizontalPadding = 28;
    double topPadding = 0;
    double headerHeight = 30;

    friend bool operator==(const ExpandedLayout &, const ExpandedLayout &) = default;
};

ExpandedLayout expandedLayout(const NotchGeometry &geometry);

// The open notch's frame: 748 wide, 260 high, 380 while a chat shows messages.
QSizeF expandedSize(bool chatHasMessages);

// The glass pill at a screen edge: the open panel or the closed handle.
struct EdgePill final
{
    QSizeF size;
    double radius = 0;
    double rimOpacity = 0;   // the white of the 1-point rim
    bool darker = false;
    bool closed = false;
    double inset = 0;        // from the screen edge
    double tuck = 0;         // pushed this far into the screen edge

    friend bool operator==(const EdgePill &, const EdgePill &) = default;
};

// The closed handle hides in the edge: nothing to mark, hiding on, not lingering, no notice.
bool edgeHandleTucked(bool expanded, bool hasMarks, bool edgeHidden, bool lingering, bool hasNotice);

EdgePill edgePill(bool expanded, bool tucked, const QSizeF &handleSize);

// Where the pill lies in the edge panel's window (`panel`, 772 × 440), against the screen edge
// and vertically centred; a tucked handle keeps 5 points on screen.
QRectF edgePillRect(const EdgePill &pill, PanelEdge edge, const QSizeF &panel);

// The closed handle's size until the closed-notch marks size it: 36 wide, at least 58 high.
QSizeF edgeHandleSize(double marksHeight = 0);

// The Assistant's orb over the closed handle while it works: its view's square, framed to the
// handle's width and floating 8 points above it. The orb's body is `notchHeight` − 6 across
// (5 less for a drawn island), at most 28; its view, with the halo, that divided by 0.74.
QRectF edgeOrbRect(const QRectF &handle, double notchHeight, bool drawnIsland);

// The notice bubble beside the closed handle: on the side towards the middle of the screen,
// 8 points from the handle, vertically centred on it, inside the panel's window.
QRectF edgeNoticeRect(const QRectF &handle, const QSizeF &bubble, PanelEdge edge);
