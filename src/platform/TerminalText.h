#pragma once

#include <QString>

// Text bound for a terminal. Stored text may hold control characters (an escape sequence can
// clear the screen, retitle the window or write the clipboard); shown as visible escapes they
// do nothing. Tab and line feed stay: they are the text's own layout.

// C0 controls other than tab and line feed and DEL become "\x1B"; C1 controls "\u009B".
QString visibleControls(const QString &text);
// For JSON text: DEL and the C1 controls, which a JSON writer may leave raw inside strings,
// become \u escapes, so the decoded text stays exactly the same.
QString escapedJsonControls(const QString &json);
