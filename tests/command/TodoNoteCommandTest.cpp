/*
 * Runs the notch command as a child process for its to-do and note sub-commands, then compares
 * exit status, printed text and the JSON files it leaves behind. Two fixtures share this work: one
 * seeds a fixed five-item to-do list before each test, the other starts without a note and reads
 * back what was stored. Most table-driven tests either restore the seeded file before a case or
 * prove by a folder snapshot that the case changed nothing. The limits test instead lets its cases
 * build on one another, so their order matters there.
 */
#include "NotchRun.h"

#include "store/DataFiles.h"
#include "store/NoteStore.h"
#include "store/TodoItem.h"

#include <QSet>

#include <memory>
#include <vector>

namespace {

const QString kTodos = workspaceFile("Personal", "todos.json");
const QString kNote = workspaceFile("Personal", "note.json");

// Each call gets a fresh id and a creation time three days back. `done` and `doneAt` are set
// independently, so a finished to-do needs both passed in.
TodoItem todo(const char *title, bool done = false, std::optional<QDateTime> doneAt = std::nullopt)
{
    return TodoItem{QUuid::createUuid(), QString::fromUtf8(title), done, realNow().addDays(-3), doneAt};
}

// The seed mixes open and done items on purpose, so a listed number is not a file index: number 2
// is "Buy milk", the third record. "Water plants" was done at 00:01 today and is listed; "Old
// thing" was done at 01:00 yesterday and is hidden, yet it still counts in the file. That is why
// tests that count records start from 5 while the listing shows 4.
class TodoCommandTest : public NotchCommandTest
{
protected:
    void SetUp() override
    {
        NotchCommandTest::SetUp();
        // Visible: 1 Call the bank, 2 Buy milk, 3 Pay 42 invoices, 4 [x] Water plants.
        writeList(kTodos, QList<TodoItem>{
                              todo("Call the bank"),
                              todo("Water plants", true, realStartOfToday().addSecs(60)),
                              todo("Buy milk"),
                              todo("Old thing", true, realStartOfToday().addDays(-1).addSecs(3600)),
                              todo("Pay 42 invoices"),
                          });
    }

    // The to-do block after its week heading.
    static QStringList listed(const NotchResult &r) { return linesOf(r.out).mid(1); }
};

TEST_F(TodoCommandTest, ListsOpenThenDoneTodayNumberedWithTheWeekHeading)
{
    // Both spellings of the command word must give the same listing.
    for (const char *word : {"todo", "todos"}) {
        const NotchResult r = run({QString::fromLatin1(word)});
        ASSERT_SAME(r.status, 0) << r;
        EXPECT_TRUE(r.err.isEmpty()) << r;
        const QStringList lines = linesOf(r.out);
        ASSERT_FALSE(lines.isEmpty());
        // The dates between the brackets change with the day the test runs, so only the fixed ends
        // of the heading are compared.
        EXPECT_TRUE(lines.first().startsWith(QStringLiteral("THIS WEEK (")) && lines.first().endsWith(QLatin1Char(')')))
            << r;
        EXPECT_SAME(listed(r), (QStringList{"1. [ ] Call the bank", "2. [ ] Buy milk", "3. [ ] Pay 42 invoices",
                                          "4. [x] Water plants"}));
    }
}

TEST_F(TodoCommandTest, VerbsChangeTheListAndPrintIt)
{
    struct Case
    {
        QStringList words;
        QStringList listing;
    };
    // The expected lists pin down the ordering rules. A new to-do goes last among the open ones,
    // and one just ticked goes after "Water plants" even if it stood before it in the file, as
    // "Call the bank" does. Unticking "Water plants" puts it back at its place in the file,
    // between "Call the bank" and "Buy milk". Text matches ignore case and accept part of a title.
    // A move target outside the open to-dos is clamped: with three open, -5 becomes 1 and 99
    // becomes 3.
    const Case cases[] = {
        {{"add", "Ring", "the", "plumber"},
         {"1. [ ] Call the bank", "2. [ ] Buy milk", "3. [ ] Pay 42 invoices", "4. [ ] Ring the plumber",
          "5. [x] Water plants"}},
        {{"add", "  padded  "},
         {"1. [ ] Call the bank", "2. [ ] Buy milk", "3. [ ] Pay 42 invoices", "4. [ ] padded",
          "5. [x] Water plants"}},
        {{"done", "2"}, {"1. [ ] Call the bank", "2. [ ] Pay 42 invoices", "3. [x] Water plants", "4. [x] Buy milk"}},
        {{"check", "BANK"}, {"1. [ ] Buy milk", "2. [ ] Pay 42 invoices", "3. [x] Water plants", "4. [x] Call the bank"}},
        // A number past the list is matched as text.
        {{"done", "42"}, {"1. [ ] Call the bank", "2. [ ] Buy milk", "3. [x] Water plants", "4. [x] Pay 42 invoices"}},
        {{"done", "+1"}, {"1. [ ] Buy milk", "2. [ ] Pay 42 invoices", "3. [x] Water plants", "4. [x] Call the bank"}},
        {{"undo", "4"}, {"1. [ ] Call the bank", "2. [ ] Water plants", "3. [ ] Buy milk", "4. [ ] Pay 42 invoices"}},
        {{"uncheck", "water"}, {"1. [ ] Call the bank", "2. [ ] Water plants", "3. [ ] Buy milk", "4. [ ] Pay 42 invoices"}},
        // The reference is every word after the sub-command.
        {{"remove", "Buy", "milk"}, {"1. [ ] Call the bank", "2. [ ] Pay 42 invoices", "3. [x] Water plants"}},
        {{"delete", "1"}, {"1. [ ] Buy milk", "2. [ ] Pay 42 invoices", "3. [x] Water plants"}},
        {{"move", "3", "1"}, {"1. [ ] Pay 42 invoices", "2. [ ] Call the bank", "3. [ ] Buy milk", "4. [x] Water plants"}},
        {{"move", "3", "-5"}, {"1. [ ] Pay 42 invoices", "2. [ ] Call the bank", "3. [ ] Buy milk", "4. [x] Water plants"}},
        {{"move", "1", "99"}, {"1. [ ] Buy milk", "2. [ ] Pay 42 invoices", "3. [ ] Call the bank", "4. [x] Water plants"}},
        {{"move", "1", "2"}, {"1. [ ] Buy milk", "2. [ ] Call the bank", "3. [ ] Pay 42 invoices", "4. [x] Water plants"}},
        {{"edit", "2", "Buy", "oat", "milk"},
         {"1. [ ] Call the bank", "2. [ ] Buy oat milk", "3. [ ] Pay 42 invoices", "4. [x] Water plants"}},
    };
    // Kept as bytes, so every case starts from the same ids and times and not just the same
    // titles.
    const QByteArray original = readFile(kTodos);
    for (const Case &c : cases) {
        writeFile(kTodos, original);
        const NotchResult r = run(QStringList{"todo"} + c.words);
        EXPECT_SAME(r.status, 0) << c.words.join(' ').toStdString() << "\n" << r;
        EXPECT_TRUE(r.err.isEmpty()) << r;
        EXPECT_SAME(listed(r), c.listing) << c.words.join(' ').toStdString();
        // What was printed is what was saved: a second run lists the same.
        EXPECT_SAME(listed(run({"todo"})), c.listing) << c.words.join(' ').toStdString();
    }
}

// The printed list can't show this order, because "Old thing" is hidden. The file starts as open,
// done, open, done, open; after the move the three open to-dos come first in their new order,
// followed by the two done ones in their old order.
TEST_F(TodoCommandTest, MoveKeepsDoneTodosBehindTheOpenOnesInTheFile)
{
    ASSERT_SAME(run({"todo", "move", "3", "1"}).status, 0);
    QStringList stored;
    for (const TodoItem &item : readList<TodoItem>(kTodos))
        stored.append(item.title);
    EXPECT_SAME(stored, (QStringList{"Pay 42 invoices", "Call the bank", "Buy milk", "Water plants", "Old thing"}));
}

TEST_F(TodoCommandTest, ChangesThatChangeNothingWriteNothing)
{
    const QByteArray original = readFile(kTodos);
    // "Water plants" is already done and number 1 is already open, so both commands succeed
    // without an effect. Comparing bytes also catches a completion time that was set anew while
    // the listing stayed the same.
    for (const QStringList &words : {QStringList{"todo", "done", "Water"}, QStringList{"todo", "undo", "1"}}) {
        const NotchResult r = run(words);
        EXPECT_SAME(r.status, 0) << r;
        EXPECT_SAME(readFile(kTodos), original) << words.join(' ').toStdString();
    }
}

// A failure has four signs, all checked: status 1, the exact sentence on standard error, nothing
// on standard output, and an unchanged data folder.
TEST_F(TodoCommandTest, FailuresSayWhyAndChangeNothing)
{
    const QString moveUsage = QStringLiteral("Usage: notch todo move <number> <new position>  (open to-dos only, 1 = top)");
    const QString editUsage = QStringLiteral("Usage: notch todo edit <number> <new text>");
    struct Case
    {
        QStringList words;
        QString message;
    };
    // Which message appears depends on the verb. `done`, `undo` and `remove` quote the reference
    // they could not find, even an empty one, while `move` and `edit` answer with their usage line
    // for a bad number too. `move 4 1` fails because number 4 is the done "Water plants", and only
    // numbers 1 to 3 are open. `uncheck 9` is past the list, so 9 is tried as text, and no title
    // contains it.
    const Case cases[] = {
        {{"add"}, "Usage: notch todo add <text>"},
        // Blank words make no to-do either.
        {{"add", "   "}, "Usage: notch todo add <text>"},
        {{"add", " ", "\t"}, "Usage: notch todo add <text>"},
        {{"done"}, "No to-do matches \"\". See `notch todo`."},
        {{"done", "0"}, "No to-do matches \"0\". See `notch todo`."},
        {{"done", "-1"}, "No to-do matches \"-1\". See `notch todo`."},
        // Done before today: neither listed nor found.
        {{"undo", "Old", "thing"}, "No to-do matches \"Old thing\". See `notch todo`."},
        {{"remove", "nothing", "like", "this"}, "No to-do matches \"nothing like this\". See `notch todo`."},
        {{"uncheck", "9"}, "No to-do matches \"9\". See `notch todo`."},
        {{"move", "4", "1"}, moveUsage},
        {{"move", "1"}, moveUsage},
        {{"move", "1", "2", "3"}, moveUsage},
        {{"move", "1", "top"}, moveUsage},
        {{"move", "zzz", "1"}, moveUsage},
        {{"edit", "1"}, editUsage},
        {{"edit", "9", "x"}, editUsage},
        // A blank text would delete the to-do; an edit refuses instead.
        {{"edit", "1", " ", "  "}, editUsage},
        {{"edit", "1", ""}, editUsage},
        {{"frob"}, "Unknown: notch todo frob. " + usageText()},
    };
    for (const Case &c : cases) {
        // Taken anew for each case, so a stray write is blamed on the command that made it.
        const auto before = snapshot();
        const NotchResult r = run(QStringList{"todo"} + c.words);
        EXPECT_SAME(r.status, 1) << r;
        EXPECT_SAME(r.err, c.message + QLatin1Char('\n')) << c.words.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r;
        EXPECT_SAME(snapshot(), before) << c.words.join(' ').toStdString();
    }
}

TEST_F(TodoCommandTest, TheWorkspaceOptionPicksTheFolderAndAnUnknownNameFallsBackToTheFirst)
{
    // The second workspace has an id, B7, that differs from its title, Work. Its folder is named
    // after the id, so the test can tell a lookup by title from the folder that is then used.
    writeWorkspaces({{"Personal", "Personal"}, {"B7", "Work"}});
    const QString workTodos = workspaceFile("B7", "todos.json");

    // The option value is matched without regard to case or surrounding spaces: " WORK " finds the
    // title Work, and "b7" below finds the id B7.
    ASSERT_SAME(run({"todo", "add", "Report"}, {"-workspace", " WORK "}).status, 0);
    // This has to stop the test on a mismatch, since `first()` on an empty list is not allowed.
    ASSERT_SAME(readList<TodoItem>(workTodos).size(), 1);
    EXPECT_SAME(readList<TodoItem>(workTodos).first().title, QStringLiteral("Report"));
    EXPECT_SAME(readList<TodoItem>(kTodos).size(), 5);

    // By id as well as by title.
    ASSERT_SAME(run({"todo", "add", "Second"}, {"-workspace", "b7"}).status, 0);
    EXPECT_SAME(readList<TodoItem>(workTodos).size(), 2);

    // No workspace has this name, so the to-do lands in Personal and its file grows from 5 records
    // to 6.
    ASSERT_SAME(run({"todo", "add", "Elsewhere"}, {"-workspace", "Nowhere"}).status, 0);
    EXPECT_SAME(readList<TodoItem>(kTodos).size(), 6);

    // Words after the command word are the to-do's text, never options.
    ASSERT_SAME(run({"todo", "add", "-workspace", "Work"}).status, 0);
    // A new to-do is appended to the file, so `last()` is the one just added. The unchanged count
    // in the Work file below shows the words were not also taken as an option.
    EXPECT_SAME(readList<TodoItem>(kTodos).last().title, QStringLiteral("-workspace Work"));
    EXPECT_SAME(readList<TodoItem>(workTodos).size(), 2);
}

TEST_F(TodoCommandTest, AnotherDataFolderIsUsedWhenNamed)
{
    // The test does not create this folder, so the command has to make it along with the workspace
    // folder inside. The space in the name checks that the path survives as one argument.
    const QString other = homeDir() + QStringLiteral("/other data");
    const NotchResult r = runRaw({"-NotchDataDir", other, "-NotchDefaultsSuite", "OmbrelTests", "todo", "add", "x"});
    ASSERT_SAME(r.status, 0) << r;
    EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("/Workspaces/Personal/todos.json")));
    EXPECT_SAME(readList<TodoItem>(kTodos).size(), 5);
}

TEST_F(TodoCommandTest, CommandsRunningAtOnceLoseNoChange)
{
    // Each command holds the data-folder lock from reading todos.json to writing it.
    constexpr int kRuns = 16;
    // QProcess can be neither copied nor moved, so the vector holds pointers and can grow while
    // children are running.
    std::vector<std::unique_ptr<QProcess>> processes;
    // All children are started before the first one is waited for; waiting inside this loop would
    // run them one after another and never contend for the lock.
    for (int i = 0; i < kRuns; ++i) {
        auto process = std::make_unique<QProcess>();
        process->setEnvironment(childEnvironment(homeDir()));
        process->setStandardInputFile(QProcess::nullDevice());
        process->start(ombrelExecutable(), {"-NotchDataDir", dataDir(), "-NotchDefaultsSuite", "OmbrelTests", "todo",
                                            "add", QStringLiteral("parallel %1").arg(i)});
        processes.push_back(std::move(process));
    }
    for (auto &process : processes) {
        ASSERT_TRUE(process->waitForFinished(30000));
        EXPECT_SAME(process->exitCode(), 0);
    }
    QSet<QString> titles;
    for (const TodoItem &item : readList<TodoItem>(kTodos))
        titles.insert(item.title);
    for (int i = 0; i < kRuns; ++i)
        EXPECT_TRUE(titles.contains(QStringLiteral("parallel %1").arg(i))) << i;
    // The set holds distinct titles: 5 seeded plus 16 added makes 21. The total also shows that no
    // seeded to-do was lost, which the loop above does not check.
    EXPECT_SAME(titles.size(), 5 + kRuns);
}

TEST_F(TodoCommandTest, ATitleOrANotePastItsLimitIsRefusedWithASentence)
{
    const QString titleLimit = QStringLiteral("A to-do title can be at most 1,000 characters.");
    const QString noteLimit = QStringLiteral("The note can take at most 1,000,000 characters at a time.");
    // A word of a command line holds at most 128 KiB, so a long note comes in many words.
    const QStringList tenWords(10, QString(99999, QLatin1Char('n')));
    // The sizes sit right at the limits. Words are joined by one space that counts, so 499 + 1 +
    // 500 is exactly 1,000. Ten words of 99,999 characters with 9 spaces make 999,999, just within
    // the note's limit; adding " more" makes 1,000,004 and is refused.
    struct Case
    {
        const char *what;
        QStringList words;
        // Empty when the change is made.
        QString refusal;
    } cases[] = {
        {"a title of the limit", {"todo", "add", QString(1000, QLatin1Char('a'))}, {}},
        {"the limit made of words", {"todo", "add", QString(499, QLatin1Char('b')), QString(500, QLatin1Char('b'))}, {}},
        {"one character more", {"todo", "add", QString(1001, QLatin1Char('c'))}, titleLimit},
        {"an edit past the limit", {"todo", "edit", "1", QString(1001, QLatin1Char('d'))}, titleLimit},
        {"a routine of the limit", {"routine", "add", "2", QString(1000, QLatin1Char('r'))}, {}},
        {"a routine past it", {"routine", "add", "2", QString(1001, QLatin1Char('r'))},
         "A routine title can be at most 1,000 characters."},
        {"a routine renamed past it", {"routine", "edit", "2.1", QString(1001, QLatin1Char('r'))},
         "A routine title can be at most 1,000 characters."},
        {"a reminder past it", {"reminder", "add", "2030-01-01 09:00", QString(1001, QLatin1Char('m'))},
         "A reminder title can be at most 1,000 characters."},
        {"a countdown past it", {"countdown", "add", "2030-01-01", QString(1001, QLatin1Char('c'))},
         "A countdown title can be at most 1,000 characters."},
        {"a timer named past it", {"timer", "add", "25", QString(1001, QLatin1Char('t'))},
         "A timer name can be at most 1,000 characters."},
        {"a note just within the limit", QStringList{"note", "set"} + tenWords, {}},
        {"a note past it", QStringList{"note", "set"} + tenWords + QStringList{"more"}, noteLimit},
        {"a line past it", QStringList{"note", "append"} + tenWords + QStringList{"more"}, noteLimit},
        {"a short line after a long note", {"note", "append", "more"}, {}},
    };
    // The folder is not reset between cases, so their order matters: renaming routine 2.1 needs
    // the routine added two cases earlier, and the last append needs the long note that was set
    // before it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = snapshot();
        const NotchResult r = run(c.words);
        if (c.refusal.isEmpty()) {
            EXPECT_SAME(r.status, 0) << r;
            // An accepted command must leave a trace in the folder; status 0 alone would also fit
            // a command that did nothing.
            EXPECT_NE(snapshot(), before);
        } else {
            EXPECT_SAME(r.status, 1) << r;
            EXPECT_SAME(r.err, c.refusal + QLatin1Char('\n'));
            EXPECT_SAME(snapshot(), before);
        }
    }
    // The note limit applies to the text of one command and not to the stored note. The refused
    // cases left the 999,999 characters alone, and the short append then brought them to 1,000,004
    // with its line break.
    EXPECT_SAME(NoteStore(SaveContext::command(), path("Workspaces/Personal")).text(), tenWords.join(QLatin1Char(' ')) + QStringLiteral("\nmore"));
}

// Every reader refuses a file past 64 MiB, so no change may write one: a to-do list just under
// the limit takes no to-do that would carry it past, and the file stays as it was.
TEST_F(TodoCommandTest, AChangeThatWouldCarryTheFilePast64MiBIsRefusedBeforeAnythingIsWritten)
{
    const QString padding(200, QLatin1Char('p'));
    QList<TodoItem> items;
    // A record holds at least its 206 title characters, so fewer than 64 MiB / 206, about 326,000,
    // can fit. No index has more than six digits, and this title is as long as any the loop makes.
    const TodoItem longest{QUuid::createUuid(), padding + QStringLiteral("999999"), false, realNow(), std::nullopt};
    // Encoding two records and subtracting the size of one leaves the cost of a further record,
    // including whatever separates it from its neighbour.
    const qsizetype perItem = encodeRecordList(QList<TodoItem>{longest, longest}).size()
        - encodeRecordList(QList<TodoItem>{longest}).size();
    items.reserve(maxDataFileBytes / perItem);
    // Stopping two records early leaves room for the filler. Shorter indexes make the real size
    // smaller than this estimate, and the filler takes up that gap too.
    while ((items.size() + 2) * perItem < maxDataFileBytes)
        items.append(TodoItem{QUuid::createUuid(), padding + QString::number(items.size()), false, realNow(), std::nullopt});
    // The last one fills the file to 300 bytes under the limit: room for a to-do of a short title
    // (about 150 bytes), not for one of 300 characters.
    items.append(todo("filler"));
    // Each added "f" takes one byte in the file, so the number of missing bytes is also the number
    // of characters to add. If the list encodes to 1,000 bytes under the limit, 700 are added and
    // 300 stay free.
    const qsizetype short_ = maxDataFileBytes - 300 - encodeRecordList(items).size();
    // Were this zero or less, the padding below could not bring the file to the wanted size.
    ASSERT_GT(short_, 0);
    items.last().title += QString(short_, QLatin1Char('f'));
    const QByteArray full = encodeRecordList(items);
    ASSERT_EQ(full.size(), maxDataFileBytes - 300);
    writeFile(kTodos, full);

    // The title alone uses up the 300 free bytes, so the rest of the record is bound to cross the
    // limit.
    const NotchResult refused = run({"todo", "add", QString(300, QLatin1Char('n'))});
    EXPECT_SAME(refused.status, 1) << refused.err.left(500).toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("it would be larger than 64 MiB, so it is left as it is")))
        << refused.err.left(500).toStdString();
    EXPECT_EQ(readFile(kTodos), full);

    // What fits is still taken, and the file is read again afterwards.
    EXPECT_SAME(run({"todo", "add", "ok"}).status, 0);
    const qsizetype grown = readFile(kTodos).size();
    EXPECT_GT(grown, full.size());
    EXPECT_LE(grown, maxDataFileBytes);
    EXPECT_SAME(run({"todo"}).status, 0);
}

class NoteCommandTest : public NotchCommandTest
{
protected:
    // Reads the file directly, so the stored text is checked apart from what the command prints. A
    // file that can't be decoded gives a marker text that no case expects, which turns it into a
    // plain mismatch.
    QString storedNote() const
    {
        QString error;
        const auto payload = decodeRecord<NoteStore::Payload>(readFile(kNote), error);
        return payload ? payload->text : QStringLiteral("<no note.json>");
    }
};

TEST_F(NoteCommandTest, VerbsEditTheNoteAndPrintIt)
{
    struct Case
    {
        QStringList words;
        QString printed;
    };
    // `append` and `add` trim their text and put it on a new line, while `set` keeps every space:
    // " spaced " and "out " joined by one space give two spaces in the middle. `set` without words
    // empties the note, just as `clear` does.
    const Case cases[] = {
        {{}, "eggs"},
        {{"append", "  milk  "}, "eggs\nmilk"},
        {{"add", "two", "words"}, "eggs\ntwo words"},
        // Nothing to add: the note is printed as it is.
        {{"append", "  "}, "eggs"},
        {{"set", " spaced ", "out "}, " spaced  out "},
        {{"set"}, ""},
        {{"clear"}, ""},
    };
    for (const Case &c : cases) {
        // Every case starts again from "eggs", so no expected text depends on the case before it.
        writeFile(kNote, encodeRecord(NoteStore::Payload{"eggs", realNow()}));
        const NotchResult r = run(QStringList{"note"} + c.words);
        EXPECT_SAME(r.status, 0) << r;
        // The line break belongs to the output only; the stored text compared next has none added.
        EXPECT_SAME(r.out, c.printed + QLatin1Char('\n')) << c.words.join(' ').toStdString();
        EXPECT_SAME(storedNote(), c.printed) << c.words.join(' ').toStdString();
    }
}

TEST_F(NoteCommandTest, AnEmptyNotePrintsAnEmptyLineAndUnchangedTextWritesNothing)
{
    const NotchResult empty = run({"note"});
    EXPECT_SAME(empty.status, 0);
    EXPECT_SAME(empty.out, QStringLiteral("\n"));
    // Reading a note that was never written must not create its file, and neither may the blank
    // append that follows.
    EXPECT_FALSE(exists(kNote));

    ASSERT_SAME(run({"note", "append", "  "}).status, 0);
    EXPECT_FALSE(exists(kNote));
    ASSERT_SAME(run({"note", "set", "same"}).status, 0);
    // The record carries a time beside the text, so a needless second save would show up as
    // different bytes even with the same words.
    const QByteArray written = readFile(kNote);
    ASSERT_SAME(run({"note", "set", "same"}).status, 0);
    EXPECT_SAME(readFile(kNote), written);
}

TEST_F(NoteCommandTest, AnUnknownSubCommandChangesNothing)
{
    writeFile(kNote, encodeRecord(NoteStore::Payload{"keep", realNow()}));
    const auto before = snapshot();
    // The message names only the sub-command, "wipe"; the word after it is left out.
    const NotchResult r = run({"note", "wipe", "all"});
    EXPECT_SAME(r.status, 1);
    EXPECT_SAME(r.err, "Unknown: notch note wipe. " + usageText() + QLatin1Char('\n'));
    EXPECT_SAME(snapshot(), before);
}

} // namespace
