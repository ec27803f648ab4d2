#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The verb handlers of the `notch` command. Each answers the exit status. Those that take
// words get the words after the command word; the first of them is the sub-command.

int showCommand(bool json);
int todoCommand(const QStringList &words);
int noteCommand(const QStringList &words);
int routineCommand(const QStringList &words);
int trayCommand(const QStringList &words);
int archiveCommand();
int archiveExportCommand(const std::optional<QString> &folder);
int workspaceCommand();
int openCommand();
int reminderCommand(const QStringList &words);
int countdownCommand(const QStringList &words);
int timerCommand(const QStringList &words);
