#pragma once

#include <QPalette>

// Help texts in the app's dark look: light text on the panel's near-black, wherever they show
// (the panel, its pages, the windows). Set once, when the application object is made.
QPalette darkToolTipPalette();
void useDarkToolTips();
