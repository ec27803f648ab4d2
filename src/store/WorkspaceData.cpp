/*
 * Opens a workspace's folder and passes each disk operation on to its five stores. Operations on
 * the whole workspace go through forEachStore, those on one file through withStore, which picks
 * the store by file name. What filesKnown collects from one object can be handed to takeUp on
 * another. The two helpers name the stores separately, so a new store has to be added to both.
 */
#include "store/WorkspaceData.h"

#include "platform/Log.h"
#include "store/DataFiles.h"


std::unique_ptr<WorkspaceData> WorkspaceData::open(const SaveContext &saving, const QString &dataFolder, const Workspace &workspace)
{
    const QString folder = workspaceFolder(dataFolder, workspace.id);
    if (folder.isEmpty()) {
        logLine(QStringLiteral("could not open the workspace \"%1\": its id is not a folder name").arg(workspace.title));
        return nullptr;
    }
    // For its owner alone whatever the umask; a failure shows in the first save, which tries again.
    makeDataFolder(folder);
    // The constructor is private and out of reach for std::make_unique, so the object is made with
    // new and owned at once.
    return std::unique_ptr<WorkspaceData>(new WorkspaceData(saving, workspace, folder));
}

WorkspaceData::WorkspaceData(const SaveContext &saving, const Workspace &workspace, const QString &folder)
    : m_workspace(workspace)
    , m_folder(folder)
    , m_note(saving, folder)
    , m_todos(saving, folder)
    , m_routines(saving, folder)
    , m_reminders(saving, folder)
    , m_countdowns(saving, folder)
{
}

// Self is deduced as const for filesKnown and as non-const for the others, so one list of stores
// serves both.
template<class Self, class Act>
void WorkspaceData::forEachStore(Self &self, Act act)
{
    act(self.m_note);
    act(self.m_todos);
    act(self.m_routines.list());
    act(self.m_reminders.list());
    act(self.m_countdowns.list());
}

template<class Act>
void WorkspaceData::withStore(const QString &fileName, Act act)
{
    if (fileName == NoteStore::fileName)
        act(m_note);
    else if (fileName == TodoStore::fileName)
        act(m_todos);
    else if (fileName == RoutineStore::fileName)
        act(m_routines.list());
    else if (fileName == ReminderStore::fileName)
        act(m_reminders.list());
    else if (fileName == CountdownStore::fileName)
        act(m_countdowns.list());
}

void WorkspaceData::flush()
{
    forEachStore(*this, [](auto &store) { store.flush(); });
}

void WorkspaceData::saveNow()
{
    forEachStore(*this, [](auto &store) { store.saveNow(); });
}

void WorkspaceData::reload(const QString &fileName)
{
    withStore(fileName, [](auto &store) { store.reload(); });
}

void WorkspaceData::reloadAll()
{
    forEachStore(*this, [](auto &store) { store.reload(); });
}

QList<FileBytes> WorkspaceData::filesKnown() const
{
    QList<FileBytes> files;
    forEachStore(*this, [&files](const auto &store) {
        // A store with no known bytes is left out, so the result can be shorter than five.
        if (std::optional<FileBytes> known = store.storedFile().known())
            files.append(std::move(*known));
    });
    return files;
}

void WorkspaceData::takeUp(const QList<FileBytes> &files)
{
    for (const FileBytes &file : files)
        withStore(file.name, [&file](auto &store) { store.takeUp(file.bytes); });
}
