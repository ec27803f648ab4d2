#pragma once

#include "platform/Clock.h"
#include "vocabulary/NotchTab.h"

#include <QObject>

#include <optional>

// The notch's interface state: open or closed, the tab, the setup's step, the extra height, the
// floating note, the update notes and the edge handle's lingering. Main thread only. Each state
// has a getter, a setter that notifies only on a change, and a signal; the model runs its
// open/close rules on `expandedAssigned`.
class InterfaceState final : public QObject
{
    Q_OBJECT

public:
    enum class SetupStep { place, role, questions, starters, features };

    explicit InterfaceState(QObject *parent = nullptr);

    bool isExpanded() const { return m_isExpanded; }
    // Every assignment reports `expandedAssigned`, also of an equal value.
    void setIsExpanded(bool expanded);
    NotchTab tab() const { return m_tab; }
    void setTab(NotchTab tab);
    std::optional<NotchTab> pickedTab() const { return m_pickedTab; }
    void setPickedTab(std::optional<NotchTab> tab) { m_pickedTab = tab; }
    bool isDropTargeted() const { return m_isDropTargeted; }
    void setIsDropTargeted(bool on);
    bool isSettingUp() const { return m_isSettingUp; }
    void setIsSettingUp(bool on);
    SetupStep setupStep() const { return m_setupStep; }
    void setSetupStep(SetupStep step);
    bool setupStartedAtPlace() const { return m_setupStartedAtPlace; }
    void setSetupStartedAtPlace(bool on);
    double windowExtra() const { return m_windowExtra; }
    void setWindowExtra(double points);
    bool noteFloating() const { return m_noteFloating; }
    void setNoteFloatingState(bool floating);
    bool updateSeen() const { return m_updateSeen; }
    void setUpdateSeen(bool seen);
    bool showsUpdateNotes() const { return m_showsUpdateNotes; }
    void setShowsUpdateNotes(bool on);
    bool edgeLingering() const { return m_edgeLingering; }
    void setEdgeLingering(bool on);

    // The edge handle stays out for lingerMs after a close; a new close starts the time again.
    void startLingering();

    static constexpr qint64 lingerMs = 1600;

Q_SIGNALS:
    void isExpandedChanged();
    // After every assignment of isExpanded, with the value it had before.
    void expandedAssigned(bool old);
    void tabChanged();
    void isDropTargetedChanged();
    void isSettingUpChanged();
    void setupStepChanged();
    void setupStartedAtPlaceChanged();
    void windowExtraChanged();
    void noteFloatingChanged();
    void updateSeenChanged();
    void showsUpdateNotesChanged();
    void edgeLingeringChanged();

private:
    bool m_isExpanded = false;
    NotchTab m_tab = NotchTab::home;
    std::optional<NotchTab> m_pickedTab;
    bool m_isDropTargeted = false;
    bool m_isSettingUp = false;
    SetupStep m_setupStep = SetupStep::place;
    bool m_setupStartedAtPlace = true;
    double m_windowExtra = 0;
    bool m_noteFloating = false;
    bool m_updateSeen = false;
    bool m_showsUpdateNotes = false;
    bool m_edgeLingering = false;
    ScheduledWork m_lingerEnd;
};
