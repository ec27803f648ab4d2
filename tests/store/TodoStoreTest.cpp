#include "store/DataFiles.h"
#include "store/RecordMerge.h"
#include "store/TodoStore.h"

#include "RecordTitles.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QLocale>
#include <QSignalSpy>

#include <functional>

namespace {

// The parse result is dereferenced without a check, so the text has to be a complete timestamp
// such as 2025-03-01T08:00:00Z.
QDateTime utc(const char *text)
{
    return *parseIsoDate(QString::fromLatin1(text));
}

QUuid uuid(int n)
{
    // Pads the number to twelve decimal digits, so uuid(12) ends in 000000000012. The same number
    // gives the same id wherever it is used, which lets a list written by a test and one held by a
    // store speak of the same to-do.
    return QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// The creation time is fixed, so two calls with the same number and title build equal items and
// whole lists can be compared with ==.
TodoItem open(int n, const QString &title)
{
    return TodoItem{uuid(n), title, false, utc("2025-03-01T08:00:00Z"), std::nullopt};
}

// The completion time is optional because a done to-do may lack one: the archive test stores such
// an item and expects it to be listed.
TodoItem done(int n, const QString &title, std::optional<QDateTime> at)
{
    return TodoItem{uuid(n), title, true, utc("2025-03-01T08:00:00Z"), at};
}

// "title" for an open to-do, "title+" for a done one, in list order.
QStringList marked(const QList<TodoItem> &items)
{
    QStringList out;
    for (const TodoItem &item : items)
        out.append(item.title + (item.isDone ? QStringLiteral("+") : QString()));
    return out;
}

class TodoStoreTest : public DataFolderTest
{
protected:
    QString folder() const { return path(QStringLiteral("Workspaces/Personal")); }
    QString file() const { return QStringLiteral("Workspaces/Personal/todos.json"); }

    void SetUp() override
    {
        DataFolderTest::SetUp();
        QDir().mkpath(folder());
    }

    // Goes past any open store, so it serves both as the starting state and as a write by another
    // process. The bytes have the same form as the store's own saves, so a test can also compare
    // the file with encodeRecordList.
    void writeItems(const QList<TodoItem> &items) { writeFile(file(), encodeRecordList(items)); }
};

TEST_F(TodoStoreTest, FileFormIsSortedStableAndLeavesOutAnOpenDoneAt)
{
    {
        TodoStore store(SaveContext::command(), folder());
        store.setItems({open(1, QStringLiteral("Call the bank")), done(2, QStringLiteral("Milk"), utc("2025-03-04T08:30:00Z"))});
        // A store that is destroyed drops a save still pending, so the flush has to come before
        // the scope ends.
        store.flush();
    }
    // The keys stand in alphabetical order, the indent is four spaces and the file ends with a
    // newline. The open to-do has no doneAt key at all, rather than a null one.
    const QByteArray expected =
        "[\n"
        "    {\n"
        "        \"createdAt\": \"2025-03-01T08:00:00Z\",\n"
        "        \"id\": \"00000000-0000-4000-8000-000000000001\",\n"
        "        \"isDone\": false,\n"
        "        \"title\": \"Call the bank\"\n"
        "    },\n"
        "    {\n"
        "        \"createdAt\": \"2025-03-01T08:00:00Z\",\n"
        "        \"doneAt\": \"2025-03-04T08:30:00Z\",\n"
        "        \"id\": \"00000000-0000-4000-8000-000000000002\",\n"
        "        \"isDone\": true,\n"
        "        \"title\": \"Milk\"\n"
        "    }\n"
        "]\n";
    EXPECT_EQ(readFile(file()), expected);

    // Read back, changed and changed back: the same content gives the same bytes.
    TodoStore again(SaveContext::command(), folder());
    ASSERT_EQ(again.items().size(), 2);
    EXPECT_FALSE(again.items()[0].doneAt.has_value());
    const TodoItem second = again.items()[1];
    again.edit(second.id, QStringLiteral("Oat milk"));
    // Flushing between the two edits puts "Oat milk" on disk, so the last comparison sees a file
    // that was really rewritten and not one left over from the first store.
    again.flush();
    again.edit(second.id, QStringLiteral("Milk"));
    again.flush();
    EXPECT_EQ(readFile(file()), expected);
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(TodoStoreTest, DecodingIsAllOrNothingAndAnUndecodableFileIsCopiedAside)
{
    // One valid record, used twice below: bare, where the missing list around it makes the file
    // undecodable, and as the first entry before a broken second one, where the valid record must
    // not be loaded on its own.
    const QByteArray good = R"({"createdAt":"2025-03-01T08:00:00Z","id":"00000000-0000-4000-8000-000000000001","isDone":false,"title":"a"})";
    struct Case
    {
        const char *name;
        QByteArray bytes;
        int items; // -1: undecodable
    };
    const Case cases[] = {
        {"doneAt null", R"([{"createdAt":"2025-03-01T08:00:00Z","doneAt":null,"id":"00000000-0000-4000-8000-000000000001","isDone":true,"title":"a"}])", 1},
        {"unknown keys ignored", R"([{"createdAt":"2025-03-01T08:00:00Z","id":"00000000-0000-4000-8000-000000000001","isDone":false,"title":"a","colour":"red"}])", 1},
        {"second lacks title", "[" + good + R"(,{"createdAt":"2025-03-01T08:00:00Z","id":"00000000-0000-4000-8000-000000000002","isDone":false}])", -1},
        {"fractional seconds", R"([{"createdAt":"2025-03-01T08:00:00.5Z","id":"00000000-0000-4000-8000-000000000001","isDone":false,"title":"a"}])", -1},
        {"isDone as text", R"([{"createdAt":"2025-03-01T08:00:00Z","id":"00000000-0000-4000-8000-000000000001","isDone":"no","title":"a"}])", -1},
        {"an object, not a list", good, -1},
        {"not JSON", "[{", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The log keeps growing across cases, so it is emptied before the store opens; otherwise
        // the count of one line further down would include earlier failures.
        logLines.clear();
        writeFile(file(), c.bytes);
        TodoStore store(SaveContext::command(), folder());
        if (c.items >= 0) {
            EXPECT_EQ(store.items().size(), c.items);
            EXPECT_TRUE(logLines.isEmpty());
            continue;
        }
        EXPECT_TRUE(store.items().isEmpty());
        // The copy's name ends in the clock's whole seconds, so it has to be worked out before the
        // clock is advanced below.
        const QString copy = file() + QStringLiteral(".unreadable-%1").arg(clock.now().toSecsSinceEpoch());
        EXPECT_EQ(readFile(copy), c.bytes);
        ASSERT_EQ(logLines.size(), 1);
        EXPECT_TRUE(logLines[0].startsWith(QStringLiteral("Ombrel: could not read todos.json, kept a copy at ") + path(copy) + QStringLiteral(": ")))
            << logLines[0].toStdString();
        // The file stays as it was until the to-dos first change.
        clock.advance(5000);
        EXPECT_EQ(readFile(file()), c.bytes);
        // The store started empty after the failed decode, and the add is made on that empty list.
        // The file then holds "new" alone, while the old bytes live on in the copy.
        store.add(QStringLiteral("new"));
        store.flush();
        EXPECT_EQ(titles(TodoStore(SaveContext::command(), folder()).items()), QStringList{QStringLiteral("new")});
        clock.advance(1000); // the next case's copy gets a fresh name
    }
}

TEST_F(TodoStoreTest, VisibleAndArchivedFollowTheLocalStartOfToday)
{
    // Now is 10:15 in Berlin on 4 March; the day began at 23:00 UTC on 3 March.
    writeItems({
        open(1, QStringLiteral("open A")),
        done(2, QStringLiteral("today at midnight"), utc("2025-03-03T23:00:00Z")),
        done(3, QStringLiteral("yesterday 23:59:59"), utc("2025-03-03T22:59:59Z")),
        done(4, QStringLiteral("no doneAt"), std::nullopt),
        open(5, QStringLiteral("open B")),
        done(6, QStringLiteral("today later"), utc("2025-03-04T08:00:00Z")),
        done(7, QStringLiteral("two days ago"), utc("2025-03-02T10:00:00Z")),
        done(8, QStringLiteral("today at midnight too"), utc("2025-03-03T23:00:00Z")),
    });
    TodoStore store(SaveContext::command(), folder());
    // Open to-dos come first in stored order, then those done today by completion time. Midnight
    // itself counts as today, and the two items done at 23:00:00Z tie, so they keep their stored
    // order, 2 before 8.
    EXPECT_EQ(titles(store.visibleItems()),
              (QStringList{"open A", "open B", "today at midnight", "today at midnight too", "today later"}));
    // The archive runs from the newest completion to the oldest, and a done to-do without a
    // completion time goes last. One second before midnight, 22:59:59Z, is enough to land here.
    EXPECT_EQ(titles(store.archived()), (QStringList{"yesterday 23:59:59", "two days ago", "no doneAt"}));

    // Next morning, everything done on the 4th is archive; the stored order is untouched.
    clock.set(utc("2025-03-05T06:00:00Z"));
    // It is 07:00 in Berlin on the 5th and the day began at 23:00Z on the 4th, so the item done at
    // 08:00Z on the 4th is now the newest in the archive. No call on the store was needed: both
    // lists follow the clock.
    EXPECT_EQ(titles(store.visibleItems()), (QStringList{"open A", "open B"}));
    EXPECT_EQ(titles(store.archived()).first(), QStringLiteral("today later"));
    EXPECT_EQ(store.items().size(), 8);
}

TEST_F(TodoStoreTest, StartOfTodayIsLocalMidnightAcrossSummerTime)
{
    struct Case { const char *now; const char *start; };
    // Berlin is one hour ahead of UTC in winter and two in summer. On 30 March midnight comes
    // before the switch, so it is still 23:00Z the day before; by 22:30Z the local time is 00:30
    // on the 31st, and that day began at 22:00Z. On 26 October midnight still falls in summer
    // time, hence 22:00Z.
    const Case cases[] = {
        {"2025-03-04T09:15:00Z", "2025-03-03T23:00:00Z"},
        {"2025-03-03T23:00:00Z", "2025-03-03T23:00:00Z"},
        {"2025-03-03T22:59:59Z", "2025-03-02T23:00:00Z"},
        {"2025-03-30T12:00:00Z", "2025-03-29T23:00:00Z"}, // summer time begins this day
        {"2025-03-30T22:30:00Z", "2025-03-30T22:00:00Z"}, // already the 31st in Berlin
        {"2025-10-26T12:00:00Z", "2025-10-25T22:00:00Z"}, // summer time ends this day
    };
    for (const Case &c : cases) {
        clock.set(utc(c.now));
        EXPECT_EQ(TodoStore::startOfToday(), utc(c.start)) << c.now;
    }
}

TEST_F(TodoStoreTest, ThisWeekHoldsNowAndSpansSevenLocalDays)
{
    TodoStore store(SaveContext::command(), folder());
    // The first day of the week comes from the system locale, so the expectation is read from
    // there too and the test does not depend on the machine's settings.
    const Qt::DayOfWeek first = QLocale::system().firstDayOfWeek();
    // Several of these instants have another date in Berlin than in UTC: 2025-12-31T23:30Z is
    // already 00:30 on 1 January, and 2025-03-29T23:30Z is 00:30 on the 30th. A week worked out
    // from the UTC date could miss them.
    for (const char *now : {"2025-03-04T09:15:00Z", "2025-03-30T12:00:00Z", "2025-03-29T23:30:00Z", "2025-10-26T01:30:00Z",
                            "2025-12-31T23:30:00Z"}) {
        SCOPED_TRACE(now);
        clock.set(utc(now));
        const DateInterval week = store.thisWeek();
        EXPECT_TRUE(week.contains(clock.now()));
        const QDateTime start = week.start.toLocalTime();
        EXPECT_EQ(start.time(), QTime(0, 0));
        EXPECT_EQ(start.date().dayOfWeek(), first);
        // The end is found by adding seven dates, not 7 * 86400 seconds, which would be an hour
        // off midnight in a week where the clocks change.
        EXPECT_EQ(week.end.toLocalTime(), start.date().addDays(7).startOfDay());
    }
    // The week with the switch to summer time (whatever its first day) is an hour short.
    clock.set(utc("2025-03-30T12:00:00Z"));
    // 604800 - 3600 = 601200 seconds. The clock stands on the day of the switch itself, so that
    // day lies in the week whether it starts on a Sunday or a Monday.
    EXPECT_EQ(store.thisWeek().start.secsTo(store.thisWeek().end), 7 * 86400 - 3600);
}

TEST_F(TodoStoreTest, FindTakesNumbersOfTheVisibleListThenTitleText)
{
    // Three of the four are visible: 1 is "Buy milk", 2 is "Call bank, room 4" and 3 is "Pay
    // rent", done today. The archived title holds both a 2 and a 4, so a search that wrongly
    // included it would show up.
    writeItems({
        open(1, QStringLiteral("Buy milk")),
        done(2, QStringLiteral("archived 2 4"), utc("2025-03-01T10:00:00Z")),
        open(3, QStringLiteral("Call bank, room 4")),
        done(4, QStringLiteral("Pay rent"), utc("2025-03-04T08:00:00Z")),
    });
    TodoStore store(SaveContext::command(), folder());
    struct Case { const char *reference; const char *found; };
    // A number within the visible list wins over text: "2" gives the second entry. Text matches
    // any part of a title, whatever its case. An empty reference finds nothing, although every
    // title contains the empty text, and a number too long for an integer simply matches no title.
    const Case cases[] = {
        {"2", "Call bank, room 4"},
        {"+2", "Call bank, room 4"},
        {"3", "Pay rent"},
        {"4", "Call bank, room 4"},   // out of range: the first title holding "4"
        {"0", nullptr},
        {"-1", nullptr},
        {" 2", nullptr},              // not a number, and no title holds " 2"
        {"MILK", "Buy milk"},
        {"rent", "Pay rent"},
        {"archived", nullptr},        // done before today cannot be addressed
        {"99999999999999999999999", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        const auto found = store.find(QString::fromUtf8(c.reference));
        if (c.found) {
            EXPECT_EQ(found ? found->title : QStringLiteral("<nothing>"), QString::fromUtf8(c.found)) << c.reference;
        } else {
            // The streamed message is evaluated only when the expectation fails, so an empty
            // result is not dereferenced here.
            EXPECT_FALSE(found.has_value()) << c.reference << " found " << found->title.toStdString();
        }
    }
}

TEST_F(TodoStoreTest, MoveReordersOpenToDosAndPutsDoneOnesBehind)
{
    // The done item stands between open ones on purpose: stored order is a, d, b, c, so a move
    // that takes effect also shows d going to the end.
    const QList<TodoItem> stored{open(1, "a"), done(2, "d", utc("2025-03-04T08:00:00Z")), open(3, "b"), open(4, "c")};
    struct Case { int id; qsizetype position; QStringList expected; bool saves; };
    // The position counts among the open to-dos, with the moved one taken out first: moving a to 1
    // in a, b, c gives b, a, c. Values outside the range are clamped, so 99 means last and -5
    // means first. A done or unknown id leaves list, file and signal untouched.
    const Case cases[] = {
        {4, 0, {"c", "a", "b", "d"}, true},
        {4, 99, {"a", "b", "c", "d"}, true},   // order of the open ones unchanged, but d moves behind
        {3, -5, {"b", "a", "c", "d"}, true},
        {1, 1, {"b", "a", "c", "d"}, true},
        {2, 0, {"a", "d", "b", "c"}, false},   // a done to-do does not move
        {9, 0, {"a", "d", "b", "c"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        writeItems(stored);
        TodoStore store(SaveContext::command(), folder());
        QSignalSpy changed(&store, &TodoStore::itemsChanged);
        store.move(uuid(c.id), c.position);
        EXPECT_EQ(titles(store.items()), c.expected);
        EXPECT_EQ(store.hasPendingSave(), c.saves);
        EXPECT_EQ(changed.size(), c.saves ? 1 : 0);
        store.flush();
        EXPECT_EQ(titles(TodoStore(SaveContext::command(), folder()).items()), c.expected);
    }

    // Moving to where it already stands changes nothing and saves nothing.
    writeItems({open(1, "a"), open(3, "b")});
    TodoStore store(SaveContext::command(), folder());
    store.move(uuid(1), 0);
    EXPECT_FALSE(store.hasPendingSave());
}

TEST_F(TodoStoreTest, EditsTrimNotifyAndSchedule)
{
    TodoStore store(SaveContext::command(), folder());
    QSignalSpy changed(&store, &TodoStore::itemsChanged);

    // A title of nothing but whitespace is dropped before the list changes, so there is neither a
    // signal nor a save.
    store.add(QStringLiteral(" \n\t "));
    EXPECT_TRUE(store.items().isEmpty());
    EXPECT_FALSE(store.hasPendingSave());
    EXPECT_EQ(changed.size(), 0);

    store.add(QStringLiteral("  Call the bank \n"));
    ASSERT_EQ(store.items().size(), 1);
    const TodoItem added = store.items().first();
    EXPECT_EQ(added.title, QStringLiteral("Call the bank"));
    EXPECT_FALSE(added.isDone);
    EXPECT_EQ(added.createdAt, clock.now());
    EXPECT_FALSE(added.doneAt.has_value());
    EXPECT_FALSE(added.id.isNull());
    EXPECT_TRUE(store.hasPendingSave());
    EXPECT_EQ(changed.size(), 1);

    store.toggle(added.id);
    EXPECT_TRUE(store.items()[0].isDone);
    EXPECT_EQ(store.items()[0].doneAt, clock.now());
    // The state is already as asked, so no signal follows; the count of 2 comes from the add and
    // the toggle.
    store.setDone(added.id, true); // already done
    EXPECT_EQ(changed.size(), 2);
    clock.advance(60000);
    store.setDone(added.id, false);
    EXPECT_FALSE(store.items()[0].doneAt.has_value());
    // Ticking again stamps the present time, a minute after the first one, rather than bringing
    // back the earlier completion time.
    store.toggleDone(added.id);
    EXPECT_EQ(store.items()[0].doneAt, clock.now());
    EXPECT_EQ(changed.size(), 4);

    // The same title still notifies and saves.
    store.flush();
    store.edit(added.id, QStringLiteral(" Call the bank "));
    EXPECT_EQ(changed.size(), 5);
    // The flush above left nothing pending, so this save can only come from the edit, even though
    // the trimmed title equals the old one.
    EXPECT_TRUE(store.hasPendingSave());
    store.edit(QUuid::createUuid(), QStringLiteral("nobody"));
    EXPECT_EQ(changed.size(), 5);
    // Editing a title down to whitespace removes the to-do, and that counts as a change, unlike
    // the edit of an unknown id just before.
    store.edit(added.id, QStringLiteral("   "));
    EXPECT_TRUE(store.items().isEmpty());
    EXPECT_EQ(changed.size(), 6);
}

TEST_F(TodoStoreTest, RemoveOfAnUnknownIdStillWritesTheUnchangedList)
{
    // Two entries share id 1. The removal takes both of them, leaving only "b".
    writeItems({open(1, "a"), open(2, "b"), open(1, "a again")});
    TodoStore store(SaveContext::command(), folder());
    store.remove(uuid(1));
    EXPECT_EQ(titles(store.items()), QStringList{"b"});
    store.flush();
    // A file removed by someone else holds nothing now: the list written is what is on disk.
    QFile::remove(path(file()));
    store.remove(uuid(7));
    EXPECT_TRUE(store.items().isEmpty());
    // The save is due 500 ms after the change: nothing at 499, written at 500. The unknown id
    // still schedules one, so the missing file comes back as an empty list.
    clock.advance(499);
    EXPECT_FALSE(exists(file()));
    clock.advance(1);
    EXPECT_EQ(readFile(file()), encodeRecordList(QList<TodoItem>{}));
}

TEST_F(TodoStoreTest, CommitDraftAddsTheTrimmedDraftAndClearsIt)
{
    TodoStore store(SaveContext::command(), folder());
    QSignalSpy draft(&store, &TodoStore::draftChanged);
    store.setDraft(QStringLiteral("   "));
    // A blank draft is neither added nor cleared, so the text stays as typed.
    store.commitDraft();
    EXPECT_EQ(store.draft(), QStringLiteral("   "));
    EXPECT_TRUE(store.items().isEmpty());
    store.setDraft(QStringLiteral("   "));
    // Setting the same text again sends no signal.
    EXPECT_EQ(draft.size(), 1);
    store.setDraft(QStringLiteral(" Pay rent "));
    store.commitDraft();
    EXPECT_EQ(titles(store.items()), QStringList{"Pay rent"});
    EXPECT_TRUE(store.draft().isEmpty());
    // The three signals are the blank draft, " Pay rent " and the clearing by commitDraft.
    EXPECT_EQ(draft.size(), 3);
}

TEST_F(TodoStoreTest, ManyChangesGiveOneWriteAndFlushWritesAtOnce)
{
    TodoStore store(SaveContext::command(), folder());
    store.flush(); // nothing pending: nothing written
    EXPECT_FALSE(exists(file()));
    // Each add starts the 500 ms anew. The last add comes at 1800 ms and the loop ends at 2000, so
    // the write is due at 2300, which the steps of 299 and 1 below pin down. A delay counted from
    // the first add would have written the file at 500.
    for (int i = 0; i < 10; ++i) {
        store.add(QString::number(i));
        clock.advance(200);
        EXPECT_FALSE(exists(file())) << i;
    }
    clock.advance(299);
    EXPECT_FALSE(exists(file()));
    clock.advance(1);
    EXPECT_EQ(TodoStore(SaveContext::command(), folder()).items().size(), 10);
    // Nothing else was queued: a removed file is not written again.
    QFile::remove(path(file()));
    clock.advance(5000);
    EXPECT_FALSE(exists(file()));

    // The removed file held nothing for every reader: the change is made on that, and the old
    // ten are not written back.
    store.add(QStringLiteral("now"));
    store.flush();
    EXPECT_EQ(TodoStore(SaveContext::command(), folder()).items().size(), 1);
    // Removing the file again and waiting shows that the flush also cancelled the scheduled save;
    // a leftover one would recreate the file.
    QFile::remove(path(file()));
    clock.advance(1000);
    EXPECT_FALSE(exists(file()));
}

TEST_F(TodoStoreTest, AChangeMadeAfterAForeignWriteAppliesOnTopOfIt)
{
    const TodoItem first = open(1, QStringLiteral("first"));
    const TodoItem second = open(2, QStringLiteral("second"));
    const TodoItem theirs = open(3, QStringLiteral("from the command"));
    struct Case
    {
        const char *what;
        std::function<void(TodoStore &)> change;
        // The titles on disk after the change, in order; its done state for "first".
        QStringList titles;
        bool firstDone;
    } cases[] = {
        {"add", [](TodoStore &s) { s.add(QStringLiteral("mine")); }, {"first", "second", "from the command", "mine"}, false},
        {"edit", [&](TodoStore &s) { s.edit(first.id, QStringLiteral("renamed")); }, {"renamed", "second", "from the command"},
         false},
        {"tick", [&](TodoStore &s) { s.setDone(first.id, true); }, {"first", "second", "from the command"}, true},
        {"remove", [&](TodoStore &s) { s.remove(second.id); }, {"first", "from the command"}, false},
        {"move", [&](TodoStore &s) { s.move(theirs.id, 0); }, {"from the command", "first", "second"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeItems({first, second});
        // The store must be opened between the two writes. It then holds only "first" and
        // "second", while the file gains the third entry without its knowledge.
        TodoStore store(SaveContext::command(), folder());
        // Another process adds while this store has not reloaded yet.
        writeItems({first, second, theirs});
        // The move names an id this store has not loaded, so it can work only if the file is read
        // again before the change is applied. The add shows the same by landing after the foreign
        // entry.
        c.change(store);
        store.flush();
        const TodoStore onDisk(SaveContext::command(), folder());
        const QStringList found = titles(onDisk.items());
        EXPECT_EQ(found, c.titles);
        // After the rename no title is "first", so indexOf gives -1 and value() falls back to a
        // default item, which matches the false of that case.
        EXPECT_EQ(onDisk.items().value(found.indexOf(QStringLiteral("first")), TodoItem{}).isDone, c.firstDone);
        EXPECT_EQ(store.items(), onDisk.items());
    }
}

TEST_F(TodoStoreTest, ReloadIgnoresOwnBytesAndKeepsUnsavedChangesWithTheFiles)
{
    TodoStore store(SaveContext::command(), folder());
    store.add(QStringLiteral("mine"));
    store.flush();
    QSignalSpy changed(&store, &TodoStore::itemsChanged);
    store.reload();
    EXPECT_EQ(changed.size(), 0);
    EXPECT_FALSE(store.hasPendingSave());

    // A foreign write during the debounce (it removed "mine"): the reload takes it, our add is
    // made again on it and still saved.
    store.add(QStringLiteral("typed"));
    // Kept as a whole item, because the comparisons below expect the add to be repeated with the
    // same id and creation time, not as a new to-do.
    const TodoItem typed = store.items().last();
    const QList<TodoItem> foreign{open(5, QStringLiteral("from the command"))};
    writeItems(foreign);
    store.setDraft(QStringLiteral("draft"));
    store.reload();
    // "mine" is gone because it had already been saved: its absence from the file counts as their
    // removal. Only the unsaved "typed" is put on top.
    EXPECT_EQ(store.items(), foreign + QList<TodoItem>{typed});
    EXPECT_TRUE(store.hasPendingSave());
    EXPECT_EQ(store.draft(), QStringLiteral("draft"));
    clock.advance(1000);
    EXPECT_EQ(readFile(file()), encodeRecordList(foreign + QList<TodoItem>{typed}));

    // Same again, with no reload before the save: the save finds the foreign write and writes
    // our add on it.
    store.add(QStringLiteral("typed again"));
    const TodoItem typedAgain = store.items().last();
    const QList<TodoItem> foreign2{open(6, QStringLiteral("second command"))};
    writeItems(foreign2);
    // Exactly the save delay. The save merges the foreign entries into the store's own list as
    // well, so memory and file agree afterwards.
    clock.advance(500);
    const QList<TodoItem> both = foreign2 + QList<TodoItem>{typedAgain};
    EXPECT_EQ(store.items(), both);
    EXPECT_EQ(readFile(file()), encodeRecordList(both));

    // Whitespace only: the same items, lastDisk follows, no notification.
    changed.clear();
    writeFile(file(), encodeRecordList(both) + "\n\n");
    store.reload();
    EXPECT_EQ(changed.size(), 0);
    // lastDisk() holds the raw bytes, newlines included, so the next reload can compare against
    // what is really in the file.
    EXPECT_EQ(*store.lastDisk(), encodeRecordList(both) + "\n\n");
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(TodoStoreTest, ReloadOfUndecodableBytesKeepsItemsAndACopyBeforeTheNextSave)
{
    writeItems({open(1, "a")});
    TodoStore store(SaveContext::command(), folder());
    writeFile(file(), "[{\"title\": 1}]");
    const qint64 seconds = clock.now().toSecsSinceEpoch();
    // Reloading the same bad bytes twice gives one log line and not two. In contrast to a store
    // that opens on such a file, one that already has items keeps them.
    store.reload();
    store.reload();
    EXPECT_EQ(titles(store.items()), QStringList{"a"});
    EXPECT_EQ(logLines.size(), 1);
    EXPECT_EQ(readFile(file() + QStringLiteral(".unreadable-%1").arg(seconds)), QByteArray("[{\"title\": 1}]"));
    // The kept "a" is the base for this add, so the save replaces the unreadable bytes with both
    // to-dos.
    store.add(QStringLiteral("b"));
    clock.advance(500);
    EXPECT_EQ(titles(TodoStore(SaveContext::command(), folder()).items()), (QStringList{"a", "b"}));
}

TEST_F(TodoStoreTest, AReleasedStoreWithAPendingSaveNeverWrites)
{
    {
        TodoStore store(SaveContext::command(), folder());
        store.add(QStringLiteral("lost"));
    }
    // Twice the save delay, so a timer that outlived the store would have written by now.
    clock.advance(1000);
    EXPECT_FALSE(exists(file()));
}

// A change in the panel, not saved yet, then another process's write of todos.json: whether the
// folder watcher's reload takes the write first or the debounced save finds it, both changes
// reach the file.
TEST_F(TodoStoreTest, APanelChangeSurvivesAnotherProcessWritingTheToDos)
{
    const QList<TodoItem> start{open(1, "a"), open(2, "b"), open(3, "c")};
    struct Case
    {
        const char *name;
        std::function<void(TodoStore &)> ours;
        QList<TodoItem> theirs;
        QStringList expected;
    };
    // The changes are merged by record and by field: a tick and a rename of the same to-do both
    // survive as "B renamed+". A record they removed stays removed even if we edited it, and our
    // adds go behind theirs in the order we made them.
    const Case cases[] = {
        {"we add, they add", [](TodoStore &s) { s.add("mine"); }, start + QList<TodoItem>{open(9, "theirs")},
         {"a", "b", "c", "theirs", "mine"}},
        {"we tick, they add", [](TodoStore &s) { s.toggle(uuid(2)); }, start + QList<TodoItem>{open(9, "theirs")},
         {"a", "b+", "c", "theirs"}},
        {"we tick, they rename the same one", [](TodoStore &s) { s.toggle(uuid(2)); },
         {open(1, "a"), open(2, "B renamed"), open(3, "c")}, {"a", "B renamed+", "c"}},
        {"we rename, they remove another", [](TodoStore &s) { s.edit(uuid(1), "A"); }, {open(1, "a"), open(2, "b")},
         {"A", "b"}},
        {"we remove, they add", [](TodoStore &s) { s.remove(uuid(3)); }, start + QList<TodoItem>{open(9, "theirs")},
         {"a", "b", "theirs"}},
        {"we edit one they removed", [](TodoStore &s) { s.edit(uuid(3), "C"); }, {open(1, "a"), open(2, "b")},
         {"a", "b"}},
        {"we move, they add", [](TodoStore &s) { s.move(uuid(3), 0); }, start + QList<TodoItem>{open(9, "theirs")},
         {"c", "a", "b", "theirs"}},
        {"we add twice, they clear", [](TodoStore &s) { s.add("x"); s.add("y"); }, {}, {"x", "y"}},
    };
    // The same cases run both ways, since in practice either the reload or the save may meet the
    // foreign write first, and the outcome must not depend on it.
    for (const bool reloadFirst : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (reloadFirst ? ", the reload first" : ", the save finds it"));
            writeItems(start);
            TodoStore store(SaveContext::command(), folder());
            c.ours(store);
            writeItems(c.theirs);
            if (reloadFirst) {
                store.reload();
                EXPECT_EQ(marked(store.items()), c.expected);
                // A save has to remain pending unless their file already equals the merged list,
                // as when we edit a to-do they removed and a, b is the result on both sides.
                EXPECT_TRUE(store.hasPendingSave() || marked(c.theirs) == c.expected);
            }
            clock.advance(600);
            EXPECT_EQ(marked(store.items()), c.expected);
            EXPECT_EQ(marked(TodoStore(SaveContext::command(), folder()).items()), c.expected);
            EXPECT_FALSE(store.hasPendingSave());
        }
    }
    EXPECT_TRUE(logLines.isEmpty()) << logLines.join('\n').toStdString();
}

TEST_F(TodoStoreTest, AReloadWithNothingOfOursUnsavedTakesTheFileAsItIs)
{
    writeItems({open(1, "a"), open(2, "b")});
    TodoStore store(SaveContext::command(), folder());
    store.toggle(uuid(1));
    // The flush makes the tick part of the saved state. Without it the reload would treat the tick
    // as ours and apply it again on top of their list.
    store.flush();
    // A foreign edit undoing ours is theirs to make once ours was saved.
    writeItems({open(2, "b"), open(1, "a")});
    store.reload();
    EXPECT_EQ(marked(store.items()), (QStringList{"b", "a"}));
    EXPECT_FALSE(store.hasPendingSave());
    // Waiting past the delay shows that the reload scheduled no save which would bring back the
    // old order or the tick.
    clock.advance(1000);
    EXPECT_EQ(marked(TodoStore(SaveContext::command(), folder()).items()), (QStringList{"b", "a"}));
}

TEST_F(TodoStoreTest, RecordsAddedByUsGoBeforeTheNextOfOursAndRepeatedIdsKeepTheirOrder)
{
    // merge() takes the common starting list, then ours, then theirs; what differs between the
    // first two is what gets carried over to the third.
    const QList<TodoItem> base{open(1, "a"), open(2, "b")};
    // Added at the front (as the clipboard history does), theirs appended at the end.
    EXPECT_EQ(titles(RecordMerge::merge(base, QList<TodoItem>{open(8, "new")} + base,
                                        base + QList<TodoItem>{open(9, "theirs")})),
              (QStringList{"new", "a", "b", "theirs"}));
    // An id theirs already has is not added twice.
    EXPECT_EQ(titles(RecordMerge::merge(base, base + QList<TodoItem>{open(9, "mine")},
                                        base + QList<TodoItem>{open(9, "theirs")})),
              (QStringList{"a", "b", "theirs"}));
    // Theirs equals the starting list here, so our version decides: one entry of the repeated id
    // is gone and "b" has moved to the front.
    const QList<TodoItem> twice{open(1, "a"), open(1, "a again"), open(2, "b")};
    EXPECT_EQ(titles(RecordMerge::merge(twice, QList<TodoItem>{open(2, "b"), open(1, "a")}, twice)),
              (QStringList{"b", "a"}));
}

} // namespace
