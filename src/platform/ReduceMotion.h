#pragma once

#include <optional>

// Whether the desktop asks for less motion: the settings portal's
// org.gnome.desktop.interface enable-animations, read once per run (no portal: animations on).
bool reduceMotion();
void setReduceMotionForTesting(std::optional<bool> reduce);
