#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The identifiers other parts of the app use for well-known apps, mapped to the desktop-file
// ids ("org.keepassxc.KeePassXC.desktop") that name the same apps here.
namespace AppIdentity {

// The desktop-file ids of the password managers, compared exactly.
const QStringList &passwordManagers();

// The desktop-file id for one of the identifiers of the table; the identifier itself otherwise.
QString desktopId(const QString &identifier);

// The media players and browsers the media views know, by the identifiers they are named by;
// one with no Linux app is left out.
std::optional<QString> linuxDesktopId(const QString &identifier);
// The desktop ids of the music players (lyrics are offered for these), in the given order.
QStringList musicApps();
// The desktop ids of web browsers; their own media player stands for a playing tab.
QStringList browsers();
// Spotify's desktop id.
QString spotify();

// The desktop ids that stand for an app named by its Mac name ("Safari", "TextEdit"), the
// likeliest first; empty for any other name.
QStringList desktopIdsForAppName(const QString &name);

} // namespace AppIdentity
