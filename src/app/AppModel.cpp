/*
 * Ties the workspaces, features, tabs, setup and quitting to one set of members, and turns what
 * those members report into signals and notices. Loaded workspaces, the reminder alerts, the focus
 * loop, the folder watcher and the dock tile are built on first use and kept. The workspace list
 * is handed to the save writer, whose outcome comes back later, or is written in place when there
 * is no writer. Turning a feature on or off sets m_features, stores it, then runs applyFeatures,
 * because both the services and the tabs are worked out from that set.
 */
#include "app/AppModel.h"

#include "agents/AgentExecutables.h"
#include "ambient/DockDisplay.h"
#include "assistant/AgentChat.h"
#include "assistant/AgentMonitor.h"
#include "command/AIConnect.h"
#include "intents/SiriIndex.h"
#include "planner/timers/BreakTimer.h"
#include "tools/meetings/CalendarStore.h"
#include "tools/media/NowPlaying.h"
#include "vocabulary/SetupAnswers.h"
#include "planner/timers/FocusLoop.h"
#include "platform/Defaults.h"
#include "platform/LaunchHooks.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/Paths.h"
#include "store/DataFiles.h"
#include "store/SaveWriter.h"
#include "store/UnsavedCopies.h"
#include "store/FolderWatcher.h"
#include "store/ReminderAlerts.h"
#include "store/WorkspaceData.h"
#include "tools/clipboard/ClipboardHistory.h"
#include "tools/textgrab/TextGrabber.h"
#include "team/TeamRoom.h"
#include "ambient/PetHome.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// A QPointer, so it reads as null once the model is destroyed, and running() can't hand out a
// dangling pointer.
QPointer<AppModel> g_running;

// The default that holds the id of the workspace last switched to.
const QString kWorkspaceKey = QStringLiteral("workspace");

// Needs at least one name, since last() on an empty list is not allowed; quitWarningLines checks
// that first. Three names A, B and C give "A, B and C are still working".
QString joinedNames(const QStringList &names)
{
    if (names.size() == 1)
        return names.first() + QStringLiteral(" is still working");
    // All but the last name; with two names this is one name, so join adds no comma.
    const QStringList head = names.mid(0, names.size() - 1);
    return head.join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last()
        + QStringLiteral(" are still working");
}

QString quoted(const QString &text)
{
    return QStringLiteral("\u201C") + text + QStringLiteral("\u201D");
}

} // namespace

// m_saving takes the save writer out of `services` before `services` is moved into m_members, and
// both m_workspacesNotice and m_members are built on m_saving. That order has to hold.
AppModel::AppModel(const QString &dataFolder, AppServices services, QObject *parent)
    : QObject(parent)
    , m_saving(SaveContext::app(services.saveWriter))
    , m_workspacesNotice(workspaceListPath(dataFolder), m_saving)
    , m_members(m_saving, dataFolder, std::move(services), m_notices)
    , m_workspaceEditor(*this, {[this](const QList<Workspace> &list) { setWorkspaces(list); },
                                [this](const Workspace &workspace) { setWorkspace(workspace); },
                                [this](const QString &id) {
                                    const auto loaded = m_spaces.find(id);
                                    // A workspace that was not loaded has no edits in memory, so
                                    // there is nothing to hand over.
                                    if (loaded == m_spaces.end())
                                        return;
                                    // Not waited for: the writer writes them before the
                                    // folder goes to the Trash.
                                    handOverSpace(*loaded->second);
                                    // Destroys the workspace's stores, so it comes after the
                                    // hand-over; pointers that space() gave out for this id end
                                    // here.
                                    m_spaces.erase(loaded);
                                }})
{
    // A list rebuilt from the folders (none yet, or an unusable file) is written by the writer,
    // like every later change of it.
    bool rebuilt = false;
    m_workspaces = readWorkspaceList(m_saving, dataFolder, &rebuilt);
    m_workspace = currentWorkspaceIn(m_workspaces);
    // Comes after m_workspaces is set, because the save job is built from that list.
    if (rebuilt)
        saveWorkspaces();
    m_features = Feature::load();
    // Then the notch geometry; with no screen at all (a process without a display) it stays empty.
    m_geometry = NotchGeometry::current().value_or(NotchGeometry{});
    m_askingQuit = LaunchHooks::askQuit();
    m_homeBlocks = loadHomeBlocks();
    // After the features, geometry and home blocks are loaded, so a slot run by a member's signal
    // finds them filled in.
    connectMembers();
    // A change of the person's the app could not save is said on the panel until it is saved
    // (or taken back).
    QPointer<AppModel> self(this);
    // The reporter is shared by the whole process rather than held by this model, hence the
    // guarded pointer here and the reset in the destructor.
    StoredFile::setUnsavedReporter([self](const QString &path, const QString &sentence) {
        if (self)
            self->unsavedChange(path, sentence);
    });
    tellCopiesOfLastQuit();
}

// Tells the person about copies that saveBeforeQuit kept because the files themselves could not be
// written. With no untold copies it does nothing.
void AppModel::tellCopiesOfLastQuit()
{
    const QStringList copies = UnsavedCopies::untold();
    if (copies.isEmpty())
        return;
    const QString sentence = UnsavedCopies::sentence(copies);
    logLine(sentence);
    // An alert, which stays until the person has seen it: a toast would give way to the launch's
    // own notices.
    m_notices.postAlert(sentence, QStringLiteral("exclamationmark.triangle.fill"));
    // Said once; the note of it is written off the app's thread.
    const auto markTold = [copies] {
        // The folders are captured by value, since the writer may run this after the method has
        // returned.
        for (const QString &folder : copies)
            UnsavedCopies::markTold(folder);
    };
    // With no writer there is no other thread to use, so the note is written right here.
    if (SaveWriter *writer = m_saving.writer())
        writer->perform(markTold, {});
    else
        markTold();
}

// Keeps one sentence for each path that is not saved; an empty sentence means the path is settled.
// If two paths fail and the one on the toast is then saved, the toast changes to the sentence of
// the other.
void AppModel::unsavedChange(const QString &path, const QString &sentence)
{
    const auto said = m_unsaved.find(path);
    // Read before the map changes, because the toast is later compared with what this path said
    // until now.
    const QString before = said == m_unsaved.end() ? QString() : said->second;
    if (sentence.isEmpty())
        m_unsaved.erase(path);
    else
        m_unsaved[path] = sentence;
    // A reference to the current toast; it is read before any call below that replaces it.
    const std::optional<Notice> &toast = m_notices.toast();
    if (!sentence.isEmpty()) {
        // A retry that fails with the same words leaves a toast still showing them alone. If
        // another notice has replaced it, the sentence is shown again.
        if (sentence != before || !toast || toast->text != sentence)
            m_notices.showToast(sentence, Notice::Tone::attention, 0);
        return;
    }
    // Over: the toast goes (or shows what else is still not saved), unless another took its place.
    if (!toast || toast->text != before)
        return;
    // When several are left, the first in the map's order is shown, not the latest to fail.
    if (m_unsaved.empty())
        m_notices.setToast(std::nullopt);
    else
        m_notices.showToast(m_unsaved.begin()->second, Notice::Tone::attention, 0);
}

// Called once, from the constructor. `this` is the context of each connection, so Qt drops them
// when the model is destroyed and the lambdas may capture it plainly.
void AppModel::connectMembers()
{
    // Either change can alter what showsPetInNotch returns, so both are passed on as the one
    // signal.
    for (auto signal : {&PetHome::animalsChanged, &PetHome::inNotchChanged})
        connect(m_members.pet.get(), signal, this, &AppModel::showsPetInNotchChanged);
    connect(m_members.agents.get(), &AgentMonitor::activityChanged, this, &AppModel::agentsActivityChanged);
    // A member starting or ending work changes the closed notch's glow.
    const auto roomsGlow = [this] {
        // Compared with the tints of the last signal, so a room that changes in some other way
        // does not make the glow redraw. The comparison includes their order.
        const QList<TeamTint> tints = teamGlowTints();
        if (tints == m_teamTints)
            return;
        m_teamTints = tints;
        Q_EMIT agentsActivityChanged();
    };
    connect(m_members.chat.get(), &AgentChat::roomChanged, this, roomsGlow);
    connect(m_members.chat.get(), &AgentChat::roomsBusyChanged, this, roomsGlow);
    // assistantBusy is true for a reply under way and for an approval waiting, so both have to
    // signal it.
    connect(m_members.helper.get(), &AgentChat::replyingChanged, this, &AppModel::assistantBusyChanged);
    connect(m_members.helper.get(), &AgentChat::approvalChanged, this, &AppModel::assistantBusyChanged);

    connect(&m_state, &InterfaceState::expandedAssigned, this, &AppModel::expandedChanged);
    connect(&m_look, &LookSettings::placementAssigned, this, &AppModel::placementAssigned);
    // Every assignment of the tile's setting applies it, also of the value it had.
    connect(&m_look, &LookSettings::assigned, this, [this](Look setting) {
        // dockDisplay() builds the tile on first call, so the first assignment of this setting
        // also creates it if nothing else has.
        if (setting == Look::showsDockDisplay)
            dockDisplay().apply();
    });
}

// The parts reset here refer to stores inside m_members, so they are ended by hand rather than
// left to the order of the fields.
AppModel::~AppModel()
{
    StoredFile::setUnsavedReporter({});
    // The tile reads the stores; it goes first.
    m_dockDisplay.reset();
    // The loop holds the timers and the breaks; it goes before either.
    m_focus.reset();
    // Another model may have been set as running since; its pointer is left alone.
    if (g_running == this)
        g_running = nullptr;
}

AppModel *AppModel::running()
{
    return g_running.data();
}

void AppModel::setRunning(AppModel *model)
{
    g_running = model;
}

// The work is given the model as an argument, so callers need not capture `this`. If the model is
// destroyed before the delay ends, the work is dropped.
void AppModel::later(qint64 ms, std::function<void(AppModel &)> work)
{
    QPointer<AppModel> self(this);
    Clock::instance().schedule(ms, [self, work = std::move(work)] {
        if (self)
            work(*self);
    });
}

// --- Workspaces -------------------------------------------------------------------------------

WorkspaceData *AppModel::space(const Workspace &workspace)
{
    // Opens a workspace's data on first use and keeps it under the workspace's id. Null means it
    // could not be opened; that is not remembered, so the next call tries again.
    const auto found = m_spaces.find(workspace.id);
    if (found != m_spaces.end())
        return found->second.get();
    std::unique_ptr<WorkspaceData> data = WorkspaceData::open(m_saving, dataFolder(), workspace);
    if (!data)
        return nullptr;
    // Taken before the move empties `data`. The object itself stays where it is, so the pointer
    // holds until the entry is erased from m_spaces.
    WorkspaceData *raw = data.get();
    m_spaces.emplace(workspace.id, std::move(data));
    return raw;
}

// The draft is committed first, so that a to-do still being typed is part of what is written. This
// is the waiting form, used when quitting; handOverSpace is the one for a running app.
void AppModel::flushSpace(WorkspaceData &data)
{
    data.todos().commitDraft();
    data.flush();
}

void AppModel::handOverSpace(WorkspaceData &data)
{
    // Also before the save, or the text still being typed would miss this write.
    data.todos().commitDraft();
    data.saveNow();
}

void AppModel::setWorkspaces(const QList<Workspace> &workspaces)
{
    // An equal list ends here without a signal. Saving is not part of this setter; saveWorkspaces
    // does it.
    if (workspaces == m_workspaces)
        return;
    m_workspaces = workspaces;
    Q_EMIT workspacesChanged();
}

void AppModel::setWorkspace(const Workspace &workspace)
{
    // Compares the whole workspace, so a changed title of the current one is signalled too, while
    // switchWorkspace looks at the id alone.
    if (workspace == m_workspace)
        return;
    m_workspace = workspace;
    Q_EMIT workspaceChanged();
}

// Saves the workspace being left, remembers the new id, then signals the change. The hand-over has
// to come first, since m_workspace still names the old one at that point.
void AppModel::switchWorkspace(const Workspace &to)
{
    if (to.id == m_workspace.id)
        return;
    // Saved now, not waited for: its stores stay loaded to hear the outcome (and try again).
    if (WorkspaceData *current = space(m_workspace))
        handOverSpace(*current);
    Defaults::standard().setString(kWorkspaceKey, to.id);
    setWorkspace(to);
}

ReminderAlerts &AppModel::reminderAlerts()
{
    // The alerts ask for the stores through a callback instead of holding a fixed list, so
    // workspaces added or removed later are taken into account.
    if (!m_reminderAlerts) {
        QPointer<AppModel> self(this);
        auto stores = [self]() -> ReminderAlerts::StorePairs {
            ReminderAlerts::StorePairs pairs;
            if (!self)
                return pairs;
            for (const Workspace &workspace : self->m_workspaces) {
                // space() loads a workspace that is not open yet, so reminders outside the current
                // workspace are covered as well. One that cannot be opened is left out.
                if (WorkspaceData *data = self->space(workspace))
                    pairs.append({workspace, &data->reminders()});
            }
            return pairs;
        };
        auto due = [self](const Reminder &reminder, const Workspace &workspace) {
            if (self)
                self->reminderDue(reminder, workspace);
        };
        auto done = [self](const CountdownTimer &timer) {
            if (self)
                self->timerDone(timer);
        };
        m_reminderAlerts = std::make_unique<ReminderAlerts>(std::move(stores), m_members.roots.timers(),
                                                            *m_members.services.notifications, std::move(due),
                                                            std::move(done));
    }
    return *m_reminderAlerts;
}

FocusLoop &AppModel::focus()
{
    // Holds references to the timers and the breaks, both owned by m_members.
    if (!m_focus)
        m_focus = std::make_unique<FocusLoop>(m_members.roots.timers(), *m_members.breaks);
    return *m_focus;
}

// --- Data-folder watching and saving ----------------------------------------------------------

FolderWatcher &AppModel::dataWatcher()
{
    if (!m_dataWatcher) {
        QPointer<AppModel> self(this);
        m_dataWatcher = std::make_unique<FolderWatcher>(
            QStringList{m_members.roots.folder()}, dataWatchLatency, [self](const QSet<QString> &paths) {
                if (self)
                    self->dataFolderChanged(paths);
            });
    }
    return *m_dataWatcher;
}

void AppModel::dataFolderChanged(const QSet<QString> &paths)
{
    // The data folder, or a folder in it, gone: every file under it is gone too, and what shows
    // is what is on disk (nothing), not what was there.
    const QString root = QDir::cleanPath(dataFolder());
    // Only the data folder, its "Workspaces" folder and the folders of loaded workspaces count.
    // Paths are cleaned before comparing, so a trailing slash does not hide a match.
    const bool folderGone = std::any_of(paths.cbegin(), paths.cend(), [&](const QString &path) {
        const QString cleaned = QDir::cleanPath(path);
        const bool isFolder = cleaned == root || cleaned == root + QStringLiteral("/Workspaces")
                              || std::any_of(m_spaces.cbegin(), m_spaces.cend(),
                                             [&cleaned](const auto &space) { return space.second->folder() == cleaned; });
        // A change reported on a folder that still exists is not a loss, so the disk is asked.
        return isFolder && !QFileInfo::exists(cleaned);
    });
    if (folderGone) {
        m_members.roots.reloadAll();
        for (auto &[id, data] : m_spaces)
            data->reloadAll();
    }
    // Each changed path is first offered by file name to the root stores. One they do not take is
    // matched to the workspace that owns it, and a path with no owner is ignored.
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        if (m_members.roots.reload(name))
            continue;
        const std::optional<Workspace> owner = workspaceOwning(dataFolder(), path, m_workspaces);
        if (!owner)
            continue;
        const auto loaded = m_spaces.find(owner->id);
        // A workspace that is not loaded needs no reload, as it will read the disk when opened.
        // The index is still scheduled below, whether it is loaded or not.
        if (loaded != m_spaces.end())
            loaded->second->reload(name);
        // The index shows these four; a burst of changes brings one rebuild.
        if (name == TodoStore::fileName || name == RoutineStore::fileName || name == ReminderStore::fileName
            || name == NoteStore::fileName)
            SiriIndex::instance().schedule(3);
    }
}

// Runs in four steps: write everything, run `afterWriter`, write again, then keep copies of what
// still failed. `afterWriter` may be empty, which skips the second round of writes.
void AppModel::saveBeforeQuit(const std::function<void()> &afterWriter)
{
    // The last chance to keep what was not saved yet: waited for, within the bound, even on the
    // app's thread, since nothing is left to answer.
    const DataFolderLock lock;
    // The writer's saves share this holding; a disk that does not answer gets the same bound.
    if (SaveWriter *writer = m_saving.writer())
        writer->setDeadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(DataFolderLock::giveUpMs));
    // Each loaded workspace is flushed; those not in m_spaces have nothing in memory to save.
    for (auto &[id, data] : m_spaces)
        flushSpace(*data);
    m_members.roots.flush();
    m_workspacesSave.flushNow();
    // Waits for the last list that saveWorkspaces gave to the writer; if none was handed over
    // there is nothing to wait for.
    if (SaveWriter *writer = m_saving.writer(); writer && m_workspacesHandedOver)
        writer->finish(m_workspacesHandedOver);
    if (afterWriter) {
        afterWriter();
        // Flushed a second time, because `afterWriter` runs after the first round and may have
        // changed the stores.
        for (auto &[id, data] : m_spaces)
            flushSpace(*data);
        m_members.roots.flush();
    }
    // What none of the saves could write is kept where the person can find it; the next start
    // says where.
    const QList<FileBytes> unsaved = StoredFile::unsavedInApp();
    // Checked after both rounds, so a file that failed first and was written later is not copied.
    if (unsaved.isEmpty())
        return;
    QStringList names;
    // Names relative to the data folder keep the log line short and show which workspace folder a
    // file is in.
    for (const FileBytes &file : unsaved)
        names.append(QDir(dataFolder()).relativeFilePath(file.name));
    // No value means that even the copy could not be made; the log then says so, and no place is
    // named.
    const std::optional<QString> kept = UnsavedCopies::keep(dataFolder(), unsaved, keepCopiesMs);
    logLine(kept ? QStringLiteral("could not save %1 before quitting: a copy is kept in %2").arg(names.join(QStringLiteral(", ")), *kept)
                 : QStringLiteral("could not save %1 before quitting, nor keep a copy of it").arg(names.join(QStringLiteral(", "))));
}

// Saves without waiting, for an app that keeps running; saveBeforeQuit is the one that waits.
void AppModel::saveAll()
{
    for (auto &[id, data] : m_spaces)
        handOverSpace(*data);
    m_members.roots.saveNow();
    m_workspacesSave.flushNow();
}

void AppModel::saveWorkspaces()
{
    // The list about to be sent is the newest, so a save or retry still pending is dropped rather
    // than writing it twice.
    m_workspacesSave.cancel();
    SaveJob job = workspaceListJob(dataFolder(), m_workspaces);
    QPointer<AppModel> self(this);
    auto saved = [self](const SaveOutcome &outcome) {
        if (self)
            self->workspacesSaved(outcome);
    };
    // With a writer, `saved` is called when the job is done. Without one the job is written here
    // and `saved` gets the result at once, so both ways end in workspacesSaved.
    if (SaveWriter *writer = m_saving.writer())
        m_workspacesHandedOver = writer->submit(std::move(job), std::move(saved));
    else
        saved(writeSaveJob(job, std::nullopt));
}

void AppModel::workspacesSaved(const SaveOutcome &outcome)
{
    if (outcome.written) {
        // Clears the record of earlier failures once a write has gone through.
        m_workspacesNotice.settle();
        return;
    }
    logLine(QStringLiteral("could not save workspaces.json: ") + outcome.error);
    // A newer list is on its way already.
    if (m_workspacesSave.isPending())
        return;
    // The notice takes note of the failure and returns the delay before the next try.
    m_workspacesSave.retryIn(m_workspacesNotice.failed(QStringLiteral("the workspaces"), outcome.lockedOut, outcome.error));
}

// --- Features, tabs and home blocks -----------------------------------------------------------

void AppModel::setFeatures(const QSet<Feature> &features)
{
    if (features == m_features)
        return;
    m_features = features;
    Q_EMIT featuresChanged();
}

// The order matters: applyFeatures reads m_features, so the set is changed first. Storing and
// applying also run when the feature already had this value.
void AppModel::setFeature(Feature feature, bool on)
{
    QSet<Feature> features = m_features;
    if (on)
        features.insert(feature);
    else
        features.remove(feature);
    setFeatures(features);
    Feature::save(m_features);
    applyFeatures();
}

// Brings each service in line with m_features, whatever changed. It runs again after every change,
// so the start and stop calls below are repeated for services already in that state.
void AppModel::applyFeatures()
{
    // The services behind agents, meetings, media and clipboard start and stop before the eye
    // breaks, text grab after, once they exist.
    if (m_features.contains(Feature::meetings))
        m_members.calendar->start();
    else
        m_members.calendar->stop();
    m_members.nowPlaying->setIsAlwaysOn(m_features.contains(Feature::media));
    m_members.agents->setEnabled(m_features.contains(Feature::agents));
    if (m_features.contains(Feature::clipboard))
        m_members.clipboard->start();
    else
        m_members.clipboard->stop();
    if (m_features.contains(Feature::breaks))
        m_members.breaks->startRunning();
    else
        m_members.breaks->stopRunning();
    if (m_features.contains(Feature::textGrab)) {
        m_members.textGrab->registerHotKey();
        m_members.textGrab->prepare();
    } else {
        m_members.textGrab->unregisterHotKey();
    }
    // The window callback may not be set, for instance when the model runs on its own, so it is
    // tested before the call.
    if (!m_features.contains(Feature::note) && m_state.noteFloating() && setNoteFloating)
        setNoteFloating(false);
    // Sent on every run, without checking whether the key really changed.
    Q_EMIT talkKeyChanged();
}

void AppModel::setHomeBlocks(const QList<HomeBlock> &blocks)
{
    const bool changed = blocks != m_homeBlocks;
    m_homeBlocks = blocks;
    // Written even when the blocks are the same as before; only the signal depends on a change.
    saveHomeBlocks(m_homeBlocks);
    if (changed)
        Q_EMIT homeBlocksChanged();
}

// The first three blocks, in stored order, whose feature is on. With blocks A, B, C, D and E and
// B's feature off, it gives A, C and D.
QList<HomeBlock> AppModel::visibleHomeBlocks() const
{
    QList<HomeBlock> visible;
    for (const HomeBlock block : m_homeBlocks) {
        if (m_features.contains(block.feature()))
            visible.append(block);
        if (visible.size() == 3)
            break;
    }
    return visible;
}

// Blocks hidden because their feature is off are put after the given ones, so they return when the
// feature does. With A, B and C stored, B's feature off and C, A given, the stored list becomes C,
// A, B. A block whose feature is on but which is not given is dropped.
void AppModel::setVisibleHomeBlocks(const QList<HomeBlock> &blocks)
{
    QList<HomeBlock> next = blocks;
    for (const HomeBlock block : m_homeBlocks) {
        if (!m_features.contains(block.feature()) && !blocks.contains(block))
            next.append(block);
    }
    setHomeBlocks(next);
}

bool AppModel::isTabAvailable(NotchTab tab) const
{
    // Home belongs to no single feature: it can show as long as it has a block to show.
    if (tab == NotchTab::home)
        return !visibleHomeBlocks().isEmpty();
    const QList<Feature> owners = Feature::forTab(tab);
    // One feature turned on is enough for a tab that several share; a tab with no owner is not
    // available.
    return std::any_of(owners.cbegin(), owners.cend(), [&](Feature f) { return m_features.contains(f); });
}

QList<NotchTab> AppModel::visibleTabs() const
{
    return m_tabs.visible([this](NotchTab tab) { return isTabAvailable(tab); });
}

bool AppModel::atScreenEdge() const
{
    return m_geometry.edge.has_value();
}

// The room depends on the geometry, so the count can change with the screen or the placement.
int AppModel::maxTabs() const
{
    return TabArrangement::maxTabsFor(atScreenEdge(), m_geometry.hasNotch, m_geometry.notchSize.width());
}

// The tabs that fit, cut from the end of visibleTabs; when fewer are available than fit, all of
// them are returned.
QList<NotchTab> AppModel::shownTabs() const
{
    return visibleTabs().mid(0, maxTabs());
}

void AppModel::setVisibleTabs(const QList<NotchTab> &tabs)
{
    m_tabs.setVisible(tabs, maxTabs(), [this](NotchTab tab) { return isTabAvailable(tab); });
}

void AppModel::selectTab(NotchTab tab)
{
    // A tab that is turned off or does not fit is ignored, and the current tab stays.
    if (shownTabs().contains(tab))
        m_state.setTab(tab);
}

void AppModel::showMediaIfPlaying()
{
    // The tab has to be among those shown, since it is set on m_state directly here, without the
    // check in selectTab.
    if (!m_features.contains(Feature::media) || m_geometry.systemIsland || !shownTabs().contains(NotchTab::media))
        return;
    const std::optional<MediaTrack> &track = m_members.nowPlaying->track();
    if (track && track->isPlaying)
        m_state.setTab(NotchTab::media);
}

// Falls back to the first shown tab when the chosen one is gone, or to Home when none is shown.
// m_state is not changed, so the chosen tab comes back once it can be shown again.
NotchTab AppModel::shownTab() const
{
    const QList<NotchTab> shown = shownTabs();
    if (shown.contains(m_state.tab()))
        return m_state.tab();
    return shown.isEmpty() ? NotchTab(NotchTab::home) : shown.first();
}

// Says once which found tabs the person can use with the features now on. Tabs whose features are
// all off are left out of the text.
void AppModel::announceNewTabs(bool existingUser)
{
    const NewTabsFound found = mergeNewTabs(existingUser);
    m_tabs.setNewTabs(found.newTabs);
    QList<NotchTab> kept;
    for (const NotchTab tab : found.found) {
        bool usable = false;
        if (tab == NotchTab::home) {
            usable = std::any_of(m_homeBlocks.cbegin(), m_homeBlocks.cend(),
                                 [&](HomeBlock b) { return m_features.contains(b.feature()); });
        } else {
            const QList<Feature> owners = Feature::forTab(tab);
            usable = std::any_of(owners.cbegin(), owners.cend(), [&](Feature f) { return m_features.contains(f); });
        }
        if (usable)
            kept.append(tab);
    }
    // Tabs nobody can use are known at once; the others once their notice has been seen.
    if (kept.isEmpty()) {
        markTabsKnown();
        return;
    }
    const QString text = TabArrangement::newTabsText(kept, shownTabs());
    // The text is fixed now, while the toast comes later. Marking the tabs known is passed along
    // with the toast, so quitting before it shows leaves them to be announced again.
    later(newTabsNoticeDelayMs, [text](AppModel &model) {
        model.m_notices.showOnceToast(text, Notice::Tone::normal, 12, [] { markTabsKnown(); });
    });
}

// --- Notices ----------------------------------------------------------------------------------

void AppModel::reminderDue(const Reminder &reminder, const Workspace &workspace)
{
    QString text = reminder.title;
    // The workspace is named only when it is not the current one and there are at least two. A
    // reminder "Pay rent" from "Home" then reads "Pay rent · Home".
    if (workspace.id != m_workspace.id && m_workspaces.size() >= 2)
        text += QStringLiteral(" \u00B7 ") + workspace.title;
    m_notices.postAlert(text, QStringLiteral("alarm.fill"));
}

void AppModel::timerDone(const CountdownTimer &timer)
{
    // The focus loop's own timers end a round, not a wait the person set: no alert.
    if (focus().timerFinished(timer))
        return;
    const QString text = timer.title.isEmpty() ? QStringLiteral("Timer done")
                                               : timer.title + QStringLiteral(" \u00B7 done");
    m_notices.postAlert(text, QStringLiteral("timer"));
}

// --- Quit question ----------------------------------------------------------------------------

void AppModel::setAskingQuit(bool on)
{
    if (on == m_askingQuit)
        return;
    m_askingQuit = on;
    Q_EMIT askingQuitChanged();
}

// Works from its arguments alone, with the time passed in. The lines come in a fixed order: who is
// working, running timers, then reminders; an empty list means there is nothing to warn about.
QStringList AppModel::quitWarningLines(const QStringList &working, const QList<CountdownTimer> &timers,
                                       const QList<Reminder> &reminders, const QDateTime &now)
{
    QStringList lines;
    QStringList names;
    for (const QString &name : working) {
        // The same name can be given twice; it is listed once, where it first appeared.
        if (!names.contains(name))
            names.append(name);
    }
    if (!names.isEmpty())
        lines.append(joinedNames(names));

    for (const CountdownTimer &timer : timers) {
        // A timer without an end time is not running, so quitting does not cut it short.
        if (timer.endsAt)
            lines.append(QStringLiteral("Timer ") + quoted(timer.title.isEmpty() ? QStringLiteral("Timer") : timer.title)
                         + QStringLiteral(" is running"));
    }

    QList<Reminder> coming;
    for (const Reminder &reminder : reminders) {
        // A reminder due at exactly `now` is not counted as coming.
        if (!reminder.isDone && reminder.dueAt > now)
            coming.append(reminder);
    }
    // Stable, so reminders due at the same moment keep their order in the list.
    std::stable_sort(coming.begin(), coming.end(),
                     [](const Reminder &a, const Reminder &b) { return a.dueAt < b.dueAt; });
    // The three soonest at most: five coming reminders give three lines, and one gives one.
    for (qsizetype i = 0; i < std::min<qsizetype>(3, coming.size()); ++i)
        lines.append(QStringLiteral("Reminder ") + quoted(coming.at(i).title) + QStringLiteral(" won't go off"));
    return lines;
}

// Each tint once, in the order the rooms first show it: rooms with red, blue and blue, green give
// red, blue, green.
QList<TeamTint> AppModel::teamGlowTints() const
{
    QList<TeamTint> tints;
    for (const auto &[id, room] : m_members.chat->rooms().all()) {
        for (const TeamTint tint : room->glowTints()) {
            if (!tints.contains(tint))
                tints.append(tint);
        }
    }
    return tints;
}

// Gathers what quitWarningLines needs from the rooms, both chats, the timers and the current
// workspace.
QStringList AppModel::quitWarnings()
{
    QStringList working;
    for (const auto &[id, room] : m_members.chat->rooms().all()) {
        for (const TeamMember &member : room->state().members()) {
            if (room->state().isWorking(member.id) && !working.contains(member.name))
                working.append(member.name);
        }
    }
    // A team reply is left out, because its working members were already added by name above.
    if (const auto replying = m_members.chat->state().replying(); replying && *replying != ChatProvider::team) {
        if (!working.contains(replying->title()))
            working.append(replying->title());
    }
    if (m_members.helper->state().replying() && !working.contains(QStringLiteral("The Assistant")))
        working.append(QStringLiteral("The Assistant"));
    QList<Reminder> reminders;
    // Without a current workspace that opens, the reminders stay empty and the other warnings are
    // still given.
    if (WorkspaceData *current = currentSpace())
        reminders = current->reminders().list().items();
    return quitWarningLines(working, m_members.roots.timers().items(), reminders, Clock::instance().now());
}

bool AppModel::agentsActive() const
{
    return m_members.agents->claudeWorking() || !m_members.agents->chatGPTWorkingIDs().isEmpty() || m_members.agents->claudeNeedsYou();
}

// An approval waiting for an answer counts as busy too, though nothing is being written.
bool AppModel::assistantBusy() const
{
    return m_features.contains(Feature::assistant) && (m_members.helper->state().replying() || m_members.helper->state().approval());
}

// --- Closed notch -----------------------------------------------------------------------------
// --- Closed notch -----------------------------------------------------------------------------

bool AppModel::showsPetInNotch() const
{
    return m_features.contains(Feature::pet) && m_members.pet->inNotch() && !m_members.pet->animals().isEmpty()
        && !m_geometry.systemIsland;
}

bool AppModel::chatHasMessages() const
{
    // An open notch that is not at a screen edge and not in setup is required; otherwise the
    // messages are not looked at.
    if (!m_state.isExpanded() || m_geometry.edge || m_state.isSettingUp())
        return false;
    const NotchTab tab = shownTab();
    // Only the agents and assistant tabs have a chat; any other tab gives null, and so false
    // below.
    const AgentChat *chat = tab == NotchTab::agents ? m_members.chat.get() : tab == NotchTab::assistant ? m_members.helper.get() : nullptr;
    return chat && !chat->state().conversation(chat->provider()).messages.isEmpty();
}

bool AppModel::chatManagingTeam() const
{
    return m_members.chat->isManagingTeam() || m_members.helper->isManagingTeam();
}

DockDisplay &AppModel::dockDisplay()
{
    if (!m_dockDisplay) {
        // The sources refer to the stores themselves, so the tile must not outlive m_members. The
        // media feature is asked through a function and is thus read at the time of each call.
        DockSources sources{m_members.roots.timers(), *m_members.calendar, *m_members.nowPlaying,
                            [this] { return m_features.contains(Feature::media); }};
        m_dockDisplay = std::make_unique<DockDisplay>(std::move(sources), m_members.services.trayIcon.get());
        connect(this, &AppModel::featuresChanged, m_dockDisplay.get(), &DockDisplay::sourceChanged);
    }
    return *m_dockDisplay;
}

// --- Interface state --------------------------------------------------------------------------

void AppModel::setGeometry(const NotchGeometry &geometry)
{
    if (geometry == m_geometry)
        return;
    m_geometry = geometry;
    Q_EMIT geometryChanged();
}

// Runs on every assignment, also of the value it had, with `old` as the value before. Steps that
// must happen only on a real opening or closing compare the two; the others may safely repeat.
void AppModel::expandedChanged(bool old)
{
    if (m_state.isExpanded() && !old)
        m_members.agents->clearFinished();
    // The quit question lives on the open panel, so closing the notch takes it back.
    if (!m_state.isExpanded())
        setAskingQuit(false);
    // Opening the notch counts as having seen the alerts, so they are cleared together.
    if (m_state.isExpanded() && !m_notices.alerts().isEmpty())
        m_notices.setAlerts({});
    if (old != m_state.isExpanded())
        m_state.setPickedTab(std::nullopt);
    if (m_state.isExpanded())
        m_state.setUpdateSeen(true);
    else
        m_state.setShowsUpdateNotes(false);
    // Only a real closing at a screen edge, with the edge-hidden look on, starts the lingering.
    if (old && !m_state.isExpanded() && m_look.isOn(Look::edgeHidden) && atScreenEdge())
        m_state.startLingering();
}

void AppModel::beginSetup()
{
    // Defaults are chosen only when no features were ever stored, so running setup again keeps the
    // person's choices.
    if (!Feature::anyStored()) {
        // Looks for the clients first, since the answer decides whether agents and assistant join
        // the defaults.
        m_members.ai->refresh();
        QSet<Feature> features = Feature::defaults();
        if (m_members.ai->anyClientFound()) {
            features.insert(Feature::agents);
            features.insert(Feature::assistant);
        }
        setFeatures(features);
        Feature::save(m_features);
        applyFeatures();
    }
    m_state.setSetupStep(InterfaceState::SetupStep::place);
    m_state.setSetupStartedAtPlace(true);
    // Set before the notch opens, because expandedChanged and the panel may read it as soon as it
    // does.
    m_state.setIsSettingUp(true);
    if (openNotch)
        openNotch();
}

void AppModel::restartSetup()
{
    // Earlier answers are cleared, and setup starts at the role step rather than at the place
    // step.
    m_members.shaping->reset();
    m_state.setSetupStep(InterfaceState::SetupStep::role);
    m_state.setSetupStartedAtPlace(false);
    m_state.setIsSettingUp(true);
    if (openNotch)
        openNotch();
}

void AppModel::applySetup()
{
    // Both checks read files only (the clients' settings, fixed install places): no tool runs.
    m_members.ai->refresh();
    const bool claudeFound = AgentExecutables::executable(ChatProvider::claude).has_value();
    const bool clientFound = m_members.ai->anyClientFound();
    // Features come before tabs and blocks, as isTabAvailable and visibleHomeBlocks both depend on
    // them.
    setFeatures(m_members.shaping->features(claudeFound, clientFound));
    Feature::save(m_features);
    applyFeatures();

    // The tabs of the answers' order that can show now, then the rest of those shown.
    const QList<NotchTab> order = m_members.shaping->tabs();
    // A function rather than a list, because it is worked out twice: Home may become available
    // only after its blocks are set.
    const auto kept = [&] {
        QList<NotchTab> tabs;
        for (const NotchTab tab : order) {
            if (isTabAvailable(tab))
                tabs.append(tab);
        }
        return tabs;
    };
    // Keeps the given tabs in front and adds the other shown ones behind. With home and agents
    // given, and media, agents and home shown, the result is home, agents, media.
    const auto withRest = [&](QList<NotchTab> tabs, const QList<NotchTab> &leaveOut) {
        for (const NotchTab tab : shownTabs()) {
            if (!leaveOut.contains(tab) && !tabs.contains(tab))
                tabs.append(tab);
        }
        return tabs;
    };
    const QList<NotchTab> first = kept();
    setVisibleTabs(withRest(first, first));

    // The answers' blocks come first, then those visible now, without doubles and cut to three.
    // Answers A and B with B, C and D visible give A, B, C.
    QList<HomeBlock> wanted;
    for (const HomeBlock block : m_members.shaping->homeBlocks()) {
        if (m_features.contains(block.feature()))
            wanted.append(block);
    }
    for (const HomeBlock block : visibleHomeBlocks()) {
        if (!wanted.contains(block))
            wanted.append(block);
    }
    setVisibleHomeBlocks(wanted.mid(0, 3));

    // Again, now that Home counts with its new blocks.
    setVisibleTabs(withRest(kept(), order));

    Persona::save(m_members.shaping->personas());
    // The starters go into the current workspace only; if it cannot be opened, they are not added.
    if (WorkspaceData *space = currentSpace()) {
        for (const Starter &starter : m_members.shaping->chosenStarters())
            starter.addToWorkspace(*space);
    }
    m_members.shaping->setStarters({});
}

void AppModel::finishSetup()
{
    // Cleared before the notch closes, so that a reopening still waiting from placementAssigned
    // finds setup over and does nothing.
    m_state.setIsSettingUp(false);
    if (closeNotch)
        closeNotch();
    m_notices.showToast(QStringLiteral("You're set. Point at the notch anytime."), Notice::Tone::success, 6);
    QPointer<AppModel> self(this);
    // The text may arrive later, so the model is reached through the guarded pointer.
    m_members.ai->announceIfNeeded(this, 7, [self](const QString &text) {
        if (self)
            self->m_notices.showToast(text, Notice::Tone::normal, AIConnect::kAnnouncementSeconds);
    });
}

// --- Look and placement -----------------------------------------------------------------------

void AppModel::placementAssigned()
{
    // The callback places the real notch window; the model works out the geometry itself only when
    // none is set.
    if (placeNotch) {
        placeNotch();
    } else if (const auto geometry = NotchGeometry::current(m_geometry.displayID)) {
        // Without the notch on screen (tests, a model on its own) the geometry still follows.
        setGeometry(*geometry);
    }
    if (m_state.isSettingUp()) {
        later(setupReopenDelayMs, [](AppModel &model) {
            // Checked again after the delay, since setup may have ended or the notch may have been
            // opened meanwhile.
            if (model.m_state.isSettingUp() && !model.m_state.isExpanded() && model.openNotch)
                model.openNotch();
        });
    }
}
