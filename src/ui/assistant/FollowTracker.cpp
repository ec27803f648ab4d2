/*
 * Turns scroll phases and geometry changes into one answer, whether the list follows its end.
 */
#include "ui/assistant/FollowTracker.h"

void FollowTracker::phaseChanged(bool scrolling)
{
    m_scrolling = scrolling;
    if (!m_scrolling)
        m_atBottom = m_near;
}

void FollowTracker::spotChanged(const Spot &old, const Spot &now)
{
    m_near = now.fromEnd <= nearDistance;
    if (m_scrolling) {
        m_atBottom = m_near;
        return;
    }
    if (old.content == now.content && old.viewport == now.viewport && old.insets == now.insets) {
        // Only the offset moved (a programmatic scroll).
        m_atBottom = m_near;
        return;
    }
    // A layout change can only switch following on: 30 from the end does so, 200 leaves the flag
    // as it was.
    if (m_near)
        m_atBottom = true;
}
