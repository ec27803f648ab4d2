#pragma once

#include "platform/SoundPlayer.h"

#include <QString>

#include <memory>

class SaveWriter;

class AppLauncher;
class Bluetooth;
class DesktopSettings;
class FileReveal;
class FrontmostApp;
class GlobalHotKey;
class IdleTime;
class LoginItems;
class Notifications;
class Pasteboard;
class PhoneShare;
class ScreenSaverInhibitor;
class SessionEvents;
class SystemActivity;
class TranslationEngine;
class TrayIcon;
class UrlOpener;
class WindowCloser;

// The platform services the model and its members are built on. The app passes the system's;
// tests pass fakes.
struct AppServices final
{
    std::unique_ptr<UrlOpener> urlOpener;
    std::unique_ptr<Notifications> notifications;
    std::unique_ptr<LoginItems> loginItems;
    // What the eye breaks read: idle time at a due moment, and wake-ups. Either may be null.
    std::unique_ptr<IdleTime> idleTime;
    std::unique_ptr<SessionEvents> sessionEvents;
    // The clipboard (null: the system's) and the frontmost app of the clipboard history.
    std::unique_ptr<Pasteboard> pasteboard;
    std::unique_ptr<FrontmostApp> frontmostApp;
    // Showing files in the file manager, and the phones files can be sent to; either may be null.
    std::unique_ptr<FileReveal> fileReveal;
    std::unique_ptr<PhoneShare> phoneShare;
    // Offline translation; null: the translator says it needs the apertium package.
    std::unique_ptr<TranslationEngine> translation;
    // Text grab's key (null: none) and the executable its child runs as (empty: no reading).
    std::unique_ptr<GlobalHotKey> textGrabKey;
    QString textGrabProgram;
    // Keeps the computer awake while the chats' agents work. May be null.
    std::unique_ptr<SystemActivity> systemActivity;
    // What the tools switch and start. The model puts the system's own, on no bus, in place of
    // any left null.
    std::unique_ptr<AppLauncher> appLauncher;
    std::unique_ptr<ScreenSaverInhibitor> screenSaver;
    std::unique_ptr<DesktopSettings> desktopSettings;
    std::unique_ptr<Bluetooth> bluetooth;
    std::unique_ptr<WindowCloser> windowCloser;
    // The tray, where the live tile shows; null: no tray (the tile still runs).
    std::unique_ptr<TrayIcon> trayIcon;
    // Plays the pet's purr; null: the pet stays silent.
    SoundPlayerFactory soundPlayer;
    // The program run as the media helper (with "media-helper"); empty: none runs.
    QString mediaHelper;
    // The writer the app's stores hand their saves to, which outlives the model; null: they are
    // written on the app's thread (a model without a writer of its own).
    SaveWriter *saveWriter = nullptr;

    AppServices();
    AppServices(AppServices &&) noexcept;
    AppServices &operator=(AppServices &&) noexcept;
    ~AppServices();

    static AppServices system();
    // Puts the system's own, on no bus, in place of the tool services left null (the app
    // launcher, the screensaver, the desktop's settings, Bluetooth, the window closer).
    void fillMissing();
};
