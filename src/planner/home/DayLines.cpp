/*
 * Builds the Today card's entries from the gathered sources at one given moment. Each section
 * appends to the same list, so the order of the calls in dayLines is the order on the card. Ids
 * carry a prefix or a fixed word per section, which keeps entries of different kinds apart. Dates
 * and times are compared as moments but shown, and assigned to a day, in local time.
 */
#include "planner/home/DayLines.h"

#include "store/LocaleDates.h"
#include "store/Json.h"
#include "store/RoutineStore.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int kMaxReminders = 3;
constexpr int kMaxCountdowns = 2;

// The last second of now's local day; now itself when that day has no such time.
QDateTime endOfToday(const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    const QDateTime end(local.date(), QTime(23, 59, 59));
    return end.isValid() ? end : now;
}

void addMeetings(const DaySources &sources, const QDateTime &now, QList<DayLine> &lines)
{
    if (!sources.features.contains(Feature::meetings) || !sources.calendarGranted)
        return;
    const DayMeeting *current = nullptr;
    for (const DayMeeting &meeting : sources.meetings) {
        // The start belongs to the meeting and the end does not: one from 10:00 to 11:00 is
        // current at 10:00 and over at 11:00. Of overlapping meetings the one that started first
        // wins, and on equal starts the earlier in the list.
        if (meeting.start <= now && now < meeting.end && (!current || meeting.start < current->start))
            current = &meeting;
    }
    if (current)
        lines.append({QStringLiteral("m-now"), QStringLiteral("video.fill"), current->title, QStringLiteral("Now"), true});
    // The first meeting that starts after now is taken as the next one, which is right only
    // because the list is in start order.
    for (const DayMeeting &meeting : sources.meetings) {
        if (meeting.start > now) {
            lines.append({QStringLiteral("m-next"), QStringLiteral("calendar"), meeting.title,
                          shortTimeText(meeting.start), false});
            break;
        }
    }
}

void addReminders(const DaySources &sources, const QDateTime &now, QList<DayLine> &lines)
{
    const QDateTime end = endOfToday(now);
    QList<Reminder> due;
    for (const Reminder &reminder : sources.reminders) {
        // There is no lower bound, so open reminders from earlier days count too. Sorted by time
        // they come first and can take all three places.
        if (!reminder.isDone && reminder.dueAt <= end)
            due.append(reminder);
    }
    // The stable sort keeps the stored order of reminders due at the same moment.
    std::stable_sort(due.begin(), due.end(), [](const Reminder &a, const Reminder &b) { return a.dueAt < b.dueAt; });
    const QDate today = now.toLocalTime().date();
    for (const Reminder &reminder : due.mid(0, kMaxReminders)) {
        const bool overdue = reminder.dueAt < now;
        const bool earlierDay = reminder.dueAt.toLocalTime().date() != today;
        // At 15:00 a reminder due at 14:00 today shows its time and is urgent, one due yesterday
        // shows "Overdue" and is urgent, and one due at 16:00 shows its time and is not.
        lines.append({QStringLiteral("r-") + uuidText(reminder.id), QStringLiteral("bell.fill"), reminder.title,
                      overdue && earlierDay ? QStringLiteral("Overdue") : shortTimeText(reminder.dueAt), overdue});
    }
}

void addCountdowns(const DaySources &sources, const QDateTime &now, QList<DayLine> &lines)
{
    // Taking the first two gives the nearest ones because the list is sorted by date.
    for (const Countdown &countdown : sources.upcoming.mid(0, kMaxCountdowns)) {
        const int days = countdown.daysLeft(now);
        const QString detail = days <= 0   ? QStringLiteral("Today")
                             : days == 1 ? QStringLiteral("Tomorrow")
                                         : QString::number(days) + QStringLiteral(" days");
        // Countdowns for today and tomorrow are urgent; from two days on they are not.
        lines.append({QStringLiteral("c-") + uuidText(countdown.id), QStringLiteral("hourglass"), countdown.title,
                      detail, days < 2});
    }
}

void addRoutines(const DaySources &sources, const QDateTime &now, QList<DayLine> &lines)
{
    const QDate today = now.toLocalTime().date();
    // The key comes from the same date as the month test below, so "due" and "done" speak of the
    // same month.
    const QString key = RoutineStore::monthKey(today);
    const auto open = std::count_if(sources.weekRoutines.cbegin(), sources.weekRoutines.cend(),
                                    [&](const RoutineItem &routine) {
                                        // A routine without a set of months is due in every month.
                                        const bool due = !routine.months || routine.months->contains(today.month());
                                        return due && !routine.doneMonths.contains(key);
                                    });
    if (open == 0)
        return;
    // Unlike reminders, routines share one entry, so its id is fixed and only the text changes
    // with the count.
    lines.append({QStringLiteral("routines"), QStringLiteral("rectangle.split.3x1"),
                  open == 1 ? QStringLiteral("1 routine left this week")
                            : QString::number(open) + QStringLiteral(" routines left this week"),
                  std::nullopt, false});
}

void addTodos(const DaySources &sources, QList<DayLine> &lines)
{
    const auto open = std::count_if(sources.todos.cbegin(), sources.todos.cend(),
                                    [](const TodoItem &item) { return !item.isDone; });
    if (open == 0)
        return;
    lines.append({QStringLiteral("todos"), QStringLiteral("checklist"),
                  open == 1 ? QStringLiteral("1 open to-do") : QString::number(open) + QStringLiteral(" open to-dos"),
                  std::nullopt, false});
}

} // namespace

QList<DayLine> dayLines(const DaySources &sources, const QDateTime &now)
{
    QList<DayLine> lines;
    addMeetings(sources, now, lines);
    // Countdowns have no feature of their own here: they appear and disappear with reminders.
    if (sources.features.contains(Feature::reminders)) {
        addReminders(sources, now, lines);
        addCountdowns(sources, now, lines);
    }
    if (sources.features.contains(Feature::routines))
        addRoutines(sources, now, lines);
    if (sources.features.contains(Feature::todos))
        addTodos(sources, lines);
    return lines;
}

QString dayHeaderText(const QDateTime &now)
{
    return weekdayDayMonthText(now.toLocalTime().date());
}

namespace {

QString shortTimeOf(const QTime &time)
{
    // Some locales' short style carries seconds (the C locale's is "HH:mm:ss").
    QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    // Takes the separator away with the seconds, so "HH:mm:ss" becomes "HH:mm" and not "HH:mm:".
    static const QRegularExpression seconds(QStringLiteral("[:.]?s+"));
    format.remove(seconds);
    return QLocale::system().toString(time, format);
}

} // namespace

QString shortTimeText(const QDateTime &moment)
{
    return shortTimeOf(moment.toLocalTime().time());
}

QString shortTimeText(const QDateTime &moment, const QTimeZone &zone)
{
    return shortTimeOf(moment.toTimeZone(zone).time());
}
