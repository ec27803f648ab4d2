#pragma once

// The shared rule of the popovers: the click that closes one must not open it again. One close
// time is kept for every popover that uses these.

bool popoverShown(const bool &shown);
// Closing records the time; then the new value is stored.
void setPopoverShown(bool value, bool &shown);
// Open closes; closed opens unless a popover closed in the last 0.3 s.
void togglePopover(bool &shown);
