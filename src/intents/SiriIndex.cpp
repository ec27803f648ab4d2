/*
 * Builds the list of searchable entries from all workspaces, matches search terms against it, and
 * keeps the running app's copy. Matching compares folded text on both sides: items are folded when
 * built, terms once per search. SiriIndex publishes the list as a shared pointer to a constant
 * snapshot; `schedule` delays a rebuild and `reindex` replaces the pointer, so whoever holds the
 * old snapshot can go on reading it.
 */
#include "intents/SiriIndex.h"

#include "intents/Entities.h"
#include "store/RoutineStore.h"

#include <algorithm>
#include <cmath>

// Gathers each kind over all workspaces before joining them, so the result holds the to-dos of
// every workspace, then the routines, then the reminders. Search results keep this order.
QList<IndexedItem> indexedItems(IntentData &data)
{
    const QList<WorkspaceData *> spaces = data.allWorkspaces();
    QList<IndexedItem> todos;
    QList<IndexedItem> routines;
    QList<IndexedItem> reminders;
    const QString app = QStringLiteral("Ombrel");
    for (WorkspaceData *space : spaces) {
        for (const TodoItem &item : space->todos().visibleItems()) {
            const TodoEntity entity = todoEntity(space->workspace(), item);
            // The last, empty field is the folded list, which withFoldedFields fills once the
            // description is complete.
            todos.append(withFoldedFields({QStringLiteral("TodoEntity"), entity.id, entity.title,
                                           entity.isDone ? QStringLiteral("To-do · done") : QStringLiteral("To-do this week"),
                                           {QStringLiteral("to-do"), QStringLiteral("todo"), QStringLiteral("task"), app},
                                           std::nullopt, {}}));
        }
    }
    for (WorkspaceData *space : spaces) {
        for (const RoutineItem &item : space->routines().list().items()) {
            const RoutineEntity entity = routineEntity(space->workspace(), item);
            routines.append(withFoldedFields(
                {QStringLiteral("RoutineEntity"), entity.id, entity.title,
                 QStringLiteral("Monthly routine · week %1 (days %2)").arg(entity.week).arg(RoutineStore::weekDays(entity.week)),
                 {QStringLiteral("routine"), QStringLiteral("monthly"), app}, std::nullopt, {}}));
        }
    }
    for (WorkspaceData *space : spaces) {
        for (const Reminder &item : space->reminders().visibleItems()) {
            // Finished reminders are left out, while finished to-dos among the visible ones stay
            // and are described as done.
            if (item.isDone)
                continue;
            const ReminderEntity entity = reminderEntity(space->workspace(), item);
            // The relative due label is fixed text from the moment of building; it changes only
            // when the items are built again.
            reminders.append(withFoldedFields({QStringLiteral("ReminderEntity"), entity.id, entity.title,
                                               QStringLiteral("Reminder · ") + Reminder::relativeDueLabel(entity.dueAt),
                                               {QStringLiteral("reminder"), app}, entity.dueAt, {}}));
        }
    }
    return todos + routines + reminders;
}

IndexedItem withFoldedFields(IndexedItem item)
{
    // Puts in two entries even when the texts are empty, so an empty `foldedFields` reliably means
    // that the item was never folded.
    item.foldedFields = {foldedText(item.displayName), foldedText(item.contentDescription)};
    for (const QString &keyword : item.keywords)
        item.foldedFields.append(foldedText(keyword));
    return item;
}

std::optional<QStringList> foldedTerms(const QStringList &terms)
{
    QStringList folded;
    for (const QString &term : terms) {
        const QString one = foldedText(term);
        // One such term voids the search, because every field contains the empty string and the
        // term would match everything. An empty list of terms is returned as an empty list and
        // turned down by matchesFoldedTerms.
        if (one.isEmpty())
            return std::nullopt;
        folded.append(one);
    }
    return folded;
}

bool matchesFoldedTerms(const IndexedItem &item, const QStringList &terms)
{
    if (terms.isEmpty())
        return false;
    // Each term may be found in a different field: "milk task" finds the to-do "Buy milk" by its
    // name and a keyword.
    for (const QString &term : terms) {
        const auto holds = [&term](const QString &field) { return field.contains(term); };
        if (std::none_of(item.foldedFields.cbegin(), item.foldedFields.cend(), holds))
            return false;
    }
    return true;
}

bool matchesTerms(const IndexedItem &item, const QStringList &terms)
{
    const auto folded = foldedTerms(terms);
    if (!folded)
        return false;
    // Items made by hand may come without their folded fields.
    return matchesFoldedTerms(item.foldedFields.isEmpty() ? withFoldedFields(item) : item, *folded);
}

SiriIndex &SiriIndex::instance()
{
    static SiriIndex index;
    return index;
}

void SiriIndex::schedule(double seconds)
{
    // A delay of 0.25 becomes 250 ms; negative, infinite and NaN values become 0, which also keeps
    // llround from a value it cannot convert.
    const qint64 milliseconds = std::isfinite(seconds) && seconds > 0 ? static_cast<qint64>(std::llround(seconds * 1000)) : 0;
    m_pending.start(milliseconds, [this] { reindex(); });
}

void SiriIndex::reindex()
{
    // Counts attempts, including those that find no running model and empty the index.
    ++m_reindexCount;
    const auto model = runningModel();
    if (!model) {
        m_items = std::make_shared<const QList<IndexedItem>>();
        return;
    }
    IntentRequest request;
    request.model = model;
    IntentData data(request, model->dataFolder(), IntentData::Lock::None);
    // Built completely before `m_items` is touched; the old list stays in place until the
    // assignment.
    auto snapshot = std::make_shared<const QList<IndexedItem>>(indexedItems(data));
    m_items = std::move(snapshot);
}

void SiriIndex::reset()
{
    m_pending.cancel();
    m_items = std::make_shared<const QList<IndexedItem>>();
    m_reindexCount = 0;
}
