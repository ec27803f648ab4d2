/*
 * Builds a plain-text checklist from a title and marked item lines; without items the result is
 * the title alone.
 */
#include "planner/home/CopyListText.h"

#include <QStringList>

QString copyListText(const QString &title, const QList<CopyListEntry> &items)
{
    QStringList lines{title};
    for (const CopyListEntry &item : items)
        lines.append((item.isDone ? QStringLiteral("\u2611 ") : QStringLiteral("\u2610 ")) + item.title);
    return lines.join(QLatin1Char('\n'));
}
