#pragma once

#include <QString>
#include <QStringList>

// `notch timer`: `words` are those after the command word, the first the sub-command. Answers
// the exit status.
int timerCommand(const QString &dataFolder, const QStringList &words);
