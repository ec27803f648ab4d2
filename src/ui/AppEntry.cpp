#include "ui/AppEntry.h"

#include "ui/AppDelegate.h"
#include "app/MoveGate.h"
#include "ui/app/MoveGateDialog.h"
#include "ui/ambient/SystemTrayIcon.h"
#include "command/ExistingUser.h"
#include "intents/ShortcutRunner.h"
#include "platform/Defaults.h"
#include "platform/LaunchHooks.h"
#include "platform/Log.h"
#include "platform/QtMessages.h"
#include "platform/Notifications.h"
#include "platform/unix/SingleInstance.h"
#include "platform/TerminationSignal.h"
#include "platform/UrlOpener.h"
#include "store/DataFiles.h"
#include "store/SaveWriter.h"
#include "store/Workspace.h"
#include "ui/controls/DarkDialog.h"
#include "ui/controls/ToolTipLook.h"
#include "ui/intents/ShortcutPrompt.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>
#include <QThreadPool>

#include <X11/Xlib.h>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#define OMBREL_CHECKS_LEAKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OMBREL_CHECKS_LEAKS 1
#endif
#endif

#ifdef OMBREL_CHECKS_LEAKS
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>
#include <vector>
#endif

namespace {

// Qt's X11 platform ends the process when it finds no display; ask first so the person gets
// one clear line instead.
bool displayReachable()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

// The shortcut a desktop action starts the app for ("-NotchShortcut 3"), or 0.
int launchShortcut(const QStringList &arguments)
{
    const auto word = LaunchHooks::shortcut(arguments);
    if (!word)
        return 0;
    return SingleInstance::shortcutNumber("shortcut " + word->toUtf8() + '\n');
}

// A shortcut asks in a small dialog and tells its outcome as a notification.
ShortcutRunner::Hooks shortcutHooks(const QString &dataFolder, AppServices &services)
{
    return {[dataFolder](const QString &title, const IntentParameter &parameter, ShortcutRunner::Answer answer) {
                ShortcutPrompt::ask(parameter, title, dataFolder, std::move(answer));
            },
            [&services](const QString &title, const QString &body) {
                if (services.notifications)
                    services.notifications->post({QStringLiteral("shortcut"), title, body, false});
            }};
}

// The X connection unloads the GL driver as the application closes, before the leak check at
// exit could name the driver's frames and pass over what its globals hold: a sanitized build
// keeps the driver loaded from then on.
struct GlDriverKeptForLeakCheck final
{
#ifdef OMBREL_CHECKS_LEAKS
    ~GlDriverKeptForLeakCheck()
    {
        std::vector<std::string> drivers;
        dl_iterate_phdr(
            [](dl_phdr_info *info, size_t, void *found) {
                const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
                if (name.ends_with("_dri.so"))
                    static_cast<std::vector<std::string> *>(found)->emplace_back(name);
                return 0;
            },
            &drivers);
        for (const std::string &driver : drivers)
            dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
#endif
};

} // namespace

int runApp(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    Defaults::setLaunchArguments(arguments);

    // Before anything is shown: a second start only hands the first a reopen (or the shortcut
    // a desktop action names).
    SingleInstance instance;
    const int shortcut = launchShortcut(arguments);
    instance.setShortcut(shortcut);
    if (instance.claim() == SingleInstance::Claim::otherRuns)
        return 0;

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("xcb")) && !displayReachable()) {
        logLine(QStringLiteral("no display to show the app on (DISPLAY is not set or cannot be opened)"));
        return 1;
    }

    // Before the application: its platform and plugins speak while it is made.
    logQtMessages();
    QApplication application(argc, argv);
    // Ends before the application, after every window.
    [[maybe_unused]] GlDriverKeptForLeakCheck keptDriver;
    QApplication::setApplicationName(QStringLiteral("Ombrel"));
    QApplication::setOrganizationName(QStringLiteral("Tolvane"));
    QApplication::setApplicationVersion(QStringLiteral(OMBREL_VERSION));
    // The notch lives on without any window open.
    QApplication::setQuitOnLastWindowClosed(false);
    useDarkDialogs();
    useDarkToolTips();
    // Filling the font database (fontconfig reads its configuration, then every font is listed)
    // is the longest step before the panel's first text: a worker does it while the model and
    // its services come up, and the first text waits for it only if it is not done yet.
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });

    // Caught before other starts can find this one, so a signal that follows at once still
    // writes what is pending.
    auto termination = std::make_unique<TerminationSignal>();
    bool terminatedEarly = false;
    const QMetaObject::Connection early = QObject::connect(
        termination.get(), &TerminationSignal::received, &application, [&terminatedEarly] {
            terminatedEarly = true;
            QCoreApplication::exit(0);
        });
    QString error;
    if (!instance.listen(&error))
        logLine(QStringLiteral("could not listen for other starts of the app: ") + error);

    if (!MoveGate::isInApplications(MoveGate::realBundlePath())) {
        const std::unique_ptr<UrlOpener> opener = makeSystemUrlOpener();
        if (askToMove(*opener) || terminatedEarly)
            return 0;
    }

    // The one place the app resolves its data folder; everything below is handed it.
    const QString dataFolder = DataDirectory::resolve();
    DataFolderLock::lockFolder(dataFolder);
    // The app's own thread waits for neither another process's lock nor a disk: its stores only
    // try the lock, and hand their saves to a writer of their own, which outlives them.
    SaveWriter writer;
    const SaveContext saving = SaveContext::app(&writer);
    markExistingUserOnboarded(dataFolder);
    migrateIntoWorkspaces(saving, dataFolder);
    AppServices services = AppServices::system();
    services.trayIcon = std::make_unique<SystemTrayIcon>();
    services.saveWriter = &writer;
    AppDelegate delegate(dataFolder, std::move(services));
    delegate.adoptTerminationSignal(std::move(termination));
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate,
                     &AppDelegate::applicationShouldHandleReopen);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate,
                     &AppDelegate::applicationWillTerminate);
    QObject::connect(&delegate, &AppDelegate::terminated, &application, [] { QCoreApplication::exit(0); });
    delegate.applicationDidFinishLaunching();
    ShortcutRunner shortcuts(dataFolder, shortcutHooks(dataFolder, delegate.model().services()), delegate.writingIntents());
    QObject::connect(&instance, &SingleInstance::shortcutRequested, &delegate,
                     [&shortcuts](int number) { shortcuts.run(number); });
    if (shortcut)
        shortcuts.run(shortcut);
    QObject::disconnect(early);
    // A signal that came while start-up ran an event loop of its own was answered there, but
    // exec() would forget the exit it asked for.
    if (terminatedEarly) {
        delegate.applicationWillTerminate();
        return 0;
    }
    return QApplication::exec();
}

int ombrel_run_app(int argc, char **argv)
{
    return runApp(argc, argv);
}
