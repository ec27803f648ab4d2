/*
 * Checks the city table, the text form of a clock list, edits to such a list, the wording of time
 * differences and the stored setting. A list is written as "name|zone" entries joined by commas;
 * parse() drops the entries it cannot use and serialize() writes the rest, so a list that goes
 * through both comes out cleaned. The last test alone touches the settings and so needs the data
 * folder fixture.
 */
#include "tools/clocks/WorldClocks.h"

#include "TestEnvironment.h"
#include "platform/Defaults.h"

#include <gtest/gtest.h>

namespace {

QTimeZone zone(const char *id)
{
    return QTimeZone(QByteArray(id));
}

// Fixed in UTC so that the moment, and with it the summer time in force, does not depend on the
// machine's own zone.
QDateTime utc(int year, int month, int day, int hour = 12)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::UTC);
}

} // namespace

TEST(WorldClocksTest, CityTableHoldsFortyOneKnownZonesInMenuOrder)
{
    const auto &cities = WorldClocks::cities();
    ASSERT_EQ(cities.size(), 41);
    EXPECT_EQ(cities.first().name, QStringLiteral("Amsterdam"));
    EXPECT_EQ(cities.last().name, QStringLiteral("Zurich"));
    EXPECT_EQ(cities.at(29).name, QStringLiteral("São Paulo"));
    // Each city must survive its own text form, which also catches a zone id that the system's
    // time zone data does not know.
    for (const WorldClock &city : cities)
        EXPECT_TRUE(WorldClocks::parseEntry(city.name + "|" + city.zone)) << city.name.toStdString();
}

TEST(WorldClocksTest, ParsingKeepsValidEntriesInOrderAndSkipsTheRest)
{
    struct Case
    {
        const char *setting;
        QList<WorldClock> expected;
    };
    const WorldClock paris{"Paris", "Europe/Paris"};
    const WorldClock tokyo{"Tokyo", "Asia/Tokyo"};
    // Nothing is trimmed, so the space in "Paris| Europe/Paris" makes the zone unknown. An entry
    // needs exactly one bar with text on both sides. A bad entry costs only itself, and duplicates
    // stay.
    const Case cases[] = {
        {"", {}},
        {"Paris|Europe/Paris,,Tokyo|Asia/Tokyo,", {paris, tokyo}},
        {"Paris", {}},
        {"|Europe/Paris", {}},
        {"Paris|", {}},
        {"Paris| Europe/Paris", {}},
        {"A|B|C", {}},
        {"Paris|Europe/Paris,Bad|Nowhere/Zone", {paris}},
        {"Paris|Europe/Paris,Paris|Europe/Paris", {paris, paris}},
        {"New York|America/New_York", {{"New York", "America/New_York"}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WorldClocks::parse(QString::fromUtf8(c.setting)), c.expected) << c.setting;
}

TEST(WorldClocksTest, EditsWriteTheParsedListBack)
{
    auto clocks = WorldClocks::parse(QStringLiteral("Paris|Europe/Paris,Bad|Nowhere/Zone"));
    const auto addable = WorldClocks::addable(clocks);
    // Paris is in the list already, which leaves 40 of the 41 cities; the skipped "Bad" entry
    // takes none away.
    EXPECT_EQ(addable.size(), 40);
    const auto tokyo = std::find_if(addable.begin(), addable.end(), [](const WorldClock &c) { return c.name == "Tokyo"; });
    // Must stop the test here, since the next line dereferences the iterator.
    ASSERT_NE(tokyo, addable.end());
    clocks.append(*tokyo);
    EXPECT_EQ(WorldClocks::serialize(clocks), QStringLiteral("Paris|Europe/Paris,Tokyo|Asia/Tokyo"));

    const auto twoParis = WorldClocks::parse(QStringLiteral("Paris|Europe/Paris,Tokyo|Asia/Tokyo,Paris|Europe/Paris"));
    // Removal goes by name and takes both Paris entries, not just the first.
    EXPECT_EQ(WorldClocks::serialize(WorldClocks::removingName(twoParis, QStringLiteral("Paris"))),
              QStringLiteral("Tokyo|Asia/Tokyo"));
    EXPECT_EQ(WorldClocks::serialize({}), QString());
}

TEST(WorldClocksTest, OffsetTextFollowsTheDateShown)
{
    struct Case
    {
        const char *zone;
        const char *here;
        QDateTime at;
        const char *expected;
    };
    // The sign covers the whole difference, with hours and minutes taken from its size: Dubai at
    // +4:00 seen from Kolkata at +5:30 is 90 minutes behind, so "−1h 30m". Minutes appear only
    // when there are some, and hours are kept even at zero, as in "+0h 15m".
    const Case cases[] = {
        {"Asia/Kolkata", "Europe/London", utc(2026, 1, 15), "+5h 30m from here"},
        {"America/New_York", "Europe/London", utc(2026, 1, 15), "\u22125h from here"},
        {"Europe/London", "Europe/London", utc(2026, 1, 15), "Same time as here"},
        // Mumbai keeps no summer time, London does: the gap shrinks in July.
        {"Asia/Kolkata", "Europe/London", utc(2026, 7, 15), "+4h 30m from here"},
        // New York changes a fortnight before London does.
        {"America/New_York", "Europe/London", utc(2026, 3, 20), "\u22124h from here"},
        {"America/Chicago", "Europe/Berlin", utc(2026, 1, 15), "\u22127h from here"},
        {"Asia/Kolkata", "Asia/Dubai", utc(2026, 1, 15), "+1h 30m from here"},
        {"Asia/Dubai", "Asia/Kolkata", utc(2026, 1, 15), "\u22121h 30m from here"},
        {"Asia/Kathmandu", "Asia/Kolkata", utc(2026, 1, 15), "+0h 15m from here"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WorldClocks::offsetText(c.at, zone(c.zone), zone(c.here)), QString::fromUtf8(c.expected))
            << c.zone << " from " << c.here;
}

class WorldClocksSettingTest : public DataFolderTest
{
};

TEST_F(WorldClocksSettingTest, StoredListRoundTripsThroughTheSettingsSuite)
{
    EXPECT_TRUE(WorldClocks::stored().isEmpty());
    // Two cities share a zone here, so the stored list has to keep clocks apart by name and not
    // merge them by zone.
    WorldClocks::store({{"Los Angeles", "America/Los_Angeles"}, {"San Francisco", "America/Los_Angeles"}});
    EXPECT_EQ(Defaults::suite().string(QStringLiteral("worldClocks")),
              QStringLiteral("Los Angeles|America/Los_Angeles,San Francisco|America/Los_Angeles"));
    EXPECT_EQ(WorldClocks::stored().size(), 2);
}
