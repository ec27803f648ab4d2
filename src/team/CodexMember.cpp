/*
 * Tries four fixed prefixes in turn and returns what follows the first that matches, or the
 * command unchanged.
 */
#include "team/CodexMember.h"

#include <QStringList>

QString unwrapShellCommand(const QString &command)
{
    static const QStringList wrappers{QStringLiteral("/bin/zsh -lc "), QStringLiteral("/bin/bash -lc "),
                                      QStringLiteral("bash -lc "), QStringLiteral("zsh -lc ")};
    for (const QString &wrapper : wrappers) {
        if (!command.startsWith(wrapper))
            continue;
        QString rest = command.mid(wrapper.size());
        // The size test leaves a lone quote alone; bash -lc 'ls -l' gives ls -l.
        if (rest.size() > 1 && rest.front() == rest.back()
            && (rest.front() == QLatin1Char('\'') || rest.front() == QLatin1Char('"')))
            rest = rest.mid(1, rest.size() - 2);
        return rest;
    }
    return command;
}
