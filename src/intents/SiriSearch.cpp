/*
 * Turns a spoken or typed query into filters and tests reminders against them. `parse` takes
 * kinds, workspaces, a due period and a wish for finished items out of the text; the words left
 * over must be found in the title. `matches` then applies the filters, where an empty set or an
 * absent period restricts nothing. A word that sets a filter has to be kept out of the leftover
 * words too, or it would also be demanded of the title.
 */
#include "intents/SiriSearch.h"

#include "intents/Entities.h"

#include <QLocale>

namespace {

// Cuts at everything but letters and digits, so "what's" gives "what" and "s". With `keepHyphens`,
// "to-do" stays one word and can be found in the kind tables; without it, it becomes "to" and
// "do".
QStringList splitWords(const QString &text, bool keepHyphens)
{
    QStringList words;
    QString word;
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || (keepHyphens && c == QLatin1Char('-'))) {
            word.append(c);
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    // The text may end inside a word, which no separator has stored yet.
    if (!word.isEmpty())
        words.append(word);
    return words;
}

bool anyIn(const QStringList &words, const QSet<QString> &table)
{
    for (const QString &word : words) {
        if (table.contains(word))
            return true;
    }
    return false;
}

QDateTime startOfDay(const QDate &date)
{
    return date.startOfDay();
}

// A calendar period runs from its first instant to the next period's, both ends counted.
SiriSearch::Range period(const QDate &first, const QDate &next)
{
    return {startOfDay(first), startOfDay(next)};
}

QDate weekStart(const QDate &day)
{
    const int first = QLocale().firstDayOfWeek();
    // Steps back to the locale's first weekday; adding 7 keeps the remainder from going negative.
    // With Sunday (7) first, a Monday (1) gives (1 - 7 + 7) % 7 = 1 day back.
    return day.addDays(-((day.dayOfWeek() - first + 7) % 7));
}

// The first hit wins, so the order counts: "next week" also contains "week" and must be tested
// before it. Overdue words are compared as whole words, the periods as text anywhere in the query.
std::optional<SiriSearch::Range> dueRange(const QString &query, const QStringList &words, const QDateTime &now)
{
    static const QSet<QString> overdue{QStringLiteral("overdue"), QStringLiteral("late")};
    const QDate today = now.date();
    if (!today.isValid())
        return std::nullopt;
    // Starts far enough back to take in any earlier due date and ends at the present moment, not
    // at the end of today.
    if (anyIn(words, overdue))
        return SiriSearch::Range{QDateTime(QDate(1, 1, 1), QTime(0, 0)), now};
    if (query.contains(QLatin1String("next week"))) {
        // With weeks starting on Monday, Wednesday the 14th gives the 12th as this week's start
        // and a range from the 19th to the 26th.
        const QDate next = weekStart(today).addDays(7);
        if (next.isValid())
            return period(next, next.addDays(7));
    }
    if (query.contains(QLatin1String("week"))) {
        const QDate start = weekStart(today);
        return period(start, start.addDays(7));
    }
    if (query.contains(QLatin1String("month"))) {
        const QDate start(today.year(), today.month(), 1);
        return period(start, start.addMonths(1));
    }
    if (query.contains(QLatin1String("tomorrow"))) {
        const QDate tomorrow = today.addDays(1);
        if (tomorrow.isValid())
            return period(tomorrow, tomorrow.addDays(1));
    }
    if (query.contains(QLatin1String("today")))
        return period(today, today.addDays(1));
    return std::nullopt;
}

// The due components as a moment: a date needs year, month and day; hour and minute default to
// the day's start.
std::optional<QDateTime> dueMoment(const QVariant &components)
{
    if (!components.isValid())
        return std::nullopt;
    const QVariantMap map = components.toMap();
    for (const char *name : {"year", "month", "day"}) {
        // An incomplete date gives no moment, and an item without one fails any due filter.
        if (!map.contains(QLatin1String(name)))
            return std::nullopt;
    }
    // A component that is not a number converts to 0, which makes the date invalid and is turned
    // away below.
    const QDate date(map.value("year").toInt(), map.value("month").toInt(), map.value("day").toInt());
    const QTime time(map.value("hour", 0).toInt(), map.value("minute", 0).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

} // namespace

const QSet<QString> &SiriSearch::ignoredWords()
{
    // Built on the first call and shared afterwards. Besides filler it holds the words that
    // `parse` reads as period or completion, so that they are not looked for in titles. "reminder"
    // is here because alone it does not choose a kind.
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char *word :
             {"tolvane", "notch", "my", "the", "in", "on", "of", "for", "from", "a", "an", "all", "any", "every", "list",
              "lists", "item", "items", "reminder", "reminders", "due", "this", "that", "week", "today", "tomorrow",
              "month", "next", "overdue", "late", "what", "whats", "which", "are", "is", "do", "i", "have", "show", "me",
              "open", "incomplete", "uncompleted", "pending", "and", "with", "about", "to", "things", "stuff",
              "everything", "s", "·", "completed", "done", "finished"})
            set.insert(QString::fromUtf8(word));
        return set;
    }();
    return words;
}

// With a workspace titled "Work", "work tasks next week milk" gives that workspace, the to-do
// kind, next week's range and the single word "milk".
SiriSearch SiriSearch::parse(const QString &text, const QList<Workspace> &workspaces, const QDateTime &now)
{
    const QSet<QString> routineWords{QStringLiteral("routine"), QStringLiteral("routines"), QStringLiteral("monthly")};
    const QSet<QString> todoWords{QStringLiteral("to-do"), QStringLiteral("to-dos"), QStringLiteral("todo"),
                                  QStringLiteral("todos"), QStringLiteral("task"), QStringLiteral("tasks")};
    const QSet<QString> doneWords{QStringLiteral("completed"), QStringLiteral("done"), QStringLiteral("finished")};
    QSet<QString> kindWords = routineWords + todoWords;
    // "timed" selects the reminders list further down, so it must be dropped from the title words
    // like the other kind words.
    kindWords.insert(QStringLiteral("timed"));

    SiriSearch search;
    const QString query = text.toLower();
    const QStringList words = splitWords(query, true);
    if (anyIn(words, routineWords))
        search.kinds.insert(SiriListKind::routines);
    if (anyIn(words, todoWords))
        search.kinds.insert(SiriListKind::todos);
    // The bare word "reminders" can mean any item, so only these phrases narrow the search to the
    // reminders list.
    if (query.contains(QLatin1String("reminders list")) || query.contains(QLatin1String("reminder list"))
        || query.contains(QLatin1String("timed")))
        search.kinds.insert(SiriListKind::reminders);

    QSet<QString> workspaceWords;
    for (const Workspace &workspace : workspaces) {
        const QString title = workspace.title.toLower();
        const QString id = workspace.id.toLower();
        // The empty checks are needed because every query contains the empty string, which would
        // select a workspace without a title.
        if ((!title.isEmpty() && query.contains(title)) || (!id.isEmpty() && query.contains(id))) {
            search.workspaces.insert(workspace.id);
            for (const QString &word : splitWords(title, false))
                workspaceWords.insert(word);
        }
    }
    search.includesDone = anyIn(words, doneWords);
    search.due = dueRange(query, words, now);
    for (const QString &word : words) {
        if (!ignoredWords().contains(word) && !kindWords.contains(word) && !workspaceWords.contains(word))
            search.words.append(word);
    }
    return search;
}

bool SiriSearch::matches(const QVariantMap &reminder, const QList<Workspace> &workspaceList) const
{
    // A reminder with no list id, or one naming no known workspace, matches nothing, whatever the
    // filters are.
    const auto place = SiriPlace::parse(reminder.value("list").toMap().value("id").toString(), workspaceList);
    if (!place)
        return false;
    if (!kinds.isEmpty() && !kinds.contains(place->kind))
        return false;
    if (!workspaces.isEmpty() && !workspaces.contains(place->workspace.id))
        return false;
    if (due) {
        const auto moment = dueMoment(reminder.value("dueDate"));
        if (!moment || !due->contains(*moment))
            return false;
        // Finished items are held back only when a period was asked for, unless the query named
        // them, as in "completed today".
        if (reminder.value("isCompleted").toBool() && !includesDone)
            return false;
    }
    const QString title = reminder.value("title").toString();
    // Every leftover word must be in the title; with none left, the filters alone decide.
    for (const QString &word : words) {
        if (!textContains(title, word))
            return false;
    }
    return true;
}
