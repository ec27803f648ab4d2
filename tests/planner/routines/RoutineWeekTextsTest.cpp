// A week column's tally and the texts its copy entries put on the clipboard.

#include "planner/routines/RoutineWeekTexts.h"
#include "store/DataFiles.h"
#include "store/RoutineStore.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QTimeZone>

namespace {

// The done list holds month keys such as 2025-04. Without months the routine is due in every
// month; a list limits it to those month numbers.
RoutineItem routine(const char *title, int week, QStringList done = {}, std::optional<QList<int>> months = {})
{
    return RoutineItem{QUuid::createUuid(), QString::fromUtf8(title), week, done, months};
}

// April 2025: 30 days, so week 4 runs 22–30.
class RoutineWeekTextsTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Fixes the current month, which decides both what is due and which done key ticks a box.
        clock.set(QDateTime(QDate(2025, 4, 10), QTime(12, 0), QTimeZone("Europe/Berlin")).toUTC());
        folder = path(QStringLiteral("Workspaces/Personal"));
        QDir().mkpath(folder);
    }

    // Writes the records straight to the file, so that done months can be preset. Call it before
    // constructing the store that should show them.
    void write(const QList<RoutineItem> &items) { writeFile("Workspaces/Personal/routines.json", encodeRecordList(items)); }

    QString folder;
};

TEST_F(RoutineWeekTextsTest, TheTallyCountsOnlyRoutinesDueThisMonth)
{
    struct Case { QList<RoutineItem> items; WeekTally tally; bool allDone; };
    // An empty column and one with nothing due both give 0/0, which does not count as all done. In
    // the 0/1 case the open routine is the one counted, since April is among its months.
    const Case cases[] = {
        {{}, {0, 0}, false},
        {{routine("a", 1, {"2025-04"}), routine("b", 1, {"2025-04"}), routine("c", 1, {"2025-04"})}, {3, 3}, true},
        {{routine("a", 1, {"2025-04"}), routine("b", 1, {"2025-03"}), routine("c", 1, {"2025-04"})}, {2, 3}, false},
        // Due only in March: neither due nor done, even when ticked off in April's key.
        {{routine("a", 1, {"2025-04"}, QList<int>{3}), routine("b", 1, {}, QList<int>{1, 4, 7, 10})}, {0, 1}, false},
        {{routine("a", 1, {}, QList<int>{3})}, {0, 0}, false},
    };
    for (const Case &c : cases) {
        const WeekTally tally = routineWeekTally(c.items);
        EXPECT_EQ(tally, c.tally) << tally.text().toStdString();
        EXPECT_EQ(tally.allDone(), c.allDone);
    }
    EXPECT_EQ((WeekTally{2, 3}).text(), QStringLiteral("2/3"));
}

TEST_F(RoutineWeekTextsTest, AWeekCopiesEveryRoutineWithItsBox)
{
    // The water filter is due only in March, yet the copied week still lists it with an open box,
    // unlike the tally, which leaves it out.
    write({routine("Pay rent", 1, {"2025-04"}), routine("Back up photos", 3), routine("Water filter", 1, {}, QList<int>{3}),
           routine("Car wash", 4)});
    const RoutineStore routines(SaveContext::command(), folder);
    EXPECT_EQ(routineWeekText(routines, 1),
              QString::fromUtf8("Week 1 · 1–7\n☑ Pay rent\n☐ Water filter"));
    EXPECT_EQ(routineWeekText(routines, 4), QString::fromUtf8("Week 4 · 22–30\n☐ Car wash"));
    // A single week without routines still gives its heading, while the text of all weeks below
    // skips week 2 and puts a blank line between the others.
    EXPECT_EQ(routineWeekText(routines, 2), QString::fromUtf8("Week 2 · 8–14"));
    EXPECT_EQ(routineAllWeeksText(routines),
              QString::fromUtf8("Week 1 · 1–7\n☑ Pay rent\n☐ Water filter\n\nWeek 3 · 15–21\n☐ Back up photos\n\n"
                                "Week 4 · 22–30\n☐ Car wash"));
}

TEST_F(RoutineWeekTextsTest, AllWeeksOfAnEmptyBoardIsEmpty)
{
    // No routines were written for this test, so every week is skipped and not even a heading
    // remains.
    const RoutineStore routines(SaveContext::command(), folder);
    EXPECT_EQ(routineAllWeeksText(routines), QString());
}

} // namespace
