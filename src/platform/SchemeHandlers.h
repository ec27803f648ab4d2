#pragma once

#include <QString>

// Whether the desktop names an app for links of `scheme` ("claude"), as xdg-mime answers for
// "x-scheme-handler/<scheme>". Asked once per scheme and process; false without xdg-mime.
bool hasSchemeHandler(const QString &scheme);
