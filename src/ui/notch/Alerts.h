#pragma once

#include <QString>

// Modal alerts in the dark look, brought to the front. Both block until dismissed.

// The title as the message, the message as the detail, one "OK" button.
void showInfoAlert(const QString &title, const QString &message);

// A warning with the action button (marked destructive) and "Cancel". True only when the
// action button ended it; "Cancel", Escape or closing the alert give false.
bool confirmDestructive(const QString &title, const QString &message, const QString &actionTitle);
