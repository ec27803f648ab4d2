#pragma once

#include <QPalette>

// The colours of the app's dialogs (alerts, name fields, the About box, file choosers): light
// words on a dark grey, as the app's windows are dark.
QPalette darkDialogPalette();

// Makes it the application's palette, so that every dialog and window that sets no colours of its
// own is dark too, not the desktop's default light. Set once, when the application object is made.
void useDarkDialogs();
