/*
 * Checks AssistantSchema, which creates, changes, deletes and finds to-dos, reminders, monthly
 * routines and notes in the workspaces' files. The fixture's helpers build a new IntentData and
 * schema for a call, so what a later call finds must have reached the files. A result carries
 * either a value or a failure text, empty on success; refusals are checked by comparing the files
 * before and after. Expected dates fall in March 2025, the month the fixture's clock stands in.
 */
#include "IntentsFixture.h"

#include "intents/AssistantSchema.h"
#include "platform/Log.h"
#include "store/RoutineStore.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace {

const QString kTodos = workspaceFile(QStringLiteral("Personal"), QStringLiteral("todos.json"));
const QString kReminders = workspaceFile(QStringLiteral("Personal"), QStringLiteral("reminders.json"));
const QString kRoutines = workspaceFile(QStringLiteral("Personal"), QStringLiteral("routines.json"));

// An item's id is workspace, list and UUID joined by bars, the UUID in capitals and without
// braces. The bar is the separator, so a workspace whose own id contains one can't be addressed,
// as the query test shows.
QString idOf(const QString &workspace, const QString &kind, const QUuid &id)
{
    return workspace + "|" + kind + "|" + id.toString(QUuid::WithoutBraces).toUpper();
}

// A map without the field adds an empty string rather than nothing, so the result keeps one entry
// per value and a missing field shows in the comparison.
QStringList fieldOf(const QList<QVariantMap> &values, const char *field)
{
    QStringList out;
    for (const QVariantMap &value : values)
        out << value.value(field).toString();
    return out;
}

class AssistantSchemaTest : public IntentsTest
{
protected:
    // The schema works on data, so data is a named local that outlives it. Making both anew per
    // call keeps a test from passing on something that was only held in memory.
    AssistantSchema::Result create(const QVariantMap &parameters) const
    {
        IntentData data(IntentRequest::here(), dataDir());
        return AssistantSchema(data).createReminder(parameters);
    }
    AssistantSchema::Result update(const QVariantMap &parameters) const
    {
        IntentData data(IntentRequest::here(), dataDir());
        return AssistantSchema(data).updateReminder(parameters);
    }
    // One way into three kinds of query: suggested wins over the rest, then a text that isn't
    // empty, and only then the ids. Ids given along with a text are ignored.
    QList<QVariantMap> query(AssistantSchema::Type type, const QStringList &ids = {}, const QString &text = {},
                             bool suggested = false) const
    {
        IntentData data(IntentRequest::here(), dataDir());
        AssistantSchema schema(data);
        if (suggested)
            return schema.suggested(type);
        return text.isEmpty() ? schema.forIds(type, ids) : schema.matching(type, text);
    }
    QMap<QString, QByteArray> files() const { return snapshot(); }
};

TEST_F(AssistantSchemaTest, CreateReminderPicksTheListOrRefusesBeforeStoring)
{
    const QVariantMap monthly{{"frequency", "monthly"}, {"interval", 1}};
    // With no list named, the request decides: a day and hour make a reminder, a day alone or no
    // date a to-do, a monthly recurrence a routine. A named list wins, so "Milk" stays a to-do
    // although it recurs. Title and note are trimmed and joined, " Buy milk " and " 2 litres\n"
    // giving "Buy milk · 2 litres".
    const struct
    {
        QVariantMap parameters;
        // Empty means the request must succeed; otherwise the three fields below go unused.
        QString failure;
        QString listId;
        QString title;
        // Missing parts are filled in: day 5 at 15 becomes 5 March 2025, 15:00, and day 9 without
        // an hour in the reminders list becomes 9:00. A routine has no time of day, so its map has
        // no hour. The whole map is compared, so an extra key fails too.
        QVariantMap due;
    } cases[] = {
        {{{"title", " Buy milk "}, {"note", " 2 litres\n"}}, {}, "Personal|todos", "Buy milk · 2 litres", {}},
        {{{"title", "Call"}, {"dueDate", QVariantMap{{"day", 5}, {"hour", 15}}}}, {}, "Personal|reminders", "Call",
         {{"year", 2025}, {"month", 3}, {"day", 5}, {"hour", 15}, {"minute", 0}}},
        {{{"title", "Undated"}, {"dueDate", QVariantMap{{"day", 5}}}}, {}, "Personal|todos", "Undated", {}},
        {{{"title", "Nine"}, {"list", "Personal|reminders"}, {"dueDate", QVariantMap{{"day", 9}}}}, {},
         "Personal|reminders", "Nine", {{"year", 2025}, {"month", 3}, {"day", 9}, {"hour", 9}, {"minute", 0}}},
        {{{"title", "Rent"}, {"recurrence", monthly}, {"dueDate", QVariantMap{{"day", 30}}}}, {}, "Personal|routines",
         "Rent", {{"year", 2025}, {"month", 3}, {"day", 31}}},
        {{{"title", "Milk"}, {"list", "Personal|todos"}, {"recurrence", monthly}}, {}, "Personal|todos", "Milk", {}},
        {{{"title", "X"}, {"list", "Personal|reminders"}}, "When should I remind you?", {}, {}, {}},
        {{{"title", "X"}, {"recurrence", QVariantMap{{"frequency", "weekly"}}}},
         "Ombrel repeats things only monthly, as Monthly Routines.", {}, {}, {}},
        {{{"title", "X"}, {"recurrence", monthly}, {"locationTrigger", "home"}},
         "Ombrel reminders go off at a time, not at a place.", {}, {}, {}},
        {{{"title", "  "}, {"note", " \n"}}, "What should it say?", {}, {}, {}},
    };
    for (const auto &c : cases) {
        // Taken anew for each case, as the ones that succeed add to the files.
        const auto before = files();
        const AssistantSchema::Result result = create(c.parameters);
        SCOPED_TRACE(c.parameters.value("title").toString().toStdString());
        EXPECT_EQ(result.failure, c.failure);
        if (!c.failure.isEmpty()) {
            EXPECT_EQ(files(), before);
            continue;
        }
        EXPECT_EQ(result.value.value("title").toString(), c.title);
        EXPECT_EQ(result.value.value("list").toMap().value("id").toString(), c.listId);
        EXPECT_EQ(result.value.value("dueDate").toMap(), c.due);
        // Saved at once: a second request finds it.
        EXPECT_EQ(fieldOf(query(AssistantSchema::Type::Reminder, {result.value.value("id").toString()}), "title"),
                  QStringList{c.title});
    }
    // Of all the cases only "Rent" may end up as a routine.
    ASSERT_EQ(readList<RoutineItem>(kRoutines).size(), 1);
    // Routines keep a week of the month, not a day: the 30th is stored as week 4, which is why its
    // due date above reads the 31st, the last day of March.
    EXPECT_EQ(readList<RoutineItem>(kRoutines).at(0).week, 4);
}

TEST_F(AssistantSchemaTest, ARefusedUpdateChangesNothing)
{
    const TodoItem milk = todo("Milk");
    // The last field limits a routine to certain months. April only (4) means it can't be ticked
    // off in March; rent, without a limit, can.
    const RoutineItem april{QUuid::createUuid(), "Taxes", 1, {}, QList<int>{4}};
    const RoutineItem rent{QUuid::createUuid(), "Rent", 1, {}, std::nullopt};
    writeList(kTodos, QList<TodoItem>{milk});
    writeList(kRoutines, QList<RoutineItem>{april, rent});
    const QString milkId = idOf("Personal", "todos", milk.id);
    // Every case pairs a new title, fine in itself, with something that is refused. If the title
    // were stored before the rest was checked, the file comparison would catch it.
    const struct
    {
        QVariantMap parameters;
        QString failure;
    } refused[] = {
        {{{"target", milkId}, {"title", "Oat milk"}, {"dueDate", QVariantMap{{"day", 5}}}},
         "To-dos in the notch have no date. Put it in Reminders to set a time."},
        {{{"target", milkId}, {"title", "Oat milk"}, {"list", "Personal|reminders"}}, "When should I remind you?"},
        // The month is checked before the new title is stored.
        {{{"target", idOf("Personal", "routines", april.id)}, {"title", "Tax return"}, {"isCompleted", true}},
         "\"Taxes\" isn't due this month (next: Apr)."},
        {{{"target", idOf("Personal", "routines", rent.id)}, {"title", "Rent!"}, {"dueDate", QVariantMap{{"hour", 8}}}},
         "Which day of the month?"},
        {{{"target", idOf("Personal", "todos", QUuid::createUuid())}, {"title", "Gone"}}, "That isn't in the notch anymore."},
        {{{"target", milkId}, {"recurrence", QVariantMap{{"frequency", "daily"}}}, {"title", "Oat milk"}},
         "Ombrel repeats things only monthly, as Monthly Routines."},
    };
    for (const auto &c : refused) {
        const auto before = files();
        EXPECT_EQ(update(c.parameters).failure.toStdString(), c.failure.toStdString());
        EXPECT_EQ(files(), before) << c.failure.toStdString();
    }

    // What it may do: a routine dated the 23rd goes to week 4, renamed and ticked off.
    const auto moved = update({{"target", idOf("Personal", "routines", rent.id)}, {"title", " Rent paid "},
                               {"dueDate", QVariantMap{{"day", 23}}}, {"isCompleted", true}});
    ASSERT_EQ(moved.failure, "");
    EXPECT_EQ(moved.value.value("title").toString(), "Rent paid");
    EXPECT_TRUE(moved.value.value("isCompleted").toBool());
    // Rent was written second and keeps its place. It started in week 1, so the 4 comes from the
    // new date.
    EXPECT_EQ(readList<RoutineItem>(kRoutines).at(1).week, 4);

    // A to-do moved into the reminders list with a date becomes a reminder of the same title.
    const auto reminder = update({{"target", milkId}, {"list", "Personal|reminders"},
                                  {"dueDate", QVariantMap{{"day", 6}, {"hour", 15}}}});
    ASSERT_EQ(reminder.failure, "");
    EXPECT_EQ(reminder.value.value("list").toMap().value("id").toString(), "Personal|reminders");
    EXPECT_TRUE(readList<TodoItem>(kTodos).isEmpty());
    ASSERT_EQ(readList<Reminder>(kReminders).size(), 1);
    // Still "Milk": none of the refused attempts to call it "Oat milk" left a trace.
    EXPECT_EQ(readList<Reminder>(kReminders).at(0).title, "Milk");
}

TEST_F(AssistantSchemaTest, DeleteSkipsWhatIsGoneAndNotesJoinTheirLines)
{
    const TodoItem a = todo("A"), b = todo("B");
    const RoutineItem r{QUuid::createUuid(), "R", 2, {}, std::nullopt};
    writeList(kTodos, QList<TodoItem>{a, b});
    writeList(kRoutines, QList<RoutineItem>{r});
    {
        IntentData data(IntentRequest::here(), dataDir());
        // The unknown id sits between two real ones, so stopping at it would leave the routine in
        // place.
        AssistantSchema(data).deleteReminders(
            {idOf("Personal", "todos", a.id), idOf("Personal", "todos", QUuid::createUuid()), idOf("Personal", "routines", r.id)});
    }
    EXPECT_EQ(readList<TodoItem>(kTodos).size(), 1);
    EXPECT_TRUE(readList<RoutineItem>(kRoutines).isEmpty());

    // The cases build on each other, as they share one note. The first leaves the name out because
    // the content already begins with it. The second adds its trimmed name and content as new
    // lines below, and an unknown folder doesn't stop it. The third has nothing left after
    // trimming and is refused.
    const struct
    {
        QVariantMap parameters;
        QString content;
        QString failure;
    } notes[] = {
        {{{"name", "Groceries"}, {"content", "Groceries: eggs"}}, "Groceries: eggs", {}},
        {{{"name", "Groceries"}, {"content", " eggs "}, {"folder", "Nowhere"}}, "Groceries: eggs\nGroceries\neggs", {}},
        {{{"name", " "}, {"content", "\n"}}, {}, "What should the note say?"},
    };
    for (const auto &c : notes) {
        IntentData data(IntentRequest::here(), dataDir());
        const auto result = AssistantSchema(data).createNote(c.parameters);
        EXPECT_EQ(result.failure, c.failure);
        if (c.failure.isEmpty())
            EXPECT_EQ(result.value.value("content").toString(), c.content);
    }
}

// A folder where the file should be: every write answers why it could not be saved, and its
// change is taken out, so no later save of the same store writes it.
TEST_F(AssistantSchemaTest, AWriteThatCannotBeSavedAnswersWhyAndIsNeverSavedLater)
{
    const TodoItem milk = todo("Milk");
    const RoutineItem rent{QUuid::createUuid(), "Rent", 1, {}, std::nullopt};
    const Reminder call{QUuid::createUuid(), "Call", QDateTime(QDate(2025, 3, 5), QTime(15, 0)), false, {}};
    const QString kNote = workspaceFile(QStringLiteral("Personal"), QStringLiteral("note.json"));
    const QString milkId = idOf("Personal", "todos", milk.id);
    using Write = std::function<QString(AssistantSchema &)>;
    const QVariantMap monthly{{"frequency", "monthly"}, {"interval", 1}};
    const struct
    {
        const char *name;
        // The file this change has to be saved in, and the only one the loop blocks.
        QString file;
        Write write;
    } cases[] = {
        {"a to-do added", kTodos, [](AssistantSchema &s) { return s.createReminder({{"title", "Bread"}}).failure; }},
        {"a reminder added", kReminders,
         [](AssistantSchema &s) {
             return s.createReminder({{"title", "Dentist"}, {"dueDate", QVariantMap{{"day", 6}, {"hour", 9}}}}).failure;
         }},
        {"a routine added", kRoutines,
         [&](AssistantSchema &s) {
             return s.createReminder({{"title", "Bins"}, {"recurrence", monthly}, {"dueDate", QVariantMap{{"day", 3}}}})
                 .failure;
         }},
        {"a to-do renamed", kTodos,
         [&](AssistantSchema &s) { return s.updateReminder({{"target", milkId}, {"title", "Oat milk"}}).failure; }},
        {"a to-do ticked off", kTodos,
         [&](AssistantSchema &s) { return s.updateReminder({{"target", milkId}, {"isCompleted", true}}).failure; }},
        {"a reminder moved", kReminders,
         [&](AssistantSchema &s) {
             return s.updateReminder({{"target", idOf("Personal", "reminders", call.id)},
                                      {"dueDate", QVariantMap{{"day", 7}, {"hour", 10}}}})
                 .failure;
         }},
        {"a routine renamed", kRoutines,
         [&](AssistantSchema &s) {
             return s.updateReminder({{"target", idOf("Personal", "routines", rent.id)}, {"title", "Rent paid"}}).failure;
         }},
        {"a to-do removed", kTodos, [&](AssistantSchema &s) { return s.deleteReminders({milkId}); }},
        {"a note", kNote, [](AssistantSchema &s) { return s.createNote({{"content", "Eggs"}}).failure; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same three items and no note, whatever the one before left
        // behind.
        writeList(kTodos, QList<TodoItem>{milk});
        writeList(kRoutines, QList<RoutineItem>{rent});
        writeList(kReminders, QList<Reminder>{call});
        QFile::remove(path(kNote));
        // False only for the note, which has no file yet. It must be read before the file is
        // swapped for a folder, and decides below whether there is something to put back.
        const bool existed = QFileInfo::exists(path(c.file));
        const QByteArray before = readFile(c.file);
        IntentData data(IntentRequest::here(), dataDir());
        AssistantSchema schema(data);
        // Reads the lists while their files are still in place, so the failure that follows comes
        // from saving and not from loading. The three are Milk, Rent and Call.
        ASSERT_EQ(schema.allReminders().size(), 3);

        // The file has to go first, as a folder can't be made under a name that is taken.
        ASSERT_TRUE(!existed || QFile::remove(path(c.file)));
        ASSERT_TRUE(QDir().mkpath(path(c.file)));
        EXPECT_EQ(c.write(schema).toStdString(),
                  QStringLiteral("Couldn't save %1: Is a directory.")
                      .arg(QFileInfo(c.file).fileName())
                      .toStdString());

        // The file comes back: the refused change is not written after all.
        ASSERT_TRUE(QDir(path(c.file)).removeRecursively());
        if (existed)
            writeFile(c.file, before);
        // With the path free again this save could succeed, so a refused change still waiting in
        // the store would now reach the file.
        data.resolveWorkspace()->flush();
        // For the note this means no file at all: the flush must not create one.
        EXPECT_EQ(QFileInfo::exists(path(c.file)), existed);
        if (existed)
            EXPECT_EQ(readFile(c.file), before);
    }
}

TEST_F(AssistantSchemaTest, QueriesNameListsPerWorkspaceAndLeaveBarredIdsOut)
{
    writeWorkspaces({{"Personal", "Personal"}, {"w2", "Work"}, {"a|todos", "Piped"}});
    writeList(kTodos, QList<TodoItem>{todo("Buy milk"), todo("Done", true, now())});
    writeList(workspaceFile("w2", "todos.json"), QList<TodoItem>{todo("Milk run")});
    writeList(workspaceFile("a|todos", "todos.json"), QList<TodoItem>{todo("Milk hidden")});

    using T = AssistantSchema::Type;
    // Two usable workspaces with three lists each make six names.
    EXPECT_EQ(fieldOf(query(T::List, {}, {}, true), "name"),
              (QStringList{"To-dos · Personal", "Reminders · Personal", "Monthly Routines · Personal", "To-dos · Work",
                           "Reminders · Work", "Monthly Routines · Work"}));
    // An id asked for twice is answered once, and the one with the extra bar is dropped.
    EXPECT_EQ(fieldOf(query(T::List, {"w2|todos", "w2|todos", "a|todos|todos"}), "id"), QStringList{"w2|todos"});
    EXPECT_EQ(fieldOf(query(T::Reminder, {}, "milk"), "title"), (QStringList{"Buy milk", "Milk run"}));
    // The finished to-do isn't suggested.
    EXPECT_EQ(fieldOf(query(T::Reminder, {}, {}, true), "title"), (QStringList{"Buy milk", "Milk run"}));
    EXPECT_EQ(fieldOf(query(T::Folder, {}, {}, true), "name"), (QStringList{"Personal", "Work"}));
    EXPECT_EQ(fieldOf(query(T::Note, {}, {}, true), "name"), (QStringList{"Quick Note · Personal", "Quick Note · Work"}));
    // An unknown id is skipped without spoiling the answer for the known one next to it.
    EXPECT_EQ(fieldOf(query(T::Account, {"x", "tolvane"}), "name"), QStringList{"Ombrel"});
    EXPECT_TRUE(query(T::Account, {"x"}).isEmpty());
    EXPECT_EQ(query(T::Folder, {"a|todos"}).size(), 0);
}

TEST_F(AssistantSchemaTest, SearchesPutTitlesFirstThenTheCurrentWorkspaceAndLogNoText)
{
    useTwoWorkspaces();
    writeList(kTodos, QList<TodoItem>{todo("Work report"), todo("Call mom")});
    writeList(workspaceFile("w2", "todos.json"), QList<TodoItem>{todo("Milk run"), todo("Report")});
    QStringList lines;
    // The sink holds a reference to the local lines, so it has to be taken out again before the
    // test ends.
    setLogSink([&](const QString &line) { lines << line; });

    using T = AssistantSchema::Type;
    // A text may match the title, the list, the workspace or a mix. "to-dos" finds all four items
    // through their list, and "in Work" narrows that to two. For "work report" the title with both
    // words comes first, then "Report", which gets its other word from the workspace.
    const struct
    {
        const char *text;
        QStringList titles;
    } items[] = {
        {"milk", {"Milk run"}},
        {"to-dos", {"Work report", "Call mom", "Milk run", "Report"}},
        {"to-dos in Work", {"Milk run", "Report"}},
        {"work report", {"Work report", "Report"}},
        {"nothing like it", {}},
    };
    for (const auto &c : items)
        EXPECT_EQ(fieldOf(query(T::Reminder, {}, c.text), "title"), c.titles) << c.text;
    // "to-dos" finds only the current workspace's list, while "reminders" further down finds one
    // in each workspace.
    EXPECT_EQ(fieldOf(query(T::List, {}, "to-dos"), "id"), QStringList{"Personal|todos"});
    EXPECT_EQ(fieldOf(query(T::List, {}, "Work"), "id"), (QStringList{"w2|todos", "w2|reminders", "w2|routines"}));
    EXPECT_EQ(fieldOf(query(T::List, {}, "reminders"), "id"), (QStringList{"Personal|reminders", "w2|reminders"}));

    // Within the current workspace first, wherever that is.
    startModel().current = Workspace{"w2", "Work"};
    EXPECT_EQ(fieldOf(query(T::Reminder, {}, "to-dos"), "title"), (QStringList{"Milk run", "Report", "Work report", "Call mom"}));
    EXPECT_EQ(fieldOf(query(T::List, {}, "to-dos"), "id"), QStringList{"w2|todos"});
    setLogSink({});

    // The texts searched for must not appear in the log, only their length: "milk" is logged as 4
    // characters.
    EXPECT_TRUE(lines.filter("milk").isEmpty() && lines.filter("report").isEmpty()) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("Ombrel: siri: items matching a text of 4 characters")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("Ombrel: siri: found 4"));
    lines.clear();
    setLogSink([&](const QString &line) { lines << line; });
    query(T::Reminder, {"a", "b"});
    query(T::List, {"a"});
    query(T::Reminder, {}, {}, true);
    setLogSink({});
    // The comparison is exact, so the log has one line per query and gives the number of ids, not
    // the ids. They are counted as asked for, though "a" and "b" name nothing.
    EXPECT_EQ(lines, (QStringList{"Ombrel: siri: items for 2 ids", "Ombrel: siri: lists for 1 ids", "Ombrel: siri: suggested items"}));
}

} // namespace
