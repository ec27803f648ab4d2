#include "store/WorkspaceData.h"

#include "platform/Log.h"

#include <QDir>

std::unique_ptr<WorkspaceData> WorkspaceData::open(const QString &dataFolder, const Workspace &workspace)
{
    const QString folder = workspaceFolder(dataFolder, workspace.id);
    if (folder.isEmpty()) {
        logLine(QStringLiteral("could not open the workspace \"%1\": its id is not a folder name").arg(workspace.title));
        return nullptr;
    }
    // A failure shows in the first save, which tries again.
    QDir().mkpath(folder);
    return std::unique_ptr<WorkspaceData>(new WorkspaceData(workspace, folder));
}

WorkspaceData::WorkspaceData(const Workspace &workspace, const QString &folder)
    : m_workspace(workspace)
    , m_folder(folder)
    , m_note(folder)
    , m_todos(folder)
    , m_routines(folder)
    , m_reminders(folder)
    , m_countdowns(folder)
{
}

template<class Act>
void WorkspaceData::forEachStore(Act act)
{
    act(m_note);
    act(m_todos);
    act(m_routines.list());
    act(m_reminders.list());
    act(m_countdowns.list());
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
    forEachStore([](auto &store) { store.flush(); });
}

void WorkspaceData::saveNow()
{
    forEachStore([](auto &store) { store.saveNow(); });
}

void WorkspaceData::reload(const QString &fileName)
{
    withStore(fileName, [](auto &store) { store.reload(); });
}

void WorkspaceData::reloadAll()
{
    forEachStore([](auto &store) { store.reload(); });
}

QList<FileBytes> WorkspaceData::filesKnown() const
{
    QList<FileBytes> files;
    for (const StoredFile *file : {&m_note.storedFile(), &m_todos.storedFile(), &m_routines.storedFile(),
                                   &m_reminders.storedFile(), &m_countdowns.storedFile()}) {
        if (std::optional<FileBytes> known = file->known())
            files.append(std::move(*known));
    }
    return files;
}

void WorkspaceData::takeUp(const QList<FileBytes> &files)
{
    for (const FileBytes &file : files)
        withStore(file.name, [&file](auto &store) { store.takeUp(file.bytes); });
}
