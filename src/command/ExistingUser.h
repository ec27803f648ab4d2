#pragma once

#include <QString>

// Someone who used the notch before onboarding existed has data already: when the settings
// suite holds no "onboardingDone" and the data folder has any entry not beginning with ".",
// stores true there. A folder that cannot be listed counts as empty.
void markExistingUserOnboarded(const QString &dataFolder);
