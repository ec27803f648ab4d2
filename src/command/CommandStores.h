#pragma once

#include "store/Workspace.h"

#include <QString>

#include <optional>

// Where a data verb finds its files: the current workspace (the "-workspace" pair, else the one
// the app last made current, else the first) and that workspace's folder.
struct CommandWorkspace
{
    Workspace workspace;
    QString folder;
};

// Nothing (after printing why) when the workspace's folder cannot be used.
std::optional<CommandWorkspace> commandWorkspace();
