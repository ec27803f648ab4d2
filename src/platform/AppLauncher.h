#pragma once

#include <QString>

#include <memory>
#include <optional>

// Starts installed applications by their desktop-file id ("firefox.desktop"). Only ids that
// the applications folders hold are started; the entry's Exec line is expanded by the
// desktop library, never by a shell of ours.
class AppLauncher
{
public:
    virtual ~AppLauncher() = default;

    virtual bool isInstalled(const QString &desktopId) const = 0;
    // False with a reason when the id is not installed or the app could not start.
    virtual bool launch(const QString &desktopId, QString *error) = 0;
    // The desktop id of the default handler of a link scheme ("https"), if any.
    virtual std::optional<QString> handlerFor(const QString &scheme) const = 0;
};

// Through GIO's GDesktopAppInfo.
std::unique_ptr<AppLauncher> makeSystemAppLauncher();
