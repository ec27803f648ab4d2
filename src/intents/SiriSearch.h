#pragma once

#include "intents/SiriPlace.h"
#include "store/Workspace.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// What a spoken or typed search asks for ("what's due tomorrow in Work", "overdue to-dos"):
// plain English keyword spotting over the lower-cased text. Parsing never fails.
struct SiriSearch final
{
    struct Range final
    {
        QDateTime start;
        QDateTime end;
        bool contains(const QDateTime &moment) const { return moment >= start && moment <= end; }
    };

    QSet<SiriListKind> kinds;
    QSet<QString> workspaces;
    std::optional<Range> due;
    QStringList words;
    bool includesDone = false;

    // `workspaces` is the request's workspace list (read once per request by the caller); `now`
    // places the due ranges.
    static SiriSearch parse(const QString &text, const QList<Workspace> &workspaces, const QDateTime &now);
    // Whether the text narrowed the lists, workspaces or dates; words and done don't count.
    bool hasFilter() const { return !kinds.isEmpty() || !workspaces.isEmpty() || due.has_value(); }
    // `reminder` is a reminder entity map ("title", "isCompleted", "dueDate", "list").
    bool matches(const QVariantMap &reminder, const QList<Workspace> &workspaceList) const;

    static const QSet<QString> &ignoredWords();
};
