#pragma once

#include <QString>

// A one-shot test switch (such as "NotchOpenFirstLongTodo", which opens the first long item's
// detail). It counts only as a launch argument, and only once per run: the key is written false
// in the standard settings before the caller acts on it, and a launch value (which no write can
// change) is not honoured a second time, so closing the detail never opens it again.
bool takeOneShotLaunchSwitch(const QString &key);
// Forgets which switches this run has used; for tests only.
void resetOneShotLaunchSwitchesForTesting();
