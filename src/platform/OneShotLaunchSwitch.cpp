/*
 * A key enters the process-wide set only once its launch switch is found on, so asking about an
 * absent switch uses nothing up and may be repeated.
 */
#include "platform/OneShotLaunchSwitch.h"

#include "platform/Defaults.h"

#include <QSet>

namespace {

QSet<QString> &usedSwitches()
{
    static QSet<QString> used;
    return used;
}

} // namespace

bool takeOneShotLaunchSwitch(const QString &key)
{
    if (usedSwitches().contains(key))
        return false;
    Defaults &standard = Defaults::standard();
    if (!standard.launchSwitch(key))
        return false;
    usedSwitches().insert(key);
    standard.setBoolean(key, false);
    return true;
}

void resetOneShotLaunchSwitchesForTesting()
{
    usedSwitches().clear();
}
