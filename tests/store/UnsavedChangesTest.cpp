/*
 * Checks that changes a to-do or note store has not saved yet are combined with another process's
 * rewrite of the same file. The store tests write a starting file, open a store on it, change the
 * store, and overwrite the file behind its back. They then call reload, or advance the test clock
 * until the pending save runs, and compare both memory and disk. The merge functions are also
 * called directly, which pins the rules for order and text without any timing.
 */
#include "store/NoteStore.h"
#include "store/RecordMerge.h"
#include "store/TodoStore.h"

#include "RecordTitles.h"
#include "TestEnvironment.h"

#include <QDir>

#include <functional>

namespace {

QDateTime utc(const char *text)
{
    return *parseIsoDate(QString::fromLatin1(text));
}

// Pads n to twelve decimal digits, so uuid(9) ends in 000000000009. Equal numbers give equal ids,
// which is how the two sides of a merge refer to the same record.
QUuid uuid(int n)
{
    return QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// The date is fixed, so two items built from the same n and title are equal, and a record differs
// from its base just where a test changed it.
TodoItem open(int n, const QString &title)
{
    return TodoItem{uuid(n), title, false, utc("2025-03-01T08:00:00Z"), std::nullopt};
}

// "title" for an open to-do, "title+" for a done one, in list order.
QStringList marked(const QList<TodoItem> &items)
{
    QStringList out;
    for (const TodoItem &item : items)
        out.append(item.title + (item.isDone ? QStringLiteral("+") : QString()));
    return out;
}

class UnsavedChangesTest : public DataFolderTest
{
protected:
    QString folder() const { return path(QStringLiteral("Workspaces/Personal")); }
    // Relative to the data folder, as writeFile takes it, while folder() is already resolved for
    // the stores.
    QString todosFile() const { return QStringLiteral("Workspaces/Personal/todos.json"); }
    QString noteFile() const { return QStringLiteral("Workspaces/Personal/note.json"); }

    void SetUp() override
    {
        DataFolderTest::SetUp();
        QDir().mkpath(folder());
    }

    void writeItems(const QList<TodoItem> &items) { writeFile(todosFile(), encodeRecordList(items)); }
    void writeNote(const QString &text)
    {
        writeFile(noteFile(), encodeRecord(NoteStore::Payload{text, utc("2025-03-04T09:00:00Z")}));
    }
    // Opens a fresh store, so the answer comes from the file and not from the memory of the store
    // under test.
    QStringList onDisk() const { return marked(TodoStore(folder()).items()); }
};

// A change in the panel, not saved yet, then another process's write of todos.json: whether the
// folder watcher's reload takes the write first or the debounced save finds it, both changes
// reach the file.
TEST_F(UnsavedChangesTest, APanelChangeSurvivesAnotherProcessWritingTheToDos)
{
    const QList<TodoItem> start{open(1, "a"), open(2, "b"), open(3, "c")};
    struct Case
    {
        const char *name;
        std::function<void(TodoStore &)> ours;
        // The whole list the other process writes, not a difference from the start.
        QList<TodoItem> theirs;
        QStringList expected;
    };
    // Fields of one record merge separately: we tick b, they retitle it, and the result is "B
    // renamed+". A removal by them beats our edit, so "C" disappears with its record. A move of
    // ours keeps their addition at the end.
    const Case cases[] = {
        {"we add, they add", [](TodoStore &s) { s.add("mine"); }, start + QList<TodoItem>{open(9, "theirs")},
         {"a", "b", "c", "mine", "theirs"}},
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
    for (const bool reloadFirst : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (reloadFirst ? ", the reload first" : ", the save finds it"));
            writeItems(start);
            // The store has to load the starting list before theirs is written, since that list is
            // the base both changes are measured against.
            TodoStore store(folder());
            c.ours(store);
            writeItems(c.theirs);
            if (reloadFirst) {
                store.reload();
                EXPECT_EQ(marked(store.items()), c.expected);
                // When we edit a record they removed, the merged list equals their file, so there
                // may be nothing left to save. Otherwise a save must be pending.
                EXPECT_TRUE(store.hasPendingSave() || marked(c.theirs) == c.expected);
            }
            // Long enough for the debounced save to run. Without the reload, this is where the
            // store first meets their list.
            clock.advance(600);
            EXPECT_EQ(marked(store.items()), c.expected);
            EXPECT_EQ(onDisk(), c.expected);
            EXPECT_FALSE(store.hasPendingSave());
        }
    }
    EXPECT_TRUE(logLines.isEmpty()) << logLines.join('\n').toStdString();
}

TEST_F(UnsavedChangesTest, AReloadWithNothingOfOursUnsavedTakesTheFileAsItIs)
{
    writeItems({open(1, "a"), open(2, "b")});
    TodoStore store(folder());
    store.toggle(uuid(1));
    // Saving makes the ticked "a" part of the base, so the unticked "a" written next counts as
    // their change and wins.
    store.flush();
    // A foreign edit undoing ours is theirs to make once ours was saved.
    writeItems({open(2, "b"), open(1, "a")});
    store.reload();
    EXPECT_EQ(marked(store.items()), (QStringList{"b", "a"}));
    EXPECT_FALSE(store.hasPendingSave());
    clock.advance(1000);
    EXPECT_EQ(onDisk(), (QStringList{"b", "a"}));
}

TEST_F(UnsavedChangesTest, RecordsAddedByUsGoBeforeTheNextOfOursAndRepeatedIdsKeepTheirOrder)
{
    const QList<TodoItem> base{open(1, "a"), open(2, "b")};
    // Added at the front (as the clipboard history does), theirs appended at the end.
    EXPECT_EQ(titles(RecordMerge::merge(base, QList<TodoItem>{open(8, "new")} + base,
                                        base + QList<TodoItem>{open(9, "theirs")})),
              (QStringList{"new", "a", "b", "theirs"}));
    // An id theirs already has is not added twice.
    EXPECT_EQ(titles(RecordMerge::merge(base, base + QList<TodoItem>{open(9, "mine")},
                                        base + QList<TodoItem>{open(9, "theirs")})),
              (QStringList{"a", "b", "theirs"}));
    // Theirs equals the base here, so our list must come out unchanged, with the dropped repeat of
    // id 1 staying dropped.
    const QList<TodoItem> twice{open(1, "a"), open(1, "a again"), open(2, "b")};
    EXPECT_EQ(titles(RecordMerge::merge(twice, QList<TodoItem>{open(2, "b"), open(1, "a")}, twice)),
              (QStringList{"b", "a"}));
}

TEST_F(UnsavedChangesTest, TypingKeepsTheTextAnotherProcessAdded)
{
    struct Case
    {
        const char *name;
        QString base, ours, theirs, expected;
    };
    // If theirs starts with the base, the rest is an append: "eggs" to "eggs\nmilk" puts "\nmilk"
    // after our text. In "shopping\neggs" the base is not at the start, so our text comes first
    // and just the line "shopping" is added.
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
    writeNote("eggs");
    NoteStore note(folder());
    note.setText("eggs and ham");
    // Shorter than the save delay, so our text is still unsaved when theirs arrives.
    clock.advance(200);
    writeNote("eggs\nmilk");
    note.reload();
    EXPECT_EQ(note.text(), "eggs and ham\nmilk");
    EXPECT_TRUE(note.hasPendingSave());
    // Typing goes on, and another append comes just as the save runs.
    note.setText("eggs and ham!\nmilk");
    // The reload made "eggs\nmilk" the base, so the new part is "\nbread". Measured against the
    // older "eggs", milk would count as new again.
    writeNote("eggs\nmilk\nbread");
    clock.advance(500);
    EXPECT_EQ(note.text(), "eggs and ham!\nmilk\nbread");
    EXPECT_EQ(NoteStore(folder()).text(), "eggs and ham!\nmilk\nbread");
    EXPECT_FALSE(note.hasPendingSave());
}

} // namespace
