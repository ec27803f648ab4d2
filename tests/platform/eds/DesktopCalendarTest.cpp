/*
 * Runs the desktop calendar reader against calendar services that EdsServices starts for the test.
 * The calendars are written as files first, then the services start, and a watch on a span of days
 * brings answers through eventsRead. The tests compare these answers with the events expected in
 * the span, then add an event and move the span while the watch goes on. A second fixture starts
 * no services and checks that the answer is then "not connected" rather than an error.
 */
#include "platform/DesktopCalendar.h"

#include "BerlinTime.h"
#include "EdsServices.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Thursday 10 April 2025 in Berlin and the 31 days from it.
const QDateTime kFrom = berlin(2025, 4, 10, 0, 0);
// Midnight at the end of the span: 21 days of April and 10 of May, so 10 May is the last day
// inside.
const QDateTime kTo = berlin(2025, 5, 11, 0, 0);

class EdsCalendarTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        const QString skip = EdsServices::skipReason();
        // A skip here still runs TearDown, where resetting the two empty pointers does no harm.
        if (!skip.isEmpty())
            GTEST_SKIP() << skip.toStdString();
        // The weekly event starts on 7 April. Inside the span fall 14, 21 and 28 April and 5 May;
        // EXDATE takes out the 21st (09:00 UTC is 11:00 in Berlin), which leaves three. The
        // holiday's DTEND is exclusive, so it covers 18 April alone.
        EdsServices::writeWorkday("RRULE:FREQ=WEEKLY;COUNT=10\r\nEXDATE:20250421T090000Z\r\n",
                                  "BEGIN:VEVENT\r\nUID:holiday\r\nDTSTAMP:20250401T000000Z\r\nSUMMARY:Holiday\r\n"
                                  "DTSTART;VALUE=DATE:20250418\r\nDTEND;VALUE=DATE:20250419\r\nEND:VEVENT\r\n");
        // Its event lies inside the span, so if it is missing from the answer, the switched-off
        // calendar is the reason and not the date.
        EdsServices::writeLocalCalendar(QStringLiteral("old-calendar"), QStringLiteral("Old"), QStringLiteral("#333333"),
                                        false, EdsServices::event("gone", "Switched off", "20250410T100000Z", "20250410T110000Z"));
        eds = std::make_unique<EdsServices>();
        ASSERT_TRUE(eds->start()) << eds->error().toStdString();
    }

    void TearDown() override
    {
        // The reader goes before the services it talks to, and both go before the base class
        // clears up.
        calendar.reset();
        eds.reset();
        DataFolderTest::TearDown();
    }

    // The next answer, taken on the thread it arrives on.
    DesktopCalendarRead nextRead(QSignalSpy &spy, int count)
    {
        // The count is the running number of the wanted answer. One that has already arrived is
        // returned at once, because wait() would hold out for yet another.
        if (spy.size() < count) {
            EXPECT_TRUE(spy.wait(30000)) << "no answer from the desktop's calendars";
        }
        // The function returns a value, so a fatal assertion can't be used here; a missing answer
        // becomes an empty read after the failure is noted.
        if (spy.size() < count)
            return {};
        return spy.at(count - 1).at(0).value<DesktopCalendarRead>();
    }

    std::unique_ptr<EdsServices> eds;
    std::unique_ptr<DesktopCalendar> calendar;
};

// Title and start together pick one occurrence of a repeating event. The pointer leads into the
// read that was passed in and is valid no longer than that read.
const CalendarEvent *find(const DesktopCalendarRead &read, const QString &title, const QDateTime &start)
{
    const auto it = std::find_if(read.events.begin(), read.events.end(),
                                 [&](const CalendarEvent &e) { return e.title == title && e.start == start; });
    return it == read.events.end() ? nullptr : &*it;
}

} // namespace

TEST_F(EdsCalendarTest, ReadsEveryEnabledCalendarExpandedAndTellsOfChanges)
{
    calendar = makeSystemDesktopCalendar();
    QList<QThread *> threads;
    // Connected without a context object, so the lambda runs directly on the thread that emits,
    // and that is the thread it notes.
    QObject::connect(calendar.get(), &DesktopCalendar::eventsRead, [&] { threads.append(QThread::currentThread()); });
    QSignalSpy spy(calendar.get(), &DesktopCalendar::eventsRead);
    calendar->watch(kFrom, kTo);
    const DesktopCalendarRead read = nextRead(spy, 1);
    ASSERT_TRUE(read.connected);
    EXPECT_TRUE(read.errors.isEmpty()) << read.errors.join(QLatin1Char('\n')).toStdString();

    // An empty colour means that the event must not have the red of the calendar Planning belongs
    // to.
    struct Expected
    {
        const char *title;
        QDateTime start;
        QDateTime end;
        const char *color;
    };
    const Expected expected[] = {
        {"Standup", berlin(2025, 4, 10, 9, 0), berlin(2025, 4, 10, 9, 15), ""},
        {"Roadmap", berlin(2025, 4, 11, 10, 0), berlin(2025, 4, 11, 11, 0), ""},
        {"Vendor pitch", berlin(2025, 4, 10, 14, 0), berlin(2025, 4, 10, 15, 0), ""},
        {"Planning", berlin(2025, 4, 10, 12, 0), berlin(2025, 4, 10, 13, 0), "#e01b24"},
        // The weekly one from its second week on (the first lies before the span), the 21st excepted.
        {"Weekly sync", berlin(2025, 4, 14, 11, 0), berlin(2025, 4, 14, 11, 30), ""},
        {"Weekly sync", berlin(2025, 4, 28, 11, 0), berlin(2025, 4, 28, 11, 30), ""},
        {"Weekly sync", berlin(2025, 5, 5, 11, 0), berlin(2025, 5, 5, 11, 30), ""},
    };
    for (const Expected &e : expected) {
        const CalendarEvent *found = find(read, QString::fromLatin1(e.title), e.start);
        ASSERT_NE(found, nullptr) << e.title << " at " << e.start.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(found->end, e.end) << e.title;
        EXPECT_FALSE(found->allDay) << e.title;
        if (*e.color) {
            EXPECT_EQ(found->color.toLower(), QString::fromLatin1(e.color)) << e.title;
        } else {
            EXPECT_NE(found->color.toLower(), QStringLiteral("#e01b24")) << e.title << " has its own calendar's colour";
        }
    }
    // Counts by title whatever the start, which also finds an occurrence on a wrong day or a
    // doubled one.
    const auto titled = [&](const char *title) {
        return std::count_if(read.events.begin(), read.events.end(),
                             [&](const CalendarEvent &e) { return e.title == QLatin1String(title); });
    };
    EXPECT_EQ(titled("Weekly sync"), 3);
    EXPECT_EQ(titled("Switched off"), 0) << "a disabled calendar is not read";
    EXPECT_EQ(read.events.size(), 8) << "the seven above and the holiday";

    // The loop above has already asserted that Standup and Vendor pitch are there, so these
    // pointers are not null.
    const CalendarEvent *standup = find(read, QStringLiteral("Standup"), berlin(2025, 4, 10, 9, 0));
    EXPECT_EQ(standup->uid, QStringLiteral("standup"));
    EXPECT_EQ(standup->location, QStringLiteral("https://acme.zoom.us/j/1"));
    const CalendarEvent *pitch = find(read, QStringLiteral("Vendor pitch"), berlin(2025, 4, 10, 14, 0));
    ASSERT_EQ(pitch->attendees.size(), 1);
    EXPECT_TRUE(pitch->attendees.first().declined);
    EXPECT_EQ(pitch->attendees.first().address.toLower(), QStringLiteral("mailto:me@example.org"));
    const auto holiday = std::find_if(read.events.begin(), read.events.end(),
                                      [](const CalendarEvent &e) { return e.title == QLatin1String("Holiday"); });
    ASSERT_NE(holiday, read.events.end());
    EXPECT_TRUE(holiday->allDay);
    EXPECT_TRUE(read.addresses.contains(QStringLiteral("me@example.org"))) << "the mail identity's address";

    // Written while watched: the view reports it, and a new answer follows.
    QString error;
    // 14:00 UTC is 16:00 in Berlin in April, the start looked for below.
    ASSERT_TRUE(eds->addEvents(QStringLiteral("work-calendar"),
                               EdsServices::event("added", "Added later", "20250410T140000Z", "20250410T143000Z"), &error))
        << error.toStdString();
    const bool added = QTest::qWaitFor(
        [&] {
            // Looks at the latest answer, since others without the event may come first. The
            // pointer into the temporary read is used as a yes or no before that read is gone.
            return !spy.isEmpty()
                   && find(spy.last().at(0).value<DesktopCalendarRead>(), QStringLiteral("Added later"),
                           berlin(2025, 4, 10, 16, 0));
        },
        30000);
    EXPECT_TRUE(added) << "the added event arrives without a new watch";
    for (QThread *thread : threads)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread()) << "answers arrive on the main thread";

    // A later span drops what lies before it.
    calendar->watch(berlin(2025, 4, 11, 0, 0), berlin(2025, 5, 12, 0, 0));
    // The spy still holds the earlier answers, so the wait is for one more than it has now.
    const int before = static_cast<int>(spy.size());
    const DesktopCalendarRead moved = nextRead(spy, before + 1);
    EXPECT_TRUE(moved.connected);
    // Standup on 10 April now lies before the start; Roadmap on the 11th is still inside.
    EXPECT_EQ(find(moved, QStringLiteral("Standup"), berlin(2025, 4, 10, 9, 0)), nullptr);
    EXPECT_NE(find(moved, QStringLiteral("Roadmap"), berlin(2025, 4, 11, 10, 0)), nullptr);
}

class EdsCalendarNoServiceTest : public DataFolderTest
{
};

TEST_F(EdsCalendarNoServiceTest, WithoutASessionBusItSaysItIsNotConnected)
{
    // The test process's bus address leads nowhere: with no calendar of the person's the library
    // stays closed, with one it opens and finds no service.
    for (const bool keepsACalendar : {false, true}) {
        // The pass without a calendar has to come first, as the file written here stays for the
        // rest of the test.
        if (keepsACalendar)
            EdsServices::writeLocalCalendar(QStringLiteral("trips"), QStringLiteral("Trips"), QStringLiteral("#3584e4"),
                                            true, QByteArray());
        // Emptied for each pass, so the count at the end covers this pass alone.
        logLines.clear();
        auto calendar = makeSystemDesktopCalendar();
        QSignalSpy spy(calendar.get(), &DesktopCalendar::eventsRead);
        calendar->watch(kFrom, kTo);
        ASSERT_TRUE(spy.wait(30000)) << keepsACalendar;
        const auto read = spy.first().first().value<DesktopCalendarRead>();
        EXPECT_FALSE(read.connected) << keepsACalendar;
        EXPECT_TRUE(read.events.isEmpty()) << keepsACalendar;
        EXPECT_TRUE(read.errors.isEmpty()) << "no calendar service is no fault";
        // Only the opened library looks for the service, and tells it found none.
        EXPECT_EQ(logLines.filter(QStringLiteral("no desktop calendars")).size(), keepsACalendar ? 1 : 0)
            << logLines.join(QLatin1Char('\n')).toStdString();
    }
}
