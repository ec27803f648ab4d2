/*
 * Works out the notch header's numbers and marks with free functions that keep no state. The width
 * functions build on one another: availableWidth gives the room, and isTitled sets it against what
 * the buttons need. tabMarks reads the model afresh on each call, so its caller has to ask again
 * after a change.
 */
#include "notch/HeaderContent.h"

#include "assistant/AgentChat.h"

#include "app/AppModel.h"
#include "look/Theme.h"
#include "store/Reminder.h"
#include "store/TrayStore.h"
#include "store/WorkspaceData.h"

#include <QFontMetricsF>

#include <cmath>

namespace HeaderContent {

double gap(bool hasNotch, double notchWidth)
{
    return hasNotch ? notchWidth + notchMargin : 0;
}

double availableWidth(bool hasNotch, double notchWidth)
{
    // A notch 180 wide leaves (692 - 192) / 2 = 250 on each side.
    const double g = notchWidth + notchMargin;
    if (hasNotch && g > 0)
        return (headerWidth - g) / 2;
    return roomWithoutNotch;
}

bool isTitled(const QList<NotchTab> &shown, NotchTab shownTab, double titleWidth, bool hasNotch,
              double notchWidth)
{
    if (!shown.contains(shownTab))
        return true;
    // The title is rounded up so that a fraction of a point cannot cut it off. Five tabs and a
    // title of 60.3 need 4 * 28 + 61 + 38 = 211.
    const double needed = double(shown.size() - 1) * plainButtonWidth + std::ceil(titleWidth) + titledExtra;
    return availableWidth(hasNotch, notchWidth) >= needed;
}

double titleWidth(NotchTab tab)
{
    return QFontMetricsF(Theme::font(12, QFont::DemiBold)).horizontalAdvance(tab.title());
}

bool hasOverdueReminder(const QList<Reminder> &reminders, const QDateTime &now)
{
    for (const Reminder &reminder : reminders) {
        // A reminder due exactly now is not overdue yet.
        if (!reminder.isDone && reminder.dueAt < now)
            return true;
    }
    return false;
}

TabMarks tabMarks(NotchTab tab, AppModel &model)
{
    TabMarks marks;
    switch (tab) {
    case NotchTab::reminders:
        if (WorkspaceData *space = model.currentSpace())
            marks.alert = hasOverdueReminder(space->reminders().list().items(), Clock::instance().now());
        break;
    case NotchTab::agents:
        marks.alert = model.chat().needsApproval();
        break;
    case NotchTab::assistant:
        marks.alert = model.helper().state().approval().has_value();
        break;
    case NotchTab::tray:
        if (const auto count = model.roots().tray().items().size(); count != 0)
            marks.badge = int(count);
        break;
    default:
        break;
    }
    return marks;
}

} // namespace HeaderContent
