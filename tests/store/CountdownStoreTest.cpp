/*
 * Checks a store of dated countdowns: reading a day from typed text, adding, listing, finding and
 * removing entries, and the file they are saved in. A countdown's date is the start of a local day
 * held as a UTC moment, so expected values are built with local() and compared as days or as
 * joined titles. What counts as passed depends on the test clock, which SetUp puts on a fixed
 * morning. Tests that need entries add() would change or clear out put them in through
 * list().commit().
 */
#include "store/CountdownStore.h"

#include "TestEnvironment.h"

namespace {

// Takes wall clock time in the local zone and returns the same moment in UTC. Without hour and
// minute it is local midnight, the form in which the store keeps a date.
QDateTime local(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime).toUTC();
}

// Turns a parse result into one comparable string that also checks the time: local midnight gives
// "2026-12-12", while 09:00 on that day gives "2026-12-12 not at midnight" and fails the
// comparison.
QString shownDay(const std::optional<QDateTime> &moment)
{
    if (!moment)
        return QStringLiteral("nothing");
    const QDateTime at = moment->toLocalTime();
    return at.toString(QStringLiteral("yyyy-MM-dd")) + (at.time() == QTime(0, 0) ? QString() : QStringLiteral(" not at midnight"));
}

std::string titles(const QList<Countdown> &countdowns)
{
    QStringList list;
    for (const Countdown &c : countdowns)
        list.append(c.title);
    return list.join(QStringLiteral(", ")).toStdString();
}

class CountdownStoreTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Must follow the base SetUp. The hour matters too: at 10:00 the 09:00 that a bare weekday
        // stands for has passed.
        clock.set(local(2026, 10, 21, 10)); // Wednesday
    }
};

TEST_F(CountdownStoreTest, ReadsTheDayOfTypedText)
{
    const QDateTime now = local(2026, 10, 21, 10);
    struct Case { const char *text; const char *day; };
    // With dots the day comes first, so 1.3 is 1 March. A date without a year takes this year
    // unless its day has passed: on 21 October, 21.10 stays in 2026 and 20.10 moves to 2027.
    // Phrases with a time are cut back to their day, so "in 2h" (12:00) gives today's midnight. A
    // date that does not exist, such as 31.02, gives nothing instead of rolling over into March.
    const Case cases[] = {
        {"2026-12-12", "2026-12-12"},
        {"12.12.2026", "2026-12-12"},
        {"1.3.2027", "2027-03-01"},
        {"12/12/2026", "2026-12-12"},
        {"Dec 12 2026", "2026-12-12"},
        {"12 december 2026", "2026-12-12"},
        {"December 12 2026", "2026-12-12"},
        {"12.12", "2026-12-12"},
        {"dec 12", "2026-12-12"},
        {"12 Dec", "2026-12-12"},
        {"march 3", "2027-03-03"},
        {"1.3", "2027-03-01"}, // passed this year
        {"21.10", "2026-10-21"}, // today has not passed
        {"20.10", "2027-10-20"},
        {"2020-01-01", "2020-01-01"}, // full dates are returned even when passed
        {"in 3 days", "2026-10-24"},
        {"in 1 day", "2026-10-22"},
        {"in 0 days", "2026-10-21"},
        {"IN 2 DAYS", "2026-10-23"},
        {"  \t in 10 days\t", "2026-10-31"},
        {"tomorrow", "2026-10-22"},
        {"friday", "2026-10-23"},
        {"cuma", "2026-10-23"},
        {"yarın", "2026-10-22"},
        {"wednesday", "2026-10-28"}, // today's 09:00 has passed
        {"in 2h", "2026-10-21"},
        {"next week", "nothing"},
        {"in 3 weeks", "nothing"},
        {"31.02", "nothing"},
        {"", "nothing"},
        {"   ", "nothing"},
    };
    // The table holds UTF-8 bytes, and "yarın" has a letter outside Latin-1, hence fromUtf8.
    for (const Case &c : cases)
        EXPECT_EQ(shownDay(CountdownStore::addText(QString::fromUtf8(c.text), now)), QString::fromUtf8(c.day)) << c.text;

    // The same weekday word before 09:00 still names today, as the phrase parser reads it.
    EXPECT_EQ(shownDay(CountdownStore::parseDay(QStringLiteral("wednesday"), local(2026, 10, 21, 8))), QStringLiteral("2026-10-21"));
    // A leap day without a year moves to the next year that has one only when this year has it.
    EXPECT_EQ(shownDay(CountdownStore::addText(QStringLiteral("29.2"), local(2028, 1, 10, 10))), QStringLiteral("2028-02-29"));
}

TEST_F(CountdownStoreTest, FileHoldsTheStartOfTheLocalDayWithSortedKeys)
{
    CountdownStore store(SaveContext::command(), dataDir());
    store.list().commit({Countdown{QUuid::fromString(QLatin1String("0b6f1e8a-5c1d-4a8e-9f0e-2f6d1c7a3b41")),
                                   QStringLiteral("Summer trip"), local(2027, 7, 1)}});
    // The file is read straight from disk next, so the pending save has to be written out first.
    store.list().flush();
    // Midnight on 1 July is 22:00 UTC on 30 June, so these bytes hold for a local zone two hours
    // ahead of UTC in summer.
    EXPECT_EQ(readFile(QStringLiteral("countdowns.json")),
              QByteArray("[\n"
                         "    {\n"
                         "        \"date\": \"2027-06-30T22:00:00Z\",\n"
                         "        \"id\": \"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41\",\n"
                         "        \"title\": \"Summer trip\"\n"
                         "    }\n"
                         "]\n"));
    CountdownStore again(SaveContext::command(), dataDir());
    EXPECT_EQ(again.list().items(), store.list().items());

    writeFile(QStringLiteral("countdowns.json"), R"([{"id":"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41","title":"no date"}])");
    CountdownStore broken(SaveContext::command(), dataDir());
    EXPECT_TRUE(broken.list().items().isEmpty());
    // A count of one also shows that the saves and loads before the broken file logged nothing.
    EXPECT_EQ(logLines.size(), 1);
}

TEST_F(CountdownStoreTest, AddStoresTheStartOfTheDayAndClearsOutPassedDays)
{
    CountdownStore store(SaveContext::command(), dataDir());
    int hooks = 0;
    store.list().onChange = [&] { ++hooks; };

    EXPECT_FALSE(store.add(QStringLiteral(" \n"), local(2026, 12, 12)));
    // 3000000 days are more than 8200 years, which puts the date beyond the year 9999. Like the
    // blank title, it is refused without touching the list or calling onChange.
    EXPECT_FALSE(store.add(QStringLiteral("Far"), local(2026, 12, 12).addDays(3000000)));
    EXPECT_EQ(hooks, 0);

    const auto trip = store.add(QStringLiteral("  Summer trip \n"), local(2027, 7, 1, 15, 42));
    ASSERT_TRUE(trip);
    EXPECT_EQ(store.list().items()[0], (Countdown{*trip, QStringLiteral("Summer trip"), local(2027, 7, 1)}));

    // Passed entries are cleared out when the next one is added, and the new entry itself is
    // exempt. So "Two days ago" stays until "Yesterday" is added, and "Yesterday" until "Today"
    // is.
    store.add(QStringLiteral("Two days ago"), local(2026, 10, 19, 12));
    EXPECT_EQ(titles(store.list().items()), "Summer trip, Two days ago"); // stored,
    EXPECT_EQ(titles(store.upcoming()), "Summer trip"); // never shown
    store.add(QStringLiteral("Yesterday"), local(2026, 10, 20, 23, 59));
    EXPECT_EQ(titles(store.list().items()), "Summer trip, Yesterday");
    store.add(QStringLiteral("Today"), local(2026, 10, 21, 23, 0));
    EXPECT_EQ(titles(store.list().items()), "Summer trip, Today");
    // Four successful adds make four calls, although two of them also removed an entry: clearing
    // out and adding are one change.
    EXPECT_EQ(hooks, 4);

    store.add(QStringLiteral("Deadline"), local(2026, 11, 2));
    EXPECT_EQ(titles(store.list().items()), "Summer trip, Today, Deadline");
    EXPECT_EQ(hooks, 5);
}

TEST_F(CountdownStoreTest, UpcomingIsSortedByDayAndStable)
{
    CountdownStore store(SaveContext::command(), dataDir());
    store.add(QStringLiteral("Trip"), local(2026, 12, 1));
    store.add(QStringLiteral("Dentist"), local(2026, 10, 30));
    // The 18:00 is dropped on adding, so this ties with "Trip" on 1 December and has to stay
    // behind it in the order of adding.
    store.add(QStringLiteral("Birthday"), local(2026, 12, 1, 18));
    store.add(QStringLiteral("Today"), local(2026, 10, 21, 6));
    EXPECT_EQ(titles(store.upcoming()), "Today, Dentist, Trip, Birthday");

    // The first moment of the next day is enough to make "Today" a passed entry, with no change to
    // the list itself.
    clock.set(local(2026, 10, 22, 0, 0));
    EXPECT_EQ(titles(store.upcoming()), "Dentist, Trip, Birthday");
}

TEST_F(CountdownStoreTest, FindCountsInUpcomingElseSearchesTitlesIgnoringCase)
{
    CountdownStore store(SaveContext::command(), dataDir());
    // commit() takes the list as it is, so "Passed trip" remains stored and find() has something
    // it must not return.
    store.list().commit({
        Countdown{QUuid::createUuid(), QStringLiteral("Summer trip"), local(2027, 7, 1)},
        Countdown{QUuid::createUuid(), QStringLiteral("Passed trip"), local(2026, 10, 1)},
        Countdown{QUuid::createUuid(), QStringLiteral("Dentist"), local(2026, 10, 30)},
        Countdown{QUuid::createUuid(), QStringLiteral("Tax day 3"), local(2026, 12, 31)},
    });
    struct Case { const char *reference; const char *title; };
    // Numbers count from 1 in upcoming() order: Dentist, Tax day 3, Summer trip. That makes "+3"
    // the trip, even though a title contains a 3. 0 and 4 are out of range, "3.0" is no whole
    // number and is searched for as text, and an empty reference matches nothing rather than each
    // title.
    const Case cases[] = {
        {"1", "Dentist"}, {"2", "Tax day 3"}, {"+3", "Summer trip"}, {"4", nullptr}, {"0", nullptr},
        {"3.0", nullptr}, {"TRIP", "Summer trip"}, {"passed", nullptr}, {"dEnT", "Dentist"}, {"", nullptr},
    };
    for (const Case &c : cases) {
        const auto found = store.find(QString::fromUtf8(c.reference));
        EXPECT_EQ(found ? found->title : QStringLiteral("nothing"), c.title ? QString::fromUtf8(c.title) : QStringLiteral("nothing"))
            << c.reference;
    }
}

TEST_F(CountdownStoreTest, RemoveTakesEveryCopyOfTheId)
{
    CountdownStore store(SaveContext::command(), dataDir());
    const QUuid twin = QUuid::createUuid();
    store.list().commit({
        Countdown{twin, QStringLiteral("a"), local(2026, 11, 1)},
        Countdown{QUuid::createUuid(), QStringLiteral("b"), local(2026, 11, 2)},
        Countdown{twin, QStringLiteral("c"), local(2026, 11, 3)},
    });
    store.list().flush();
    int hooks = 0;
    // Set after the commit so that the count covers the removals alone. An unknown id causes no
    // call, and both twins go in one.
    store.list().onChange = [&] { ++hooks; };
    store.remove(QUuid::createUuid());
    EXPECT_EQ(hooks, 0);
    store.remove(twin);
    EXPECT_EQ(titles(store.list().items()), "b");
    EXPECT_EQ(hooks, 1);
}

TEST_F(CountdownStoreTest, DaysLeftAndItsLabel)
{
    struct Case { QDateTime date; int days; const char *label; };
    const Case cases[] = {
        {local(2026, 10, 21), 0, "Today"},
        {local(2026, 10, 22), 1, "Tomorrow"},
        {local(2026, 10, 23), 2, "2 days"},
        {local(2026, 11, 2), 12, "12 days"},
        {local(2027, 10, 21), 365, "365 days"},
        {local(2026, 10, 19), -2, "Today"},
    };
    // daysLeftLabel() takes no time, so the labels in the table hold for the clock set in SetUp. A
    // passed day keeps its negative count but is labelled "Today".
    for (const Case &c : cases) {
        const Countdown countdown{QUuid::createUuid(), QStringLiteral("x"), c.date};
        EXPECT_EQ(countdown.daysLeft(clock.now()), c.days);
        EXPECT_EQ(countdown.daysLeftLabel(), QString::fromUtf8(c.label));
    }
    // Whole calendar days, also across the night the clocks go back.
    const Countdown afterChange{QUuid::createUuid(), QStringLiteral("x"), local(2026, 10, 26)};
    // From here to midnight on the 26th are 25.5 hours, as the 25th has 25 hours. Dividing by 24
    // would give 1; counting dates gives 2.
    EXPECT_EQ(afterChange.daysLeft(local(2026, 10, 24, 23, 30)), 2);
    EXPECT_EQ(afterChange.daysLeft(local(2026, 10, 25, 0, 0)), 1);
}

} // namespace
