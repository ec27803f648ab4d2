#pragma once

#include "app/AppMembers.h"
#include "app/AppServices.h"
#include "app/ClosedNotch.h"
#include "app/InterfaceState.h"
#include "app/LookSettings.h"
#include "app/Notice.h"
#include "app/Notices.h"
#include "app/TabArrangement.h"
#include "app/WorkspaceEditor.h"
#include "look/NotchGeometry.h"
#include "platform/Clock.h"
#include "store/Reminder.h"
#include "store/SaveWriter.h"
#include "store/StoredFile.h"
#include "store/Workspace.h"
#include "team/TeamTint.h"
#include "vocabulary/Feature.h"
#include "vocabulary/HomeBlock.h"
#include "vocabulary/NotchTab.h"
#include "vocabulary/WindowPage.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class DockDisplay;
class FocusLoop;
class FolderWatcher;
class ReminderAlerts;
class WorkspaceData;

// The hub of the running app: owns every store and service for the life of the process and the
// notch's interface state. Each concern is a member object of its own (the look settings, the
// tab arrangement, the notices, the root stores, each workspace's data), reached through its
// getter; a new subsystem adds a member, not setters here. The members are built and joined
// to each other at start by AppMembers; the model holds them and keeps the rules that join
// them to its own state. Main thread only. Each observable state of its own has a getter, a
// setter that notifies only on a change, and a signal.
class AppModel final : public QObject
{
    Q_OBJECT

public:
    // On the data folder the entry resolved; the model and its members never look it up.
    AppModel(const QString &dataFolder, AppServices services, QObject *parent = nullptr);
    ~AppModel() override;

    // The model of the running app, set by the delegate at launch; null when the app does not run.
    static AppModel *running();
    static void setRunning(AppModel *model);

    // --- Workspaces -------------------------------------------------------------------------

    const QString &dataFolder() const { return m_members.roots.folder(); }
    // How the app's stores save (its writer, its lock), as each store it makes is handed.
    const SaveContext &saving() const { return m_saving; }
    const QList<Workspace> &workspaces() const { return m_workspaces; }
    const Workspace &workspace() const { return m_workspace; }
    // The stores of a workspace, built (loading its files) and kept on first use. Null only for
    // an id that is not a folder name, which the workspace list never holds.
    WorkspaceData *space(const Workspace &workspace);
    WorkspaceData *currentSpace() { return space(m_workspace); }
    // The workspaces whose stores are loaded in this run, by id.
    const std::map<QString, std::unique_ptr<WorkspaceData>> &spaces() const { return m_spaces; }

    void switchWorkspace(const Workspace &to);
    // Adding, renaming and deleting workspaces.
    WorkspaceEditor &workspaceEditor() { return m_workspaceEditor; }

    // --- Stores and services ----------------------------------------------------------------

    // The stores on the data folder's root files: tray, timers, and the downloads list.
    RootStores &roots() { return m_members.roots; }
    ClipboardHistory &clipboard() { return *m_members.clipboard; }
    Translator &translator() { return *m_members.translator; }
    QuickActions &quickActions() { return *m_members.quickActions; }
    CurrencyRates &currency() { return *m_members.currency; }
    Calculator &calculator() { return *m_members.calculator; }
    // The pets: which are shown, their sound, their place on the closed notch.
    PetHome &pet() { return *m_members.pet; }
    QuickToggles &toggles() { return *m_members.toggles; }
    BackgroundScanner &background() { return *m_members.background; }
    BreakTimer &breaks() { return *m_members.breaks; }
    TextGrabber &textGrab() { return *m_members.textGrab; }
    // The meetings of today and the next 31 days; runs while the meetings feature is on.
    CalendarStore &calendar() { return *m_members.calendar; }
    // What plays, and the Media page's three shortcuts.
    NowPlaying &nowPlaying() { return *m_members.nowPlaying; }
    const NowPlaying &nowPlaying() const { return *m_members.nowPlaying; }
    MediaShortcuts &mediaShortcuts() { return *m_members.mediaShortcuts; }
    // The focus loop over the timers and the eye breaks; built on first use.
    FocusLoop &focus();
    Updates &updates() { return *m_members.updates; }
    AIConnect &ai() { return *m_members.ai; }
    // What the person's own coding agents do outside the app; on with the agents feature.
    AgentMonitor &agents() { return *m_members.agents; }
    // Coding agents outside the app work or wait for the person.
    bool agentsActive() const;
    // The pets walk on the closed notch: the feature is on, they are asked there, there are pets
    // and the notch is not a system island.
    bool showsPetInNotch() const;
    // The notch's AI chat ("chat.json") and the Assistant ("assistant.json").
    AgentChat &chat() { return *m_members.chat; }
    AgentChat &helper() { return *m_members.helper; }
    // The Assistant replies or waits for an approval (with its feature on).
    bool assistantBusy() const;
    // The open panel shows a chat with messages (at the notch, not setting up, on the agents or
    // assistant tab), so it is the taller chat panel.
    bool chatHasMessages() const;
    // A chat's view holds the panel open (a popover or a file panel of it is up).
    bool chatManagingTeam() const;
    AppServices &services() { return m_members.services; }

    // Reminder and timer notifications over every workspace's reminders and the timers; built
    // on first use (loading every workspace's data), started by the delegate.
    ReminderAlerts &reminderAlerts();

    // The watcher of the data folder; built on first use, started by the delegate.
    FolderWatcher &dataWatcher();
    // Routes one batch of changed paths to the stores that own them.
    void dataFolderChanged(const QSet<QString> &paths);
    // A store's sentence about a change of the person's it could not save; empty once that is over.
    void unsavedChange(const QString &path, const QString &sentence);
    // Says where the copies of what an earlier quit could not save are, once.
    void tellCopiesOfLastQuit();
    // The workspace list as it is now goes to disk; a save that writes nothing is tried again,
    // and said, until one does.
    void saveWorkspaces();

    // Every pending save made now: each loaded workspace (its to-do draft committed first),
    // then the root stores. With the app's writer they are handed over, not waited for.
    void saveAll();
    // The same at quit, waiting for the writes and for another process's lock (up to
    // DataFolderLock::giveUpMs). `afterWriter` runs once the writer had its time, before what
    // could not be saved is copied: what it changes is saved, or copied, with the rest.
    void saveBeforeQuit(const std::function<void()> &afterWriter = {});
    // How long the quit waits for the copies of what it could not save.
    static constexpr int keepCopiesMs = 3000;

    // --- Features, tabs and home blocks -----------------------------------------------------

    const QSet<Feature> &features() const { return m_features; }
    void setFeatures(const QSet<Feature> &features);
    void setFeature(Feature feature, bool on);
    // Brings every service in line with `features`.
    void applyFeatures();

    const QList<HomeBlock> &homeBlocks() const { return m_homeBlocks; }
    // Every assignment saves, also of an equal list.
    void setHomeBlocks(const QList<HomeBlock> &blocks);
    QList<HomeBlock> visibleHomeBlocks() const;
    // Stores the visible order, also when it equals the one shown: what Home keeps is then
    // exactly what the Home editor shows (saved blocks past the three shown drop out; those of
    // features that are off keep their place).
    void setVisibleHomeBlocks(const QList<HomeBlock> &blocks);

    // The order, the hidden and the new tabs; what follows joins them with the features, the
    // home blocks and the geometry.
    TabArrangement &tabArrangement() { return m_tabs; }
    const TabArrangement &tabArrangement() const { return m_tabs; }

    bool isTabAvailable(NotchTab tab) const;
    QList<NotchTab> visibleTabs() const;
    int maxTabs() const;
    // The first maxTabs of the visible tabs.
    QList<NotchTab> shownTabs() const;
    void setVisibleTabs(const QList<NotchTab> &tabs);
    void selectTab(NotchTab tab);
    // Selects the media tab when a track plays, the media tab shows and the notch is not at a
    // system island; otherwise the tab stays. Asked when the panel opens on no particular tab.
    void showMediaIfPlaying();
    // The tab whose page shows: the selected one when shown, else the first shown, else home.
    NotchTab shownTab() const;

    // The new-tab notice after a start (toast 2 s later).
    void announceNewTabs(bool existingUser);

    // --- Notices ----------------------------------------------------------------------------

    Notices &notices() { return m_notices; }
    const Notices &notices() const { return m_notices; }

    // What the reminder and timer alerts report while the app runs.
    void reminderDue(const Reminder &reminder, const Workspace &workspace);
    void timerDone(const CountdownTimer &timer);

    // --- Quit question ----------------------------------------------------------------------

    bool askingQuit() const { return m_askingQuit; }
    void setAskingQuit(bool on);
    // What quitting would interrupt, one line each.
    QStringList quitWarnings();
    // The notch glow's colours of the team rooms at work, each once, in the order first seen.
    QList<TeamTint> teamGlowTints() const;
    // The lines for the names still working, the timers and the current workspace's reminders.
    static QStringList quitWarningLines(const QStringList &working, const QList<CountdownTimer> &timers,
                                        const QList<Reminder> &reminders, const QDateTime &now);

    // --- Closed notch -----------------------------------------------------------------------

    // What the closed notch shows, its body, its hover area and its glow.
    ClosedNotch &closedNotch() { return m_closed; }
    const ClosedNotch &closedNotch() const { return m_closed; }

    // The tray tile; made on first use.
    DockDisplay &dockDisplay();

    // --- Interface state --------------------------------------------------------------------

    // Where the panel sits; the notch controller replaces it when the screens or the placement
    // change.
    const NotchGeometry &geometry() const { return m_geometry; }
    void setGeometry(const NotchGeometry &geometry);

    // Open or closed, the tab, the setup's step, the extra height and the like; opening and
    // closing run the model's rules.
    InterfaceState &interfaceState() { return m_state; }
    const InterfaceState &interfaceState() const { return m_state; }

    void beginSetup();
    void restartSetup();
    void finishSetup();
    // The setup's answers, kept for the life of the process.
    SetupAnswers &shaping() { return *m_members.shaping; }
    // The answers written to the model: features, tabs, Home blocks, personas and the chosen
    // starters (into the current workspace), in two passes over the tabs so that Home counts
    // with its new blocks.
    void applySetup();

    // Installed by others: the notch controller (open, close, place), the delegate (float the
    // note, open the notch on a tab and hold it).
    std::function<void()> openNotch;
    std::function<void()> closeNotch;
    std::function<void()> placeNotch;
    std::function<void(bool floating)> setNoteFloating;
    std::function<void(std::optional<NotchTab>)> showNotch;
    // The main window on a page (none: the page shown last); set by the delegate at launch.
    std::function<void(std::optional<WindowPage>)> openWindow;
    // The Team window, brought forward; set by the delegate at launch.
    std::function<void()> openTeamWindow;

    // --- Look and placement -----------------------------------------------------------------

    // Every assignment of the placement also places the panel again (and, during setup,
    // reopens it).
    LookSettings &look() { return m_look; }
    const LookSettings &look() const { return m_look; }

    static constexpr qint64 newTabsNoticeDelayMs = 2000;
    static constexpr qint64 setupReopenDelayMs = 300;
    static constexpr double dataWatchLatency = 0.2;

Q_SIGNALS:
    void workspacesChanged();
    void workspaceChanged();
    void featuresChanged();
    void homeBlocksChanged();
    void askingQuitChanged();
    void geometryChanged();
    // The Assistant started or stopped replying, or an approval came or went.
    void assistantBusyChanged();
    // The outside agents' live state or the team rooms' glow changed (what the closed notch
    // shows of them).
    void agentsActivityChanged();
    void showsPetInNotchChanged();
    // Features were applied; the hands-free voice registers or drops its talk key again.
    void talkKeyChanged();

private:
    // What the model derives from its members and its own state, connected once at start.
    void connectMembers();
    void expandedChanged(bool old);
    void placementAssigned();
    // The panel stands at a screen edge.
    bool atScreenEdge() const;
    void flushSpace(WorkspaceData &data);
    // The same without waiting for the writes (see StoredValue::saveNow).
    void handOverSpace(WorkspaceData &data);
    void workspacesSaved(const SaveOutcome &outcome);
    void setWorkspaces(const QList<Workspace> &workspaces);
    void setWorkspace(const Workspace &workspace);
    // Runs `work` after `ms` on the main thread unless the model is gone by then.
    void later(qint64 ms, std::function<void(AppModel &)> work);

    QList<Workspace> m_workspaces;
    std::map<QString, std::unique_ptr<WorkspaceData>> m_spaces;
    // By file path: the sentence said of a change not saved yet.
    std::map<QString, QString> m_unsaved;
    // How the app's stores save: to the writer the services name.
    SaveContext m_saving;
    SaveScheduler m_workspacesSave{[this] { saveWorkspaces(); }, m_saving.debounces()};
    UnsavedNotice m_workspacesNotice;
    SaveWriter::Ticket m_workspacesHandedOver;
    Workspace m_workspace;

    LookSettings m_look;
    TabArrangement m_tabs;
    Notices m_notices;
    AppMembers m_members;
    std::unique_ptr<FocusLoop> m_focus;
    QSet<Feature> m_features;

    NotchGeometry m_geometry;
    InterfaceState m_state;
    ClosedNotch m_closed{*this};
    WorkspaceEditor m_workspaceEditor;
    bool m_askingQuit = false;
    // The rooms' glow as last told, so that only a change of it is told again.
    QList<TeamTint> m_teamTints;
    std::unique_ptr<FolderWatcher> m_dataWatcher;
    std::unique_ptr<ReminderAlerts> m_reminderAlerts;
    QList<HomeBlock> m_homeBlocks;
    std::unique_ptr<DockDisplay> m_dockDisplay;
};
