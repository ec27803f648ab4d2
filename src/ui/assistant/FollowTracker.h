#pragma once

// Whether a chat list shows its end: the person's scrolling decides, while content that grows
// or a view that changes size never turns following off by itself.
class FollowTracker final
{
public:
    // All in points.
    struct Spot
    {
        double fromEnd = 0; // from the bottom of the visible area to the end of the content
        double content = 0;
        double viewport = 0;
        double insets = 0;
        friend bool operator==(const Spot &, const Spot &) = default;
    };

    static constexpr double nearDistance = 40;

    bool atBottom() const { return m_atBottom; }
    void setAtBottom(bool atBottom) { m_atBottom = atBottom; }
    bool scrolling() const { return m_scrolling; }

    // The person started or ended a scroll.
    void phaseChanged(bool scrolling);
    void spotChanged(const Spot &old, const Spot &now);

private:
    bool m_atBottom = true;
    bool m_scrolling = false;
    bool m_near = true;
};
