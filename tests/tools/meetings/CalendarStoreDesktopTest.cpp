/*
 * Drives a CalendarStore whose desktop calendar is a fake, to check how the desktop's events and
 * the calendar files combine into one day. Each test first prepares settings and files, then makes
 * the store, starts it and lets the fake answer when it chooses, so the time before the answer can
 * be checked too. The clock is set by hand to 08:00 on 10 April 2025 in Berlin, and moves only
 * when a test advances it. File reads finish on their own in real time, which is why the tests
 * wait before they look at the result.
 */
#include "tools/meetings/CalendarStore.h"

#include "BerlinTime.h"
#include "CalendarWait.h"
#include "FakeDesktopCalendar.h"
#include "TestEnvironment.h"
#include "platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Times without a date are on 10 April 2025, the day the fixture's clock starts on.
QDateTime at(int h, int m = 0)
{
    return berlin(2025, 4, 10, h, m);
}

CalendarEvent event(const char *uid, const char *title, const QDateTime &start, int minutes)
{
    CalendarEvent e;
    e.uid = QString::fromLatin1(uid);
    e.title = QString::fromLatin1(title);
    e.start = start;
    e.end = start.addSecs(minutes * 60);
    return e;
}

QStringList idsOf(const QList<Meeting> &meetings)
{
    QStringList ids;
    for (const Meeting &m : meetings)
        ids.append(m.id.section(QLatin1Char('@'), 0, 0));
    return ids;
}

class CalendarStoreDesktopTest : public DataFolderTest
{
protected:
    // The clock is set after the base class has prepared its environment and before any store
    // exists, so a store sees 08:00 from its first moment.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        clock.set(at(8));
    }

    // The store takes ownership of the fake, so the plain pointer has to be fetched before the
    // move. It is valid only as long as the store lives.
    void makeStore()
    {
        auto fake = std::make_unique<FakeDesktopCalendar>();
        desktop = fake.get();
        store = std::make_unique<CalendarStore>(std::move(fake));
    }

    // Replaces the whole file and makes it the single entry in the calendarFiles setting. The file
    // is closed first, so its bytes are written out before the setting names it. A running store
    // needs a refresh() afterwards if the test depends on the new setting.
    void writeCalendar(const QByteArray &events)
    {
        QFile file(path("work.ics"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + events + "END:VCALENDAR\r\n");
        file.close();
        Defaults::suite().setStringList(QStringLiteral("calendarFiles"), {path("work.ics")});
    }

    FakeDesktopCalendar *desktop = nullptr;
    std::unique_ptr<CalendarStore> store;
};

} // namespace

TEST_F(CalendarStoreDesktopTest, WatchesTodayAndTheNext31DaysAndAgainOnlyOnANewDay)
{
    makeStore();
    store->start();
    ASSERT_EQ(desktop->watched.size(), 1);
    EXPECT_EQ(desktop->watched.first(), qMakePair(berlin(2025, 4, 10, 0, 0), berlin(2025, 5, 11, 0, 0)));
    EXPECT_TRUE(store->isReading()) << "until the desktop's calendars answer";
    // An empty answer still counts as an answer and ends the reading state.
    desktop->answer({});
    ASSERT_TRUE(waitForCalendar(*store));

    store->refresh();
    clock.advance(std::int64_t(at(8).msecsTo(at(20))));
    EXPECT_EQ(desktop->watched.size(), 1) << "the calendars tell of their changes themselves";
    // Moves the clock four hours and one second, from 20:00 to just past midnight. The store wakes
    // by its own timer there and asks for a span that begins on 11 April.
    clock.advance(std::int64_t(at(20).msecsTo(berlin(2025, 4, 11, 0, 0, 1))));
    ASSERT_EQ(desktop->watched.size(), 2) << "the day change moves the span";
    EXPECT_EQ(desktop->watched.last().first, berlin(2025, 4, 11, 0, 0));

    store->stop();
    EXPECT_FALSE(desktop->watching);
}

TEST_F(CalendarStoreDesktopTest, MergesWithTheFilesListingEachEventOnce)
{
    // The same event in a file and on the desktop, as the desktop's local calendar file is both.
    writeCalendar("BEGIN:VEVENT\r\nUID:shared\r\nSUMMARY:Standup\r\nDTSTART:20250410T070000Z\r\n"
                  "DTEND:20250410T071500Z\r\nEND:VEVENT\r\n"
                  "BEGIN:VEVENT\r\nUID:file-only\r\nSUMMARY:Dentist\r\nDTSTART:20250410T140000Z\r\n"
                  "DTEND:20250410T143000Z\r\nEND:VEVENT\r\n");
    makeStore();
    store->start();
    DesktopCalendarRead read;
    read.connected = true;
    // 07:00 UTC in the file is 09:00 in Berlin, so this event has both the UID and the start of
    // the file's Standup and has to merge with it. The file's copy has no colour, so the colour
    // checked below shows which copy was kept.
    CalendarEvent shared = event("shared", "Standup", at(9), 15);
    shared.color = QStringLiteral("#e01b24");
    // Same UID but a day later: merging by UID alone would lose this one.
    CalendarEvent later = event("shared", "Standup", berlin(2025, 4, 11, 9, 0), 15);
    read.events = {event("review", "Design review", at(11), 60), shared, later};
    desktop->answer(read);
    ASSERT_TRUE(waitForCalendar(*store));
    EXPECT_EQ(idsOf(store->today()), (QStringList{"shared", "review", "file-only"}));
    EXPECT_EQ(store->today().first().color, QColor(0xe0, 0x1b, 0x24)) << "the desktop's copy stays";
    EXPECT_EQ(idsOf(store->upcoming()), QStringList{"shared"}) << "another start is another occurrence";
    EXPECT_EQ(store->access(), CalendarStore::Access::granted);

    // A change the desktop reports shows at once, without a restart.
    read.events.append(event("new", "Added later", at(17), 30));
    desktop->answer(read);
    // There is no wait before this check, so the merged list has to be in place when answer()
    // returns. The file's event must still be there, although only the desktop reported.
    EXPECT_EQ(idsOf(store->today()), (QStringList{"shared", "review", "file-only", "new"}));
}

TEST_F(CalendarStoreDesktopTest, LeavesOutAllDayCancelledAndDeclinedByAnyOfThePersonsAddresses)
{
    Defaults::suite().setStringList(QStringLiteral("calendarAddresses"), {QStringLiteral("typed@example.org")});
    // A file's invitation declined by the account's address, which only the desktop knows.
    writeCalendar("BEGIN:VEVENT\r\nUID:file-declined\r\nSUMMARY:Vendor pitch\r\nDTSTART:20250410T120000Z\r\n"
                  "DTEND:20250410T130000Z\r\nATTENDEE;PARTSTAT=DECLINED:mailto:me@work.example\r\nEND:VEVENT\r\n");
    makeStore();
    store->start();
    // waitForCalendar() would not do here: the desktop has not answered, so the store is still
    // reading. The files' events show before that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->today().isEmpty(); }, 5000));
    EXPECT_EQ(idsOf(store->today()), QStringList{"file-declined"}) << "not yet known as the person's";

    struct Case
    {
        const char *uid;
        bool allDay;
        bool cancelled;
        QList<CalendarAttendee> attendees;
    };
    const Case cases[] = {
        {"plain", false, false, {}},
        {"all-day", true, false, {}},
        {"cancelled", false, true, {}},
        {"declined-by-account", false, false, {{"mailto:Me@Work.example", true}}},
        {"declined-by-typed", false, false, {{"MAILTO:typed@example.org", true}}},
        {"accepted-then-declined", false, false, {{"mailto:me@work.example", false}, {"mailto:typed@example.org", true}}},
        {"declined-by-someone-else", false, false, {{"mailto:ana@example.org", true}, {"mailto:me@work.example", false}}},
    };
    DesktopCalendarRead read;
    read.connected = true;
    read.addresses = {QStringLiteral("me@work.example")};
    int minute = 0;
    for (const Case &c : cases) {
        // Each event starts a minute after the one before, from 9:00 to 9:06, so the order of the
        // expected ids is the order of the table.
        CalendarEvent e = event(c.uid, c.uid, at(9, minute++), 30);
        e.allDay = c.allDay;
        e.cancelled = c.cancelled;
        e.attendees = c.attendees;
        read.events.append(e);
    }
    desktop->answer(read);
    ASSERT_TRUE(waitForCalendar(*store));
    EXPECT_EQ(idsOf(store->today()), (QStringList{"plain", "accepted-then-declined", "declined-by-someone-else"}));
    EXPECT_EQ(store->addresses(), (QStringList{"typed@example.org", "me@work.example"}));
}

TEST_F(CalendarStoreDesktopTest, WithoutTheDesktopsCalendarsTheFilesAloneDecide)
{
    makeStore();
    // Has to be connected before start(), or a signal sent early would not be counted.
    QSignalSpy finished(store.get(), &CalendarStore::readFinished);
    store->start();
    desktop->answer({});
    ASSERT_TRUE(waitForCalendar(*store));
    EXPECT_EQ(finished.size(), 1) << "once, when both reads are in";
    EXPECT_FALSE(store->isDesktopConnected());
    EXPECT_EQ(store->access(), CalendarStore::Access::notAsked) << "nothing connected: the page offers to connect";
    EXPECT_TRUE(store->errors().isEmpty());

    writeCalendar("BEGIN:VEVENT\r\nUID:a\r\nSUMMARY:Planning\r\nDTSTART:20250410T080000Z\r\n"
                  "DTEND:20250410T090000Z\r\nEND:VEVENT\r\n");
    // Reads the files again while the desktop's earlier answer stands, so the wait below ends
    // without another answer from the fake.
    store->refresh();
    ASSERT_TRUE(waitForCalendar(*store));
    EXPECT_EQ(store->access(), CalendarStore::Access::granted);
    EXPECT_EQ(idsOf(store->today()), QStringList{"a"});

    // Connected with no events at all is connected: the day is empty, not unconnected.
    Defaults::suite().setStringList(QStringLiteral("calendarFiles"), {path("missing.ics")});
    store->refresh();
    ASSERT_TRUE(waitForCalendar(*store));
    EXPECT_EQ(store->access(), CalendarStore::Access::denied);
    DesktopCalendarRead connected;
    connected.connected = true;
    // One source that can be read is enough for access to be granted, even with an empty day,
    // while the missing file stays listed as an error.
    desktop->answer(connected);
    ASSERT_TRUE(waitForCalendar(*store));
    EXPECT_EQ(store->access(), CalendarStore::Access::granted);
    EXPECT_TRUE(store->today().isEmpty());
    EXPECT_EQ(store->errors().size(), 1) << "the missing file";
}
