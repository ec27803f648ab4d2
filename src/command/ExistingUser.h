#pragma once

#include <QString>

// Someone who used the notch before onboarding existed has data already: when the settings
// suite holds no "onboardingDone" and the data folder has any entry not beginning with ".",
// stores true there. A folder that is there but cannot be listed counts as in use (logged); a
// missing one as empty.
void markExistingUserOnboarded(const QString &dataFolder);

// The welcome window shows at this launch: always with the "NotchShowOnboarding" launch switch,
// else while "onboardingDone" is not true.
bool shouldShowOnboarding();
// Written false when the welcome window shows (so a quit before it closes still counts as new
// at the next start, though the first launch has written files) and true when it closes.
void setOnboardingDone(bool done);
