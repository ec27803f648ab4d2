#pragma once

#include <QIcon>
#include <QString>

// The icon an installed application's desktop entry names, by desktop-file id or by the path of
// the entry; a null icon when the application is not installed or names no icon.
QIcon desktopAppIcon(const QString &desktopIdOrPath);
