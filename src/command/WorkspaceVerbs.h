#pragma once

#include <QString>
#include <QStringList>

// `notch workspace` lists the workspaces, `notch open` opens the notch. Each answers the exit
// status.
int workspaceCommand(const QString &dataFolder, const QStringList &words);
int openCommand();
