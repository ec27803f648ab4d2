#pragma once

#include "store/Workspace.h"

#include <QList>
#include <QString>

#include <functional>

class AppModel;

// Adds, renames and deletes the model's workspaces; each change saves the workspace list.
class WorkspaceEditor final
{
public:
    // What the editor changes of the model beyond what anyone may do there (read the list,
    // switch): the list and the current workspace as they are, without a save or a switch, and
    // the loaded stores.
    struct Changes final
    {
        std::function<void(const QList<Workspace> &)> setList;
        std::function<void(const Workspace &)> setCurrent;
        // A loaded workspace's stores written out and let go; nothing for one not loaded.
        std::function<void(const QString &id)> unload;
    };

    WorkspaceEditor(AppModel &model, Changes changes);

    // A new workspace under a fresh id, switched to at once.
    void createWorkspace(const QString &title);
    void renameWorkspace(const QString &id, const QString &title);
    // Never the last workspace. The folder goes to the Trash, the data flushed first.
    void deleteWorkspace(const Workspace &workspace);

private:
    AppModel &m_model;
    Changes m_changes;
};
