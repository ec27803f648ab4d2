#pragma once

#include "store/CountdownStore.h"
#include "store/NoteStore.h"
#include "store/ReminderStore.h"
#include "store/RoutineStore.h"
#include "store/TodoStore.h"
#include "store/Workspace.h"

#include <QString>

#include <memory>

// One workspace's five stores, each on its file in the workspace's folder.
class WorkspaceData final
{
public:
    // Creates the workspace's folder in `dataFolder` and loads its stores; nothing for an id
    // that is not a single folder name, so no store ever reads or writes outside Workspaces/.
    // The stores save as `saving` says.
    static std::unique_ptr<WorkspaceData> open(const SaveContext &saving, const QString &dataFolder, const Workspace &workspace);

    WorkspaceData(const WorkspaceData &) = delete;
    WorkspaceData &operator=(const WorkspaceData &) = delete;

    const Workspace &workspace() const { return m_workspace; }
    const QString &folder() const { return m_folder; }
    NoteStore &note() { return m_note; }
    const NoteStore &note() const { return m_note; }
    TodoStore &todos() { return m_todos; }
    const TodoStore &todos() const { return m_todos; }
    RoutineStore &routines() { return m_routines; }
    const RoutineStore &routines() const { return m_routines; }
    ReminderStore &reminders() { return m_reminders; }
    const ReminderStore &reminders() const { return m_reminders; }
    CountdownStore &countdowns() { return m_countdowns; }
    const CountdownStore &countdowns() const { return m_countdowns; }

    // Writes every store's pending save now.
    void flush();
    // The same without waiting for the writes (see StoredValue::saveNow).
    void saveNow();
    // Hands a changed file of this workspace to its store, by exact file name; other names
    // (the unreadable copies among them) do nothing.
    void reload(const QString &fileName);
    // Takes up what another process wrote to any of the five files.
    void reloadAll();
    // The five files' bytes as the stores last read or wrote them (those that could be read).
    QList<FileBytes> filesKnown() const;
    // Takes up those bytes, as another object of this process read or wrote them under the
    // lock, without reading the files.
    void takeUp(const QList<FileBytes> &files);

private:
    WorkspaceData(const SaveContext &saving, const Workspace &workspace, const QString &folder);
    // Runs `act` on each store of `self` (this workspace, or its const self), in the order they
    // are built.
    template<class Self, class Act>
    static void forEachStore(Self &self, Act act);
    // Runs `act` on the store of that exact file name; nothing for other names.
    template<class Act>
    void withStore(const QString &fileName, Act act);

    // Declared in the order the stores are built.
    Workspace m_workspace;
    QString m_folder;
    NoteStore m_note;
    TodoStore m_todos;
    RoutineStore m_routines;
    ReminderStore m_reminders;
    CountdownStore m_countdowns;
};
