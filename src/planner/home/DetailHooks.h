#pragma once

#include <QString>

// A one-shot test switch that opens the first long item's detail ("NotchOpenFirstLongTodo").
// It counts only as a launch argument, and only once per run: the key is written false in the
// standard settings before the caller opens anything, and a launch value (which no write can
// change) is not honoured a second time, so closing the detail never opens it again.
bool takeOneShotLaunchSwitch(const QString &key);
// Forgets which switches this run has used; for tests only.
void resetOneShotLaunchSwitchesForTesting();

// A title counts as cut off when its full height needs more than one point beyond the height
// it is given.
bool isTextTruncated(double fullHeight, double givenHeight);
