#pragma once

#include <QString>
#include <QStringList>

// `notch routine`: `words` are those after the command word, the first the sub-command.
// Answers the exit status.
int routineCommand(const QString &dataFolder, const QStringList &words);
