/*
 * Lets a launch argument that reads as true take effect once per run, by remembering the used keys
 * in a set that lives as long as the process; also decides when a title counts as cut off.
 */
#include "planner/home/DetailHooks.h"

#include "platform/Defaults.h"

#include <QSet>

namespace {

QSet<QString> &usedSwitches()
{
    static QSet<QString> used;
    return used;
}

bool readsTrue(const QString &value)
{
    const QString t = value.trimmed();
    if (t.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double n = t.toDouble(&ok);
    // Any number but zero is true, "2" as well as "1"; text that is neither a number nor a listed
    // word is false.
    return ok && n != 0.0;
}

} // namespace

bool takeOneShotLaunchSwitch(const QString &key)
{
    if (usedSwitches().contains(key))
        return false;
    Defaults &standard = Defaults::standard();
    const auto launch = standard.launchArgument(key);
    // A missing or false value returns before the key is marked as used.
    if (!launch || !readsTrue(*launch))
        return false;
    usedSwitches().insert(key);
    standard.setBoolean(key, false);
    return true;
}

void resetOneShotLaunchSwitchesForTesting()
{
    usedSwitches().clear();
}

bool isTextTruncated(double fullHeight, double givenHeight)
{
    return fullHeight > givenHeight + 1.0;
}
