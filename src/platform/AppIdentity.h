#pragma once

#include <QString>
#include <QStringList>

// The identifiers other parts of the app use for well-known apps, mapped to the desktop-file
// ids ("org.keepassxc.KeePassXC.desktop") that name the same apps here.
namespace AppIdentity {

// The desktop-file ids of the password managers, compared exactly.
const QStringList &passwordManagers();

// The desktop-file id for one of the identifiers of the table; the identifier itself otherwise.
QString desktopId(const QString &identifier);

} // namespace AppIdentity
