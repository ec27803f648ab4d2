#pragma once

#include "vocabulary/NotchTab.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class AppModel;
struct Reminder;

// What the notch header shows, worked out apart from its widgets.
namespace HeaderContent {

inline constexpr double notchMargin = 12;        // kept free beside the camera notch
inline constexpr double headerWidth = 692;       // the header row beside a notch
inline constexpr double roomWithoutNotch = 516;  // for the tab buttons on a plain screen
inline constexpr double plainButtonWidth = 28;   // a 26-point button and its 2-point spacing
inline constexpr double titledExtra = 18 + 20;   // symbol and spacing, then the padding

// The width kept free in the middle of the row: the notch's width + 12, or none.
double gap(bool hasNotch, double notchWidth);

// The room the tab buttons have.
double availableWidth(bool hasNotch, double notchWidth);

// Whether the selected button may show its title: always when the shown tab is not among the
// shown tabs; otherwise when the other buttons (28 points each) and the titled pill fit the
// room. `titleWidth` is the shown tab's title measured in the semibold 12-point font.
bool isTitled(const QList<NotchTab> &shown, NotchTab shownTab, double titleWidth, bool hasNotch,
              double notchWidth);

// The width of a tab's title in the tab button's title font.
double titleWidth(NotchTab tab);

// A reminder that is not done and whose due time has passed.
bool hasOverdueReminder(const QList<Reminder> &reminders, const QDateTime &now);

// The count at a tab button's top right, and the amber dot shown when there is no count.
struct TabMarks
{
    std::optional<int> badge;
    bool alert = false;

    friend bool operator==(const TabMarks &, const TabMarks &) = default;
};

// The marks of a tab from the model: the tray's item count, the current workspace's overdue
// reminders. The agents' and the assistant's dots follow their chats' approvals, which are
// not part of the model yet, so they stay off.
TabMarks tabMarks(NotchTab tab, AppModel &model);

} // namespace HeaderContent
