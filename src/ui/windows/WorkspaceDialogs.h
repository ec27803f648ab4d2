#pragma once

#include "store/Workspace.h"

#include <QString>

#include <optional>

class AppModel;

// The three workspace dialogs of the settings page; each blocks until answered. Rename and
// delete act on the given workspace, or the current one when none is given.
// The name field is "workspaceName"; the dialogs are "newWorkspaceDialog" and
// "renameWorkspaceDialog".
void showNewWorkspaceDialog(AppModel &model);
void showRenameWorkspaceDialog(AppModel &model, std::optional<Workspace> workspace = std::nullopt);
void confirmDeleteWorkspace(AppModel &model, std::optional<Workspace> workspace = std::nullopt);

// The delete confirmation's question: Delete “<title>”?
QString deleteWorkspaceMessage(const QString &title);
