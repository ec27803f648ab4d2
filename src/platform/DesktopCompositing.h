#pragma once

// Whether a compositing manager runs on the desktop, so a window's see-through pixels show what
// lies below it. Without one they show black, and windows must cut themselves to what they draw.
// Off the xcb platform the answer is yes (offscreen rendering composes).
bool desktopComposites();
