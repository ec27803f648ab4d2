#pragma once

#include <QString>

// A tooltip that shows `text` as written: text that Qt would take for markup (an agent's
// title with tags in it) is escaped, line breaks kept.
QString plainToolTip(const QString &text);
