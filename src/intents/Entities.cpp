/*
 * Turns stored to-dos, routines, reminders, timers and workspaces into small entities, and those
 * into the maps scripts receive. A workspace item's id joins the workspace id and the item's UUID,
 * and the same text goes unchanged from the entity into its map. Timers keep a bare UUID until
 * their map is built. The file also holds the folding behind text search, which runs over both the
 * searched text and the needle so that they compare alike. No state is kept between calls.
 */
#include "intents/Entities.h"

#include <algorithm>

QString itemEntityId(const Workspace &workspace, const QUuid &item)
{
    return workspace.id + QLatin1Char('/') + item.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> itemUUID(const QString &entityId)
{
    // Only the last piece counts, so a bare UUID, a trailing slash or a workspace id that itself
    // holds slashes all read correctly: "a/b/<UUID>/" still yields the UUID.
    const QStringList pieces = entityId.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    const QString &last = pieces.last();
    // Only the plain 36-character form, as the ids are written.
    if (last.size() != 36)
        return std::nullopt;
    // A null result can mean unreadable text or a genuine all-zero UUID, so the text itself is
    // compared to tell the two apart.
    const QUuid uuid = QUuid::fromString(last);
    if (uuid.isNull() && last != QLatin1String("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return uuid;
}

TodoEntity todoEntity(const Workspace &workspace, const TodoItem &item)
{
    return {itemEntityId(workspace, item.id), item.title, item.isDone};
}

RoutineEntity routineEntity(const Workspace &workspace, const RoutineItem &item)
{
    return {itemEntityId(workspace, item.id), item.title, item.week};
}

ReminderEntity reminderEntity(const Workspace &workspace, const Reminder &item)
{
    return {itemEntityId(workspace, item.id), item.title, item.dueAt};
}

TimerEntity timerEntity(const CountdownTimer &timer)
{
    return {timer.id, timer.title.isEmpty() ? QStringLiteral("Timer") : timer.title};
}

WorkspaceEntity workspaceEntity(const Workspace &workspace)
{
    return {workspace.id, workspace.title};
}

QString subtitleOf(const RoutineEntity &entity)
{
    return QStringLiteral("Week %1").arg(entity.week);
}

QString subtitleOf(const ReminderEntity &entity)
{
    return Reminder::relativeDueLabel(entity.dueAt);
}

QVariantMap entityMap(const TodoEntity &entity)
{
    return {{QStringLiteral("id"), entity.id}, {QStringLiteral("title"), entity.title},
            {QStringLiteral("isDone"), entity.isDone}};
}

QVariantMap entityMap(const RoutineEntity &entity)
{
    return {{QStringLiteral("id"), entity.id}, {QStringLiteral("title"), entity.title},
            {QStringLiteral("week"), entity.week}};
}

QVariantMap entityMap(const ReminderEntity &entity)
{
    return {{QStringLiteral("id"), entity.id}, {QStringLiteral("title"), entity.title},
            {QStringLiteral("dueAt"), entity.dueAt.toString(Qt::ISODate)}};
}

QVariantMap entityMap(const TimerEntity &entity)
{
    // Written in the same upper-case, brace-free form that the timer id lookup compares against;
    // changing one without the other would stop ids from matching.
    return {{QStringLiteral("id"), entity.id.toString(QUuid::WithoutBraces).toUpper()},
            {QStringLiteral("title"), entity.title}};
}

QVariantMap entityMap(const WorkspaceEntity &entity)
{
    return {{QStringLiteral("id"), entity.id}, {QStringLiteral("title"), entity.title}};
}

QString foldedText(const QString &text)
{
    // Plain ASCII has no marks to drop and folds as it lowers.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toLower();
    // Decomposition splits "é" into "e" and a combining accent, which the loop then drops, so
    // "Café" folds to "cafe". The compatibility form also unifies variants, such as the "ﬁ"
    // ligature with "fi".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    }
    // Simple folding keeps the sharp s; full folding spells it out.
    return folded.toCaseFolded().replace(QChar(0x00DF), QLatin1String("ss"));
}

bool textContains(const QString &text, const QString &needle)
{
    if (needle.isEmpty())
        return false;
    // A needle made only of combining marks folds to nothing, and every string contains the empty
    // string, so the folded needle is checked again before the search.
    const QString foldedNeedle = foldedText(needle);
    return !foldedNeedle.isEmpty() && foldedText(text).contains(foldedNeedle);
}
