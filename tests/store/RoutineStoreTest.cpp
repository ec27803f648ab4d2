/*
 * Checks a store of monthly routines that sit in four week columns and are ticked off once per
 * calendar month with a key such as "2026-10". The columns are not separate lists: items(week)
 * picks from one stored list, so the order of that list decides the order inside a column, and the
 * move tests compare the whole list. Values are tidied when they come in through the store's
 * methods, but taken as they stand when read from the file. The current month and column come from
 * a clock that the tests set, so the clock has to be in place before a routine is ticked or a
 * month text is read.
 */
#include "store/RoutineStore.h"

#include "TestEnvironment.h"

namespace {

// Noon as the default keeps the UTC date equal to the local one, since Berlin is at most two hours
// ahead.
QDateTime local(int year, int month, int day, int hour = 12)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::LocalTime).toUTC();
}

// Keeps the order of the list it is given, so one comparison covers both membership and position.
std::string titles(const QList<RoutineItem> &routines)
{
    QStringList list;
    for (const RoutineItem &r : routines)
        list.append(r.title);
    return list.join(QStringLiteral(", ")).toStdString();
}

class RoutineStoreTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        clock.set(local(2026, 10, 21, 10));
    }

    // Routines a…f in columns 1, 2, 2, 3, 2, 4.
    void addSample(RoutineStore &store)
    {
        // "d" in column 3 sits between "c" and "e" of column 2, so a place within a column differs
        // from a place in the stored list, and mixing up the two shows in the move tests.
        const std::pair<const char *, int> sample[] = {{"a", 1}, {"b", 2}, {"c", 2}, {"d", 3}, {"e", 2}, {"f", 4}};
        for (const auto &[title, week] : sample)
            store.add(QString::fromLatin1(title), week);
    }

    // Gives a null id when no routine has the title.
    static QUuid idOf(const RoutineStore &store, const QString &title)
    {
        for (const RoutineItem &r : store.list().items()) {
            if (r.title == title)
                return r.id;
        }
        return {};
    }

    static const RoutineItem &item(const RoutineStore &store, const QString &title)
    {
        for (const RoutineItem &r : store.list().items()) {
            if (r.title == title)
                return r;
        }
        // The function returns a reference, so the fallback must outlive the call. A title that is
        // not found then compares as an empty item and does not crash the test.
        static const RoutineItem none;
        return none;
    }
};

// "doneMonths" is written even when it is empty, because reading requires it. "months" appears
// only on a routine limited to certain months, so its absence means every month.
TEST_F(RoutineStoreTest, FileHasSortedKeysAlwaysDoneMonthsAndMonthsOnlyWhenLimited)
{
    RoutineStore store(SaveContext::command(), dataDir());
    store.list().commit({
        RoutineItem{QUuid::fromString(QLatin1String("0b6f1e8a-5c1d-4a8e-9f0e-2f6d1c7a3b41")), QStringLiteral("Pay rent"), 1, {}, std::nullopt},
        RoutineItem{QUuid::fromString(QLatin1String("0b6f1e8a-5c1d-4a8e-9f0e-2f6d1c7a3b42")), QStringLiteral("Check smoke alarm"), 3,
                    {QStringLiteral("2026-07")}, QList<int>{1, 4, 7, 10}},
    });
    store.list().flush();
    EXPECT_EQ(readFile(QStringLiteral("routines.json")),
              QByteArray("[\n"
                         "    {\n"
                         "        \"doneMonths\": [\n"
                         "        ],\n"
                         "        \"id\": \"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41\",\n"
                         "        \"title\": \"Pay rent\",\n"
                         "        \"week\": 1\n"
                         "    },\n"
                         "    {\n"
                         "        \"doneMonths\": [\n"
                         "            \"2026-07\"\n"
                         "        ],\n"
                         "        \"id\": \"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B42\",\n"
                         "        \"months\": [\n"
                         "            1,\n"
                         "            4,\n"
                         "            7,\n"
                         "            10\n"
                         "        ],\n"
                         "        \"title\": \"Check smoke alarm\",\n"
                         "        \"week\": 3\n"
                         "    }\n"
                         "]\n"));
    // A fresh store reads the file just written, which checks that an absent "months" comes back
    // as nullopt and not as an empty list.
    RoutineStore again(SaveContext::command(), dataDir());
    EXPECT_EQ(again.list().items(), store.list().items());
}

// Reading does not clamp or clean: week 7 and an empty month list survive, though add and
// setMonths would not store them. Null months equal absent ones. A missing "doneMonths", or a
// month given as text, makes the whole list unreadable and not just the one routine.
TEST_F(RoutineStoreTest, ReadingTakesValuesAsTheyAreAndNeedsDoneMonths)
{
    writeFile(QStringLiteral("routines.json"),
              R"([{"id":"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41","title":"odd","week":7,"doneMonths":[],"months":[],"x":1},
                  {"id":"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B42","title":"null months","week":2,"doneMonths":["2026-10"],"months":null}])");
    RoutineStore store(SaveContext::command(), dataDir());
    ASSERT_EQ(store.list().items().size(), 2);
    EXPECT_EQ(store.list().items()[0].week, 7);
    EXPECT_EQ(store.list().items()[0].months, QList<int>{});
    EXPECT_FALSE(store.list().items()[0].isDueThisMonth()); // an empty list names no month
    EXPECT_FALSE(store.list().items()[1].months);
    EXPECT_TRUE(logLines.isEmpty());

    writeFile(QStringLiteral("routines.json"), R"([{"id":"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41","title":"a","week":1}])");
    RoutineStore broken(SaveContext::command(), dataDir());
    EXPECT_TRUE(broken.list().items().isEmpty());
    EXPECT_EQ(logLines.size(), 1);

    writeFile(QStringLiteral("routines.json"),
              R"([{"id":"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41","title":"a","week":1,"doneMonths":[],"months":["May"]}])");
    RoutineStore wrongMonths(SaveContext::command(), dataDir());
    EXPECT_TRUE(wrongMonths.list().items().isEmpty());
    // The log is not cleared between the stores, so this counts one line for each of the two
    // unreadable files.
    EXPECT_EQ(logLines.size(), 2);
}

// The week is clamped to 1 to 4 and not refused: 0 and -3 land in column 1, 9 in column 4. New
// routines go to the end of the stored list, so "Water cactus" follows "Pay rent". A blank title
// adds nothing and does not call the hook.
TEST_F(RoutineStoreTest, AddTrimsClampsTheWeekAndAppends)
{
    RoutineStore store(SaveContext::command(), dataDir());
    int hooks = 0;
    store.list().onChange = [&] { ++hooks; };
    EXPECT_FALSE(store.add(QStringLiteral(" \n "), 2));
    EXPECT_EQ(hooks, 0);
    store.add(QStringLiteral(" Pay rent\n"), 0);
    store.add(QStringLiteral("Back up laptop"), 9);
    store.add(QStringLiteral("Water cactus"), -3);
    EXPECT_EQ(hooks, 3);
    EXPECT_EQ(titles(store.items(1)), "Pay rent, Water cactus");
    EXPECT_EQ(titles(store.items(4)), "Back up laptop");
    const RoutineItem &rent = item(store, QStringLiteral("Pay rent"));
    EXPECT_TRUE(rent.doneMonths.isEmpty());
    EXPECT_FALSE(rent.months);
}

// A new title is trimmed and the routine keeps its place. A title that is blank after trimming
// takes the routine out of the list.
TEST_F(RoutineStoreTest, RenameToBlankRemoves)
{
    RoutineStore store(SaveContext::command(), dataDir());
    addSample(store);
    store.rename(idOf(store, QStringLiteral("c")), QStringLiteral("  Call mum  "));
    EXPECT_EQ(titles(store.items(2)), "b, Call mum, e");
    store.rename(idOf(store, QStringLiteral("b")), QStringLiteral("   "));
    EXPECT_EQ(titles(store.list().items()), "a, Call mum, d, e, f");
}

// The position counts among the other routines of the target column, with the moved one left out.
// Moving "b" to column 2 at 1 leaves "c" and "e" as the others, so it goes before "e" and the list
// reads a, c, d, b, e, f. A negative position acts like 0. With no position, or with no routine at
// that position, the moved one goes to the end of the whole list.
TEST_F(RoutineStoreTest, MovePlacesWithinAndAcrossColumns)
{
    struct Case
    {
        const char *title;
        int week;
        std::optional<int> position;
        const char *order; // the whole stored list afterwards
    };
    const Case cases[] = {
        {"a", 2, std::nullopt, "b, c, d, e, f, a"}, // last of column 2, though first before
        {"c", 2, 0, "a, c, b, d, e, f"},
        {"c", 2, -1, "a, c, b, d, e, f"},
        {"c", 2, 5, "a, b, d, e, f, c"},
        {"c", 2, 2, "a, b, d, e, f, c"}, // past the two others: last
        {"b", 2, 1, "a, c, d, b, e, f"}, // before "e", the second of the others
        {"e", 1, 0, "e, a, b, c, d, f"},
        {"d", 0, 1, "a, b, c, e, f, d"}, // week clamped to 1; position 1 is past "a"
        {"a", 1, -1, "b, c, d, e, f, a"}, // alone in the column: no routine to go before
        {"f", 9, std::nullopt, "a, b, c, d, e, f"},
    };
    for (const Case &c : cases) {
        // Each case needs the untouched sample. With the file still there, the new store would
        // load the routines of the previous case and the sample would be added a second time.
        QFile::remove(path(RoutineStore::fileName));
        RoutineStore store(SaveContext::command(), dataDir());
        addSample(store);
        store.move(idOf(store, QString::fromLatin1(c.title)), c.week, c.position);
        // The 99 only marks a missing position in the failure message. It is never passed to move.
        EXPECT_EQ(titles(store.list().items()), c.order) << c.title << " to " << c.week << " at " << c.position.value_or(99);
        // The expected week comes from the same clamping rule the store applies, so 0 is checked
        // as 1 and 9 as 4.
        EXPECT_EQ(item(store, QString::fromLatin1(c.title)).week, RoutineStore::clampedWeek(c.week));
    }
}

// Ticking the same month twice keeps a single key and counts as one change. Keys stand in the
// order of ticking, not of the calendar, so a month that is undone and ticked again moves behind
// later months.
TEST_F(RoutineStoreTest, DoneMonthsKeepOneKeyPerMonthAndTheLastTwelve)
{
    RoutineStore store(SaveContext::command(), dataDir());
    const QUuid id = *store.add(QStringLiteral("Pay rent"), 1);
    int hooks = 0;
    store.list().onChange = [&] { ++hooks; };

    store.setDone(id, true);
    store.setDone(id, true);
    EXPECT_EQ(item(store, QStringLiteral("Pay rent")).doneMonths, QStringList{"2026-10"});
    EXPECT_EQ(hooks, 1);

    // Ticks November first, then steps back into October, so that the order of ticking and the
    // order of the calendar differ.
    clock.set(local(2026, 11, 2));
    store.toggleDone(id);
    clock.set(local(2026, 10, 21));
    store.toggleDone(id); // undo October
    store.toggleDone(id); // and tick it off again: its key goes to the end
    EXPECT_EQ(item(store, QStringLiteral("Pay rent")).doneMonths, (QStringList{"2026-11", "2026-10"}));

    // Starts over without the file, so that the new store holds just the one routine added below.
    QFile::remove(path(RoutineStore::fileName));
    RoutineStore fresh(SaveContext::command(), dataDir());
    const QUuid other = *fresh.add(QStringLiteral("Back up"), 3);
    for (int i = 0; i < 13; ++i) {
        // Counts thirteen months from October 2025: i = 0 gives 2025 and month 10, i = 3 gives
        // 2026 and month 1, i = 12 gives 2026 and month 10. The 15th stays clear of both ends of
        // the month.
        clock.set(local(2025 + (i + 9) / 12, (i + 9) % 12 + 1, 15));
        fresh.setDone(other, true);
    }
    const QStringList kept = item(fresh, QStringLiteral("Back up")).doneMonths;
    // With thirteen months ticked and twelve kept, the oldest key, "2025-10", has been dropped.
    ASSERT_EQ(kept.size(), 12);
    EXPECT_EQ(kept.first(), QStringLiteral("2025-11"));
    EXPECT_EQ(kept.last(), QStringLiteral("2026-10"));
}

// Month lists are sorted, stripped of duplicates and limited to 1 to 12, so 7, 1, 7, 13 is stored
// as 1, 7. A list that names all twelve months, or has none left after cleaning, is stored as
// nullopt, which means no limit.
TEST_F(RoutineStoreTest, MonthsAreCleanedAndEveryMonthIsStoredAsAbsent)
{
    RoutineStore store(SaveContext::command(), dataDir());
    const QUuid id = *store.add(QStringLiteral("Check smoke alarm"), 2);
    struct Case { std::optional<QList<int>> given; std::optional<QList<int>> stored; };
    const Case cases[] = {
        {QList<int>{7, 1, 7, 13}, QList<int>{1, 7}},
        {QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, std::nullopt},
        {QList<int>{}, std::nullopt},
        {QList<int>{0, -4, 99}, std::nullopt},
        {QList<int>{11, 5, 8, 2}, QList<int>{2, 5, 8, 11}},
        {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        store.setMonths(id, c.given);
        EXPECT_EQ(item(store, QStringLiteral("Check smoke alarm")).months, c.stored);
    }

    // The last row above leaves the routine without a limit, and these steps build on that.
    // Toggling then starts from an empty choice and not from all twelve months, so 4 gives just
    // April. Taking out the last month lifts the limit again, and 13 is ignored.
    store.toggleMonth(id, 4);
    EXPECT_EQ(item(store, QStringLiteral("Check smoke alarm")).months, QList<int>{4});
    store.toggleMonth(id, 9);
    EXPECT_EQ(item(store, QStringLiteral("Check smoke alarm")).months, (QList<int>{4, 9}));
    store.toggleMonth(id, 4);
    store.toggleMonth(id, 9);
    EXPECT_FALSE(item(store, QStringLiteral("Check smoke alarm")).months);
    store.toggleMonth(id, 13);
    EXPECT_FALSE(item(store, QStringLiteral("Check smoke alarm")).months);
}

// Two numbers around a dot mean column and place, both counted from 1: "2.3" is the third routine
// of column 2. Once the text reads as such a pair, a miss is final and no title is searched. Any
// other text is searched in the titles without regard to case, and the first match in stored order
// wins, so "rent" finds "Pay RENT" before "Rent garage".
TEST_F(RoutineStoreTest, FindReadsWeekDotNumberElseSearchesTitles)
{
    RoutineStore store(SaveContext::command(), dataDir());
    store.add(QStringLiteral("Pay RENT"), 1);
    store.add(QStringLiteral("Water plants"), 2);
    store.add(QStringLiteral("Clean filter 2.9"), 2);
    store.add(QStringLiteral("Call gran"), 2);
    store.add(QStringLiteral("Rent garage"), 3);
    struct Case { const char *reference; const char *title; };
    const Case cases[] = {
        {"2.1", "Water plants"},
        {"2.3", "Call gran"},
        {"+2.+2", "Clean filter 2.9"},
        {"2.9", nullptr}, // a reference, so no title search even though a title holds it
        {"5.1", nullptr},
        {"2..1", "Water plants"}, // empty pieces are dropped
        {"rent", "Pay RENT"},
        {"GARAGE", "Rent garage"},
        {"filter 2", "Clean filter 2.9"},
        {"1.2.3", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        const auto found = store.find(QString::fromUtf8(c.reference));
        EXPECT_EQ(found ? found->title : QStringLiteral("nothing"), c.title ? QString::fromUtf8(c.title) : QStringLiteral("nothing"))
            << c.reference;
    }
}

TEST_F(RoutineStoreTest, WeekColumnsOfDaysAndTheirDayRanges)
{
    // Each column covers seven days, and days 29 to 31 stay in the fourth instead of opening a
    // fifth.
    const std::pair<int, int> columns[] = {{1, 1}, {7, 1}, {8, 2}, {14, 2}, {15, 3}, {21, 3}, {22, 4}, {28, 4}, {29, 4}, {31, 4}};
    for (const auto &[day, week] : columns)
        EXPECT_EQ(RoutineStore::weekColumn(day), week) << day;
    EXPECT_EQ(RoutineStore::weekColumn(QDate(2026, 10, 30)), 4);

    struct Case { QDateTime now; int week; QString days; };
    // The expected ranges are joined by an en dash, so a plain hyphen would fail.
    const QString dash(QChar(0x2013));
    // The last column ends with the month the clock is in: 28 in February 2026, 29 in the leap
    // year 2028, 30 in April and 31 in October.
    const Case cases[] = {
        {local(2026, 10, 21), 1, QStringLiteral("1") + dash + QStringLiteral("7")},
        {local(2026, 10, 21), 2, QStringLiteral("8") + dash + QStringLiteral("14")},
        {local(2026, 10, 21), 3, QStringLiteral("15") + dash + QStringLiteral("21")},
        {local(2026, 10, 21), 4, QStringLiteral("22") + dash + QStringLiteral("31")},
        {local(2026, 2, 3), 4, QStringLiteral("22") + dash + QStringLiteral("28")},
        {local(2028, 2, 3), 4, QStringLiteral("22") + dash + QStringLiteral("29")},
        {local(2026, 4, 3), 4, QStringLiteral("22") + dash + QStringLiteral("30")},
    };
    for (const Case &c : cases) {
        clock.set(c.now);
        EXPECT_EQ(RoutineStore::weekDays(c.week), c.days);
    }

    clock.set(local(2026, 10, 31, 23)); // late on the 31st in Berlin, already November in UTC
    EXPECT_EQ(RoutineStore::currentWeekColumn(), 4);
    EXPECT_EQ(RoutineStore::monthKey(), QStringLiteral("2026-10"));
    clock.set(local(2027, 3, 8));
    EXPECT_EQ(RoutineStore::monthKey(), QStringLiteral("2027-03"));
    EXPECT_EQ(RoutineStore::currentWeekColumn(), 2);
}

// No store is needed, as the texts depend only on the month list and the clock, which stands in
// October. The next month is looked for after the current one and wraps round the year: 1, 4, 7,
// 10 gives January although October itself is due, and a list with only 10 gives October again. An
// absent list is due every month, an empty one never, and neither has a label or a next month.
TEST_F(RoutineStoreTest, MonthTextsFollowTheCurrentMonth)
{
    RoutineItem routine;
    struct Case { std::optional<QList<int>> months; bool due; std::optional<QString> label; std::optional<QString> next; };
    const Case cases[] = {
        {std::nullopt, true, std::nullopt, std::nullopt},
        {QList<int>{}, false, std::nullopt, std::nullopt},
        {QList<int>{1, 4, 7, 10}, true, QStringLiteral("Jan · Apr · Jul · Oct"), QStringLiteral("Jan")},
        {QList<int>{3, 11}, false, QStringLiteral("Mar · Nov"), QStringLiteral("Nov")},
        {QList<int>{11, 3}, false, QStringLiteral("Mar · Nov"), QStringLiteral("Nov")}, // hand-edited order
        {QList<int>{10}, true, QStringLiteral("Oct"), QStringLiteral("Oct")},
    };
    for (const Case &c : cases) {
        // The list is assigned directly and so skips the cleaning in setMonths. That is how an
        // unsorted or empty list reaches the label and the search for the next month.
        routine.months = c.months;
        EXPECT_EQ(routine.isDueThisMonth(), c.due);
        EXPECT_EQ(routine.monthsLabel(), c.label);
        EXPECT_EQ(routine.nextDueMonth(), c.next);
    }
    EXPECT_EQ(monthShortName(5), QStringLiteral("May"));
    // A number outside 1 to 12 comes back as its digits, so an odd value from a file still gives a
    // readable text.
    EXPECT_EQ(monthShortName(13), QStringLiteral("13"));
    EXPECT_EQ(monthShortName(0), QStringLiteral("0"));
    EXPECT_EQ(RoutineItem::quarterPatterns.size(), 3);
    // Each pattern is three months apart, and the second one starts in February.
    EXPECT_EQ(RoutineItem::quarterPatterns[1], (QList<int>{2, 5, 8, 11}));
}

// Covers each changing method that takes an id. Rename is called with a title and with an empty
// one, because an empty title takes the removal path. None of the calls may reach the hook or
// leave a save pending.
TEST_F(RoutineStoreTest, UnknownIdsChangeNothing)
{
    RoutineStore store(SaveContext::command(), dataDir());
    addSample(store);
    // Writes out the sample first, since its pending save would otherwise be mistaken for one
    // caused by the calls below.
    store.list().flush();
    int hooks = 0;
    store.list().onChange = [&] { ++hooks; };
    const QUuid stranger = QUuid::createUuid();
    store.rename(stranger, QStringLiteral("x"));
    store.rename(stranger, QString());
    store.move(stranger, 1, 0);
    store.setDone(stranger, true);
    store.toggleDone(stranger);
    store.setMonths(stranger, QList<int>{1});
    store.toggleMonth(stranger, 1);
    store.remove(stranger);
    EXPECT_EQ(hooks, 0);
    EXPECT_FALSE(store.list().hasPendingSave());
}

} // namespace
