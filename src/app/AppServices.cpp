/*
 * Builds the set of platform services that the model is made from. system() makes the real ones in
 * a fixed order and returns the bundle by move, as its members are unique pointers. fillMissing()
 * works on a bundle that is already there and puts substitutes in the empty slots of the tool
 * services, leaving the other slots as they are.
 */
#include "app/AppServices.h"

#include "platform/AppLauncher.h"
#include "platform/Bluetooth.h"
#include "platform/DesktopSettings.h"
#include "platform/FileReveal.h"
#include "platform/FrontmostApp.h"
#include "platform/GlobalHotKey.h"
#include "platform/IdleTime.h"
#include "platform/LoginItems.h"
#include "platform/Notifications.h"
#include "platform/PackageInstaller.h"
#include "platform/Pasteboard.h"
#include "platform/PhoneShare.h"
#include "platform/ScreenSaverInhibitor.h"
#include "platform/SessionEvents.h"
#include "platform/SystemActivity.h"
#include "platform/Apertium.h"
#include "platform/TrayIcon.h"
#include "platform/UrlOpener.h"
#include "platform/WindowCloser.h"

#include <QCoreApplication>
#include <QDBusConnection>

// The header declares the service classes without defining them, and a unique_ptr needs the
// complete type to delete its object. These four are therefore defaulted here, where the platform
// headers are included; defaulted in the header, they would not compile in files that lack those
// headers.
AppServices::AppServices() = default;
AppServices::AppServices(AppServices &&) noexcept = default;
AppServices &AppServices::operator=(AppServices &&) noexcept = default;
AppServices::~AppServices() = default;

AppServices AppServices::system()
{
    // The tray icon and the save writer are not set here and stay null; a caller that wants them
    // fills them in afterwards.
    AppServices services;
    services.urlOpener = makeSystemUrlOpener();
    services.notifications = makeSystemNotifications();
    services.loginItems = makeAutostartLoginItems(QCoreApplication::applicationFilePath());
    services.idleTime = makeSystemIdleTime();
    services.sessionEvents = makeSystemSessionEvents();
    services.pasteboard = makeSystemPasteboard();
    services.frontmostApp = makeSystemFrontmostApp();
    // Dereferences urlOpener, so the opener has to be made before this line.
    services.fileReveal = makeSystemFileReveal(*services.urlOpener);
    services.phoneShare = makeSystemPhoneShare();
    services.translation = makeApertium(makePackageKit(QDBusConnection::systemBus()));
    services.textGrabKey = makeTextGrabHotKey();
    services.textGrabProgram = QCoreApplication::applicationFilePath();
    services.systemActivity = makeSystemActivity();
    services.appLauncher = makeSystemAppLauncher();
    services.screenSaver = makeSystemScreenSaverInhibitor(QDBusConnection::sessionBus());
    services.desktopSettings = makeSystemDesktopSettings(QDBusConnection::sessionBus());
    services.bluetooth = makeSystemBluetooth(QDBusConnection::systemBus());
    services.windowCloser = makeSystemWindowCloser();
    // The function itself is stored, not its result: this slot holds a factory, and no player is
    // made here.
    services.soundPlayer = makeSystemSoundPlayer;
    services.mediaHelper = QCoreApplication::applicationFilePath();
    return services;
}

void AppServices::fillMissing()
{
    // A bus of that name is never connected: the services then answer from no bus at all.
    const QDBusConnection noBus(QStringLiteral("ombrel-no-bus"));
    // Each slot is tested on its own, so a service the caller did set is kept while its empty
    // neighbours are filled.
    if (!appLauncher)
        appLauncher = makeSystemAppLauncher();
    if (!screenSaver)
        screenSaver = makeSystemScreenSaverInhibitor(noBus);
    if (!desktopSettings)
        desktopSettings = makeSystemDesktopSettings(noBus);
    if (!bluetooth)
        bluetooth = makeSystemBluetooth(noBus);
    if (!windowCloser)
        windowCloser = makeSystemWindowCloser();
}
