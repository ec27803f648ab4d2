/*
 * Feeds typed phrases to ReminderStore::parse together with a "now" passed as an argument, so the
 * results do not depend on the day the tests run. Each table row goes through one helper that
 * renders both the answer and the expected moment as local time text and compares the two texts.
 * Two of the tests also call parseTime and weekdayNumber directly, to pin down the pieces without
 * any date rules around them. The expected moments hold only when the process runs in Berlin's
 * time zone, because the daylight saving rows name UTC instants.
 */
#include "store/ReminderStore.h"

#include <gtest/gtest.h>

namespace {

QDateTime local(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

// Converting to local time first lets a UTC expectation match a local answer for the same instant.
// An absent moment becomes "nothing", a text no formatted date can equal, so a refusal and a
// result are compared in the same way.
QString shown(const std::optional<QDateTime> &moment)
{
    return moment ? moment->toLocalTime().toString(QStringLiteral("ddd yyyy-MM-dd HH:mm:ss")) : QStringLiteral("nothing");
}

// Wednesday 21 October 2026, 10:00 in Berlin.
const QDateTime kNow = local(2026, 10, 21, 10, 0);

struct Case
{
    const char *phrase;
    // nullopt means that parse must refuse the phrase.
    std::optional<QDateTime> expected;
};

void expectCases(const std::vector<Case> &cases, const QDateTime &now = kNow)
{
    for (const Case &c : cases) {
        // The phrases hold Turkish letters as UTF-8 bytes, so a Latin-1 conversion would garble
        // them before they are parsed.
        const auto answer = ReminderStore::parse(QString::fromUtf8(c.phrase), now);
        EXPECT_EQ(shown(answer), shown(c.expected)) << "phrase: \"" << c.phrase << "\"";
    }
}

// A clock time without a day takes its next occurrence: at 10:00, "18:00" is today and "9:30" is
// tomorrow. A day word alone means 09:00, except "tonight", which means 20:00. The hour is taken
// literally even after "tonight", so "tonight 9" is 09:00, has passed, and moves to the 22nd.
// Three or four digits without a separator split before the last two: "930" is 9:30.
TEST(ReminderPhraseParser, ReadsClockTimesAndDayWords)
{
    expectCases({
        {"18:00", local(2026, 10, 21, 18, 0)},
        {"9:30", local(2026, 10, 22, 9, 30)}, // passed today: tomorrow
        {"930", local(2026, 10, 22, 9, 30)},
        {"tomorrow 9:30", local(2026, 10, 22, 9, 30)},
        {"tomorrow", local(2026, 10, 22, 9, 0)},
        {"today 18:00", local(2026, 10, 21, 18, 0)},
        {"today 9", local(2026, 10, 21, 9, 0)}, // "today" never rolls
        {"tonight", local(2026, 10, 21, 20, 0)},
        {"tonight 21:30", local(2026, 10, 21, 21, 30)},
        {"tonight 9", local(2026, 10, 22, 9, 0)},
        {"fri 14:00", local(2026, 10, 23, 14, 0)},
        {"wed 9:00", local(2026, 10, 28, 9, 0)}, // today's 09:00 has passed
        {"wed 11:00", local(2026, 10, 21, 11, 0)}, // still ahead today
        {"wednesday", local(2026, 10, 28, 9, 0)},
        {"5pm", local(2026, 10, 21, 17, 0)},
        {"tomorrow 5 pm", local(2026, 10, 22, 17, 0)},
        {"9am", local(2026, 10, 22, 9, 0)},
        {"in 1:30", local(2026, 10, 22, 1, 30)}, // a clock time, not a length
        {"in tomorrow", local(2026, 10, 22, 9, 0)},
        {"0930", local(2026, 10, 22, 9, 30)},
        {"1430", local(2026, 10, 21, 14, 30)},
    });
}

// Words count with or without their Turkish letters, so "yarın" and "yarin" agree. "cuma" (Friday)
// is also the start of "cumartesi" (Saturday), so matching by prefix alone would put the last one
// on the 23rd instead of the 24th.
TEST(ReminderPhraseParser, ReadsTurkishWords)
{
    expectCases({
        {"yarın 930", local(2026, 10, 22, 9, 30)},
        {"yarin 18:00", local(2026, 10, 22, 18, 0)},
        {"bugün 18:00", local(2026, 10, 21, 18, 0)},
        {"bugun 9", local(2026, 10, 21, 9, 0)},
        {"akşam", local(2026, 10, 21, 20, 0)},
        {"aksam 21:00", local(2026, 10, 21, 21, 0)},
        {"akşam 9", local(2026, 10, 22, 9, 0)},
        {"sal 18:00", local(2026, 10, 27, 18, 0)},
        {"salı", local(2026, 10, 27, 9, 0)},
        {"çarşamba 12:00", local(2026, 10, 21, 12, 0)},
        {"perşembe", local(2026, 10, 22, 9, 0)},
        {"cuma", local(2026, 10, 23, 9, 0)},
        {"cumartesi 10:00", local(2026, 10, 24, 10, 0)},
        {"pazar", local(2026, 10, 25, 9, 0)},
        {"pzt 8:15", local(2026, 10, 26, 8, 15)},
    });
}

// A length is added to the full moment, not to the minute: 10:00:42 plus 90 seconds is 10:02:12.
// Number and unit pairs add up, so "1 saat 30 dakika" is 90 minutes. A length of zero is refused.
TEST(ReminderPhraseParser, ReadsRelativeLengthsKeepingTheSecondsOfNow)
{
    const QDateTime now = local(2026, 10, 21, 10, 0, 42);
    expectCases(
        {
            {"in 2h", local(2026, 10, 21, 12, 0, 42)},
            {"30m", local(2026, 10, 21, 10, 30, 42)},
            {"9h", local(2026, 10, 21, 19, 0, 42)}, // a length, not 09:00
            {"10 dakika", local(2026, 10, 21, 10, 10, 42)},
            {"2 saat", local(2026, 10, 21, 12, 0, 42)},
            {"1 saat 30 dakika", local(2026, 10, 21, 11, 30, 42)},
            {"10 dk", local(2026, 10, 21, 10, 10, 42)},
            {"90s", local(2026, 10, 21, 10, 2, 12)},
            {"in 5 minutes", std::nullopt}, // the length reader refuses "minutes"
            {"0m", std::nullopt},
        },
        now);
}

// A date with a year is taken literally, even when it has passed. Without a year, the current one
// is tried first and the next one is used only if that moment lies before now: "20.10 15:00"
// becomes 2027, while "21.10 10:00" equals now and stays. 30 February is refused, not shifted into
// March.
TEST(ReminderPhraseParser, ReadsFullDatesAndDaysWithoutAYear)
{
    expectCases({
        {"2026-10-20 14:00", local(2026, 10, 20, 14, 0)}, // in the past, returned as read
        {"2026-10-20 9:00", local(2026, 10, 20, 9, 0)},
        {"2026-11-02T08:05", local(2026, 11, 2, 8, 5)},
        {"20.10.2026 9:00", local(2026, 10, 20, 9, 0)},
        {"20.10.2026 14:00", local(2026, 10, 20, 14, 0)},
        {"27.10 15:00", local(2026, 10, 27, 15, 0)},
        {"20.10 15:00", local(2027, 10, 20, 15, 0)}, // passed this year
        {"1.3 8:00", local(2027, 3, 1, 8, 0)},
        {"21.10 10:00", local(2026, 10, 21, 10, 0)}, // exactly now stays
        {"2026-02-30 10:00", std::nullopt},
        {"27.10.2026", std::nullopt}, // a date without a time
    });
}

TEST(ReminderPhraseParser, ReadsTwelveHourTimes)
{
    expectCases({
        {"12pm", local(2026, 10, 21, 12, 0)},
        {"12am", local(2026, 10, 22, 0, 0)}, // midnight, tonight's (today's has passed)
        {"12:30am", local(2026, 10, 22, 0, 30)},
        {"tomorrow 12am", local(2026, 10, 22, 0, 0)},
        {"9:30pm", local(2026, 10, 21, 21, 30)},
        {"930pm", local(2026, 10, 21, 21, 30)},
        {"13pm", local(2026, 10, 21, 13, 0)}, // no 12 added at 12 or above
        {"11am", local(2026, 10, 21, 11, 0)},
    });
    // parseTime knows no day, so nothing rolls forward here and only the reading of the digits
    // counts. A dot separates as well as a colon, hours end at 23 and minutes at 59, and a third
    // part such as seconds is refused.
    struct TimeCase { const char *text; std::optional<ClockTime> expected; };
    const TimeCase times[] = {
        {"12am", ClockTime{0, 0}}, {"12pm", ClockTime{12, 0}}, {"12:45am", ClockTime{0, 45}},
        {"1am", ClockTime{1, 0}}, {"1pm", ClockTime{13, 0}}, {"0", ClockTime{0, 0}},
        {"14.30", ClockTime{14, 30}}, {"+9", ClockTime{9, 0}}, {"24", std::nullopt},
        {"9:60", std::nullopt}, {"-1", std::nullopt}, {"pm", std::nullopt}, {"", std::nullopt},
        {"12345", std::nullopt}, {"9:30:00", std::nullopt},
    };
    for (const TimeCase &c : times)
        EXPECT_EQ(ReminderStore::parseTime(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// One unreadable part refuses the whole phrase. The fourteen-digit hour count would be about
// 3.6e20 milliseconds, more than a 64-bit integer holds, so it must give nothing and not wrap
// round to some date.
TEST(ReminderPhraseParser, RefusesWhatIsNoTime)
{
    expectCases({
        {"", std::nullopt},
        {"   \t ", std::nullopt},
        {"25:00", std::nullopt},
        {"monday at 9", std::nullopt}, // "at9" is no time
        {"tomorrow morning", std::nullopt}, // the day word alone does not rescue it
        {"1:2:3", std::nullopt},
        {":30", std::nullopt},
        {"next week", std::nullopt},
        {"99999999999999h", std::nullopt},
    });
}

// "YARIN" lowers to "yarin" with a dotted i outside Turkish case rules, so it is found through the
// spelling without Turkish letters. Tabs separate words just as spaces do, and "2  PM" still reads
// as one time.
TEST(ReminderPhraseParser, IgnoresCaseAndExtraBlanks)
{
    expectCases({
        {"TOMORROW 9:30", local(2026, 10, 22, 9, 30)},
        {"Yarin 9:30", local(2026, 10, 22, 9, 30)},
        {"YARIN 9:30", local(2026, 10, 22, 9, 30)},
        {"  tomorrow    9:30  ", local(2026, 10, 22, 9, 30)},
        {"\ttomorrow\t \t9:30\t", local(2026, 10, 22, 9, 30)},
        {"Fri  2  PM", local(2026, 10, 23, 14, 0)},
    });
}

// At exactly 10:00 a bare time moves on by a day and a weekday by a full week, but "today" stays
// put.
TEST(ReminderPhraseParser, ExactlyNowCountsAsPassedForClockTimesAndWeekdays)
{
    expectCases({
        {"10:00", local(2026, 10, 22, 10, 0)},
        {"wed 10:00", local(2026, 10, 28, 10, 0)},
        {"today 10:00", local(2026, 10, 21, 10, 0)},
    });
}

TEST(ReminderPhraseParser, FollowsTheLocalClockAcrossDaylightSavingChanges)
{
    // Berlin skips 02:00–03:00 on 29 March 2026 and repeats it on 25 October 2026.
    const QDateTime saturday = local(2026, 3, 28, 12, 0);
    // 02:30 does not exist on this Sunday, so the expected moment is the end of the gap. The
    // neighbours show the offset changing: 01:30 is still UTC+1, 03:30 is already UTC+2.
    expectCases({
        {"tomorrow 2:30", QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC)}, // 03:00 CEST
        {"tomorrow 3:30", QDateTime(QDate(2026, 3, 29), QTime(1, 30), Qt::UTC)},
        {"tomorrow 1:30", QDateTime(QDate(2026, 3, 29), QTime(0, 30), Qt::UTC)},
    }, saturday);
    const QDateTime beforeFallBack = local(2026, 10, 24, 12, 0);
    // Noon on the 24th is 10:00 UTC, and 24 real hours later it is 10:00 UTC again, though the
    // wall clock then shows 11:00. "sunday 9" follows the wall clock instead and lands at 08:00
    // UTC.
    expectCases({
        {"tomorrow 2:30", QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC)}, // the first 02:30
        {"2026-10-25 02:30", QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC)},
        {"sunday 9", QDateTime(QDate(2026, 10, 25), QTime(8, 0), Qt::UTC)},
        {"in 24h", QDateTime(QDate(2026, 10, 25), QTime(10, 0), Qt::UTC)}, // lengths are real time
    }, beforeFallBack);
}

TEST(ReminderPhraseParser, WeekdayWords)
{
    // Numbers run from 1 for Sunday to 7 for Saturday. The words must arrive in lower case:
    // "Monday" gives nothing here.
    struct WordCase { const char *word; std::optional<int> number; };
    const WordCase cases[] = {
        {"sun", 1}, {"pazar", 1}, {"monday", 2}, {"pzt", 2}, {"salı", 3}, {"sali", 3},
        {"çar", 4}, {"carsamba", 4}, {"thu", 5}, {"perşembe", 5}, {"cum", 6}, {"cuma", 6},
        {"cmt", 7}, {"saturday", 7}, {"Monday", std::nullopt}, {"mo", std::nullopt}, {"", std::nullopt},
    };
    for (const WordCase &c : cases)
        EXPECT_EQ(ReminderStore::weekdayNumber(QString::fromUtf8(c.word)), c.number) << c.word;
}

} // namespace
