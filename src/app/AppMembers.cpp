/*
 * Builds the app's long-lived tools and wires them to the platform services and to each other. The
 * constructor first completes the services, then creates the members, many of which take
 * references or raw pointers into them. The order of the steps therefore matters, and the services
 * have to stay in place as long as the tools use them.
 */
#include "app/AppMembers.h"

#include "app/Notices.h"
#include "app/Updates.h"
#include "assistant/AgentChat.h"
#include "assistant/AgentMonitor.h"
#include "command/AIConnect.h"
#include "planner/timers/BreakTimer.h"
#include "platform/Defaults.h"
#include "platform/FileReveal.h"
#include "platform/Log.h"
#include "platform/Pasteboard.h"
#include "tools/background/BackgroundScanner.h"
#include "tools/calculator/Calculator.h"
#include "tools/clipboard/ClipboardHistory.h"
#include "tools/currency/CurrencyRates.h"
#include "tools/media/MediaShortcuts.h"
#include "tools/media/NowPlaying.h"
#include "tools/meetings/CalendarStore.h"
#include "platform/UrlOpener.h"
#include "tools/quickactions/QuickActions.h"
#include "tools/textgrab/TextGrabber.h"
#include "tools/toggles/QuickToggles.h"
#include "tools/translate/Translator.h"
#include "ambient/PetHome.h"
#include "vocabulary/SetupAnswers.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

// The failure handlers set below capture `notices` by reference, so it must outlive them.
AppMembers::AppMembers(const SaveContext &saving, const QString &dataFolder, AppServices given, Notices &notices)
    : services(std::move(given))
    , roots(saving, dataFolder)
{
    // Comes before everything else, because many services are dereferenced further down without a
    // check.
    services.fillMissing();

    // Every "Show in Files" of the app: a reveal that came to nothing says so.
    if (services.fileReveal)
        services.fileReveal->setFailureHandler([&notices] {
            notices.showToast(QStringLiteral("Couldn't show it in Files"), Notice::Tone::attention, 5);
        });

    // And every open of a file or folder that says what went wrong.
    if (services.urlOpener)
        services.urlOpener->setFailureHandler(
            [&notices](const QString &line) { notices.showToast(line, Notice::Tone::attention, 5); });

    quickActions = std::make_unique<QuickActions>(roots.quickActions(), *services.urlOpener, *services.appLauncher);
    // Must be settled before the clipboard history and the text grabber take their references to
    // it.
    if (!services.pasteboard)
        services.pasteboard = makeSystemPasteboard();
    clipboard = std::make_unique<ClipboardHistory>(saving, *services.pasteboard, services.frontmostApp.get(), roots.folder());
    // Ties the clipboard file to the roots: one callback reloads it, the other saves, with `wait`
    // choosing flush over saveNow. Both capture `this`, so the object must keep its address while
    // the route exists.
    roots.addRoute(ClipboardHistory::fileName, [this] { clipboard->reload(); }, [this](bool wait) {
        wait ? clipboard->flush() : clipboard->saveNow();
    });
    currency = std::make_unique<CurrencyRates>();
    calculator = std::make_unique<Calculator>();
    pet = std::make_unique<PetHome>(Defaults::suite(), services.soundPlayer);
    translator = std::make_unique<Translator>(services.translation.get());
    breaks = std::make_unique<BreakTimer>(services.idleTime.get(), services.sessionEvents.get());
    calendar = std::make_unique<CalendarStore>();
    // The key is moved out here, so `services.textGrabKey` must not be relied on afterwards.
    textGrab = std::make_unique<TextGrabber>(*services.pasteboard, std::move(services.textGrabKey),
                                             services.textGrabProgram);
    toggles = std::make_unique<QuickToggles>(*services.screenSaver, *services.desktopSettings, *services.bluetooth);
    updates = std::make_unique<Updates>(*services.urlOpener);
    // The agent monitor joins the two chats here, before the background scanner.
    AgentChatServices chatServices;
    // Both chats share this activity pointer. The first takes a copy of the set and the second the
    // original by move, so swapping those two lines would hand one chat a moved-from set.
    chatServices.activity = services.systemActivity.get();
    agents = std::make_unique<AgentMonitor>();
    chat = std::make_unique<AgentChat>(false, dataFolder, chatServices);
    helper = std::make_unique<AgentChat>(true, dataFolder, std::move(chatServices));
    background = std::make_unique<BackgroundScanner>(*services.windowCloser);
    ai = std::make_unique<AIConnect>();
    shaping = std::make_unique<SetupAnswers>();
    ai->setPasteboardWriter([](const QString &text) {
        // The clipboard belongs to QGuiApplication. The cast gives null for a plain
        // QCoreApplication and also when no application exists, so both cases log and return.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            logLine(QStringLiteral("no clipboard without the app's window system"));
            return;
        }
        QClipboard *board = QGuiApplication::clipboard();
        board->clear();
        board->setText(text);
    });
    ai->refresh();
    nowPlaying = std::make_unique<NowPlaying>(NowPlaying::Helper{services.mediaHelper, {QStringLiteral("media-helper")}},
                                              services.appLauncher.get());
    mediaShortcuts = std::make_unique<MediaShortcuts>(*services.appLauncher, *services.urlOpener);
}

// Defined here because deleting through unique_ptr needs the complete member types, which the
// includes above provide.
AppMembers::~AppMembers() = default;
