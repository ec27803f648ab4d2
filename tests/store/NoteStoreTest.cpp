/*
 * Checks how one note's text travels between memory and its JSON file: the written form, the
 * delayed save, and the merge when another process writes the same file. A test drives a store
 * through setText, append, reload or flush, moves the fake clock to let the delayed save run, then
 * opens a second store on the same folder to see what reached the disk. Foreign writes are
 * imitated by replacing the file's bytes directly. The fixture's log lines show whether a read
 * went wrong.
 */
#include "store/DataFiles.h"
#include "store/NoteStore.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QSignalSpy>

namespace {

class NoteStoreTest : public DataFolderTest
{
protected:
    // folder() is the full path a store is opened on, while file() is relative to the data folder,
    // as readFile, writeFile and exists take it. Calls into Qt need path(file()).
    QString folder() const { return path(QStringLiteral("Workspaces/Personal")); }
    QString file() const { return QStringLiteral("Workspaces/Personal/note.json"); }

    // Makes the workspace folder but no note file, so a test starts without a note unless it
    // writes one.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        QDir().mkpath(folder());
    }

    // Bytes of a well-formed note as another process would leave them, stamped with the fake
    // clock's present time. The stamp matters: a note without updatedAt counts as unreadable.
    QByteArray payload(const QString &text) const
    {
        return encodeRecord(NoteStore::Payload{text, clock.now()});
    }
};

TEST_F(NoteStoreTest, FileFormIsOneSortedObjectAndReadsBack)
{
    {
        NoteStore note(SaveContext::command(), folder());
        note.setText(QStringLiteral("eggs\n\"milk\" \\ Büro"));
        note.flush();
    }
    // Keys are sorted, the newline, quotes and backslash are escaped, and ü stays as its two UTF-8
    // bytes. The file ends in a newline.
    EXPECT_EQ(readFile(file()), QByteArray("{\n"
                                           "    \"text\": \"eggs\\n\\\"milk\\\" \\\\ B\xc3\xbcro\",\n"
                                           "    \"updatedAt\": \"2025-03-04T09:15:00Z\"\n"
                                           "}\n"));
    NoteStore again(SaveContext::command(), folder());
    EXPECT_EQ(again.text(), QStringLiteral("eggs\n\"milk\" \\ Büro"));
    EXPECT_EQ(*again.lastDisk(), readFile(file()));
    // A flush right after construction has nothing to write.
    clock.advance(60000);
    // The clock has moved a minute, so a needless write would show up as a different updatedAt.
    again.flush();
    EXPECT_EQ(readFile(file()), *again.lastDisk());
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(NoteStoreTest, AppendTrimsAndStartsANewLineOnlyAfterText)
{
    struct Case { const char *note; const char *line; const char *expected; bool saves; };
    // The line is trimmed at both ends, and a newline goes before it whenever the note is not
    // empty. A note already ending in a newline therefore gets a blank line: "eggs\n" plus "milk"
    // gives "eggs\n\nmilk". A line of nothing but white space changes nothing and queues no save.
    const Case cases[] = {
        {"", "  milk\n", "milk", true},
        {"eggs", " milk\n", "eggs\nmilk", true},
        {"eggs\n", "milk", "eggs\n\nmilk", true},
        {"eggs", " \n\t \n", "eggs", false},
        {"", "", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        writeFile(file(), payload(QString::fromUtf8(c.note)));
        NoteStore note(SaveContext::command(), folder());
        QSignalSpy changed(&note, &NoteStore::textChanged);
        note.append(QString::fromUtf8(c.line));
        EXPECT_EQ(note.text(), QString::fromUtf8(c.expected));
        EXPECT_EQ(note.hasPendingSave(), c.saves);
        EXPECT_EQ(changed.size(), c.saves ? 1 : 0);
    }
}

TEST_F(NoteStoreTest, TypingSavesOnceAfterTheLastKeyAndAnEqualTextNothing)
{
    NoteStore note(SaveContext::command(), folder());
    QSignalSpy changed(&note, &NoteStore::textChanged);
    // Setting the empty text on an empty note is no change, so neither a signal nor a save
    // follows.
    note.setText(QString());
    EXPECT_EQ(changed.size(), 0);
    EXPECT_FALSE(note.hasPendingSave());

    const QString typed = QStringLiteral("Call the bank");
    // Thirteen keys 100 ms apart take 1.3 s, well past the 500 ms delay, yet no file appears: each
    // key restarts the wait.
    for (qsizetype i = 1; i <= typed.size(); ++i) {
        note.setText(typed.left(i));
        clock.advance(100);
    }
    EXPECT_FALSE(exists(file()));
    // The loop already let 100 ms pass after the last key, so this makes 499 ms and the next
    // millisecond completes the 500.
    clock.advance(399);
    EXPECT_FALSE(exists(file()));
    clock.advance(1);
    EXPECT_EQ(NoteStore(SaveContext::command(), folder()).text(), typed);
    EXPECT_EQ(changed.size(), typed.size());

    // No second write was queued, an equal text queues none, and our own bytes reload to nothing.
    QFile::remove(path(file()));
    // With the file deleted, a write of any kind would bring it back and be noticed.
    note.storeText(typed);
    clock.advance(5000);
    EXPECT_FALSE(exists(file()));
    note.storeText(QString());
    note.flush();
    EXPECT_EQ(NoteStore(SaveContext::command(), folder()).text(), QString());
    changed.clear();
    note.reload();
    EXPECT_EQ(changed.size(), 0);
    EXPECT_FALSE(note.hasPendingSave());
}

TEST_F(NoteStoreTest, AForeignWriteKeepsTypingThatWasNotSaved)
{
    NoteStore note(SaveContext::command(), folder());
    note.setText(QStringLiteral("typed"));
    // Less than the 500 ms delay, so "typed" is still unsaved when the foreign write lands.
    clock.advance(200);
    writeFile(file(), payload(QStringLiteral("from the command")));
    // The spy starts after the typing, so it counts the reload's signal alone.
    QSignalSpy changed(&note, &NoteStore::textChanged);
    note.reload();
    EXPECT_EQ(note.text(), QStringLiteral("typed\nfrom the command"));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(note.hasPendingSave()); // the merged text is ours to save
    clock.advance(5000);
    EXPECT_EQ(NoteStore(SaveContext::command(), folder()).text(), QStringLiteral("typed\nfrom the command"));

    // Without a reload first, the save itself finds the foreign write and keeps both.
    note.setText(QStringLiteral("typed again"));
    writeFile(file(), payload(QStringLiteral("typed\nfrom the command\nsecond command")));
    clock.advance(500);
    // The command's line from before is not brought back, because we had replaced it ourselves.
    // What the other process added since then is kept after our text.
    EXPECT_EQ(note.text(), QStringLiteral("typed again\nsecond command"));
    EXPECT_EQ(NoteStore(SaveContext::command(), folder()).text(), note.text());
    EXPECT_FALSE(note.hasPendingSave());
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(NoteStoreTest, NoteWithoutUpdatedAtIsCopiedAsideAtConstructionAndAtReload)
{
    const QByteArray bad = "{\"text\": \"old note\"}";
    writeFile(file(), bad);
    // The copy's name ends in the clock's seconds since the epoch.
    const QString copy = file() + QStringLiteral(".unreadable-%1").arg(clock.now().toSecsSinceEpoch());
    NoteStore note(SaveContext::command(), folder());
    EXPECT_TRUE(note.text().isEmpty());
    EXPECT_EQ(readFile(copy), bad);
    EXPECT_EQ(readFile(file()), bad);
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].startsWith(QStringLiteral("Ombrel: could not read note.json, kept a copy at ") + path(copy)
                                       + QStringLiteral(": ")))
        << logLines[0].toStdString();

    // At a reload the text stays, the bytes are kept once, and the next save replaces the file.
    note.setText(QStringLiteral("new"));
    note.flush();
    // Moves to another second, so the second copy gets a name of its own.
    clock.advance(2000);
    const QByteArray bad2 = "{\"text\": 3, \"updatedAt\": \"2025-03-04T09:15:00Z\"}";
    writeFile(file(), bad2);
    const QString copy2 = file() + QStringLiteral(".unreadable-%1").arg(clock.now().toSecsSinceEpoch());
    note.reload();
    // The same bad bytes read twice give one more log line, not two.
    note.reload();
    EXPECT_EQ(note.text(), QStringLiteral("new"));
    EXPECT_EQ(readFile(copy2), bad2);
    EXPECT_EQ(logLines.size(), 2);
    note.append(QStringLiteral("line"));
    note.flush();
    EXPECT_EQ(NoteStore(SaveContext::command(), folder()).text(), QStringLiteral("new\nline"));
}

TEST_F(NoteStoreTest, MissingFileStartsEmptyAndSilent)
{
    // This folder does not exist. A missing note is an ordinary start, so lastDisk stays without a
    // value and nothing is logged.
    NoteStore note(SaveContext::command(), QStringLiteral("%1/Workspaces/None").arg(dataDir()));
    EXPECT_TRUE(note.text().isEmpty());
    EXPECT_FALSE(note.lastDisk().has_value());
    note.reload();
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(NoteStoreTest, TypingKeepsTheTextAnotherProcessAdded)
{
    struct Case
    {
        const char *name;
        QString base, ours, theirs, expected;
    };
    // Our text comes first, followed by the lines of theirs that the base lacks. In "they replaced
    // the note", theirs is "shopping\neggs"; "eggs" was in the base, so just "shopping" is added.
    // Lines they removed do not remove ours, an empty text of ours adds no leading newline, and a
    // line both sides wrote appears once.
    const Case cases[] = {
        {"an append to the note", "eggs", "eggs and ham", "eggs\nmilk", "eggs and ham\nmilk"},
        {"two appends", "eggs", "eggs!", "eggs\nmilk\nbread", "eggs!\nmilk\nbread"},
        {"an append to an empty note", "", "typed", "milk", "typed\nmilk"},
        {"an append while we cleared the note", "eggs", "", "eggs\nmilk", "milk"},
        {"an append to a note ending in a newline", "eggs\n", "eggs\nham", "eggs\n\nmilk", "eggs\nham\nmilk"},
        {"they replaced the note", "eggs", "eggs and ham", "shopping\neggs", "eggs and ham\nshopping"},
        {"they cleared the note", "eggs", "eggs and ham", "", "eggs and ham"},
        {"nothing typed", "eggs", "eggs", "eggs\nmilk", "eggs\nmilk"},
        {"they wrote what we typed", "eggs", "eggs\nmilk", "eggs\nmilk", "eggs\nmilk"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mergedNoteText(c.base, c.ours, c.theirs), c.expected);
    }

    // Through the store: the reload shows both texts and saves them.
    writeFile(file(), payload(QStringLiteral("eggs")));
    NoteStore note(SaveContext::command(), folder());
    note.setText("eggs and ham");
    clock.advance(200);
    writeFile(file(), payload(QStringLiteral("eggs\nmilk")));
    note.reload();
    EXPECT_EQ(note.text(), "eggs and ham\nmilk");
    EXPECT_TRUE(note.hasPendingSave());
    // Typing goes on, and another append comes just as the save runs.
    note.setText("eggs and ham!\nmilk");
    // Written without a reload, so the save that runs 500 ms later has to find "bread" itself.
    // "milk" is in our text already and must not be doubled.
    writeFile(file(), payload(QStringLiteral("eggs\nmilk\nbread")));
    clock.advance(500);
    EXPECT_EQ(note.text(), "eggs and ham!\nmilk\nbread");
    EXPECT_EQ(NoteStore(SaveContext::command(), folder()).text(), "eggs and ham!\nmilk\nbread");
    EXPECT_FALSE(note.hasPendingSave());
}

} // namespace
