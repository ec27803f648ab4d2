/*
 * Runs ReminderStore against files in a test data folder and a clock that moves only when a test
 * moves it. Tests change reminders through the store or by committing a whole list, then look at
 * three things: the items in memory, the number of onChange calls, and the saved file. A change
 * leaves a save pending until flush() is called or the clock has advanced far enough, so a test
 * has to do one of these before it reads the file or opens a second store on it. The visible and
 * archived lists are worked out from the stored items and the clock's current local day.
 */
#include "store/ReminderStore.h"

#include "TestEnvironment.h"

namespace {

// Takes a wall clock time and returns the same instant in UTC: 18:00 on 21 October in Berlin is
// 16:00Z, the form in which the file spells it.
QDateTime local(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime).toUTC();
}

QUuid uuid(const char *text)
{
    return QUuid::fromString(QLatin1String(text));
}

// One joined string lets a single comparison check both which reminders are present and their
// order, and a std::string shows up readable in a failure message.
std::string titles(const QList<Reminder> &reminders)
{
    QStringList list;
    for (const Reminder &r : reminders)
        list.append(r.title);
    return list.join(QStringLiteral(", ")).toStdString();
}

class ReminderStoreTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // "Today", "Yesterday" and the archive boundary in the tests below all count from this
        // moment, unless a test sets the clock again.
        clock.set(local(2026, 10, 21, 10, 0)); // Wednesday
    }

    // Returns the first match, so titles have to differ within a test. A title that is not found
    // gives a null id.
    QUuid idOf(const ReminderStore &store, const QString &title) const
    {
        for (const Reminder &r : store.list().items()) {
            if (r.title == title)
                return r.id;
        }
        return {};
    }
};

// Compares the exact bytes: keys in alphabetical order, four spaces per level, ids in upper case
// without braces, times in UTC with whole seconds, and a newline at the end. An open reminder has
// no "doneAt" key at all, not a null one.
TEST_F(ReminderStoreTest, FileHasSortedKeysAndLeavesAnAbsentDoneAtOut)
{
    ReminderStore store(SaveContext::command(), dataDir());
    store.list().commit({
        Reminder{uuid("0b6f1e8a-5c1d-4a8e-9f0e-2f6d1c7a3b41"), QStringLiteral("Call the bank"),
                 local(2026, 10, 21, 18, 0), false, std::nullopt},
        Reminder{uuid("0b6f1e8a-5c1d-4a8e-9f0e-2f6d1c7a3b42"), QStringLiteral("Pay rent"),
                 local(2026, 10, 20, 9, 0), true, local(2026, 10, 20, 9, 5)},
    });
    // Writes the commit at once, so that the file exists for the comparison below without moving
    // the clock.
    store.list().flush();
    EXPECT_EQ(readFile(QStringLiteral("reminders.json")),
              QByteArray("[\n"
                         "    {\n"
                         "        \"dueAt\": \"2026-10-21T16:00:00Z\",\n"
                         "        \"id\": \"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41\",\n"
                         "        \"isDone\": false,\n"
                         "        \"title\": \"Call the bank\"\n"
                         "    },\n"
                         "    {\n"
                         "        \"doneAt\": \"2026-10-20T07:05:00Z\",\n"
                         "        \"dueAt\": \"2026-10-20T07:00:00Z\",\n"
                         "        \"id\": \"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B42\",\n"
                         "        \"isDone\": true,\n"
                         "        \"title\": \"Pay rent\"\n"
                         "    }\n"
                         "]\n"));

    // A second store starts from the file alone, so equal items mean that nothing is lost or
    // altered on the way out and back.
    ReminderStore again(SaveContext::command(), dataDir());
    EXPECT_EQ(again.list().items(), store.list().items());
}

// A null "doneAt" reads like an absent one, and an unknown key such as "colour" is skipped without
// a log line. A missing "isDone" is different: it makes the whole list unreadable, and the store
// starts empty.
TEST_F(ReminderStoreTest, ReadingAcceptsNullDoneAtAndUnknownKeysButNeedsTheRest)
{
    writeFile(QStringLiteral("reminders.json"),
              R"([{"id":"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41","title":"a","dueAt":"2026-10-21T16:00:00Z",
                   "isDone":false,"doneAt":null,"colour":"red"}])");
    ReminderStore store(SaveContext::command(), dataDir());
    ASSERT_EQ(store.list().items().size(), 1);
    EXPECT_FALSE(store.list().items()[0].doneAt.has_value());
    EXPECT_TRUE(logLines.isEmpty());

    const QByteArray missingIsDone = R"([{"id":"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41","title":"a","dueAt":"2026-10-21T16:00:00Z"}])";
    writeFile(QStringLiteral("reminders.json"), missingIsDone);
    ReminderStore broken(SaveContext::command(), dataDir());
    EXPECT_TRUE(broken.list().items().isEmpty());
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].contains(QStringLiteral("\"isDone\""))) << logLines[0].toStdString();
    // The rejected bytes must survive unchanged under a name that ends in the clock's time in
    // seconds. The clock stands still during this test, so that name can be computed afterwards.
    EXPECT_EQ(readFile(QStringLiteral("reminders.json.unreadable-%1").arg(clock.now().toSecsSinceEpoch())), missingIsDone);
}

// Follows add from refusal to file. A title is trimmed before it is checked, so one made of
// blanks, tabs and newlines counts as empty. The far date lies 3,000,000 days ahead, roughly 8,200
// years, and so falls beyond year 9999. Neither refusal may call the hook or leave a save pending.
TEST_F(ReminderStoreTest, AddTrimsTheTitleAndRefusesABlankOne)
{
    ReminderStore store(SaveContext::command(), dataDir());
    int hooks = 0;
    store.list().onChange = [&] { ++hooks; };

    EXPECT_FALSE(store.add(QStringLiteral("   \n\t "), local(2026, 10, 21, 18, 0)));
    // A date the file cannot hold would make the whole list unreadable.
    EXPECT_FALSE(store.add(QStringLiteral("Far"), local(2026, 10, 21, 18, 0).addDays(3000000)));
    EXPECT_EQ(hooks, 0);
    EXPECT_FALSE(store.list().hasPendingSave());

    // The extra 400 milliseconds must be gone from the stored due time. The file holds whole
    // seconds, so keeping them in memory would make the list differ from its own reread copy.
    const auto id = store.add(QStringLiteral("  Call the bank \n"), local(2026, 10, 21, 18, 0).addMSecs(400));
    ASSERT_TRUE(id);
    EXPECT_EQ(hooks, 1);
    ASSERT_EQ(store.list().items().size(), 1);
    const Reminder &added = store.list().items()[0];
    EXPECT_EQ(added.id, *id);
    EXPECT_EQ(added.title, QStringLiteral("Call the bank"));
    EXPECT_EQ(added.dueAt, local(2026, 10, 21, 18, 0));
    EXPECT_FALSE(added.isDone);
    EXPECT_FALSE(added.doneAt);

    // Rescheduling obeys the same date limit as adding: the old due time stays and the hook count
    // does not move.
    store.reschedule(*id, local(2026, 10, 21, 18, 0).addDays(3000000));
    EXPECT_EQ(store.list().items()[0].dueAt, local(2026, 10, 21, 18, 0));
    EXPECT_EQ(hooks, 1);

    // No flush here: half a second on the test clock is enough for the pending save to run, and
    // without this line the second store would find no saved reminder.
    clock.advance(500);
    ReminderStore reread(SaveContext::command(), dataDir());
    EXPECT_EQ(reread.list().items(), store.list().items());
}

// Open reminders come first by due time, and equal due times keep the order in which they were
// added. Those done today follow, latest done first, whatever their due time: "done last" was due
// five days ago and still precedes "done first", which is due in three days.
TEST_F(ReminderStoreTest, VisibleItemsPutOpenByDueTimeThenTodaysDoneLatestFirst)
{
    ReminderStore store(SaveContext::command(), dataDir());
    const QDateTime now = clock.now();
    store.add(QStringLiteral("in an hour"), now.addSecs(3600));
    store.add(QStringLiteral("same minute older"), now.addSecs(7200));
    store.add(QStringLiteral("overdue since yesterday"), now.addDays(-1));
    store.add(QStringLiteral("same minute newer"), now.addSecs(7200));
    store.add(QStringLiteral("done first"), now.addDays(3));
    store.add(QStringLiteral("done last"), now.addDays(-5));
    store.add(QStringLiteral("done yesterday"), now);

    store.setDone(idOf(store, QStringLiteral("done first")), true);
    // Done times are kept in whole seconds, so without this step both would be equal and the order
    // of the two could not be told.
    clock.advance(60'000);
    store.setDone(idOf(store, QStringLiteral("done last")), true);

    // setDone stamps the current time, so a done time from yesterday has to be written into a copy
    // of the list and committed. 23:59 on the 20th is one minute before today begins.
    QList<Reminder> items = store.list().items();
    for (Reminder &r : items) {
        if (r.title == QStringLiteral("done yesterday")) {
            r.isDone = true;
            r.doneAt = local(2026, 10, 20, 23, 59);
        }
    }
    store.list().commit(items);

    EXPECT_EQ(titles(store.visibleItems()),
              "overdue since yesterday, in an hour, same minute older, same minute newer, done last, done first");
    EXPECT_EQ(titles(store.archived()), "done yesterday");
}

// The boundary is local midnight, not an age of 24 hours: "late" is archived one minute after it
// was done. "open" stays visible however long it is overdue.
TEST_F(ReminderStoreTest, ADoneReminderMovesToTheArchiveAtMidnight)
{
    clock.set(local(2026, 10, 21, 23, 59));
    ReminderStore store(SaveContext::command(), dataDir());
    store.add(QStringLiteral("open"), local(2026, 10, 21, 8, 0));
    store.add(QStringLiteral("late"), local(2026, 10, 21, 8, 0));
    store.setDone(idOf(store, QStringLiteral("late")), true);
    EXPECT_EQ(titles(store.visibleItems()), "open, late");
    EXPECT_TRUE(store.archived().isEmpty());

    // Nothing is changed in the store between the two checks. Moving the clock alone takes the
    // reminder from one list to the other, so neither list may be remembered across a change of
    // day.
    clock.set(local(2026, 10, 22, 0, 0));
    EXPECT_EQ(titles(store.visibleItems()), "open");
    EXPECT_EQ(titles(store.archived()), "late");
}

// The due time stands in for the missing done time, both for the choice of list and for the order.
// The archive runs latest first, so the 19th comes before the 14th although it was committed after
// it.
TEST_F(ReminderStoreTest, ADoneReminderWithoutDoneAtCountsAsDoneWhenDue)
{
    ReminderStore store(SaveContext::command(), dataDir());
    store.list().commit({
        Reminder{QUuid::createUuid(), QStringLiteral("due this morning"), local(2026, 10, 21, 7, 0), true, std::nullopt},
        Reminder{QUuid::createUuid(), QStringLiteral("due last week"), local(2026, 10, 14, 7, 0), true, std::nullopt},
        Reminder{QUuid::createUuid(), QStringLiteral("due two days ago"), local(2026, 10, 19, 7, 0), true, std::nullopt},
    });
    EXPECT_EQ(titles(store.visibleItems()), "due this morning");
    EXPECT_EQ(titles(store.archived()), "due two days ago, due last week");
}

TEST_F(ReminderStoreTest, SetDoneToggleAndRescheduleKeepDoneAtInStep)
{
    ReminderStore store(SaveContext::command(), dataDir());
    int hooks = 0;
    store.list().onChange = [&] { ++hooks; };
    const QUuid id = *store.add(QStringLiteral("Water the plants"), local(2026, 10, 21, 18, 0));
    // Clears the save left by add, and the next line resets the count, so that the checks below
    // see only what setDone and its companions cause.
    store.list().flush();
    hooks = 0;

    clock.advance(1'700); // the done time is kept in whole seconds, as the file keeps it
    store.setDone(id, true);
    EXPECT_EQ(store.list().items()[0].doneAt, local(2026, 10, 21, 10, 0, 1));
    EXPECT_EQ(hooks, 1);
    store.list().flush();

    // A minute passes so that a second stamp would show: it would read 10:01:01 instead of
    // 10:00:01.
    clock.advance(60'000);
    store.setDone(id, true); // already done: the old time stays, nothing saved
    EXPECT_EQ(store.list().items()[0].doneAt, local(2026, 10, 21, 10, 0, 1));
    EXPECT_EQ(hooks, 1);
    EXPECT_FALSE(store.list().hasPendingSave());

    // Reopening has to clear the done time along with the flag. The next toggle then stamps
    // afresh: 1.7 seconds plus one minute after 10:00:00, cut to whole seconds, is 10:01:01.
    store.toggleDone(id);
    EXPECT_FALSE(store.list().items()[0].isDone);
    EXPECT_FALSE(store.list().items()[0].doneAt);
    store.toggle(id);
    EXPECT_TRUE(store.list().items()[0].isDone);
    EXPECT_EQ(store.list().items()[0].doneAt, local(2026, 10, 21, 10, 1, 1));

    // Giving a done reminder a new date also opens it again, in one change: the hook count goes
    // from 3 to 4.
    store.reschedule(id, local(2026, 10, 23, 9, 0));
    EXPECT_EQ(store.list().items()[0],
              (Reminder{id, QStringLiteral("Water the plants"), local(2026, 10, 23, 9, 0), false, std::nullopt}));
    EXPECT_EQ(hooks, 4);

    store.setDone(id, false); // already open
    EXPECT_EQ(hooks, 4);
}

// An id that matches nothing must not reach a commit, since that would call the hook and save an
// unchanged list. The flush comes before the checks because add has left a save of its own
// pending.
TEST_F(ReminderStoreTest, UnknownIdsChangeNothing)
{
    ReminderStore store(SaveContext::command(), dataDir());
    store.add(QStringLiteral("a"), clock.now());
    store.list().flush();
    int hooks = 0;
    store.list().onChange = [&] { ++hooks; };
    const QUuid stranger = QUuid::createUuid();
    store.setDone(stranger, true);
    store.toggleDone(stranger);
    store.reschedule(stranger, clock.now());
    store.remove(stranger);
    EXPECT_EQ(hooks, 0);
    EXPECT_FALSE(store.list().hasPendingSave());
}

// The committed list holds the same id twice, so remove may not stop at its first match. The items
// left over keep their order.
TEST_F(ReminderStoreTest, RemoveTakesEveryCopyOfTheIdAndKeepsTheOrder)
{
    ReminderStore store(SaveContext::command(), dataDir());
    const QUuid twin = QUuid::createUuid();
    store.list().commit({
        Reminder{QUuid::createUuid(), QStringLiteral("a"), clock.now(), false, std::nullopt},
        Reminder{twin, QStringLiteral("b"), clock.now(), false, std::nullopt},
        Reminder{QUuid::createUuid(), QStringLiteral("c"), clock.now(), false, std::nullopt},
        Reminder{twin, QStringLiteral("d"), clock.now(), false, std::nullopt},
    });
    store.remove(twin);
    EXPECT_EQ(titles(store.list().items()), "a, c");
}

// A number counts from 1 in the visible list, which is sorted by due time and here runs opposite
// to the order of adding. A number outside the list, such as "0", "-1" or "9", is looked for in
// the titles instead, so "9" finds the eggs. The search ignores case and covers visible reminders
// only, which is why "archived" finds nothing. Empty text finds nothing either.
TEST_F(ReminderStoreTest, FindCountsInTheVisibleListElseSearchesTitles)
{
    ReminderStore store(SaveContext::command(), dataDir());
    store.add(QStringLiteral("Call the bank"), clock.now().addSecs(3 * 3600));
    store.add(QStringLiteral("Buy 9 eggs"), clock.now().addSecs(2 * 3600));
    store.add(QStringLiteral("Send -1 invoice, 0 excuses"), clock.now().addSecs(1 * 3600));
    store.add(QStringLiteral("Archived bank visit"), clock.now().addDays(-3));
    QList<Reminder> items = store.list().items();
    // Index 3 is the fourth reminder added, since the stored list keeps the order of adding and is
    // not sorted by due time.
    items[3].isDone = true;
    items[3].doneAt = clock.now().addDays(-3);
    store.list().commit(items);

    struct Case { const char *reference; const char *title; };
    const Case cases[] = {
        {"1", "Send -1 invoice, 0 excuses"},
        {"2", "Buy 9 eggs"},
        {"+3", "Call the bank"},
        {"0", "Send -1 invoice, 0 excuses"},
        {"-1", "Send -1 invoice, 0 excuses"},
        {"9", "Buy 9 eggs"},
        {"BANK", "Call the bank"},
        {"archived", nullptr},
        {"99999999999999999999", nullptr},
        {"", nullptr},
        {"tea", nullptr},
    };
    for (const Case &c : cases) {
        const auto found = store.find(QString::fromUtf8(c.reference));
        EXPECT_EQ(found ? found->title : QStringLiteral("nothing"), c.title ? QString::fromUtf8(c.title) : QStringLiteral("nothing"))
            << c.reference;
    }
}

// A full hour moves on to the next one, so at 09:00 sharp the default is 10:00 and never the
// present moment. At 23:30 it falls on the following day.
TEST_F(ReminderStoreTest, DefaultDueIsTheEndOfTheClockHour)
{
    struct Case { QDateTime now; QDateTime due; };
    const Case cases[] = {
        {local(2026, 10, 21, 9, 0), local(2026, 10, 21, 10, 0)},
        {local(2026, 10, 21, 9, 59, 59).addMSecs(999), local(2026, 10, 21, 10, 0)},
        {local(2026, 10, 21, 14, 20), local(2026, 10, 21, 15, 0)},
        {local(2026, 10, 21, 23, 30), local(2026, 10, 22, 0, 0)},
        // The hour that Berlin's clock repeats: the end of the first 02:xx hour is the second 02:00.
        {QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC), QDateTime(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC)},
    };
    for (const Case &c : cases) {
        clock.set(c.now);
        EXPECT_EQ(ReminderStore::defaultDue(), c.due) << c.now.toString(Qt::ISODateWithMs).toStdString();
    }
}

// The day names compare calendar days, not hours: 00:00 today is still "Today" although it is ten
// hours past. Other days show weekday, day and month without a year, even in 2027, and the day of
// the month has no leading zero while the time has.
TEST_F(ReminderStoreTest, RelativeDueLabelNamesTodayTomorrowAndYesterday)
{
    struct Case { QDateTime date; const char *label; };
    const Case cases[] = {
        {local(2026, 10, 21, 18, 0), "Today 18:00"},
        {local(2026, 10, 21, 0, 0), "Today 00:00"},
        {local(2026, 10, 22, 9, 30), "Tomorrow 09:30"},
        {local(2026, 10, 20, 23, 59), "Yesterday 23:59"},
        {local(2026, 10, 23, 14, 0), "Fri, 23 Oct 14:00"},
        {local(2026, 10, 19, 8, 5), "Mon, 19 Oct 08:05"},
        {local(2027, 1, 5, 7, 0), "Tue, 5 Jan 07:00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Reminder::relativeDueLabel(c.date), QString::fromUtf8(c.label));

    // One second before midnight, a moment one second ahead already belongs to tomorrow.
    clock.set(local(2026, 10, 21, 23, 59, 59));
    EXPECT_EQ(Reminder::relativeDueLabel(local(2026, 10, 22, 0, 0)), QStringLiteral("Tomorrow 00:00"));
}

} // namespace
