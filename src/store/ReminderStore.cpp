/*
 * Holds reminders in the order they were added and builds each ordered view afresh when it is
 * asked for, so no sorted copy has to be kept in step with the list. Adding and removing commit a
 * whole new list, while ticking off and rescheduling edit one reminder by its id. Numbers typed by
 * the person are positions in visibleItems(), so they can shift after any change, whereas ids stay
 * put.
 */
#include "store/ReminderStore.h"

#include "platform/Clock.h"
#include "store/FreshChange.h"
#include "store/TextLimits.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Stored dates are whole seconds, as the file keeps them, so a reloaded list equals ours.
QDateTime wholeSeconds(const QDateTime &moment)
{
    // Drops the milliseconds, so 12:00:00.750 becomes 12:00:00, and fixes the result to UTC.
    return QDateTime::fromSecsSinceEpoch(moment.toSecsSinceEpoch(), Qt::UTC);
}

QDateTime startOfToday()
{
    // The day is cut at local midnight and only then converted to UTC; taking the UTC date instead
    // would move the boundary by the zone's offset.
    return Clock::instance().now().toLocalTime().date().startOfDay().toUTC();
}

QList<Reminder> doneByCompletion(const QList<Reminder> &items, bool today)
{
    const QDateTime start = startOfToday();
    QList<Reminder> done;
    for (const Reminder &reminder : items) {
        // Comparing the test with `today` lets one loop serve both views: a done reminder falls
        // into exactly one of them, and one completed exactly at midnight counts as today.
        if (reminder.isDone && (reminder.completionDate() >= start) == today)
            done.append(reminder);
    }
    std::stable_sort(done.begin(), done.end(), [](const Reminder &a, const Reminder &b) {
        return a.completionDate() > b.completionDate();
    });
    return done;
}

} // namespace

ReminderStore::ReminderStore(const SaveContext &saving, const QString &folder, QObject *parent)
    : QObject(parent)
    , m_list(saving, fileName, folder)
{
}

QList<Reminder> ReminderStore::visibleItems() const
{
    QList<Reminder> open;
    for (const Reminder &reminder : m_list.items()) {
        if (!reminder.isDone)
            open.append(reminder);
    }
    std::stable_sort(open.begin(), open.end(), [](const Reminder &a, const Reminder &b) { return a.dueAt < b.dueAt; });
    return open + doneByCompletion(m_list.items(), true);
}

QList<Reminder> ReminderStore::archived() const
{
    return doneByCompletion(m_list.items(), false);
}

std::optional<Reminder> ReminderStore::find(const QString &reference) const
{
    if (reference.isEmpty())
        return std::nullopt;
    const QList<Reminder> visible = visibleItems();
    // A number outside the list is not a failure but falls through to the title search: with three
    // visible reminders "2" gives the second, while "2026" looks for a title containing 2026.
    // Digits too long for 64 bits fall through as well.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (integer.match(reference).hasMatch()) {
        bool ok = false;
        const qlonglong n = reference.toLongLong(&ok);
        if (ok && n >= 1 && n <= visible.size())
            return visible.at(n - 1);
    }
    const QString needle = reference.toLower();
    for (const Reminder &reminder : visible) {
        if (reminder.title.toLower().contains(needle))
            return reminder;
    }
    return std::nullopt;
}

std::optional<QUuid> ReminderStore::add(const QString &title, const QDateTime &dueAt)
{
    const FreshChange fresh(m_list);
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty() || !isStorableDate(dueAt) || titleLengthProblem(trimmed, "reminder title"))
        return std::nullopt;
    Reminder reminder;
    reminder.id = QUuid::createUuid();
    reminder.title = trimmed;
    reminder.dueAt = wholeSeconds(dueAt);
    m_list.commit(m_list.items() + QList<Reminder>{reminder});
    return reminder.id;
}

void ReminderStore::setDone(const QUuid &id, bool done)
{
    m_list.changeById(id, [done](Reminder &reminder) {
        // Ticking off a reminder that is already done must keep its first completion time, which
        // decides its place in the views.
        if (reminder.isDone == done)
            return;
        reminder.isDone = done;
        if (done)
            reminder.doneAt = wholeSeconds(Clock::instance().now());
        else
            reminder.doneAt.reset();
    });
}

void ReminderStore::toggleDone(const QUuid &id)
{
    m_list.changeById(id, [](Reminder &reminder) {
        reminder.isDone = !reminder.isDone;
        if (reminder.isDone)
            reminder.doneAt = wholeSeconds(Clock::instance().now());
        else
            reminder.doneAt.reset();
    });
}

void ReminderStore::reschedule(const QUuid &id, const QDateTime &dueAt)
{
    if (!isStorableDate(dueAt))
        return;
    m_list.changeById(id, [&dueAt](Reminder &reminder) {
        reminder.dueAt = wholeSeconds(dueAt);
        // The done flag and the completion time are cleared together, as in the other methods
        // here.
        reminder.isDone = false;
        reminder.doneAt.reset();
    });
}

void ReminderStore::remove(const QUuid &id)
{
    const FreshChange fresh(m_list);
    QList<Reminder> items = m_list.items();
    items.removeIf([&](const Reminder &r) { return r.id == id; });
    m_list.commit(items);
}

QDateTime ReminderStore::defaultDue()
{
    const QDateTime now = Clock::instance().now();
    const QTime local = now.toLocalTime().time();
    // Milliseconds since the local hour began: 14:20:05.250 gives 1,205,250. Local minutes matter
    // where the offset is not whole hours: at UTC+5:30, 14:20 is 08:50 UTC, which goes back to
    // 08:30 and on to 09:30, or 15:00 local.
    const qint64 intoHour = (local.minute() * 60 + local.second()) * 1000 + local.msec();
    return now.toUTC().addMSecs(-intoHour).addSecs(3600);
}
