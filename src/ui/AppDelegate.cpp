/*
 * Builds the app's model, wires it up once at launch and flushes it at quit. The constructor only
 * makes the model; applicationDidFinishLaunching then publishes it process-wide, starts the
 * background work and fills the callbacks through which model, windows and chats reach each other.
 * Those callbacks look up the notch and windows when they run, so some are set before the window
 * exists. Without a QApplication the window parts stay null and the code tests for that.
 * Termination signal and normal quit meet in applicationWillTerminate, which does its work once.
 */
#include "ui/AppDelegate.h"

#include "tools/calculator/Calculator.h"

#include "ambient/DockDisplay.h"
#include "app/AppIntentModel.h"
#include "app/OpenAtLogin.h"
#include "app/Updates.h"
#include "assistant/AgentChat.h"
#include "assistant/AgentMonitor.h"
#include "assistant/ChatCarryOn.h"
#include "app/ChatVoiceRoom.h"
#include "team/browser/TeamBrowser.h"
#include "ui/app/WindowSnapshots.h"
#include "command/AIConnect.h"
#include "intents/IntentsService.h"
#include "intents/SiriIndex.h"
#include "intents/WritingIntents.h"
#include "ui/TabPages.h"
#include "ui/controls/DownloadPage.h"
#include "ui/notch/NotchShell.h"
#include "ui/planner/timers/BreakOverlay.h"
#include "ui/tools/meetings/MeetingAlert.h"
#include "ui/tools/textgrab/RegionPicker.h"
#include "tools/textgrab/TextGrabber.h"
#include "planner/timers/BreakTimer.h"
#include "planner/timers/FocusLoop.h"
#include "ui/planner/home/StickyNote.h"
#include "command/ExistingUser.h"
#include "vocabulary/SetupAnswers.h"
#include "ui/windows/MainWindow.h"
#include "ui/windows/OnboardingWindow.h"
#include "ui/windows/MainWindowController.h"
#include "ui/team/TeamWindow.h"
#include "team/HandsFree.h"
#include "agents/VoiceRecorder.h"
#include "agents/VoiceRoom.h"
#include "platform/Defaults.h"
#include "platform/LaunchHooks.h"
#include "platform/Log.h"
#include "platform/TerminationSignal.h"
#include "platform/TrayIcon.h"
#include "platform/WindowManagerHandover.h"
#include "platform/recognition/SpeechRecognizerLibrary.h"
#include "store/FolderWatcher.h"
#include "store/ReminderAlerts.h"
#include "store/TodoStore.h"
#include "store/WorkspaceData.h"
#include "team/ScreenTools.h"
#include "tools/meetings/CalendarStore.h"
#include "tools/media/NowPlaying.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QThreadPool>

#include <cmath>

namespace {

// In milliseconds, as the clock's schedule call takes it: 6000 is 6 s.
constexpr qint64 kCarryOnDelayMs = 6000;

} // namespace

// The services are moved into the model first, so the body reads them back through m_model; the
// parameter is already emptied. The opener is handed over as a plain pointer into the model, which
// is why the destructor has to take it back.
AppDelegate::AppDelegate(const QString &dataFolder, AppServices services, QObject *parent)
    : QObject(parent)
    , m_model(std::make_unique<AppModel>(dataFolder, std::move(services)))
{
    // Dictation recognizes with the installed model, loaded at the first dictation; only the
    // running app takes dictation.
    SpeechRecognizerLibrary::install();
    // "Get Claude Code" opens through the app's opener, which says when nothing took it.
    setDownloadPageOpener(m_model->services().urlOpener.get());
}

// Withdraws what was published process-wide while the model still lives. The members then go in
// reverse order of declaration, so m_model, declared first, outlives the windows and controllers
// built on it.
AppDelegate::~AppDelegate()
{
    setDownloadPageOpener(nullptr);
    // Cleared only if it still names this delegate's model, so another model registered since then
    // keeps its place.
    if (AppModel::running() == m_model.get())
        AppModel::setRunning(nullptr);
    // Ended by hand: left to member order, the service would go only after the windows, since it
    // is declared before them.
    m_intents.reset();
    if (runningModel() == m_intentModel)
        setRunningModel({});
}

WritingIntents *AppDelegate::writingIntents()
{
    // The queue belongs to the intents service, so the pointer is good only as long as m_intents
    // is.
    return m_intents ? &m_intents->writes() : nullptr;
}

void AppDelegate::applicationDidFinishLaunching()
{
    // The flag is set before any work, so a call that comes in while the launch is still under way
    // returns here too.
    if (m_launched)
        return;
    m_launched = true;
    AppModel &model = *m_model;

    AppModel::setRunning(&model);
    // Shared between this member and the process-wide slot; the destructor compares the two to
    // know whether the slot is still its own.
    m_intentModel = std::make_shared<AppIntentModel>(model);
    setRunningModel(m_intentModel);
    // The desktop's search and scripts reach the app from now on; a headless service hands the
    // name over. Without a session bus there is simply no service.
    m_intents = std::make_unique<IntentsService>(QDBusConnection::sessionBus(), IntentsService::Mode::App, model.dataFolder());
    QString busError;
    // A failed start is only logged. The service object stays, so writingIntents() is still
    // non-null and the quit flush still reaches its queue.
    if (!m_intents->start(&busError))
        logLine(QStringLiteral("intents are not served: ") + busError);
    SiriIndex::instance().schedule(10);
    if (model.agents().isEnabled())
        model.agents().startWatching();
    // Leftover media helpers of an earlier run are ended, off the main thread: reading every
    // process need not hold the panel back, and the app's own helpers are never taken for them.
    if (const QString program = model.services().mediaHelper; !program.isEmpty())
        QThreadPool::globalInstance()->start([program] { NowPlaying::killStaleAdapters(program); });
    // From here on a termination signal leads to the quit flush, even though the windows are not
    // made yet; applicationWillTerminate therefore tests each of them.
    installTerminationHandler();

    // Callbacks stored in the model can be called late. A QPointer reads null once its object is
    // gone, so they test it and then do nothing.
    QPointer<AppDelegate> self(this);
    model.updates().onFound = [self](const QString &version) {
        if (self)
            self->updateFound(version);
    };
    // Started after onFound is set, so a version found right away has somewhere to go.
    model.updates().start();

    // The data folder is the app's own, there from the start: the watcher makes no folder.
    QDir().mkpath(model.dataFolder());
    model.dataWatcher().start();

    QPointer<AppModel> weakModel(&model);
    // The cast gives null under a plain QCoreApplication. Everything below that makes a window or
    // overlay depends on this flag.
    const bool withWindows = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;

    scheduleCarryOnHook();

    // The last number of a toast is its time in seconds, as updateToastSeconds shows in the same
    // place: 8 here, 5 for screen use, 4 for voice.
    model.breaks().notice = [weakModel](const QString &text) {
        if (weakModel)
            weakModel->notices().showToast(text, Notice::Tone::normal, 8);
    };

    wireChatAlerts();
    // The screen tools' notice: a member is using the mouse and keyboard.
    ScreenTools::shared().screenUseNote = [weakModel](const QString &text) {
        if (weakModel)
            weakModel->notices().showToast(text, Notice::Tone::normal, 5);
    };

    // Hands-free voice: its notices are toasts, and it follows the agents feature and the talk
    // key switch.
    m_handsFree = std::make_unique<HandsFree>(makeChatVoiceRoom(model.chat()), HandsFree::Services{});
    m_handsFree->say = [weakModel](const QString &text) {
        if (weakModel)
            weakModel->notices().showToast(text, Notice::Tone::normal, 4);
    };
    // Asked afresh at each call, so switching the agents feature needs no new wiring. Once the
    // model is gone the answer is false.
    m_handsFree->isWanted = [weakModel] { return weakModel && weakModel->features().contains(Feature::agents); };
    connect(&model, &AppModel::talkKeyChanged, m_handsFree.get(), &HandsFree::updateTalkKey);
    // Started last, when say and isWanted are both in place.
    m_handsFree->start();

    // A live meeting (the closed notch's meeting mark) holds a break back.
    model.breaks().isBusy = [model = QPointer<AppModel>(&model)] {
        // The capture reuses the name model for a guarded pointer that hides the outer reference,
        // so the null test here is a real one.
        return model && model->calendar().liveMeeting().has_value();
    };
    if (withWindows) {
        m_breakOverlay = std::make_unique<BreakOverlay>(model.breaks());
        m_meetingAlert = std::make_unique<MeetingAlert>(model);
    }
    // Passes on whether the focus loop took the end of the break; false when the model is gone.
    model.breaks().onFinish = [weakModel] { return weakModel && weakModel->focus().breakFinished(); };

    model.textGrab().notice = [weakModel](const QString &text) {
        if (weakModel)
            weakModel->notices().showToast(text, Notice::Tone::normal, 4);
    };
    // Answers true only when the notch was open and has been told to collapse, false when there
    // was nothing to close. m_notch is made further down, so it is looked up at the time of the
    // call.
    model.textGrab().beforePicking = [weakModel, self] {
        if (!weakModel || !weakModel->interfaceState().isExpanded())
            return false;
        if (self && self->m_notch)
            self->m_notch->controller().collapse();
        return true;
    };
    if (withWindows)
        model.textGrab().setPicker(std::make_unique<RegionPicker>());
    if (const auto path = LaunchHooks::textGrabFile(); path && !path->isEmpty()) {
        QPointer<TextGrabber> grabber(&model.textGrab());
        const QString file = *path;
        // Reads the file 2 s after this point. The path is copied and the grabber guarded, since
        // this function has returned by then.
        Clock::instance().schedule(2000, [grabber, file] {
            if (grabber)
                grabber->read(file, false);
        });
    }
    if (const auto input = LaunchHooks::calcInput()) {
        // The input goes in before the VAT, which applies to it. The VAT hook counts only together
        // with an input: "add" passes true, any other word false.
        model.calculator().setInput(*input);
        if (const auto vat = LaunchHooks::calcVat())
            model.calculator().applyVAT(*vat == QLatin1String("add"));
    }

    model.reminderAlerts().start();
    model.applyFeatures();
    // After the features, so the calendar has started reading.
    if (m_meetingAlert && LaunchHooks::meetingAlertNow()) {
        // The calendar's first read may still be under way: the alert waits for it.
        CalendarStore &calendar = model.calendar();
        if (!calendar.isReading()) {
            m_meetingAlert->showNext();
        } else {
            // The handle is shared because the lambda must capture it before connect() has
            // returned its value. Dropping the connection at the first finished read keeps later
            // calendar reads from showing the alert again.
            auto once = std::make_shared<QMetaObject::Connection>();
            *once = connect(&calendar, &CalendarStore::readFinished, this, [this, once] {
                QObject::disconnect(*once);
                if (m_meetingAlert)
                    m_meetingAlert->showNext();
            });
        }
    }

    // The meeting alert comes first here once it exists.
    if (withWindows) {
        // Before any window shows: at login the window manager may be starting as they do.
        m_handover = mapAgainAfterWindowManagerArrives();
        m_notch = std::make_unique<NotchShell>(model, makeTabPage);
    }

    // The main window; the team window joins here once it exists.
    if (withWindows) {
        m_mainWindow = std::make_unique<MainWindowController>(model);
        // Where updates are not configured, checkForUpdates is left unset rather than given an
        // empty action.
        if (Updates::isConfigured()) {
            m_mainWindow->checkForUpdates = [weakModel] {
                if (weakModel)
                    weakModel->updates().installNow();
            };
        }
        model.openWindow = [self](std::optional<WindowPage> page) {
            if (self && self->m_mainWindow)
                self->m_mainWindow->show(page);
        };
        m_teamWindow = std::make_unique<TeamWindowController>(model.chat());
        model.openTeamWindow = [self] {
            // True lets the window take the focus; the browser's callback below passes false for
            // the same window.
            if (self && self->m_teamWindow)
                self->m_teamWindow->show(true);
        };
        // The browser's tools bring the team window up, without taking the person's focus.
        model.chat().rooms().browser().showWindow = [self] {
            if (self && self->m_teamWindow)
                self->m_teamWindow->show(false);
        };
    }
    if (withWindows) {
        m_stickyNote = std::make_unique<StickyNoteController>(model);
        QPointer<StickyNoteController> note(m_stickyNote.get());
        // The model reaches the note only through this callback; the guard covers a call after the
        // controller is gone.
        model.setNoteFloating = [note](bool on) {
            if (note)
                note->toggle(on);
        };
        m_stickyNote->restore();
    }
    // The app menu is the main window's menu bar, built with each window.

    model.showNotch = [self](std::optional<NotchTab> tab) {
        // This callback is set with or without windows; where no notch was made, it does nothing.
        if (self && self->m_notch)
            self->m_notch->controller().expand(tab, true);
    };

    // A new person is welcomed first; the AI announcement then follows the setup's end.
    const bool onboarding = withWindows && shouldShowOnboarding();
    // Only a new person gets this controller, so m_onboarding stays null on other launches and
    // without windows.
    if (onboarding) {
        m_onboarding = std::make_unique<OnboardingWindowController>(model);
        m_onboarding->show();
    }
    // Told the opposite of onboarding: during a welcome the new tabs are not announced, just as
    // the AI announcement below is skipped.
    model.announceNewTabs(!onboarding);
    if (!onboarding) {
        model.ai().announceIfNeeded(&model, 16, [weakModel](const QString &text) {
            if (weakModel)
                weakModel->notices().showToast(text, Notice::Tone::normal, AIConnect::kAnnouncementSeconds);
        });
    }
    model.ai().repairAtLaunch();

    // The login items are optional among the services. OpenAtLogin gets a reference into the
    // model, which outlives it.
    if (model.services().loginItems) {
        m_openAtLogin = std::make_unique<OpenAtLogin>(*model.services().loginItems,
                                                      QCoreApplication::applicationFilePath());
        m_openAtLogin->fixLoginItem();
    }

    // The tray tile: a click on it is a reopen.
    if (TrayIcon *tray = model.services().trayIcon.get()) {
        tray->activated = [self] {
            if (self)
                self->applicationShouldHandleReopen();
        };
    }
    if (Defaults::standard().boolean(QStringLiteral("dockDisplay")))
        model.dockDisplay().apply();

    // Comes last because these hooks test for windows that exist only by now.
    runLateHooks();
}

void AppDelegate::scheduleCarryOnHook()
{
    const auto id = LaunchHooks::chatCarryOn();
    if (!id)
        return;
    // Read at launch and carried by value, so the delayed call depends on nothing but the model
    // still being there.
    const bool asTeam = LaunchHooks::chatCarryOnAsTeam();
    QPointer<AppModel> model(m_model.get());
    Clock::instance().schedule(kCarryOnDelayMs, [model, id = *id, asTeam] {
        if (!model)
            return;
        AgentMonitor &agents = model->agents();
        agents.refresh();
        // The Claude sessions are searched before the ChatGPT ones and the first match ends the
        // whole call, so the log line below is reached only when neither list has the id.
        for (const QList<AgentSession> *list : {&agents.claudeList(), &agents.chatGPTList()}) {
            for (const AgentSession &session : *list) {
                if (session.id == id) {
                    model->chat().carryOn().start(session, asTeam);
                    return;
                }
            }
        }
        logLine(QStringLiteral("carry-on test: no session ") + id);
    });
}

void AppDelegate::runLateHooks()
{
    // The window test comes first: without a GUI application there is no controller and the hook
    // is passed over.
    if (m_mainWindow && LaunchHooks::openWindow())
        m_mainWindow->show();
    if (m_teamWindow && LaunchHooks::openTeamWindow())
        m_teamWindow->show(true);
    if (m_teamWindow && LaunchHooks::browserDragTest())
        m_teamWindow->runResizeTest();
    if (const auto file = LaunchHooks::voiceTranscribe(); file && !file->isEmpty()) {
        // The callback captures nothing, so it does not matter what is still alive when the result
        // comes. A transcript without text is a failure and carries its reason.
        VoiceRecorder::transcribe(*file, [](const VoiceRecorder::Transcript &transcript) {
            if (transcript.text)
                logLine(QStringLiteral("voice: ") + *transcript.text);
            else
                logLine(QStringLiteral("voice failed: ") + transcript.failure);
        });
    }

    if (LaunchHooks::setupNow())
        m_model->beginSetup();
    if (LaunchHooks::shapeNow()) {
        // The setup always starts over first. With no step named, or an unknown one, that is all
        // that happens.
        m_model->restartSetup();
        SetupAnswers &answers = m_model->shaping();
        const QString step = LaunchHooks::setupStep().value_or(QString());
        // These steps come after answers a person would have given, so defaults stand in for them.
        if (step == QLatin1String("question") || step == QLatin1String("starters") || step == QLatin1String("features"))
            answers.fillDefaults();
        if (step == QLatin1String("question")) {
            m_model->interfaceState().setSetupStep(InterfaceState::SetupStep::questions);
        } else if (step == QLatin1String("starters")) {
            m_model->interfaceState().setSetupStep(InterfaceState::SetupStep::starters);
        } else if (step == QLatin1String("features")) {
            // Chooses every offered starter by title. Being a set, it holds a title shared by two
            // starters once. The choice is applied before the features step is shown.
            QSet<QString> all;
            for (const Starter &starter : answers.offeredStarters())
                all.insert(starter.title);
            answers.setStarters(all);
            m_model->applySetup();
            m_model->interfaceState().setSetupStep(InterfaceState::SetupStep::features);
        }
    }

    if (LaunchHooks::breakNow())
        m_model->breaks().start();

    if (LaunchHooks::logTodos()) {
        if (WorkspaceData *space = m_model->currentSpace()) {
            // Bound to the space that is current now; a later switch of space is not followed. Qt
            // drops the connection with the store, so the captured pointer is not used after it.
            TodoStore *todos = &space->todos();
            const auto logTodos = [todos] {
                QStringList titles;
                for (const TodoItem &item : todos->items())
                    titles.append(item.title);
                logLine(QStringLiteral("to-dos: ") + titles.join(QStringLiteral(" | ")));
            };
            connect(todos, &TodoStore::itemsChanged, this, logTodos);
            // Once at once, so a watcher outside knows from when on changes are logged.
            logTodos();
        }
    }

    if (const auto folder = LaunchHooks::snapshotTo(); folder && !folder->isEmpty()) {
        qint64 delayMs = defaultSnapshotDelayMs;
        if (const auto after = LaunchHooks::snapshotAfter()) {
            bool ok = false;
            // "2.5" gives 2500 ms. Text that is no number, zero, a negative or an infinite value
            // keeps the default of 3000 ms. The cap of 86400 s, one day, is applied before
            // multiplying, which keeps the rounded value well within range.
            const double seconds = after->trimmed().toDouble(&ok);
            if (ok && std::isfinite(seconds) && seconds > 0)
                delayMs = static_cast<qint64>(std::llround(std::min(seconds, 86400.0) * 1000.0));
        }
        // Used only to tell whether the app is still up; the snapshot itself needs just the
        // folder.
        QPointer<AppDelegate> self(this);
        const QString target = *folder;
        Clock::instance().schedule(delayMs, [self, target] {
            if (self)
                snapshotWindows(target);
        });
    }
}

void AppDelegate::updateFound(const QString &version)
{
    // Each find clears the seen mark, so a version found later counts as unseen even if an earlier
    // one was looked at.
    m_model->interfaceState().setUpdateSeen(false);
    if (LaunchHooks::showUpdateNotes())
        m_model->interfaceState().setShowsUpdateNotes(true);
    m_model->notices().showToast(QStringLiteral("Ombrel ") + version + QStringLiteral(" is here \u00B7 open the notch to update"),
                       Notice::Tone::normal, updateToastSeconds);
}

// Reached from a second start of the app and from a tray click. A visible main window comes
// forward; otherwise the notch opens with no particular tab, and without a notch nothing happens.
void AppDelegate::applicationShouldHandleReopen()
{
    if (m_mainWindow && m_mainWindow->isVisible()) {
        m_mainWindow->show();
        return;
    }
    if (m_notch)
        m_notch->controller().expand(std::nullopt, true);
}

void AppDelegate::applicationWillTerminate()
{
    if (m_flushed)
        return;
    // Set before the work, so the second caller returns at once. On a termination signal this runs
    // first from the signal, then terminated() makes the entry exit, and aboutToQuit calls it
    // again to no effect.
    m_flushed = true;
    // Both tests are needed: the controller is missing without a GUI, and the controller may have
    // no window at the moment.
    if (m_mainWindow && m_mainWindow->window())
        m_mainWindow->window()->saveFrame();
    if (m_teamWindow && m_teamWindow->window())
        m_teamWindow->window()->saveFrame();
    // The writing intents the disk holds up are saved, or copied, with what was typed.
    WritingIntents *writes = writingIntents();
    // The order matters: the queue is put on hold before the model saves, and the remaining writes
    // are made from the callback within that save. The queue is null if the quit comes before the
    // launch made it.
    if (writes)
        writes->holdAtQuit();
    m_model->saveBeforeQuit([writes] {
        if (writes)
            writes->makeRestAtQuit();
    });
    // The media helper must not outlive the app; then both chats stop their agents.
    m_model->nowPlaying().terminateHelper();
    m_model->chat().stopAll();
    m_model->helper().stopAll();
}

void AppDelegate::wireChatAlerts()
{
    AppModel &model = *m_model;
    QPointer<AppModel> weakModel(&model);
    // Drops the alert when the notch is already open. It is copied into each callback below, as
    // this local ends with the function.
    auto post = [weakModel](const QString &text, const QString &symbol) {
        if (weakModel && !weakModel->interfaceState().isExpanded())
            weakModel->notices().postAlert(text, symbol);
    };
    // The hand symbol is more than an icon: the removal below finds the approval alerts by it. An
    // approval alert posted with another symbol would stay.
    const QString hand = QStringLiteral("hand.raised.fill");
    const QString bubble = QStringLiteral("bubble.left.fill");
    model.chat().onApproval = [post, hand](ChatProvider provider) {
        const QString name = provider == ChatProvider::team ? QStringLiteral("Claude") : provider.title();
        post(name + QStringLiteral(" needs your OK \u00B7 open the notch"), hand);
    };
    model.helper().onApproval = [post, hand](ChatProvider) {
        post(QStringLiteral("The Assistant needs your OK \u00B7 open the notch"), hand);
    };
    model.helper().onReply = [post, bubble](ChatProvider) {
        post(QStringLiteral("The Assistant is done \u00B7 open the notch"), bubble);
    };
    // Once nothing waits in either chat, the "needs your OK" alerts go.
    auto watch = [weakModel, hand] {
        // Both chats have to be clear. If the team chat is answered while the Assistant still
        // waits, all the hand alerts stay; once the Assistant is answered too, they go together,
        // and the reply bubbles remain.
        if (!weakModel || weakModel->chat().needsApproval() || weakModel->helper().needsApproval())
            return;
        weakModel->notices().removeAlerts([hand](const Notice &notice) { return notice.symbol == hand; });
    };
    connect(&model.chat(), &AgentChat::approvalChanged, this, watch);
    connect(&model.helper(), &AgentChat::approvalChanged, this, watch);
    // A team member's approval is answered in its room (the Team window, the notch's card).
    connect(&model.chat(), &AgentChat::roomChanged, this, watch);
    // A team reply stands for both agents and gets one shared text; any other provider is named by
    // its title.
    model.chat().onReply = [post, bubble](ChatProvider provider) {
        if (provider == ChatProvider::team)
            post(QStringLiteral("Claude and Codex are done \u00B7 open the notch"), bubble);
        else
            post(provider.title() + QStringLiteral(" replied \u00B7 open the notch"), bubble);
    };
}

// Has to be called before the launch, which connects to whatever source it finds. Adopting one
// later would destroy the connected source and leave the new one without a handler.
void AppDelegate::adoptTerminationSignal(std::unique_ptr<TerminationSignal> source)
{
    m_signalSource = std::move(source);
}

void AppDelegate::installTerminationHandler()
{
    // Makes a source of its own only when none was adopted, so one that has been catching signals
    // since start-up is kept.
    if (!m_signalSource)
        m_signalSource = std::make_unique<TerminationSignal>();
    QPointer<AppDelegate> self(this);
    connect(m_signalSource.get(), &TerminationSignal::received, this, [self] {
        if (!self)
            return;
        // The flush finishes before terminated() is emitted, because the listener to that signal
        // ends the event loop.
        self->applicationWillTerminate();
        Q_EMIT self->terminated();
    });
}
