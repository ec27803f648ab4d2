/*
 * Checks the store that turns calendar files into today's and upcoming meetings, the live meeting
 * and its countdown. The first tests call its static rules with a given list and time, so no
 * files, timers or settings take part. The fixture's tests then run a whole store: they write
 * files, name them in the settings, start it and wait for the read to finish. Two kinds of time
 * meet there: the store's clock stands still until a test advances it, while file reads and file
 * watching take real time and need a wait.
 */
#include "tools/meetings/CalendarStore.h"

#include "BerlinTime.h"
#include "CalendarWait.h"
#include "TestEnvironment.h"
#include "platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The id doubles as the title, and the two optional fields stay empty because the rules tested
// here use only ids and times.
Meeting meeting(const QString &id, const QDateTime &start, qint64 minutes)
{
    return Meeting{id, id, start, start.addSecs(minutes * 60), std::nullopt, std::nullopt};
}

QDateTime at(int h, int m, int s = 0)
{
    return berlin(2025, 4, 10, h, m, s);
}

std::optional<QString> idOf(const std::optional<Meeting> &m)
{
    return m ? std::optional<QString>(m->id) : std::nullopt;
}

} // namespace

TEST(CalendarStoreTest, SplitsTodayTomorrowAndLater)
{
    // At 08:00 on the 10th, "late" still belongs to today, as it runs from 23:30 the evening
    // before until 00:30. "ended-yesterday" was over at 23:00 and appears nowhere. "midnight"
    // starts at the very end of today, which counts as tomorrow.
    const QList<Meeting> all = {
        meeting("late", berlin(2025, 4, 9, 23, 30), 60),
        meeting("ended-yesterday", berlin(2025, 4, 9, 22, 0), 60),
        meeting("nine", at(9, 0), 30),
        meeting("midnight", berlin(2025, 4, 11, 0, 0), 30),
        meeting("later", berlin(2025, 4, 14, 9, 0), 30),
    };
    const CalendarStore::Day day = CalendarStore::split(all, at(8, 0));
    QStringList today, upcoming;
    for (const Meeting &m : day.today)
        today.append(m.id);
    for (const Meeting &m : day.upcoming)
        upcoming.append(m.id);
    EXPECT_EQ(today, QStringList({"late", "nine"}));
    EXPECT_EQ(upcoming, QStringList({"midnight", "later"}));
    EXPECT_EQ(idOf(day.tomorrowFirst), QStringLiteral("midnight"));
    // The first upcoming meeting is four days off, so there is no first meeting of tomorrow.
    EXPECT_FALSE(CalendarStore::split({meeting("later", berlin(2025, 4, 14, 9, 0), 30)}, at(8, 0)).tomorrowFirst);
}

TEST(CalendarStoreTest, LiveCurrentAndCountdownAtTheirBoundaries)
{
    const QList<Meeting> today = {meeting("thirty", at(9, 0), 30), meeting("five", at(9, 0), 5)};
    struct Case
    {
        QList<Meeting> today;
        QDateTime now;
        std::optional<QString> live;
        std::optional<QString> current;
    };
    // A meeting is live from ten minutes before its start, inclusive, until ten minutes after it,
    // exclusive, or until its end if that comes sooner. It is current from its start until its
    // end, exclusive. So the half-hour meeting stops being live at 9:10 but stays current, and the
    // five-minute one is neither at 9:05.
    const Case cases[] = {
        {{today[0]}, at(8, 50), "thirty", std::nullopt},
        {{today[0]}, at(8, 49, 59), std::nullopt, std::nullopt},
        {{today[0]}, at(9, 9, 59), "thirty", "thirty"},
        {{today[0]}, at(9, 10), std::nullopt, "thirty"},
        {{today[1]}, at(9, 5), std::nullopt, std::nullopt},
        // Equal starts: the first in the list wins both.
        {today, at(9, 1), "thirty", "thirty"},
        // The earlier start is live; the later start is current.
        {{meeting("a", at(9, 0), 60), meeting("b", at(9, 5), 60)}, at(9, 6), "a", "b"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(idOf(CalendarStore::liveMeetingAt(c.today, c.now)), c.live) << c.now.toString().toStdString();
        EXPECT_EQ(idOf(CalendarStore::currentMeetingAt(c.today, c.now)), c.current) << c.now.toString().toStdString();
    }

    struct Countdown
    {
        double secondsBefore;
        const char *text;
    };
    // Up to 30 seconds before the start, and at any time after it, the text is "now". Above that,
    // minutes are rounded up: 61 seconds gives "2m".
    const Countdown countdowns[] = {{30, "now"}, {30.5, "1m"}, {60, "1m"}, {61, "2m"}, {600, "10m"}, {-120, "now"}};
    for (const Countdown &c : countdowns)
        EXPECT_EQ(CalendarStore::countdownTextAt(today[0], at(9, 0).addMSecs(qint64(-c.secondsBefore * 1000))),
                  QString::fromLatin1(c.text))
            << c.secondsBefore;
}

TEST(CalendarStoreTest, WakesAtTheNextBoundaryTickOrDayChange)
{
    const CalendarStore::Day one = CalendarStore::split({meeting("m", at(9, 0), 30)}, at(8, 0));
    struct Case
    {
        QDateTime now;
        QDateTime wake;
    };
    // For a meeting from 9:00 to 9:30, the wake from 8:00 is at 8:50, when it turns live, and from
    // 9:20 at its end. Once it is over, nothing is left but the new day, one second past midnight.
    const Case cases[] = {
        {at(8, 58, 30), at(8, 59)},
        {at(8, 53, 10), at(8, 55)},   // the minute tick comes first
        {at(8, 0), at(8, 50)},
        {at(9, 20), at(9, 30)},
        {at(9, 30), berlin(2025, 4, 11, 0, 0, 1)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalendarStore::nextWake(one, c.now), c.wake) << c.now.toString().toStdString();
    // A day without meetings still needs a wake, or the store would go on showing yesterday.
    EXPECT_EQ(CalendarStore::nextWake({}, at(8, 0)), berlin(2025, 4, 11, 0, 0, 1));
}

class CalendarStoreFilesTest : public DataFolderTest
{
protected:
    // Writes into the cals folder but leaves the settings alone, so a test chooses whether to name
    // the file, the folder or neither. The file is flushed and closed when the helper returns.
    void writeCalendar(const QString &name, const QByteArray &events)
    {
        QDir().mkpath(path("cals"));
        QFile file(path("cals/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + events + "END:VCALENDAR\r\n");
    }
    // Start and end are iCalendar text in UTC. Berlin is two hours ahead on these days, so
    // 20250410T080000Z is 10:00 on the store's clock.
    static QByteArray event(const char *uid, const char *title, const char *start, const char *end)
    {
        return QByteArray("BEGIN:VEVENT\r\nUID:") + uid + "\r\nSUMMARY:" + title + "\r\nDTSTART:" + start
               + "\r\nDTEND:" + end + "\r\nEND:VEVENT\r\n";
    }
};

TEST_F(CalendarStoreFilesTest, AccessFollowsWhatTheSourcesRead)
{
    clock.set(at(8, 0));
    CalendarStore store;
    store.start();
    ASSERT_TRUE(waitForCalendar(store));
    EXPECT_EQ(store.access(), CalendarStore::Access::notAsked) << "no source, no local calendar";

    // When no named source can be read, access is denied rather than not asked.
    Defaults::suite().setStringList(QStringLiteral("calendarFiles"), {path("missing.ics")});
    store.refresh();
    ASSERT_TRUE(waitForCalendar(store));
    EXPECT_EQ(store.access(), CalendarStore::Access::denied);
    EXPECT_EQ(store.errors().size(), 1);

    writeCalendar("work.ics", event("a", "Planning", "20250410T080000Z", "20250410T090000Z"));
    // The second source is a folder, so this also covers finding work.ics inside it.
    Defaults::suite().setStringList(QStringLiteral("calendarFiles"), {path("missing.ics"), path("cals")});
    store.refresh();
    ASSERT_TRUE(waitForCalendar(store));
    EXPECT_EQ(store.access(), CalendarStore::Access::granted) << "one source reads";
    ASSERT_EQ(store.today().size(), 1);
    EXPECT_EQ(store.today().first().title, QStringLiteral("Planning"));
    store.stop();
    EXPECT_TRUE(store.today().isEmpty());
    EXPECT_EQ(clock.pendingCount(), 0) << "a stopped store keeps no timer";
}

TEST_F(CalendarStoreFilesTest, RefreshesOnFileChangesAndAtTheBoundary)
{
    clock.set(at(8, 0));
    writeCalendar("work.ics", event("a", "Planning", "20250410T070000Z", "20250410T080000Z"));
    Defaults::suite().setStringList(QStringLiteral("calendarFiles"), {path("cals/work.ics")});
    CalendarStore store;
    int changes = 0;
    QObject::connect(&store, &CalendarStore::changed, [&] { ++changes; });
    store.start();
    ASSERT_TRUE(waitForCalendar(store));
    ASSERT_EQ(store.today().size(), 1);
    EXPECT_EQ(idOf(store.liveMeeting()), std::nullopt);

    writeCalendar("work.ics", event("a", "Planning", "20250410T070000Z", "20250410T080000Z")
                                  + event("b", "Review", "20250410T120000Z", "20250410T130000Z"));
    // The file watcher works in real time, so this waits for it without touching the clock and
    // without calling refresh().
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.today().size() == 2; }, 3000)) << "the saved file is read again";

    // Taken after the changed file has been read, so a higher count below can come only from the
    // clock's advance.
    const int before = changes;
    clock.advance(std::int64_t(at(8, 0).msecsTo(at(13, 50))));
    EXPECT_EQ(store.now(), at(13, 50)) << "the timer refreshed at 13:50, ten minutes before";
    // Review starts at 12:00 UTC, which is 1744286400 and 14:00 in Berlin, so at 13:50 it has just
    // turned live.
    EXPECT_EQ(idOf(store.liveMeeting()), QStringLiteral("b@1744286400.0"));
    EXPECT_EQ(store.countdownText(*store.liveMeeting()), QStringLiteral("10m"));
    EXPECT_GT(changes, before);
}

TEST_F(CalendarStoreFilesTest, FilesAreReadOffTheMainThreadAndTheNewestReadWins)
{
    clock.set(at(8, 0));
    writeCalendar("work.ics", event("a", "Planning", "20250410T080000Z", "20250410T090000Z"));
    Defaults::suite().setStringList(QStringLiteral("calendarFiles"), {path("cals/work.ics")});
    CalendarStore store;
    QList<QThread *> appliedOn;
    // Connected without a receiver object, the lambda runs in whichever thread emits the signal.
    // That is what makes the recorded thread meaningful.
    QObject::connect(&store, &CalendarStore::changed, [&] { appliedOn.append(QThread::currentThread()); });
    store.start();
    EXPECT_TRUE(store.isReading()) << "start returns before the files are read";
    EXPECT_TRUE(store.today().isEmpty());

    // A refresh while the first read runs reads again once it is over, so the newest file wins.
    writeCalendar("work.ics", event("a", "Planning", "20250410T080000Z", "20250410T090000Z")
                                  + event("b", "Review", "20250410T120000Z", "20250410T130000Z"));
    store.refresh();
    ASSERT_TRUE(waitForCalendar(store));
    EXPECT_EQ(store.today().size(), 2);
    // The loop below would pass on an empty list, so at least one change must have been recorded.
    ASSERT_FALSE(appliedOn.isEmpty());
    for (QThread *thread : appliedOn)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread()) << "results are applied on the main thread";

    // Stopped while reading: the late result is dropped.
    store.refresh();
    store.stop();
    ASSERT_TRUE(waitForCalendar(store));
    EXPECT_TRUE(store.today().isEmpty());
}

TEST_F(CalendarStoreFilesTest, FakeModeShowsTheSevenSamplesWithoutAnyCalendar)
{
    // Set before the store is made, since isFake() is already expected to hold before start().
    setLaunchArguments({QStringLiteral("-NotchFakeMeetings"), QStringLiteral("YES")});
    clock.set(at(8, 0, 42));
    CalendarStore store;
    EXPECT_TRUE(store.isFake());
    EXPECT_EQ(store.access(), CalendarStore::Access::granted) << "never asked";
    store.start();
    EXPECT_FALSE(store.isReading()) << "no file is read";
    const QStringList today = [&] {
        QStringList ids;
        for (const Meeting &m : store.today())
            ids.append(m.id);
        return ids;
    }();
    EXPECT_EQ(today, (QStringList{"Weekly team sync", "Investor call", "Product review"}));
    // The clock stands at 8:00:42, but the samples are laid out from 8:00:00, so the second one
    // starts at 8:08:00 and not 8:08:42.
    EXPECT_EQ(store.today().at(1).start, at(8, 8)) << "eight minutes after the anchor's whole minute";
    ASSERT_EQ(store.upcoming().size(), 4);
    ASSERT_TRUE(store.tomorrowFirst());
    EXPECT_EQ(store.tomorrowFirst()->id, "tomorrow");
    EXPECT_EQ(store.tomorrowFirst()->start, berlin(2025, 4, 11, 9, 30));
    EXPECT_EQ(store.upcoming().last().title, "Client workshop") << "twelve days ahead, not capped";
    EXPECT_EQ(idOf(store.liveMeeting()), QStringLiteral("Investor call"));
}
