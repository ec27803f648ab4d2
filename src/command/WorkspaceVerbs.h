#pragma once

#include <QString>

// `notch workspace` lists the workspaces, `notch open` opens the notch. Each answers the exit
// status.
int workspaceCommand(const QString &dataFolder);
int openCommand();
