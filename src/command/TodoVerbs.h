#pragma once

#include <QString>
#include <QStringList>

// `notch todo` and `notch note`: `words` are those after the command word, the first the
// sub-command. Each answers the exit status.
int todoCommand(const QString &dataFolder, const QStringList &words);
int noteCommand(const QString &dataFolder, const QStringList &words);
