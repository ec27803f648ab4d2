/*
 * Checks how an iCalendar file on disk becomes the list of meetings for a span of days. The first
 * three tests read one fixture calendar through readWeek(), with a fixed window and the person's
 * address, then look results up by title and start or count them by title. Every readWeek() call
 * reads the file anew, so two reads can be compared to show that ids are stable. The last test
 * turns to a missing and a malformed file, where the error text matters instead of the meetings.
 */
#include "tools/meetings/CalendarFile.h"

#include "BerlinTime.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// OMBREL_FIXTURES_DIR has to be a string literal, since it is joined to the rest of the path at
// compile time.
const QString kWeek = QStringLiteral(OMBREL_FIXTURES_DIR "/calendars/week.ics");

// The address carries a mailto: prefix and upper case letters, so declined meetings drop out only
// if addresses are compared without regard to either.
CalendarRead readWeek()
{
    // Thursday 10 April 2025 and the 31 days from it, Berlin time.
    return CalendarFile::read(kWeek, berlin(2025, 4, 10, 0, 0), berlin(2025, 5, 11, 0, 0),
                              {QStringLiteral("mailto:ME@example.org")});
}

// Title and start are both needed, because a repeating meeting yields one entry per occurrence
// under the same title. The result points into read.meetings and must not be used after that read
// is gone. With a temporary, as in find(readWeek(), ...)->id, the read lives until the end of the
// full expression, which is long enough for one comparison.
const Meeting *find(const CalendarRead &read, const QString &title, const QDateTime &start)
{
    for (const Meeting &meeting : read.meetings) {
        if (meeting.title == title && meeting.start == start)
            return &meeting;
    }
    return nullptr;
}

int countTitled(const CalendarRead &read, const QString &title)
{
    return static_cast<int>(std::count_if(read.meetings.begin(), read.meetings.end(),
                                          [&](const Meeting &m) { return m.title == title; }));
}

} // namespace

TEST(CalendarFileTest, KeepsTheMeetingsOfTheWindowAndLeavesOutTheRest)
{
    QElapsedTimer timer;
    timer.start();
    const CalendarRead read = readWeek();
    // Stops the test on a failed read: with an empty list, the rows that expect 0 would pass for
    // the wrong reason.
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_LT(timer.elapsed(), 5000) << "a runaway rule stops at the cap";

    struct Case
    {
        const char *title;
        int count;
    };
    // Counting catches a doubled occurrence as well as a missing one. The 22 weekdays are two in
    // the first week (10 and 11 April) and five in each of the four weeks from 14 April to 9 May.
    const Case cases[] = {
        // Weekdays from Thu 10 Apr to Fri 9 May: 22, less the excluded Friday and the moved Monday.
        {"Standup", 20},
        {"Standup (moved)", 1},
        {"Budget review", 0},   // declined by the person's address (any case, with or without mailto:)
        {"Roadmap chat", 1},    // the person's first entry decides: tentative
        {"Conference", 0},      // all day
        {"Old sync", 0},        // cancelled
        {"Release night", 1},   // yesterday into today
        {"Lunch with Ana", 1},
        {"Every second", 0},    // began decades ago: the cap ends it before the window
        {"Untitled next month", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(countTitled(read, QString::fromUtf8(c.title)), c.count) << c.title;
}

TEST(CalendarFileTest, OccurrencesCarryTheirOwnIdsTimesAndColours)
{
    const CalendarRead read = readWeek();
    const Meeting *thursday = find(read, "Standup", berlin(2025, 4, 10, 9, 0));
    const Meeting *tuesday = find(read, "Standup", berlin(2025, 4, 15, 9, 0));
    ASSERT_TRUE(thursday && tuesday);
    // An occurrence's id is the UID, an @ and its start in seconds since 1970: 1744268400 is 07:00
    // UTC, which is 09:00 in Berlin summer time.
    EXPECT_EQ(thursday->id, QStringLiteral("standup-1@1744268400.0"));
    EXPECT_NE(thursday->id, tuesday->id);
    EXPECT_EQ(thursday->end, berlin(2025, 4, 10, 9, 15));
    EXPECT_EQ(thursday->color, QColor(QStringLiteral("crimson")));
    EXPECT_EQ(find(read, "Standup", berlin(2025, 4, 11, 9, 0)), nullptr) << "excluded date";
    ASSERT_NE(find(read, "Standup (moved)", berlin(2025, 4, 14, 10, 0)), nullptr);
    EXPECT_EQ(find(read, "Standup", berlin(2025, 4, 14, 9, 0)), nullptr) << "replaced by its moved copy";

    const Meeting *lunch = find(read, "Lunch with Ana", berlin(2025, 4, 10, 12, 30));
    ASSERT_NE(lunch, nullptr) << "TZID times are read in their zone";
    EXPECT_EQ(lunch->color, QColor(QStringLiteral("#336699"))) << "the calendar's colour";
    EXPECT_TRUE(lunch->id.startsWith(QStringLiteral("ics-")));
    EXPECT_EQ(readWeek().meetings.size(), read.meetings.size());
    EXPECT_NE(find(readWeek(), "Lunch with Ana", lunch->start), nullptr);
    EXPECT_EQ(find(readWeek(), "Lunch with Ana", lunch->start)->id, lunch->id) << "an id without UID is stable";
    // Parses the same bytes under another path. The window is one day here, which still holds the
    // lunch at 12:30.
    const CalendarRead elsewhere = CalendarFile::parse(
        [] { QFile f(kWeek); f.open(QIODevice::ReadOnly); return f.readAll(); }(), QStringLiteral("/other.ics"),
        berlin(2025, 4, 10, 0, 0), berlin(2025, 4, 11, 0, 0), {});
    EXPECT_NE(find(elsewhere, "Lunch with Ana", lunch->start)->id, lunch->id) << "the calendar is part of it";
}

TEST(CalendarFileTest, JoinLinksComeOnlyFromMeetingHostsOverHttp)
{
    const CalendarRead read = readWeek();
    struct Case
    {
        const char *title;
        QDateTime start;
        const char *link; // empty: none
    };
    const Case cases[] = {
        {"Lunch with Ana", berlin(2025, 4, 10, 12, 30), "https://acme.zoom.us/j/42?pwd=Ab"},
        // The URL field's host only contains a service's name; the ftp link is not opened;
        // the bare host in the notes counts.
        {"Vendor call", berlin(2025, 4, 11, 11, 0), "https://meet.google.com/abc-defg-hij"},
        {"Huddle", berlin(2025, 4, 12, 11, 0), "https://app.slack.com/huddle/T1/C2"},
        {"Release night", berlin(2025, 4, 9, 23, 30), ""},
    };
    for (const Case &c : cases) {
        const Meeting *meeting = find(read, QString::fromUtf8(c.title), c.start);
        ASSERT_NE(meeting, nullptr) << c.title;
        // A meeting without a link must have no joinURL at all; an empty URL in the optional would
        // fail here.
        if (*c.link)
            EXPECT_EQ(meeting->joinURL, QUrl(QString::fromUtf8(c.link))) << c.title;
        else
            EXPECT_FALSE(meeting->joinURL.has_value()) << c.title;
    }
}

TEST(CalendarFileTest, UnreadableAndMalformedFilesSayWhy)
{
    const CalendarRead missing = CalendarFile::read(QStringLiteral("/nonexistent/cal.ics"), berlin(2025, 4, 10),
                                                    berlin(2025, 4, 11), {});
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.error.contains(QStringLiteral("/nonexistent/cal.ics")));
    const CalendarRead broken = CalendarFile::read(QStringLiteral(OMBREL_FIXTURES_DIR "/calendars/broken.ics"),
                                                   berlin(2025, 4, 10), berlin(2025, 4, 11), {});
    EXPECT_FALSE(broken.ok);
    EXPECT_TRUE(broken.error.contains(QStringLiteral("not an iCalendar file")));
    // This count is tied to the fixtures folder: adding another calendar there that filesOf()
    // picks up changes it.
    EXPECT_EQ(CalendarFile::filesOf(QStringLiteral(OMBREL_FIXTURES_DIR "/calendars")).size(), 2);
}
