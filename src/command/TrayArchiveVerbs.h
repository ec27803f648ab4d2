#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// `notch tray` (`words` are those after the command word, the first the sub-command),
// `notch archive` and `notch archive export` (into `folder`, by default Downloads). Each answers
// the exit status.
int trayCommand(const QString &dataFolder, const QStringList &words);
int archiveCommand(const QString &dataFolder);
int archiveExportCommand(const QString &dataFolder, const std::optional<QString> &folder);
