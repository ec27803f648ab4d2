#include "store/TodoStore.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "store/DataFiles.h"
#include "store/Json.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// A done to-do without doneAt counts as done long ago.
QDateTime doneMoment(const TodoItem &item)
{
    static const QDateTime distantPast(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    return item.doneAt.value_or(distantPast);
}

} // namespace

TodoStore::TodoStore(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_file(folder, fileName, [this] { save(); })
{
    // Without a folder the path would point at the file-system root.
    if (folder.isEmpty())
        return;
    m_items = m_file.loadList<TodoItem>().value_or(QList<TodoItem>{});
}

void TodoStore::setItems(const QList<TodoItem> &items)
{
    if (items == m_items)
        return;
    change(items);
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
    return Clock::instance().now().toLocalTime().date().startOfDay().toUTC();
}

QList<TodoItem> TodoStore::visibleItems() const
{
    const QDateTime today = startOfToday();
    QList<TodoItem> open;
    open.reserve(m_items.size());
    QList<TodoItem> doneToday;
    for (const TodoItem &item : m_items) {
        if (!item.isDone)
            open.append(item);
        else if (doneMoment(item) >= today)
            doneToday.append(item);
    }
    std::stable_sort(doneToday.begin(), doneToday.end(),
                     [](const TodoItem &a, const TodoItem &b) { return doneMoment(a) < doneMoment(b); });
    open.append(doneToday);
    return open;
}

DateInterval TodoStore::thisWeek() const
{
    const QDateTime now = Clock::instance().now();
    const DateInterval week = calendarWeekContaining(now);
    if (!week.start.isValid() || !week.end.isValid() || !week.contains(now))
        return {now, now.addSecs(604800)};
    return {week.start.toUTC(), week.end.toUTC()};
}

QList<TodoItem> TodoStore::archived() const
{
    const QDateTime today = startOfToday();
    QList<TodoItem> result;
    for (const TodoItem &item : m_items) {
        if (item.isDone && doneMoment(item) < today)
            result.append(item);
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const TodoItem &a, const TodoItem &b) { return doneMoment(a) > doneMoment(b); });
    return result;
}

std::optional<TodoItem> TodoStore::find(const QString &reference) const
{
    // An empty reference would be "contained" in every title.
    if (reference.isEmpty())
        return std::nullopt;
    const QList<TodoItem> visible = visibleItems();
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (integer.match(reference).hasMatch()) {
        bool ok = false;
        const qlonglong n = reference.toLongLong(&ok);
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
    if (trimmed.isEmpty())
        return;
    // Taken rather than copied: an add to a long list need not copy every item.
    QList<TodoItem> items = std::exchange(m_items, {});
    items.append(TodoItem{QUuid::createUuid(), trimmed, false, Clock::instance().now(), std::nullopt});
    change(std::move(items));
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
    const auto it = std::find_if(m_items.cbegin(), m_items.cend(), [&](const TodoItem &i) { return i.id == id; });
    if (it == m_items.cend())
        return;
    QList<TodoItem> items = m_items;
    const qsizetype index = it - m_items.cbegin();
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        items.removeAt(index);
    else
        items[index].title = trimmed;
    change(items);
}

void TodoStore::toggle(const QUuid &id)
{
    const auto it = std::find_if(m_items.cbegin(), m_items.cend(), [&](const TodoItem &i) { return i.id == id; });
    if (it == m_items.cend())
        return;
    QList<TodoItem> items = m_items;
    TodoItem &item = items[it - m_items.cbegin()];
    item.isDone = !item.isDone;
    item.doneAt = item.isDone ? std::optional<QDateTime>(Clock::instance().now()) : std::nullopt;
    change(items);
}

void TodoStore::setDone(const QUuid &id, bool done)
{
    const auto it = std::find_if(m_items.cbegin(), m_items.cend(), [&](const TodoItem &i) { return i.id == id; });
    if (it == m_items.cend() || it->isDone == done)
        return;
    toggle(id);
}

void TodoStore::remove(const QUuid &id)
{
    QList<TodoItem> items = m_items;
    items.removeIf([&](const TodoItem &i) { return i.id == id; });
    change(items);
}

void TodoStore::move(const QUuid &id, qsizetype position)
{
    QList<TodoItem> open;
    QList<TodoItem> done;
    for (const TodoItem &item : m_items)
        (item.isDone ? done : open).append(item);
    const auto it = std::find_if(open.cbegin(), open.cend(), [&](const TodoItem &i) { return i.id == id; });
    if (it == open.cend())
        return;
    const TodoItem moving = *it;
    open.removeAt(it - open.cbegin());
    open.insert(std::clamp<qsizetype>(position, 0, open.size()), moving);
    const QList<TodoItem> items = open + done;
    if (items == m_items)
        return;
    change(items);
}

void TodoStore::change(QList<TodoItem> items)
{
    m_items = std::move(items);
    m_file.saver().schedule();
    Q_EMIT itemsChanged();
}

void TodoStore::save()
{
    if (folder().isEmpty()) {
        logLine(QStringLiteral("could not save %1: the workspace has no folder").arg(fileName));
        return;
    }
    m_file.save([this] { return encodeRecordList(m_items); },
                [this](const QByteArray &bytes) { return take(bytes); });
}

void TodoStore::reload()
{
    if (folder().isEmpty())
        return;
    if (const auto bytes = m_file.changedBytes())
        take(*bytes);
}

bool TodoStore::take(const QByteArray &bytes)
{
    QString error;
    const auto decoded = decodeRecordList<TodoItem>(bytes, error);
    if (!decoded) {
        m_file.reject(bytes, error);
        return false;
    }
    m_file.accept(bytes);
    if (*decoded != m_items) {
        m_items = *decoded;
        Q_EMIT itemsChanged();
    }
    return true;
}
