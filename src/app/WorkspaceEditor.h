#pragma once

#include "store/Workspace.h"

#include <QString>

class AppModel;

// Adds, renames and deletes the model's workspaces; each change saves the workspace list.
class WorkspaceEditor final
{
public:
    explicit WorkspaceEditor(AppModel &model);

    // A new workspace under a fresh id, switched to at once.
    void createWorkspace(const QString &title);
    void renameWorkspace(const QString &id, const QString &title);
    // Never the last workspace. The folder goes to the Trash, the data flushed first.
    void deleteWorkspace(const Workspace &workspace);

private:
    AppModel &m_model;
};
