/*
 * Holds the notch's interface state and tells listeners when it changes. Setters store the new
 * value before they emit, so a slot that reads the getter finds the new state. Most return early
 * on an equal value; expansion and the window's extra height do more, because other code depends
 * on repeated assignments too.
 */
#include "app/InterfaceState.h"

#include "look/NotchGeometry.h"

InterfaceState::InterfaceState(QObject *parent)
    : QObject(parent)
{
}

void InterfaceState::setIsExpanded(bool expanded)
{
    // Kept for expandedAssigned, which comes last and reports the earlier value. Setting true
    // while already true emits just expandedAssigned(true).
    const bool old = m_isExpanded;
    if (expanded != m_isExpanded) {
        m_isExpanded = expanded;
        Q_EMIT isExpandedChanged();
    }
    Q_EMIT expandedAssigned(old);
}

void InterfaceState::startLingering()
{
    // Cancelling first makes a second close after 1000 ms end the lingering at 2600 ms, not at
    // 1600.
    m_lingerEnd.cancel();
    setEdgeLingering(true);
    // The pending work dies with the state, so it never outlives it.
    m_lingerEnd.start(lingerMs, [this] {
        // If the notch is open again by then, the flag stays as it is.
        if (!m_isExpanded)
            setEdgeLingering(false);
    });
}

void InterfaceState::setTab(NotchTab tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    Q_EMIT tabChanged();
}

void InterfaceState::setIsDropTargeted(bool on)
{
    if (on == m_isDropTargeted)
        return;
    m_isDropTargeted = on;
    Q_EMIT isDropTargetedChanged();
}

void InterfaceState::setIsSettingUp(bool on)
{
    if (on == m_isSettingUp)
        return;
    m_isSettingUp = on;
    Q_EMIT isSettingUpChanged();
}

void InterfaceState::setSetupStep(SetupStep step)
{
    if (step == m_setupStep)
        return;
    m_setupStep = step;
    Q_EMIT setupStepChanged();
}

void InterfaceState::setSetupStartedAtPlace(bool on)
{
    if (on == m_setupStartedAtPlace)
        return;
    m_setupStartedAtPlace = on;
    Q_EMIT setupStartedAtPlaceChanged();
}

void InterfaceState::setWindowExtra(double points)
{
    // The panel frame reads the same value.
    NotchGeometry::setWindowExtra(points);
    // Checked only after NotchGeometry has the value: geometry is set even on an equal one, and
    // slots of the signal already find the new extra there.
    if (points == m_windowExtra)
        return;
    m_windowExtra = points;
    Q_EMIT windowExtraChanged();
}

void InterfaceState::setNoteFloatingState(bool floating)
{
    if (floating == m_noteFloating)
        return;
    m_noteFloating = floating;
    Q_EMIT noteFloatingChanged();
}

void InterfaceState::setUpdateSeen(bool seen)
{
    if (seen == m_updateSeen)
        return;
    m_updateSeen = seen;
    Q_EMIT updateSeenChanged();
}

void InterfaceState::setShowsUpdateNotes(bool on)
{
    if (on == m_showsUpdateNotes)
        return;
    m_showsUpdateNotes = on;
    Q_EMIT showsUpdateNotesChanged();
}

void InterfaceState::setEdgeLingering(bool on)
{
    if (on == m_edgeLingering)
        return;
    m_edgeLingering = on;
    Q_EMIT edgeLingeringChanged();
}
