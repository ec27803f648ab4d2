#pragma once

#include "store/RawEnum.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// A tab of the notch, stored by its raw value (the case name). Case order is the declaration
// order below; stored sets are written in it.
class NotchTab final : public RawEnum<NotchTab>
{
public:
    enum Value : quint8 {
        home,
        routines,
        reminders,
        meetings,
        media,
        mirror,
        shortcuts,
        clipboard,
        currency,
        calculator,
        translate,
        textGrab,
        toggles,
        breaks,
        tray,
        downloads,
        agents,
        note,
        todos,
        pet,
        assistant,
    };
    static constexpr int count = 21;

    constexpr NotchTab() = default;
    constexpr NotchTab(Value value) : m_value(value) {} // NOLINT: a case is a tab
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    // The tab button's title, help text and accessibility label.
    QString title() const;
    // A system symbol name, or "ombrel.orb" for the app's own orb glyph.
    QString symbol() const;

private:
    Value m_value = home;
};

// The person's arrangement of tabs in the settings suite: "notchTabs" (the order),
// "hiddenNotchTabs", "knownNotchTabs" and "newNotchTabs", each a list of raw values. Names that
// match no tab are dropped; a key that is not a list of texts counts as missing.

// Every tab once: the stored order, then the tabs it lacks in case order.
QList<NotchTab> loadTabOrder();
QSet<NotchTab> loadHiddenTabs();
// Writes the order as given and the hidden tabs in case order.
void saveTabLists(const QList<NotchTab> &order, const QSet<NotchTab> &hidden);
void saveNewTabs(const QSet<NotchTab> &tabs);

struct NewTabsFound
{
    QList<NotchTab> found;   // tabs not known before, in case order
    QSet<NotchTab> newTabs;  // the stored new tabs plus the found ones
};

// The tabs that are not known yet, added to the stored new tabs. Without a stored known list an
// existing user knew the twelve tabs of earlier versions, a new user all. They stay unknown
// until markTabsKnown: their notice comes again until it has been seen.
NewTabsFound mergeNewTabs(bool existingUser);
// Every tab is known from now on.
void markTabsKnown();
