#pragma once

#include "app/AppModel.h"

#include <QObject>

#include <memory>

class AppIntentModel;
class BreakOverlay;
class HandsFree;
class MeetingAlert;
class IntentsService;
class MainWindowController;
class TeamWindowController;
class OnboardingWindowController;
class NotchShell;
class OpenAtLogin;
class StickyNoteController;
class TerminationSignal;
class WritingIntents;

// The running app's delegate: builds the model, and once the app has finished launching wires
// the services to the model, starts the background work and runs the launch test hooks. It also
// handles a reopen request, the quit flush and the termination signal.
class AppDelegate final : public QObject
{
    Q_OBJECT

public:
    AppDelegate(const QString &dataFolder, AppServices services, QObject *parent = nullptr);
    ~AppDelegate() override;

    AppModel &model() { return *m_model; }
    // The queue the app's writing intents wait their turn in; null before the launch.
    WritingIntents *writingIntents();
    // The notch's windows and their controller, made at launch; none before, and none without
    // a GUI application.
    NotchShell *notch() const { return m_notch.get(); }
    // The screens' covers during an eye break and the floating note; made at launch with a GUI
    // application only.
    BreakOverlay *breakOverlay() const { return m_breakOverlay.get(); }
    MeetingAlert *meetingAlert() const { return m_meetingAlert.get(); }
    StickyNoteController *stickyNote() const { return m_stickyNote.get(); }
    // Hands-free voice of the team chat, made at launch.
    HandsFree *handsFree() const { return m_handsFree.get(); }
    // The main window's controller, made at launch with a GUI application only.
    MainWindowController *mainWindow() const { return m_mainWindow.get(); }
    // The welcome window's controller, made at launch only for a new person.
    OnboardingWindowController *onboarding() const { return m_onboarding.get(); }

    // The launch sequence; runs once.
    void applicationDidFinishLaunching();
    // The entry catches the termination signal before it listens for other starts; the
    // delegate then answers it (a signal that came in between waits in its pipe).
    void adoptTerminationSignal(std::unique_ptr<TerminationSignal> source);
    // Another start of the app asked this one to come forward.
    void applicationShouldHandleReopen();
    // Every pending save written, the helpers and agents stopped. Runs once, whichever of quit
    // and the termination signal comes first.
    void applicationWillTerminate();

    static constexpr qint64 defaultSnapshotDelayMs = 3000;
    static constexpr double updateToastSeconds = 12;

Q_SIGNALS:
    // The termination signal was handled; the app ends with status 0.
    void terminated();

private:
    void installTerminationHandler();
    void updateFound(const QString &version);
    void runLateHooks();
    // "NotchChatCarryOn": continues one of the person's sessions in the chat 6 s after launch.
    void scheduleCarryOnHook();
    // The chats' approval and reply alerts, and their removal once nothing waits.
    void wireChatAlerts();

    std::unique_ptr<AppModel> m_model;
    std::shared_ptr<AppIntentModel> m_intentModel;
    std::unique_ptr<IntentsService> m_intents;
    std::unique_ptr<BreakOverlay> m_breakOverlay;
    std::unique_ptr<MeetingAlert> m_meetingAlert;
    // Asks again for the windows a window manager starting alongside the app dropped.
    std::unique_ptr<QObject> m_handover;
    std::unique_ptr<NotchShell> m_notch;
    std::unique_ptr<StickyNoteController> m_stickyNote;
    std::unique_ptr<HandsFree> m_handsFree;
    std::unique_ptr<MainWindowController> m_mainWindow;
    std::unique_ptr<TeamWindowController> m_teamWindow;
    std::unique_ptr<OnboardingWindowController> m_onboarding;
    std::unique_ptr<OpenAtLogin> m_openAtLogin;
    std::unique_ptr<TerminationSignal> m_signalSource;
    bool m_launched = false;
    bool m_flushed = false;
};
