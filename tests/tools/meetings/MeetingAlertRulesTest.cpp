/*
 * Checks the rules for the full-screen meeting alert: which meeting is due, what the alert says,
 * when it closes and whether it is switched on. The rules take the time as an argument, so those
 * tests need no clock and place every moment relative to a meeting at 10:00 through ten(). Only
 * the on/off setting is stored, so its test runs in a data folder fixture.
 */
#include "tools/meetings/MeetingAlertRules.h"

#include "BerlinTime.h"
#include "TestEnvironment.h"
#include "platform/Defaults.h"

#include <gtest/gtest.h>

namespace {

Meeting meeting(const QString &id, const QDateTime &start, const char *link = nullptr)
{
    Meeting m{id, id, start, start.addSecs(1800), std::nullopt, std::nullopt};
    if (link)
        m.joinURL = QUrl(QString::fromLatin1(link));
    return m;
}

// Offsets may be negative, and both parts are added: ten(-1, -16) is 76 seconds before ten, at
// 9:58:44.
QDateTime ten(int minute = 0, int second = 0)
{
    return berlin(2025, 4, 10, 10, 0).addSecs(minute * 60 + second);
}

} // namespace

TEST(MeetingAlertRulesTest, DueFromSeventyFiveSecondsBeforeToNinetyAfter)
{
    const QList<Meeting> today = {meeting("a", ten()), meeting("b", ten())};
    struct Case
    {
        QDateTime now;
        QSet<QString> shown;
        std::optional<QString> due;
    };
    // The window includes its first second and excludes its last: 75 seconds before is due, 90
    // seconds after is not. Ids already shown are passed over, so the second of two meetings at
    // the same time gets its turn.
    const Case cases[] = {
        {ten(-1), {}, "a"},
        {ten(-1, -16), {}, std::nullopt},
        {ten(-1, -15), {}, "a"},
        {ten(1, 29), {}, "a"},
        {ten(1, 30), {}, std::nullopt},
        {ten(), {"a"}, "b"},
        {ten(), {"a", "b"}, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto due = MeetingAlertRules::dueMeeting(today, c.now, c.shown);
        EXPECT_EQ(due ? std::optional<QString>(due->id) : std::nullopt, c.due) << c.now.toString().toStdString();
    }
    EXPECT_EQ(MeetingAlertRules::nextMeeting(today, std::nullopt, ten(-5))->id, "a");
    // At 10:01 both of today's meetings have started, so neither counts as next, even though they
    // run until 10:30. Tomorrow's first meeting takes their place.
    EXPECT_EQ(MeetingAlertRules::nextMeeting(today, meeting("t", ten(24 * 60)), ten(1))->id, "t");
}

TEST(MeetingAlertRulesTest, StatusTimeLineAndClosing)
{
    struct Case
    {
        double secondsBefore;
        const char *text;
    };
    // Time before the start is rounded up to whole seconds, so 2.6 reads 0:03. From two seconds
    // before until a minute after it is "Starting now", and then whole minutes are rounded down:
    // 119 seconds late is still 1 min.
    const Case cases[] = {
        {65, "Starts in 1:05"}, {720, "Starts in 12:00"}, {3, "Starts in 0:03"}, {2.6, "Starts in 0:03"},
        {2, "Starting now"},    {-59, "Starting now"},     {-60, "Started 1 min ago"},
        {-119, "Started 1 min ago"}, {-120, "Started 2 min ago"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MeetingAlertRules::statusText(ten(), ten().addMSecs(qint64(-c.secondsBefore * 1000))),
                  QString::fromLatin1(c.text))
            << c.secondsBefore;

    EXPECT_EQ(MeetingAlertRules::timeLine(meeting("a", ten(), "https://www.acme.zoom.us/j/1")),
              QStringLiteral("10:00 \u2013 10:30 \u00b7 acme.zoom.us"));
    EXPECT_EQ(MeetingAlertRules::timeLine(meeting("a", ten())), QStringLiteral("10:00 \u2013 10:30"));

    // The later of two times wins: five minutes after the start, or one minute after the second
    // argument. From 9:59 that gives 10:05, and from 10:04:30 it gives 10:05:30.
    EXPECT_EQ(MeetingAlertRules::closeAt(ten(), ten(-1)), ten(5));
    EXPECT_EQ(MeetingAlertRules::closeAt(ten(), ten(4, 30)), ten(5, 30));
}

class MeetingAlertSettingTest : public DataFolderTest
{
};

TEST_F(MeetingAlertSettingTest, OnUnlessStoredOff)
{
    // Nothing is stored yet, and a missing value counts as on.
    EXPECT_TRUE(MeetingAlertRules::isEnabled());
    Defaults::suite().setBoolean(QStringLiteral("meetingFullScreenAlert"), false);
    EXPECT_FALSE(MeetingAlertRules::isEnabled());
    Defaults::suite().setBoolean(QStringLiteral("meetingFullScreenAlert"), true);
    EXPECT_TRUE(MeetingAlertRules::isEnabled());
}
