#include "NotchRun.h"

#include "store/RoutineItem.h"

#include <QLocale>

namespace {

const QString kRoutines = workspaceFile("Personal", "routines.json");

QString thisMonthKey()
{
    const QDate today = QDate::currentDate();
    return QStringLiteral("%1-%2").arg(today.year(), 4, 10, QLatin1Char('0')).arg(today.month(), 2, 10, QLatin1Char('0'));
}

int nextMonth()
{
    return QDate::currentDate().month() % 12 + 1;
}

QString shortMonth(int month)
{
    return QLocale::system().monthName(month, QLocale::ShortFormat);
}

RoutineItem routine(const char *title, int week, QStringList done = {}, std::optional<QList<int>> months = std::nullopt)
{
    return RoutineItem{QUuid::createUuid(), QString::fromUtf8(title), week, done, months};
}

class RoutineCommandTest : public NotchCommandTest
{
protected:
    void SetUp() override
    {
        NotchCommandTest::SetUp();
        writeList(kRoutines, QList<RoutineItem>{
                                 routine("Pay rent", 1),
                                 routine("Back up laptop", 3, {thisMonthKey()}),
                                 routine("Water filter", 1, {}, QList<int>{nextMonth()}),
                                 routine("Tax", 2),
                                 routine("Version 1.9 upgrade", 4),
                             });
    }

    // Titles per column as stored, "week:title".
    QStringList columns() const
    {
        QStringList out;
        for (const RoutineItem &r : readList<RoutineItem>(kRoutines))
            out.append(QString::number(r.week) + QLatin1Char(':') + r.title);
        return out;
    }

    RoutineItem stored(const char *title) const
    {
        for (const RoutineItem &r : readList<RoutineItem>(kRoutines)) {
            if (r.title == QLatin1String(title))
                return r;
        }
        return {};
    }
};

TEST_F(RoutineCommandTest, ListsFourWeekColumnsWithReferencesMarksAndMonthNotes)
{
    const QDate today = QDate::currentDate();
    const int week = std::min((today.day() - 1) / 7 + 1, 4);
    const QString next = shortMonth(nextMonth());
    const NotchResult r = run({"routines"});
    ASSERT_SAME(r.status, 0) << r;
    EXPECT_SAME(linesOf(r.out), (QStringList{
                                  QStringLiteral("MONTHLY ROUTINES (now: week %1)").arg(week),
                                  "Week 1 (1–7)",
                                  "  1.1 [ ] Pay rent",
                                  "  1.2 [ ] Water filter  (only " + next + "; not this month, next " + next + ")",
                                  "Week 2 (8–14)",
                                  "  2.1 [ ] Tax",
                                  "Week 3 (15–21)",
                                  "  3.1 [x] Back up laptop",
                                  QStringLiteral("Week 4 (22–%1)").arg(today.daysInMonth()),
                                  "  4.1 [ ] Version 1.9 upgrade",
                              }));

    writeList(kRoutines, QList<RoutineItem>{});
    EXPECT_SAME(linesOf(run({"routine"}).out).mid(1),
              (QStringList{"Week 1 (1–7): (empty)", "Week 2 (8–14): (empty)", "Week 3 (15–21): (empty)",
                           QStringLiteral("Week 4 (22–%1): (empty)").arg(today.daysInMonth())}));
}

TEST_F(RoutineCommandTest, VerbsEditTheColumns)
{
    struct Case
    {
        QStringList words;
        QStringList columns;
    };
    const Case cases[] = {
        {{"add", "4", "Clean", "gutters"},
         {"1:Pay rent", "3:Back up laptop", "1:Water filter", "2:Tax", "4:Version 1.9 upgrade", "4:Clean gutters"}},
        {{"remove", "2.1"}, {"1:Pay rent", "3:Back up laptop", "1:Water filter", "4:Version 1.9 upgrade"}},
        {{"delete", "LAPTOP"}, {"1:Pay rent", "1:Water filter", "2:Tax", "4:Version 1.9 upgrade"}},
        {{"edit", "1.1", "Pay", "the", "rent"},
         {"1:Pay the rent", "3:Back up laptop", "1:Water filter", "2:Tax", "4:Version 1.9 upgrade"}},
        // A target week alone: last in that column.
        {{"move", "1.1", "4"}, {"3:Back up laptop", "1:Water filter", "2:Tax", "4:Version 1.9 upgrade", "4:Pay rent"}},
        // Position 1 is the top of the column.
        {{"move", "1.2", "1", "1"}, {"1:Water filter", "1:Pay rent", "3:Back up laptop", "2:Tax", "4:Version 1.9 upgrade"}},
        {{"move", "2.1", "4", "1"}, {"1:Pay rent", "3:Back up laptop", "1:Water filter", "4:Tax", "4:Version 1.9 upgrade"}},
        // Position 0 or below counts as the top.
        {{"move", "4.1", "3", "0"}, {"1:Pay rent", "3:Version 1.9 upgrade", "3:Back up laptop", "1:Water filter", "2:Tax"}},
    };
    const QByteArray original = readFile(kRoutines);
    for (const Case &c : cases) {
        writeFile(kRoutines, original);
        const NotchResult r = run(QStringList{"routine"} + c.words);
        EXPECT_SAME(r.status, 0) << c.words.join(' ').toStdString() << "\n" << r;
        EXPECT_TRUE(linesOf(r.out).value(0).startsWith(QStringLiteral("MONTHLY ROUTINES"))) << r;
        QStringList expected = c.columns;
        QStringList actual = columns();
        // Stored order decides the order within a column; compare column by column.
        const auto byColumn = [](QStringList list) {
            std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) { return a.at(0) < b.at(0); });
            return list;
        };
        EXPECT_SAME(byColumn(actual), byColumn(expected)) << c.words.join(' ').toStdString();
    }
}

TEST_F(RoutineCommandTest, DoneAndUndoTickThisMonthOnly)
{
    ASSERT_SAME(run({"routine", "done", "1.1"}).status, 0);
    EXPECT_SAME(stored("Pay rent").doneMonths, QStringList{thisMonthKey()});
    const NotchResult listed = run({"routine", "check", "rent"});
    EXPECT_SAME(listed.status, 0);
    EXPECT_TRUE(linesOf(listed.out).contains(QStringLiteral("  1.1 [x] Pay rent"))) << listed;
    EXPECT_SAME(stored("Pay rent").doneMonths, QStringList{thisMonthKey()});

    ASSERT_SAME(run({"routine", "undo", "3.1"}).status, 0);
    EXPECT_TRUE(stored("Back up laptop").doneMonths.isEmpty());
    // Not due this month: it cannot be ticked off, but undo works.
    EXPECT_SAME(run({"routine", "undone", "1.2"}).status, 0);
}

TEST_F(RoutineCommandTest, RepeatSetsTheMonths)
{
    struct Case
    {
        const char *text;
        std::optional<QList<int>> months;
    };
    const Case cases[] = {
        {"5,8,11", QList<int>{5, 8, 11}},
        {"11, 5, 8, 5", QList<int>{5, 8, 11}},
        {"may,aug,nov", QList<int>{5, 8, 11}},
        {"May, August ,November", QList<int>{5, 8, 11}},
        {"mayday,xyz", QList<int>{5}},
        {"MONTHLY", std::nullopt},
        {"monthly", std::nullopt},
    };
    for (const Case &c : cases) {
        ASSERT_SAME(run({"routine", "repeat", "1.1", "2"}).status, 0);
        const NotchResult r = run({"routine", "repeat", "1.1", QString::fromUtf8(c.text)});
        EXPECT_SAME(r.status, 0) << c.text << "\n" << r;
        EXPECT_SAME(stored("Pay rent").months, c.months) << c.text;
    }
    const NotchResult r = run({"routine", "repeat", "1.1", "5,8,11"});
    EXPECT_TRUE(linesOf(r.out).value(2).startsWith(QStringLiteral("  1.1 [ ] Pay rent  (only May · Aug · Nov"))) << r;
}

TEST_F(RoutineCommandTest, FailuresSayWhyAndChangeNothing)
{
    const QString addUsage = QStringLiteral("Usage: notch routine add <week 1-4> <text>");
    const QString repeatUsage = QStringLiteral("Usage: notch routine repeat <week.position> monthly | 5,8,11 | may,aug,nov");
    const QString moveUsage = QStringLiteral("Usage: notch routine move <week.position> <week 1-4> [position, 1 = top]");
    const QString editUsage = QStringLiteral("Usage: notch routine edit <week.position> <new text>");
    const QString noMatch = QStringLiteral("No routine matches. Use week.position, e.g. 2.3 (see `notch routine`).");
    const QString next = shortMonth(nextMonth());
    struct Case
    {
        QStringList words;
        QString message;
    };
    const Case cases[] = {
        {{"add", "0", "x"}, addUsage},
        {{"add", "5", "x"}, addUsage},
        {{"add", "two", "x"}, addUsage},
        {{"add", "2"}, addUsage},
        {{"repeat", "1.1"}, repeatUsage},
        {{"repeat", "1.1", "5", "6"}, repeatUsage},
        {{"repeat", "9.9", "5"}, repeatUsage},
        {{"repeat", "1.1", "xyz,abc"}, "Months like 5,8,11 or may,aug,nov"},
        // No month of the year: refused rather than stored as every month.
        {{"repeat", "1.1", "13"}, "Months like 5,8,11 or may,aug,nov"},
        {{"done", "1.2"}, "\"Water filter\" isn't due this month (next: " + next + ")."},
        {{"done"}, noMatch},
        {{"done", "2.9"}, noMatch},
        // A week.position reference never falls back to the titles.
        {{"done", "1.9"}, noMatch},
        {{"remove", "nothing"}, noMatch},
        {{"move", "1.1"}, moveUsage},
        {{"move", "1.1", "9"}, moveUsage},
        {{"move", "1.1", "x"}, moveUsage},
        {{"move", "7.7", "1"}, noMatch},
        // A blank title would delete the routine; an edit refuses instead.
        {{"edit", "1.1"}, editUsage},
        {{"edit", "1.1", " "}, editUsage},
        {{"add", "2", "  "}, QStringLiteral("Usage: notch routine add <week 1-4> <text>")},
        {{"tick"}, "Unknown: notch routine tick. " + usageText()},
        {{"tick", "1.1"}, "Unknown: notch routine tick. " + usageText()},
    };
    for (const Case &c : cases) {
        const auto before = snapshot();
        const NotchResult r = run(QStringList{"routine"} + c.words);
        EXPECT_SAME(r.status, 1) << r;
        EXPECT_SAME(r.err, c.message + QLatin1Char('\n')) << c.words.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r;
        EXPECT_SAME(snapshot(), before) << c.words.join(' ').toStdString();
    }
}

} // namespace
