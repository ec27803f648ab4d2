#pragma once

#include <QString>
#include <QStringList>

// `notch reminder` and `notch countdown`: `words` are those after the command word, the first
// the sub-command. Each answers the exit status.
int reminderCommand(const QString &dataFolder, const QStringList &words);
int countdownCommand(const QString &dataFolder, const QStringList &words);
