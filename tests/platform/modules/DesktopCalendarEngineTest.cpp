/*
 * Checks when the calendar library gets opened. makeDesktopCalendarOnceReadable is handed a
 * function that opens it, and is expected to call it once the files on disk show a calendar of the
 * person's, either at the first watch or when one appears during a watch. The tests write such
 * files under the XDG folders, count the calls in a field of the fixture and look at the answers.
 * While the library is closed, a watch is still answered, from the event loop and as not
 * connected.
 */
#include "platform/DesktopCalendarEngine.h"

#include "platform/AppLibrary.h"

#include "BerlinTime.h"
#include "EdsServices.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QDateTime kFrom = berlin(2025, 4, 10, 0, 0);
const QDateTime kTo = berlin(2025, 5, 11, 0, 0);

// Read from the environment at each call and not kept, so the path follows the variable if it
// changes between tests.
QString configHome()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME");
}

QString dataHome()
{
    return qEnvironmentVariable("XDG_DATA_HOME");
}

// Makes the missing folders on the way and replaces an older file. The text is on disk when the
// function returns, since the file closes at its end. A failed assertion ends this function, not
// the test.
void writeText(const QString &path, const QByteArray &text)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
}

// What the service itself writes: the proxy settings as soon as it runs, and the Personal
// calendar's file, empty, once anything opens it.
void writeServicesOwnFiles()
{
    writeText(configHome() + QStringLiteral("/evolution/sources/system-proxy.source"),
              "[Data Source]\nDisplayName=Default Proxy Settings\nEnabled=true\nParent=\n\n[Proxy]\nMethod=default\n");
    // A calendar with a header and no event, so the file being there can't by itself count as a
    // calendar of the person's.
    writeText(dataHome() + QStringLiteral("/evolution/calendar/system/calendar.ics"),
              "BEGIN:VCALENDAR\r\nCALSCALE:GREGORIAN\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");
}

class DesktopCalendarEngineTest : public DataFolderTest
{
protected:
    // The library beside this executable, as the app opens it, counting the openings.
    std::unique_ptr<DesktopCalendar> makeCalendar()
    {
        // The function refers to the fixture's counter, so the calendar made here must not outlive
        // the fixture; the tests keep it in a local variable.
        return makeDesktopCalendarOnceReadable([this]() -> DesktopCalendarEngine * {
            // Counted before the lookup, so an attempt that finds no library counts as well.
            ++opened;
            // Looked up once for the whole test program; later openings use the same entry point.
            // If it is null, the calendar gets no engine.
            static const auto make = AppLibrary::entryOf<DesktopCalendarEngine *(*)()>(
                AppLibrary::desktopCalendarFileName, AppLibrary::desktopCalendarSymbol);
            return make ? make() : nullptr;
        });
    }

    // Returns the answer with this running number, waiting if it has not come yet, and an empty
    // read if it fails to come.
    static DesktopCalendarRead nextRead(QSignalSpy &spy, int count)
    {
        if (spy.size() < count)
            EXPECT_TRUE(spy.wait(30000)) << "no answer from the desktop's calendars";
        return spy.size() < count ? DesktopCalendarRead{} : spy.at(count - 1).at(0).value<DesktopCalendarRead>();
    }

    static bool hasTitle(const DesktopCalendarRead &read, const QString &title)
    {
        return std::any_of(read.events.begin(), read.events.end(),
                           [&](const CalendarEvent &e) { return e.title == title; });
    }

    int opened = 0;
};

TEST_F(DesktopCalendarEngineTest, OnlyWhatAPersonAddedOrAPersonalEventCountsAsACalendar)
{
    // What to write into an emptied home, and whether that should count as a calendar.
    struct Case
    {
        const char *name;
        std::function<void()> write;
        bool expected;
    };
    const Case cases[] = {
        {"an empty home", [] {}, false},
        {"only what the service writes for itself", writeServicesOwnFiles, false},
        {"a built-in source a person changed", [] {
             writeText(configHome() + QStringLiteral("/evolution/sources/birthdays.source"),
                       "[Data Source]\nDisplayName=Birthdays\nEnabled=false\nParent=contacts-stub\n");
         },
         false},
        {"a file beside the sources that is none", [] {
             writeText(configHome() + QStringLiteral("/evolution/sources/notes.txt"), "x");
         },
         false},
        {"a local calendar a person added", [] {
             writeServicesOwnFiles();
             EdsServices::writeLocalCalendar(QStringLiteral("trips"), QStringLiteral("Trips"), QStringLiteral("#3584e4"),
                                             true, QByteArray());
         },
         true},
        {"an online account", [] {
             writeText(configHome() + QStringLiteral("/evolution/sources/8a1f03c2.source"),
                       "[Data Source]\nDisplayName=me@example.org\nEnabled=true\nParent=\n\n[Collection]\n"
                       "BackendName=google\nIdentity=me@example.org\n");
         },
         true},
        {"an event on the Personal calendar", [] {
             EdsServices::writeLocalCalendar(QStringLiteral("system-calendar"), QString(), QString(), true,
                                             EdsServices::event("standup", "Standup", "20250410T070000Z",
                                                                "20250410T071500Z"));
         },
         true},
    };
    for (const Case &c : cases) {
        // Both trees are cleared before each case. Otherwise the "trips" calendar of one case
        // would still be there in the next ones, and these would pass without their own files
        // being recognised.
        QDir(configHome() + QStringLiteral("/evolution")).removeRecursively();
        QDir(dataHome() + QStringLiteral("/evolution")).removeRecursively();
        c.write();
        // Not fatal, so one wrong case doesn't hide the results of those after it.
        EXPECT_EQ(desktopHasCalendars(), c.expected) << c.name;
    }
}

TEST_F(DesktopCalendarEngineTest, WithNoCalendarOfThePersonsNothingIsOpenedAndEachReadSaysNotConnected)
{
    writeServicesOwnFiles();
    const auto calendar = makeCalendar();
    QSignalSpy spy(calendar.get(), &DesktopCalendar::eventsRead);
    calendar->watch(kFrom, kTo);
    // Checked before the event loop has run again: an answer given inside watch() would already be
    // in the spy.
    EXPECT_TRUE(spy.isEmpty()) << "the answer comes from the event loop, as the service's does";
    EXPECT_FALSE(nextRead(spy, 1).connected);
    calendar->watch(kFrom.addDays(1), kTo.addDays(1));
    // Compared as a whole with a default read, so no events, errors or addresses may come along
    // either.
    EXPECT_EQ(nextRead(spy, 2), DesktopCalendarRead{});
    // A change that adds no calendar opens nothing either.
    writeText(configHome() + QStringLiteral("/evolution/sources/system-address-book.source"), "[Data Source]\n");
    // Nothing is expected to happen, so there is no condition to wait for; the time lets a file
    // change be noticed.
    QTest::qWait(300);
    EXPECT_EQ(opened, 0);
    // The two answers belong to the two watches; the new file brought no third.
    EXPECT_EQ(spy.size(), 2);

    // Unwatched, nothing more arrives, even when a calendar then appears.
    calendar->unwatch();
    // The same kind of file opens the library in the tests below, so here the ended watch is what
    // keeps it closed.
    EdsServices::writeLocalCalendar(QStringLiteral("trips"), QStringLiteral("Trips"), QStringLiteral("#3584e4"), true,
                                    QByteArray());
    QTest::qWait(300);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(spy.size(), 2);
}

// The calendar is there before the object is made, so this covers opening by the watch itself and
// not by a change on disk.
TEST_F(DesktopCalendarEngineTest, ACalendarOfThePersonsOpensTheLibraryOnceAtTheFirstWatch)
{
    // No service on the test's bus: the loaded library answers that it is not connected.
    EdsServices::writeLocalCalendar(QStringLiteral("trips"), QStringLiteral("Trips"), QStringLiteral("#3584e4"), true,
                                    QByteArray());
    const auto calendar = makeCalendar();
    EXPECT_EQ(opened, 0) << "made, not yet watched";
    QSignalSpy spy(calendar.get(), &DesktopCalendar::eventsRead);
    calendar->watch(kFrom, kTo);
    // No event loop has run since the watch, so the library is opened inside the call.
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(nextRead(spy, 1).connected);
    calendar->watch(kFrom.addDays(1), kTo.addDays(1));
    nextRead(spy, 2);
    // The second watch goes to the engine already open.
    EXPECT_EQ(opened, 1);
}

// A person adds a calendar while the app runs: the next answer holds its events, with no new watch.
TEST_F(DesktopCalendarEngineTest, ACalendarAddedWhileWatchedIsReadWithoutANewWatch)
{
    const QString skip = EdsServices::skipReason();
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    EdsServices eds;
    ASSERT_TRUE(eds.start()) << eds.error().toStdString();
    // Makes sure the test starts from the closed state, though the running service has written
    // files of its own.
    ASSERT_FALSE(desktopHasCalendars()) << "the running service wrote no calendar of the person's";
    const auto calendar = makeCalendar();
    QSignalSpy spy(calendar.get(), &DesktopCalendar::eventsRead);
    calendar->watch(kFrom, kTo);
    EXPECT_FALSE(nextRead(spy, 1).connected);
    EXPECT_EQ(opened, 0);

    EdsServices::writeLocalCalendar(QStringLiteral("work-calendar"), QStringLiteral("Work"), QStringLiteral("#e01b24"),
                                    true, EdsServices::event("planning", "Planning", "20250410T100000Z", "20250410T110000Z"));
    // The library may answer before the new calendar is loaded, so the test waits for the event
    // and not for the next answer.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !spy.isEmpty() && hasTitle(spy.last().at(0).value<DesktopCalendarRead>(), QStringLiteral("Planning")); },
        30000))
        << "the added calendar's event arrives";
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(spy.last().at(0).value<DesktopCalendarRead>().connected);
}

// The folders come later still: the watch moves down as they appear.
TEST_F(DesktopCalendarEngineTest, AnEventOnThePersonalCalendarOpensTheLibraryEvenWhenItsFoldersCameLater)
{
    const auto calendar = makeCalendar();
    QSignalSpy spy(calendar.get(), &DesktopCalendar::eventsRead);
    calendar->watch(kFrom, kTo);
    // Takes the first answer, given while the library is closed, so that a second one must come
    // from after the opening.
    nextRead(spy, 1);
    const QString system = dataHome() + QStringLiteral("/evolution/calendar/system");
    // One level at a time with a pause after each, so that each folder appears while its parent is
    // the deepest one there. mkdir makes a single level and fails if the parent is missing.
    for (const QString &folder : {dataHome() + QStringLiteral("/evolution"), dataHome() + QStringLiteral("/evolution/calendar"), system}) {
        ASSERT_TRUE(QDir().mkdir(folder));
        QTest::qWait(100);
    }
    writeText(system + QStringLiteral("/calendar.ics"), calendarText({}));
    QTest::qWait(200);
    EXPECT_EQ(opened, 0) << "an empty Personal calendar holds nothing to read";
    // Written in place, as a file writer may.
    {
        // The folder's entries stay the same and the file's content alone changes, from no event
        // to one; this must be enough to open the library. The block closes the file before the
        // wait begins.
        QFile file(system + QStringLiteral("/calendar.ics"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(calendarText(EdsServices::event("standup", "Standup", "20250410T070000Z", "20250410T071500Z")));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened == 1; }, 10000));
    // Opened, the library answers the current watch.
    EXPECT_TRUE(QTest::qWaitFor([&] { return spy.size() >= 2; }, 30000));
}

TEST_F(DesktopCalendarEngineTest, WithoutTheLibraryTheReadsSayNotConnectedAndItIsNotTriedAgain)
{
    // Plays the part of a library that can't be loaded: the attempt is counted and no engine comes
    // back.
    const auto calendar = makeDesktopCalendarOnceReadable([this]() -> DesktopCalendarEngine * {
        ++opened;
        return nullptr;
    });
    QSignalSpy spy(calendar.get(), &DesktopCalendar::eventsRead);
    EdsServices::writeLocalCalendar(QStringLiteral("trips"), QStringLiteral("Trips"), QStringLiteral("#3584e4"), true,
                                    QByteArray());
    calendar->watch(kFrom, kTo);
    EXPECT_FALSE(nextRead(spy, 1).connected);
    // A further calendar would be a fresh reason to open the library, and so would the new watch
    // below; after one failure neither may lead to another attempt.
    EdsServices::writeLocalCalendar(QStringLiteral("work"), QStringLiteral("Work"), QStringLiteral("#e01b24"), true,
                                    QByteArray());
    QTest::qWait(300);
    calendar->watch(kFrom.addDays(1), kTo.addDays(1));
    // With no engine to pass the watch on to, the answer still comes, and a caller isn't left
    // waiting.
    EXPECT_FALSE(nextRead(spy, 2).connected);
    EXPECT_EQ(opened, 1);
}

} // namespace
