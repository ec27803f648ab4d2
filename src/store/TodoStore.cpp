/*
 * Holds the to-dos on a stored list, and a draft title beside them. Edits of existing to-dos work
 * on a copy under a FreshChange and pass it to change(), which saves and signals. The views are
 * computed anew on each call: visibleItems() gives the open ones and those done today, archived()
 * the ones done earlier, with local midnight as the border between them.
 */
#include "store/TodoStore.h"

#include "platform/Clock.h"
#include "store/FreshChange.h"
#include "store/TextLimits.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// A done to-do without doneAt counts as done long ago.
QDateTime doneMoment(const TodoItem &item)
{
    static const QDateTime distantPast(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    return item.doneAt.value_or(distantPast);
}

// The place of the to-do with this id; -1 when there is none.
qsizetype indexOf(const QList<TodoItem> &items, const QUuid &id)
{
    const auto it = std::find_if(items.cbegin(), items.cend(), [&](const TodoItem &i) { return i.id == id; });
    // The index holds just for the list that was searched.
    return it == items.cend() ? -1 : it - items.cbegin();
}

} // namespace

TodoStore::TodoStore(const SaveContext &saving, const QString &folder, QObject *parent)
    : QObject(parent)
    , m_list(saving, fileName, folder)
{
    // Commits, appends and reloads that change the list are announced through this connection, so
    // the methods here need not signal them again.
    connect(&m_list, &StoredListSignals::itemsChanged, this, &TodoStore::itemsChanged);
}

void TodoStore::setItems(const QList<TodoItem> &items)
{
    m_list.commit(items);
}

void TodoStore::setDraft(const QString &draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    Q_EMIT draftChanged();
}

QDateTime TodoStore::startOfToday()
{
    // The day is the user's local one, expressed in UTC. At UTC+3, 01:30 on the 5th gives 21:00
    // UTC on the 4th.
    return Clock::instance().now().toLocalTime().date().startOfDay().toUTC();
}

QList<TodoItem> TodoStore::visibleItems() const
{
    const QDateTime today = startOfToday();
    QList<TodoItem> open;
    open.reserve(m_list.items().size());
    QList<TodoItem> doneToday;
    for (const TodoItem &item : m_list.items()) {
        if (!item.isDone)
            open.append(item);
        else if (doneMoment(item) >= today)
            doneToday.append(item);
    }
    // Open to-dos keep their list order; those done today follow, the latest last. Equal moments
    // stay in list order.
    std::stable_sort(doneToday.begin(), doneToday.end(),
                     [](const TodoItem &a, const TodoItem &b) { return doneMoment(a) < doneMoment(b); });
    open.append(doneToday);
    return open;
}

DateInterval TodoStore::thisWeek() const
{
    const QDateTime now = Clock::instance().now();
    const DateInterval week = calendarWeekContaining(now);
    // When the calendar gives no usable week, seven days from now stand in, so callers still get a
    // valid interval.
    if (!week.start.isValid() || !week.end.isValid() || !week.contains(now))
        return {now, now.addSecs(604800)};
    return {week.start.toUTC(), week.end.toUTC()};
}

QList<TodoItem> TodoStore::archived() const
{
    const QDateTime today = startOfToday();
    QList<TodoItem> result;
    for (const TodoItem &item : m_list.items()) {
        if (item.isDone && doneMoment(item) < today)
            result.append(item);
    }
    // Newest first, which puts to-dos without doneAt at the end.
    std::stable_sort(result.begin(), result.end(),
                     [](const TodoItem &a, const TodoItem &b) { return doneMoment(a) > doneMoment(b); });
    return result;
}

std::optional<TodoItem> TodoStore::find(const QString &reference) const
{
    // An empty reference would be "contained" in every title.
    if (reference.isEmpty())
        return std::nullopt;
    // Numbers count places in the visible list, as the user sees it, not in the stored one.
    const QList<TodoItem> visible = visibleItems();
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (integer.match(reference).hasMatch()) {
        bool ok = false;
        const qlonglong n = reference.toLongLong(&ok);
        // A number beyond the list is searched for as text instead.
        if (ok && n >= 1 && n <= visible.size())
            return visible.at(static_cast<qsizetype>(n - 1));
    }
    const QString needle = reference.toLower();
    for (const TodoItem &item : visible) {
        if (item.title.toLower().contains(needle))
            return item;
    }
    return std::nullopt;
}

void TodoStore::add(const QString &title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty() || titleLengthProblem(trimmed, "to-do title"))
        return;
    const FreshChange fresh(m_list);
    // A new record always alters the list, so this appends directly and needs no comparison in
    // change().
    m_list.append(TodoItem{QUuid::createUuid(), trimmed, false, Clock::instance().now(), std::nullopt});
}

void TodoStore::commitDraft()
{
    if (m_draft.trimmed().isEmpty())
        return;
    add(m_draft);
    setDraft(QString());
}

void TodoStore::edit(const QUuid &id, const QString &title)
{
    if (titleLengthProblem(title, "to-do title"))
        return;
    const FreshChange fresh(m_list);
    const qsizetype index = indexOf(m_list.items(), id);
    if (index < 0)
        return;
    QList<TodoItem> items = m_list.items();
    const QString trimmed = title.trimmed();
    // Clearing the title deletes the to-do.
    if (trimmed.isEmpty())
        items.removeAt(index);
    else
        items[index].title = trimmed;
    change(items);
}

void TodoStore::toggle(const QUuid &id)
{
    const FreshChange fresh(m_list);
    const qsizetype index = indexOf(m_list.items(), id);
    if (index < 0)
        return;
    QList<TodoItem> items = m_list.items();
    TodoItem &item = items[index];
    item.isDone = !item.isDone;
    // Reopening clears doneAt, and finishing again stamps a new moment.
    item.doneAt = item.isDone ? std::optional<QDateTime>(Clock::instance().now()) : std::nullopt;
    change(items);
}

void TodoStore::setDone(const QUuid &id, bool done)
{
    const FreshChange fresh(m_list);
    const qsizetype index = indexOf(m_list.items(), id);
    // Without this check, marking a done to-do as done would reopen it through toggle().
    if (index < 0 || m_list.items().at(index).isDone == done)
        return;
    toggle(id);
}

void TodoStore::remove(const QUuid &id)
{
    const FreshChange fresh(m_list);
    QList<TodoItem> items = m_list.items();
    items.removeIf([&](const TodoItem &i) { return i.id == id; });
    change(items);
}

void TodoStore::move(const QUuid &id, qsizetype position)
{
    const FreshChange fresh(m_list);
    QList<TodoItem> open;
    QList<TodoItem> done;
    // Splitting puts the open to-dos before the done ones and keeps the order within each group.
    for (const TodoItem &item : m_list.items())
        (item.isDone ? done : open).append(item);
    // The search covers open to-dos alone, so the id of a done one moves nothing.
    const qsizetype index = indexOf(open, id);
    if (index < 0)
        return;
    const TodoItem moving = open.takeAt(index);
    // The position counts after the to-do was taken out: moving A in A, B, C to 2 gives B, C, A.
    // Values out of range land at the nearest end.
    open.insert(std::clamp<qsizetype>(position, 0, open.size()), moving);
    const QList<TodoItem> items = open + done;
    if (items == m_list.items())
        return;
    change(items);
}

void TodoStore::change(const QList<TodoItem> &items)
{
    // The list's commit ignores equal items, so for those the save and the signal are made here.
    // An edit that leaves the title as it was therefore still writes and notifies.
    if (items != m_list.items()) {
        m_list.commit(items);
        return;
    }
    m_list.scheduleSave();
    Q_EMIT itemsChanged();
}
