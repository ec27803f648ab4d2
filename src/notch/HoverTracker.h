#pragma once

#include "platform/Clock.h"

#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>

// When the notch opens on hover and when it closes again. The windows feed it what the pointer
// does; it decides after the delays, through the clock. Closed, it hears the events the closed
// notch's own window receives; open, the pointer's movements anywhere on the desktop, and the
// panel's own crossings and the presses, which a pointer that jumps (a warp) still makes. It
// looks for itself only when a delay ends, so a pointer at rest wakes nothing, open or closed. Main thread only.
class HoverTracker final
{
public:
    // What the tracker asks about the notch and what it asks the notch to do.
    struct Host
    {
        std::function<bool()> isOpen;
        // Closing is refused (forced open, setting up, a chat managing its team).
        std::function<bool()> isHeld;
        std::function<QRectF()> panelFrame;
        // The coarse zone in which the pointer is watched for hovering.
        std::function<bool(const QPointF &)> inHotZone;
        // The closed notch's hover rectangle and, beside it, the assistant orb's (none when
        // the orb does not show).
        std::function<QRectF()> hoverRect;
        std::function<std::optional<QRectF>()> sideRect;
        // Hover opening is paused (a full-screen app or a game in front).
        std::function<bool()> hoverPaused;
        // The pointer now, in global coordinates.
        std::function<QPointF()> pointer;
        // Open after resting; `onSide` when the pointer rests on the orb beside the notch.
        std::function<void(bool onSide)> open;
        std::function<void()> close;
    };

    static constexpr qint64 openDelayMs = 120;
    static constexpr qint64 closeDelayMs = 250;
    // The open panel counts as this much larger on every side before the pointer has left it.
    static constexpr double leaveMargin = 6;

    explicit HoverTracker(Host host);
    HoverTracker(const HoverTracker &) = delete;
    HoverTracker &operator=(const HoverTracker &) = delete;

    // The pointer moved to `point` (global coordinates).
    void pointerMoved(const QPointF &point);
    // A left button went down anywhere on the desktop; while open it also tells where the
    // pointer is, which a pointer that jumped there never reported.
    void leftButtonPressed(const QPointF &point);
    // A menu of the app began or ended tracking.
    void menuBegan();
    void menuEnded();

    // The notch opened (or, already open, was asked to open again). With `hold` it stays open
    // until the pointer has been inside it once, when the pointer is outside it now.
    void opened(bool hold);
    // The notch closed.
    void closed();

    void cancelOpening() { m_expandWork.cancel(); }
    void cancelClosing() { m_collapseWork.cancel(); }

    // The hover rectangle joined with the orb's.
    QRectF hoverArea() const;

    bool isOpeningPending() const { return m_expandWork.isPending(); }
    bool isClosingPending() const { return m_collapseWork.isPending(); }
    bool heldUntilVisit() const { return m_heldUntilVisit; }
    int openMenus() const { return m_openMenus; }

private:
    void scheduleClosing();
    void hoverExpand();

    Host m_host;
    ScheduledWork m_expandWork;
    ScheduledWork m_collapseWork;
    int m_openMenus = 0;
    bool m_heldUntilVisit = false;
};
