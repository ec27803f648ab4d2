/*
 * Checks how a search sentence becomes a filter of list kinds, workspaces, due range, done flag
 * and remaining words, and how that filter is applied to an item. The workspaces and the current
 * time are passed to parse(), so the expected results rest on kSpaces and kNow and not on the
 * machine's clock. The first two tests look at the parsed parts; the last one parses and matches
 * in one step.
 */
#include "intents/SiriSearch.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// Tuesday 4 March 2025, 10:15.
const QDateTime kNow(QDate(2025, 3, 4), QTime(10, 15));
const QList<Workspace> kSpaces{{QStringLiteral("Personal"), QStringLiteral("Personal")},
                               {QStringLiteral("w2"), QStringLiteral("Work")},
                               {QStringLiteral("side"), QStringLiteral("Side Project")}};

// Goes through the kinds in a fixed order, because a QSet has no stable order to compare against.
QString kindsText(const QSet<SiriListKind> &kinds)
{
    QStringList names;
    for (const SiriListKind kind : {SiriListKind::todos, SiriListKind::reminders, SiriListKind::routines}) {
        if (kinds.contains(kind))
            names << rawValue(kind);
    }
    return names.join(',');
}

QString spacesText(const QSet<QString> &spaces)
{
    QStringList ids(spaces.begin(), spaces.end());
    ids.sort();
    return ids.join(',');
}

// Builds a candidate in the shape matches() reads. The due date has no time of day, and without a
// valid date the key is left out altogether.
QVariantMap item(const QString &listId, const QString &title, const QDate &due = {}, bool done = false)
{
    QVariantMap map{{"title", title}, {"isCompleted", done}, {"list", QVariantMap{{"id", listId}}}};
    if (due.isValid())
        map.insert("dueDate", QVariantMap{{"year", due.year()}, {"month", due.month()}, {"day", due.day()}});
    return map;
}

TEST(SiriSearchTest, ParsingSpotsListsWorkspacesDoneAndWords)
{
    // "my reminders" sets no kind, while "reminders list" does. "homework" selects Work because it
    // contains that name, yet it also stays as a word. "w2" is recognised as an id and stays a
    // word as well. "later" does not count as "late", and a repeated word is kept twice.
    const struct
    {
        const char *text;
        QString kinds;
        QString spaces;
        QStringList words;
        bool done;
    } cases[] = {
        {"show my to-dos", "todos", "", {}, false},
        {"reminders list", "reminders", "", {}, false},
        {"my reminders", "", "", {}, false},
        {"timed things", "reminders", "", {}, false},
        {"monthly routines", "routines", "", {}, false},
        {"overdue tasks", "todos", "", {}, false},
        {"buy milk", "", "", {"buy", "milk"}, false},
        {"What's due tomorrow in Work", "", "w2", {}, false},
        {"homework today", "", "w2", {"homework"}, false},
        {"done tasks today", "todos", "", {}, true},
        {"Side Project milk milk", "", "side", {"milk", "milk"}, false},
        {"w2 stuff", "", "w2", {"w2"}, false},
        {"later", "", "", {"later"}, false},
        {"  ,,, ", "", "", {}, false},
    };
    for (const auto &c : cases) {
        const SiriSearch search = SiriSearch::parse(QString::fromUtf8(c.text), kSpaces, kNow);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kindsText(search.kinds), c.kinds);
        EXPECT_EQ(spacesText(search.workspaces), c.spaces);
        EXPECT_EQ(search.words, c.words);
        EXPECT_EQ(search.includesDone, c.done);
    }
}

TEST(SiriSearchTest, DueRangesFollowTheFirstRuleThatApplies)
{
    const auto day = [](int d) { return QDate(2025, 3, d); };
    // "tomorrow this week" includes the 6th, so the week rule wins over "tomorrow" although it is
    // named second. "weekend" covers Wednesday the 5th too. The days tried for the week rules give
    // the same answer whether a week starts on Saturday, Sunday or Monday.
    const struct
    {
        const char *text;
        QList<QDate> inside;
        QList<QDate> outside;
    } cases[] = {
        {"overdue", {QDate(2024, 1, 1), day(3)}, {day(5)}},
        {"late things", {day(1)}, {day(6)}},
        {"next week", {day(11), day(14)}, {day(4), day(18)}},
        {"this week", {day(4), day(7)}, {day(12), day(1).addDays(-1)}},
        {"weekend plans", {day(5)}, {day(13)}},
        {"tomorrow this week", {day(6)}, {day(13)}},
        {"monthly routines", {day(1), day(31)}, {QDate(2025, 4, 2), QDate(2025, 2, 27)}},
        {"tomorrow", {day(5)}, {day(4), day(6).addDays(1)}},
        {"today", {day(4)}, {day(5).addDays(1), day(3)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const SiriSearch search = SiriSearch::parse(QString::fromUtf8(c.text), kSpaces, kNow);
        ASSERT_TRUE(search.due.has_value());
        // Noon keeps each date clear of the range's edges at midnight; the exact edges are checked
        // below.
        for (const QDate &date : c.inside)
            EXPECT_TRUE(search.due->contains(QDateTime(date, QTime(12, 0)))) << date.toString(Qt::ISODate).toStdString();
        for (const QDate &date : c.outside)
            EXPECT_FALSE(search.due->contains(QDateTime(date, QTime(12, 0)))) << date.toString(Qt::ISODate).toStdString();
    }
    const SiriSearch today = SiriSearch::parse("today", kSpaces, kNow);
    EXPECT_EQ(today.due->start, QDateTime(QDate(2025, 3, 4), QTime(0, 0)));
    EXPECT_EQ(today.due->end, QDateTime(QDate(2025, 3, 5), QTime(0, 0)));
    // Overdue ends at the moment of the search, 10:15, and not at the start or end of a day.
    EXPECT_EQ(SiriSearch::parse("overdue", kSpaces, kNow).due->end, kNow);
    EXPECT_FALSE(SiriSearch::parse("buy milk", kSpaces, kNow).due.has_value());
    // Words alone don't count as a filter.
    EXPECT_FALSE(SiriSearch::parse("buy milk", kSpaces, kNow).hasFilter());
    EXPECT_TRUE(SiriSearch::parse("today", kSpaces, kNow).hasFilter());
}

TEST(SiriSearchTest, MatchingChecksPlaceDatesDoneAndEveryWord)
{
    const auto matches = [](const char *text, const QVariantMap &candidate) {
        return SiriSearch::parse(QString::fromUtf8(text), kSpaces, kNow).matches(candidate, kSpaces);
    };
    const QDate today(2025, 3, 4);
    EXPECT_TRUE(matches("buy milk", item("Personal|todos", "Buy Milk")));
    EXPECT_FALSE(matches("buy milk", item("Personal|todos", "Buy bread")));
    // Accents are ignored as well as case.
    EXPECT_TRUE(matches("café", item("Personal|todos", "CAFE visit")));
    // An item whose list belongs to no known workspace never matches, even when all the words do.
    EXPECT_FALSE(matches("buy milk", item("Gone|todos", "Buy Milk")));
    EXPECT_FALSE(matches("my to-dos", item("Personal|reminders", "Post")));
    EXPECT_TRUE(matches("my to-dos", item("Personal|todos", "Post")));
    EXPECT_FALSE(matches("to-dos in Work", item("Personal|todos", "Post")));
    EXPECT_TRUE(matches("to-dos in Work", item("w2|todos", "Post")));
    // A due range needs a due date; done items count only when asked for.
    EXPECT_FALSE(matches("today", item("Personal|todos", "Post")));
    EXPECT_TRUE(matches("today", item("Personal|reminders", "Post", today)));
    EXPECT_FALSE(matches("today", item("Personal|reminders", "Post", today, true)));
    EXPECT_TRUE(matches("done tasks today", item("Personal|todos", "Post", today, true)));
    // A search of words alone finds a done item too; it is the filter "today" that hides one
    // above.
    EXPECT_TRUE(matches("post", item("Personal|todos", "Post", {}, true)));
    QVariantMap broken = item("Personal|reminders", "Post");
    // 30 February must count as no due date. Rolled over to 2 March it would lie before kNow and
    // match "overdue".
    broken.insert("dueDate", QVariantMap{{"year", 2025}, {"month", 2}, {"day", 30}});
    EXPECT_FALSE(matches("overdue", broken));
}

} // namespace
