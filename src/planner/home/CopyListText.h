#pragma once

#include <QList>
#include <QString>

// One line of a copied checklist.
struct CopyListEntry
{
    QString title;
    bool isDone = false;
};

// The plain-text checklist the list cards copy: the title on the first line, then one line per
// item, "☑ " or "☐ " before its title; lines joined by a line feed, none after the last.
QString copyListText(const QString &title, const QList<CopyListEntry> &items);
