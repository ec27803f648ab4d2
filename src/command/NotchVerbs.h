#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The verb handlers of the `notch` command. Each answers the exit status. Those that take
// words get the words after the command word; the first of them is the sub-command. Those that
// touch data get the data folder the entry resolved.

int showCommand(const QString &dataFolder, bool json);
int todoCommand(const QString &dataFolder, const QStringList &words);
int noteCommand(const QString &dataFolder, const QStringList &words);
int routineCommand(const QString &dataFolder, const QStringList &words);
int trayCommand(const QString &dataFolder, const QStringList &words);
int archiveCommand(const QString &dataFolder);
int archiveExportCommand(const QString &dataFolder, const std::optional<QString> &folder);
int workspaceCommand(const QString &dataFolder);
int openCommand();
int reminderCommand(const QString &dataFolder, const QStringList &words);
int countdownCommand(const QString &dataFolder, const QStringList &words);
int timerCommand(const QString &dataFolder, const QStringList &words);
