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

void WorkspaceData::flush()
{
    m_note.flush();
    m_todos.flush();
    m_routines.list().flush();
    m_reminders.list().flush();
    m_countdowns.list().flush();
}

void WorkspaceData::reload(const QString &fileName)
{
    if (fileName == NoteStore::fileName)
        m_note.reload();
    else if (fileName == TodoStore::fileName)
        m_todos.reload();
    else if (fileName == RoutineStore::fileName)
        m_routines.list().reload();
    else if (fileName == ReminderStore::fileName)
        m_reminders.list().reload();
    else if (fileName == CountdownStore::fileName)
        m_countdowns.list().reload();
}

void WorkspaceData::reloadAll()
{
    for (const QString &name : {NoteStore::fileName, TodoStore::fileName, RoutineStore::fileName, ReminderStore::fileName,
                                CountdownStore::fileName})
        reload(name);
}
