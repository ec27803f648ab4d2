#pragma once

#include "app/ClosedNotch.h"
#include "app/Feature.h"
#include "app/Notice.h"
#include "notch/NotchGeometry.h"
#include "notch/NotchPlacement.h"
#include "notch/NotchTab.h"
#include "planner/HomeBlock.h"
#include "platform/Clock.h"
#include "store/Reminder.h"
#include "store/Workspace.h"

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

class AIConnect;
class BreakTimer;
class ClipboardHistory;
class DownloadsStore;
class FocusLoop;
class FolderWatcher;
class FileReveal;
class FrontmostApp;
class IdleTime;
class LoginItems;
class Notifications;
class Pasteboard;
class PhoneShare;
class ReminderAlerts;
class SessionEvents;
class TimerStore;
class TrayStore;
class Updates;
class UrlOpener;
class WorkspaceData;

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

    AppServices();
    AppServices(AppServices &&) noexcept;
    AppServices &operator=(AppServices &&) noexcept;
    ~AppServices();

    static AppServices system();
};

// The hub of the running app: owns every store and service for the life of the process, the
// notch's interface state and the look and placement settings. Main thread only. Each
// observable member has a getter, a setter that notifies only on a change, and a signal.
class AppModel final : public QObject
{
    Q_OBJECT

public:
    enum class SetupStep { place, role, questions, starters, features };

    explicit AppModel(AppServices services, QObject *parent = nullptr);
    ~AppModel() override;

    // The model of the running app, set by the delegate at launch; null when the app does not run.
    static AppModel *running();
    static void setRunning(AppModel *model);

    // --- Workspaces -------------------------------------------------------------------------

    const QList<Workspace> &workspaces() const { return m_workspaces; }
    const Workspace &workspace() const { return m_workspace; }
    // The stores of a workspace, built (loading its files) and kept on first use. Null only for
    // an id that is not a folder name, which the workspace list never holds.
    WorkspaceData *space(const Workspace &workspace);
    WorkspaceData *currentSpace() { return space(m_workspace); }
    // The workspaces whose stores are loaded in this run, by id.
    const std::map<QString, std::unique_ptr<WorkspaceData>> &spaces() const { return m_spaces; }

    void switchWorkspace(const Workspace &to);
    void createWorkspace(const QString &title);
    void renameWorkspace(const QString &id, const QString &title);
    // Never the last workspace. The folder goes to the Trash, the data flushed first.
    void deleteWorkspace(const Workspace &workspace);

    // --- Stores and services ----------------------------------------------------------------

    TrayStore &tray() { return *m_tray; }
    ClipboardHistory &clipboard() { return *m_clipboard; }
    BreakTimer &breaks() { return *m_breaks; }
    // The focus loop over the timers and the eye breaks; built on first use.
    FocusLoop &focus();
    Updates &updates() { return *m_updates; }
    TimerStore &timers() { return *m_timers; }
    DownloadsStore &downloads() { return *m_downloads; }
    AIConnect &ai() { return *m_ai; }
    AppServices &services() { return m_services; }

    // Reminder and timer notifications over every workspace's reminders and the timers; built
    // on first use (loading every workspace's data), started by the delegate.
    ReminderAlerts &reminderAlerts();

    // The watcher of the data folder; built on first use, started by the delegate.
    FolderWatcher &dataWatcher();
    // Routes one batch of changed paths to the stores that own them.
    void dataFolderChanged(const QSet<QString> &paths);

    // Every pending save written now: each loaded workspace (its to-do draft committed first),
    // then the shared stores.
    void saveAll();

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
    void setVisibleHomeBlocks(const QList<HomeBlock> &blocks);

    const QList<NotchTab> &tabOrder() const { return m_tabOrder; }
    const QSet<NotchTab> &hiddenTabs() const { return m_hiddenTabs; }
    // Every assignment saves both tab lists, also of an equal value.
    void setTabOrder(const QList<NotchTab> &order);
    void setHiddenTabs(const QSet<NotchTab> &hidden);
    const QSet<NotchTab> &newTabs() const { return m_newTabs; }
    void setNewTabs(const QSet<NotchTab> &tabs);

    bool isTabAvailable(NotchTab tab) const;
    QList<NotchTab> visibleTabs() const;
    int maxTabs() const;
    // How many tab buttons fit: 12 at a screen edge, 18 without a real notch, else what fits
    // beside a notch `notchWidth` wide in the 692-point header.
    static int maxTabsFor(bool atScreenEdge, bool hasNotch, double notchWidth);
    // The first maxTabs of the visible tabs.
    QList<NotchTab> shownTabs() const;
    void setVisibleTabs(const QList<NotchTab> &tabs);
    void selectTab(NotchTab tab);
    // The tab whose page shows: the selected one when shown, else the first shown, else home.
    NotchTab shownTab() const;

    // The new-tab notice after a start (toast 2 s later).
    void announceNewTabs(bool existingUser);
    // The text of that notice for the kept tabs, given the tabs shown now.
    static QString newTabsText(const QList<NotchTab> &kept, const QList<NotchTab> &shown);

    // --- Notices ----------------------------------------------------------------------------

    const std::optional<Notice> &toast() const { return m_toast; }
    void setToast(const std::optional<Notice> &toast);
    const QList<Notice> &alerts() const { return m_alerts; }
    void setAlerts(const QList<Notice> &alerts);

    // Replaces the toast; it ends after `seconds` unless a different toast took its place
    // (0 or less: it stays until replaced).
    void showToast(const QString &text, Notice::Tone tone, double seconds);
    // Adds an attention alert unless one with the same text waits already.
    void postAlert(const QString &text, const std::optional<QString> &symbol);
    // Takes out every alert that passes the test, keeping the others in order.
    void removeAlerts(const std::function<bool(const Notice &)> &test);
    std::optional<Notice> currentNotice() const;

    // What the reminder and timer alerts report while the app runs.
    void reminderDue(const Reminder &reminder, const Workspace &workspace);
    void timerDone(const CountdownTimer &timer);

    // --- Quit question ----------------------------------------------------------------------

    bool askingQuit() const { return m_askingQuit; }
    void setAskingQuit(bool on);
    // What quitting would interrupt, one line each.
    QStringList quitWarnings();
    // The lines for the names still working, the timers and the current workspace's reminders.
    static QStringList quitWarningLines(const QStringList &working, const QList<CountdownTimer> &timers,
                                        const QList<Reminder> &reminders, const QDateTime &now);

    // --- Closed notch -----------------------------------------------------------------------

    std::optional<ClosedMark> closedMark() const;
    std::optional<QString> closedMarkText(const ClosedMark &mark) const;
    bool showsClosedActivity() const;
    // The closed notch's items as the widths of the closed shape read them.
    ClosedItems closedItems() const;
    // The body of the closed notch: width, height and the two radii.
    ClosedShape closedShape() const;
    // Where resting the pointer opens the closed notch (global coordinates): over the notch and
    // what stands beside it, 1 point above the screen's top, and over the notice bubble while
    // one shows; at a screen edge, the strip of the handle.
    QRectF closedHoverRect() const;
    // Over the assistant's orb beside the closed notch, while it shows.
    std::optional<QRectF> closedSideRect() const;

    // --- Interface state --------------------------------------------------------------------

    // Where the panel sits; the notch controller replaces it when the screens or the placement
    // change.
    const NotchGeometry &geometry() const { return m_geometry; }
    void setGeometry(const NotchGeometry &geometry);

    bool isExpanded() const { return m_isExpanded; }
    // Every assignment runs the open/close rules, also of an equal value.
    void setIsExpanded(bool expanded);
    NotchTab tab() const { return m_tab; }
    void setTab(NotchTab tab);
    std::optional<NotchTab> pickedTab() const { return m_pickedTab; }
    void setPickedTab(std::optional<NotchTab> tab) { m_pickedTab = tab; }
    bool isDropTargeted() const { return m_isDropTargeted; }
    void setIsDropTargeted(bool on);
    bool isSettingUp() const { return m_isSettingUp; }
    void setIsSettingUp(bool on);
    SetupStep setupStep() const { return m_setupStep; }
    void setSetupStep(SetupStep step);
    bool setupStartedAtPlace() const { return m_setupStartedAtPlace; }
    void setSetupStartedAtPlace(bool on);
    double windowExtra() const { return m_windowExtra; }
    void setWindowExtra(double points);
    bool noteFloating() const { return m_noteFloating; }
    void setNoteFloatingState(bool floating);
    bool updateSeen() const { return m_updateSeen; }
    void setUpdateSeen(bool seen);
    bool showsUpdateNotes() const { return m_showsUpdateNotes; }
    void setShowsUpdateNotes(bool on);
    bool edgeLingering() const { return m_edgeLingering; }
    void setEdgeLingering(bool on);

    void beginSetup();
    void restartSetup();
    void finishSetup();

    // Installed by others: the notch controller (open, close, place), the delegate (float the
    // note, open the notch on a tab and hold it).
    std::function<void()> openNotch;
    std::function<void()> closeNotch;
    std::function<void()> placeNotch;
    std::function<void(bool floating)> setNoteFloating;
    std::function<void(std::optional<NotchTab>)> showNotch;

    // --- Look and placement (written through on every assignment) ---------------------------

    NotchPlacement placement() const { return m_placement; }
    void setPlacement(NotchPlacement placement);
    bool edgeHidden() const { return m_edgeHidden; }
    void setEdgeHidden(bool on);
    NotchAppearance appearance() const { return m_appearance; }
    void setAppearance(NotchAppearance appearance);
    bool pausesForGames() const { return m_pausesForGames; }
    void setPausesForGames(bool on);
    bool pausesOverFullScreen() const { return m_pausesOverFullScreen; }
    void setPausesOverFullScreen(bool on);
    bool showsGlow() const { return m_showsGlow; }
    void setShowsGlow(bool on);
    bool showsTimerWave() const { return m_showsTimerWave; }
    void setShowsTimerWave(bool on);
    bool showsDockDisplay() const { return m_showsDockDisplay; }
    void setShowsDockDisplay(bool on);
    bool showsIslandNames() const { return m_showsIslandNames; }
    void setShowsIslandNames(bool on);
    bool showsMediaWave() const { return m_showsMediaWave; }
    void setShowsMediaWave(bool on);

    // True when the standard settings hold nothing for the key, else its Boolean reading.
    static bool boolDefaultingToTrue(const QString &key);

    static constexpr qint64 lingerMs = 1600;
    static constexpr qint64 newTabsNoticeDelayMs = 2000;
    static constexpr qint64 setupReopenDelayMs = 300;
    static constexpr double dataWatchLatency = 0.2;

Q_SIGNALS:
    void workspacesChanged();
    void workspaceChanged();
    void featuresChanged();
    void homeBlocksChanged();
    void tabOrderChanged();
    void hiddenTabsChanged();
    void newTabsChanged();
    void toastChanged();
    void alertsChanged();
    void askingQuitChanged();
    void geometryChanged();
    void isExpandedChanged();
    void tabChanged();
    void isDropTargetedChanged();
    void isSettingUpChanged();
    void setupStepChanged();
    void setupStartedAtPlaceChanged();
    void windowExtraChanged();
    void noteFloatingChanged();
    void updateSeenChanged();
    void showsUpdateNotesChanged();
    void edgeLingeringChanged();
    void placementChanged();
    void edgeHiddenChanged();
    void appearanceChanged();
    void pausesForGamesChanged();
    void pausesOverFullScreenChanged();
    void showsGlowChanged();
    void showsTimerWaveChanged();
    void showsDockDisplayChanged();
    void showsIslandNamesChanged();
    void showsMediaWaveChanged();
    // Features were applied; the hands-free voice registers or drops its talk key again.
    void talkKeyChanged();

private:
    void expandedChanged(bool old);
    void startLingering();
    // The panel stands at a screen edge.
    bool atScreenEdge() const;
    void flushSpace(WorkspaceData &data);
    void setWorkspaces(const QList<Workspace> &workspaces);
    void setWorkspace(const Workspace &workspace);
    // Runs `work` after `ms` on the main thread unless the model is gone by then.
    void later(qint64 ms, std::function<void(AppModel &)> work);

    AppServices m_services;

    QList<Workspace> m_workspaces;
    std::map<QString, std::unique_ptr<WorkspaceData>> m_spaces;
    Workspace m_workspace;

    std::unique_ptr<TrayStore> m_tray;
    std::unique_ptr<ClipboardHistory> m_clipboard;
    std::unique_ptr<BreakTimer> m_breaks;
    std::unique_ptr<FocusLoop> m_focus;
    QSet<Feature> m_features;
    std::unique_ptr<Updates> m_updates;
    std::unique_ptr<TimerStore> m_timers;
    std::unique_ptr<DownloadsStore> m_downloads;
    std::unique_ptr<AIConnect> m_ai;

    NotchGeometry m_geometry;
    bool m_noteFloating = false;
    bool m_askingQuit = false;
    bool m_isExpanded = false;
    bool m_updateSeen = false;
    bool m_showsUpdateNotes = false;
    NotchTab m_tab = NotchTab::home;
    std::optional<NotchTab> m_pickedTab;
    bool m_isDropTargeted = false;
    bool m_isSettingUp = false;
    double m_windowExtra = 0;
    bool m_edgeHidden = false;
    bool m_edgeLingering = false;
    ScheduledWork m_lingerEnd;
    NotchPlacement m_placement = NotchPlacement::automatic;
    bool m_setupStartedAtPlace = true;
    SetupStep m_setupStep = SetupStep::place;
    NotchAppearance m_appearance = NotchAppearance::black;
    bool m_pausesForGames = true;
    bool m_pausesOverFullScreen = false;
    bool m_showsGlow = true;
    bool m_showsTimerWave = true;
    bool m_showsDockDisplay = false;
    bool m_showsIslandNames = true;
    bool m_showsMediaWave = true;
    std::optional<Notice> m_toast;
    QList<Notice> m_alerts;
    std::unique_ptr<FolderWatcher> m_dataWatcher;
    std::unique_ptr<ReminderAlerts> m_reminderAlerts;
    QList<HomeBlock> m_homeBlocks;
    QSet<NotchTab> m_newTabs;
    QList<NotchTab> m_tabOrder;
    QSet<NotchTab> m_hiddenTabs;
};
