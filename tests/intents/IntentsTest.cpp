/*
 * Runs intents by name through the fixture and checks three things: the kind of outcome, its exact
 * wording and what the data folder holds afterwards. Most tests run without a model, so the
 * intents work on the files directly; one starts the fake model and checks that its stores and
 * callbacks are used instead. Refusals are often wrapped in two snapshots of the folder, which
 * must be equal. Many tests are tables whose rows share one folder, so a row can depend on what
 * earlier rows wrote. The last test checks the shortcut list against the intents that can be found
 * by name.
 */
#include "IntentsFixture.h"

#include <cmath>
#include <limits>

namespace {

using Kind = IntentOutcome::Kind;

const QString kTodos = workspaceFile(QStringLiteral("Personal"), QStringLiteral("todos.json"));
const QString kRoutines = workspaceFile(QStringLiteral("Personal"), QStringLiteral("routines.json"));
const QString kReminders = workspaceFile(QStringLiteral("Personal"), QStringLiteral("reminders.json"));
const QString kNote = workspaceFile(QStringLiteral("Personal"), QStringLiteral("note.json"));

// Builds the parameters as a caller would pass them. The type of each value is kept, so 3 arrives
// as a number and "3" as text, and the type checks depend on that difference. A key given twice
// keeps its last value.
QVariantMap params(std::initializer_list<std::pair<const char *, QVariant>> pairs)
{
    QVariantMap map;
    for (const auto &[key, value] : pairs)
        map.insert(QString::fromUtf8(key), value);
    return map;
}

TEST_F(IntentsTest, CallsAreCheckedBeforeAnythingRuns)
{
    struct Case
    {
        const char *intent;
        QVariantMap parameters;
        Kind kind;
        QString message;
    } cases[] = {
        {"NoSuchIntent", {}, Kind::InvalidArgs, "There's no intent called \"NoSuchIntent\"."},
        {"AddTodoIntent", {}, Kind::NeedsValue, "What's the to-do?"},
        {"AddTodoIntent", params({{"text", 3}}), Kind::InvalidArgs, "The parameter \"text\" has the wrong type."},
        {"AddTodoIntent", params({{"text", "a"}, {"colour", "red"}}), Kind::InvalidArgs,
         "AddTodoIntent has no parameter \"colour\"."},
        {"EditTodoIntent", params({{"todo", "x"}}), Kind::NeedsValue, "What should it say?"},
        {"RemoveTodoIntent", {}, Kind::NeedsValue, "Which to-do should I remove?"},
        {"AddReminderIntent", params({{"text", "call mum"}}), Kind::NeedsValue, "When?"},
        {"AddReminderIntent", params({{"text", "a"}, {"date", "next week"}}), Kind::InvalidArgs,
         "\"next week\" isn't an ISO 8601 date."},
        {"AddRoutineIntent", params({{"text", "a"}, {"week", "2"}}), Kind::InvalidArgs,
         "The parameter \"week\" has the wrong type."},
        {"StartTimerIntent", {}, Kind::NeedsValue, "For how long?"},
        {"StartTimerIntent", params({{"length", "5"}}), Kind::InvalidArgs, "The parameter \"length\" has the wrong type."},
        {"SwitchWorkspaceIntent", {}, Kind::NeedsValue, "Which workspace?"},
        {"OpenNotchWindowIntent", params({{"page", "garden"}}), Kind::InvalidArgs,
         "\"garden\" isn't a page: use one of home, routines, reminders, meetings, archive, settings."},
        {"StartBreakIntent", params({{"minutes", 31}}), Kind::InvalidArgs, "A mind break lasts 1 to 30 minutes."},
    };
    for (const Case &c : cases) {
        const IntentOutcome outcome = perform(QString::fromUtf8(c.intent), c.parameters);
        EXPECT_EQ(outcome.kind, c.kind) << c.intent << " " << outcome;
        EXPECT_EQ(outcome.message, c.message) << c.intent;
    }
    // The rows include several calls that would add a to-do or a reminder. If one of them had got
    // past the checks, its file would exist now.
    EXPECT_FALSE(exists(kTodos));
    EXPECT_FALSE(exists(kReminders));
}

TEST_F(IntentsTest, AddTodoWritesTheFileBeforeItAnswers)
{
    const IntentOutcome outcome = perform(QStringLiteral("AddTodoIntent"), params({{"text", "  Call the bank  "}}));
    ASSERT_EQ(outcome.kind, Kind::Done) << outcome;
    EXPECT_EQ(outcome.dialog, "Added \"Call the bank\" to your to-dos.");
    // Read straight after the call, with no waiting or flushing in between, so a save that was
    // merely scheduled would fail here.
    const auto stored = readList<TodoItem>(kTodos);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].title, "Call the bank");
    // The answer carries the new to-do as a map. Its id must be built from the same UUID as the
    // stored one, so that a later intent can be given this id to find the to-do.
    const QVariantMap entity = outcome.value.toMap();
    EXPECT_EQ(entity.value("id").toString(), entityId("Personal", stored[0].id));
    EXPECT_EQ(entity.value("title").toString(), "Call the bank");
    EXPECT_FALSE(entity.value("isDone").toBool());

    // Blank text counts as a given value: the outcome is Failed with a message, not NeedsValue as
    // when the parameter is left out. The equal snapshots show that the refusal wrote nothing.
    const auto before = snapshot();
    const IntentOutcome empty = perform(QStringLiteral("AddTodoIntent"), params({{"text", "   "}}));
    EXPECT_EQ(empty.kind, Kind::Failed);
    EXPECT_EQ(empty.message, "The to-do is empty.");
    EXPECT_EQ(snapshot(), before);
}

// Tests each side of the limits: 1,000 characters pass and 1,001 don't; for the note, 1,000,000
// pass and 1,000,001 don't. The title limit is checked for to-dos, routines, reminders and timer
// names, each with its own wording.
TEST_F(IntentsTest, TitlesAndTheNoteAreBoundedAtTheDoor)
{
    ASSERT_EQ(perform(QStringLiteral("AddTodoIntent"), params({{"text", "Call the bank"}})).kind, Kind::Done);
    // The edit row needs the id of a to-do that exists. Otherwise it could be refused because
    // nothing was found, and the limit wouldn't be tested.
    const QString todoId = entityId("Personal", readList<TodoItem>(kTodos).value(0).id);
    const QString titleLimit = QStringLiteral("A to-do title can be at most 1,000 characters.");
    const QString noteLimit = QStringLiteral("The note can take at most 1,000,000 characters at a time.");
    struct Case
    {
        const char *what;
        const char *intent;
        QVariantMap parameters;
        // Empty when the change is made.
        QString refusal;
    } cases[] = {
        {"a title of the limit", "AddTodoIntent", params({{"text", QString(1000, QLatin1Char('a'))}}), {}},
        {"spaces around it are not counted", "AddTodoIntent",
         params({{"text", QStringLiteral("  ") + QString(1000, QLatin1Char('b')) + QStringLiteral("  ")}}), {}},
        {"one character past it", "AddTodoIntent", params({{"text", QString(1001, QLatin1Char('c'))}}), titleLimit},
        {"eight megabytes", "AddTodoIntent", params({{"text", QString(8 << 20, QLatin1Char('d'))}}), titleLimit},
        {"an edit past the limit", "EditTodoIntent",
         params({{"todo", todoId}, {"text", QString(1001, QLatin1Char('e'))}}), titleLimit},
        {"a routine past it", "AddRoutineIntent", params({{"text", QString(1001, QLatin1Char('r'))}}),
         "A routine title can be at most 1,000 characters."},
        {"a reminder past it", "AddReminderIntent",
         params({{"text", QString(1001, QLatin1Char('m'))}, {"date", "2030-01-01T09:00:00Z"}}),
         "A reminder title can be at most 1,000 characters."},
        {"a timer named past it", "StartTimerIntent", params({{"length", 60.0}, {"name", QString(1001, QLatin1Char('t'))}}),
         "A timer name can be at most 1,000 characters."},
        {"a note line of the limit", "AddToNoteIntent", params({{"text", QString(1000000, QLatin1Char('f'))}}), {}},
        {"one character more", "AddToNoteIntent", params({{"text", QString(1000001, QLatin1Char('g'))}}), noteLimit},
        {"eight megabytes of note", "AddToNoteIntent", params({{"text", QString(8 << 20, QLatin1Char('h'))}}), noteLimit},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each row, because the accepted rows change the folder and a single
        // snapshot from the start would no longer match.
        const auto before = snapshot();
        const IntentOutcome outcome = perform(QString::fromLatin1(c.intent), c.parameters);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(outcome.kind, Kind::Done) << outcome;
            // A Done outcome alone isn't enough: the folder must really have changed.
            EXPECT_NE(snapshot(), before);
        } else {
            EXPECT_EQ(outcome.kind, Kind::Failed) << outcome;
            EXPECT_EQ(outcome.message, c.refusal);
            EXPECT_EQ(snapshot(), before);
        }
    }
    // Exactly three titles remain. The first is unchanged, so the refused edit left it alone, and
    // the 1,000 b's are stored without the two spaces on either side, 1,004 characters as passed
    // in.
    QStringList stored;
    for (const TodoItem &item : readList<TodoItem>(kTodos))
        stored.append(item.title);
    EXPECT_EQ(stored, (QStringList{"Call the bank", QString(1000, QLatin1Char('a')), QString(1000, QLatin1Char('b'))}));
}

TEST_F(IntentsTest, DialogsNameTheWorkspaceOnlyWhenThereAreTwo)
{
    useTwoWorkspaces();
    // No model runs in this test, so the current workspace is taken from this stored default. It
    // holds the workspace's id, "w2", while the dialogs show its name, "Work".
    Defaults::standard().setString(QStringLiteral("workspace"), QStringLiteral("w2"));
    struct Case
    {
        QVariantMap parameters;
        QString dialog;
        QString file;
    } cases[] = {
        {params({{"text", "Ship it"}}), "Added \"Ship it\" to your to-dos in Work.", workspaceFile("w2", "todos.json")},
        // A workspace that matches nothing is the current one, without a message.
        {params({{"text", "Ship more"}, {"workspace", "nowhere"}}), "Added \"Ship more\" to your to-dos in Work.",
         workspaceFile("w2", "todos.json")},
        {params({{"text", "Rest"}, {"workspace", " PERSONAL "}}), "Added \"Rest\" to your to-dos in Personal.", kTodos},
    };
    // The last entry of the file is compared, which relies on new to-dos being added at the end.
    // The third row also shows that a workspace is matched by name without regard to case or outer
    // spaces: " PERSONAL " leads to Personal.
    for (const Case &c : cases) {
        const IntentOutcome outcome = perform(QStringLiteral("AddTodoIntent"), c.parameters);
        EXPECT_EQ(outcome.dialog, c.dialog) << outcome;
        EXPECT_EQ(readList<TodoItem>(c.file).last().title, c.parameters.value("text").toString().trimmed());
    }
    EXPECT_EQ(perform(QStringLiteral("AddToNoteIntent"), params({{"text", "x"}})).dialog, "Added to your note in Work.");
}

// These calls pass no workspace. The entity id starts with one, and that is enough to reach a
// to-do in "w2" while Personal is current.
TEST_F(IntentsTest, ChangingAToDoFindsItInAnyWorkspace)
{
    useTwoWorkspaces();
    const TodoItem open = todo("Call the bank");
    const TodoItem doneToday = todo("Water plants", true, now().addSecs(-60));
    const TodoItem elsewhere = todo("Report");
    writeList(kTodos, QList<TodoItem>{open, doneToday});
    writeList(workspaceFile("w2", "todos.json"), QList<TodoItem>{elsewhere});
    // A well-formed id whose UUID belongs to no to-do. The row with "not-a-uuid" covers an id that
    // can't be read at all; both get the same answer.
    const QString gone = entityId("Personal", QUuid::createUuid());
    struct Case
    {
        const char *intent;
        QVariantMap parameters;
        Kind kind;
        QString text;
    } cases[] = {
        {"CompleteTodoIntent", params({{"todo", entityId("w2", elsewhere.id)}}), Kind::Done, "Done: Report."},
        // Already done: the same answer, nothing changes.
        {"CompleteTodoIntent", params({{"todo", entityId("Personal", doneToday.id)}}), Kind::Done, "Done: Water plants."},
        {"CompleteTodoIntent", params({{"todo", gone}}), Kind::Failed, "That to-do isn't in the notch anymore."},
        {"RemoveTodoIntent", params({{"todo", "Personal/not-a-uuid"}}), Kind::Failed, "That to-do isn't in the notch anymore."},
        // The new text is checked before the to-do is looked up.
        {"EditTodoIntent", params({{"todo", gone}, {"text", "  "}}), Kind::Failed, "The new text is empty."},
        {"EditTodoIntent", params({{"todo", entityId("Personal", open.id)}, {"text", " Call mum "}}), Kind::Done,
         "Changed to \"Call mum\"."},
        {"RemoveTodoIntent", params({{"todo", entityId("Personal", doneToday.id)}}), Kind::Done, "Removed: Water plants."},
    };
    // The rows run in order on the same two files. "Water plants" has to be completed before the
    // last row removes it, so moving that row up would change the answers.
    for (const Case &c : cases) {
        const IntentOutcome outcome = perform(QString::fromUtf8(c.intent), c.parameters);
        EXPECT_EQ(outcome.kind, c.kind) << c.intent << " " << outcome;
        // Success is worded in the dialog and failure in the message, so one expected text per row
        // is enough.
        EXPECT_EQ(c.kind == Kind::Done ? outcome.dialog : outcome.message, c.text);
    }
    // One to-do is left of two: the open one with its new, trimmed title. The change in the other
    // workspace went to that workspace's own file.
    const auto personal = readList<TodoItem>(kTodos);
    ASSERT_EQ(personal.size(), 1);
    EXPECT_EQ(personal[0].title, "Call mum");
    EXPECT_TRUE(readList<TodoItem>(workspaceFile("w2", "todos.json"))[0].isDone);
}

// The stored order is mixed on purpose: done, open, open, done, open. The answer numbers the open
// ones 1 to 3 in stored order and puts the done one last. "Water plants" was finished at 10:14
// today and counts; "Old" was finished a day earlier and appears neither in the dialog nor in the
// list.
TEST_F(IntentsTest, ShowTodosListsTodaysDoneAfterTheOpenOnes)
{
    const TodoItem first = todo("Call the bank");
    writeList(kTodos, QList<TodoItem>{todo("Water plants", true, now().addSecs(-60)), first, todo("Buy milk"),
                                      todo("Old", true, now().addDays(-1)), todo("Pay invoices")});
    const IntentOutcome outcome = perform(QStringLiteral("ShowTodosIntent"));
    EXPECT_EQ(outcome.dialog, "This week's to-dos: 3 open, 1 done today.\n1. Call the bank\n2. Buy milk\n3. Pay invoices\n"
                              "Done: Water plants");
    const auto list = outcome.value.value<QList<QVariantMap>>();
    // Three open and one done today. The check stops the test here if the size differs, since the
    // next lines index into the list.
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].value("id").toString(), entityId("Personal", first.id));
    EXPECT_TRUE(list[3].value("isDone").toBool());
}

// The calls build on each other: the note starts empty, the refused text leaves it empty, and each
// accepted text is trimmed and put on a line of its own.
TEST_F(IntentsTest, NoteIntents)
{
    EXPECT_EQ(perform(QStringLiteral("ShowNoteIntent")).dialog, "The quick note is empty.");
    EXPECT_EQ(perform(QStringLiteral("AddToNoteIntent"), params({{"text", " \n "}})).message, "There's nothing to add.");
    EXPECT_EQ(perform(QStringLiteral("AddToNoteIntent"), params({{"text", "  milk "}})).dialog, "Added to your note.");
    perform(QStringLiteral("AddToNoteIntent"), params({{"text", "eggs"}}));
    // This looks at the raw JSON, where a line break is written as a backslash and an n, hence the
    // doubled backslash. The lines below see the same break as a real one.
    EXPECT_TRUE(readFile(kNote).contains("milk\\neggs"));
    const IntentOutcome shown = perform(QStringLiteral("ShowNoteIntent"));
    EXPECT_EQ(shown.dialog, "Quick note:\nmilk\neggs");
    EXPECT_EQ(shown.value.toString(), "milk\neggs");
}

// Without a week, the date decides, in blocks of seven days: the 7th is still week 1, the 8th
// starts week 2 and the 22nd starts week 4. The 31st would fall in a fifth block and is put in
// week 4. A given week is clamped to 1 to 4, so 0 becomes 1 and 9 becomes 4, and it overrides the
// date: 3 on the 4th of March stays 3.
TEST_F(IntentsTest, AddRoutineChoosesAndClampsTheWeek)
{
    struct Case
    {
        QDate day;
        std::optional<int> week;
        int stored;
    } cases[] = {
        {{2025, 3, 7}, std::nullopt, 1}, {{2025, 3, 8}, std::nullopt, 2}, {{2025, 3, 22}, std::nullopt, 4},
        {{2025, 3, 31}, std::nullopt, 4}, {{2025, 3, 4}, 0, 1},           {{2025, 3, 4}, 9, 4},
        {{2025, 3, 4}, 3, 3},
    };
    for (const Case &c : cases) {
        clock.set(QDateTime(c.day, QTime(12, 0)));
        QVariantMap parameters = params({{"text", "  Water plants "}});
        // With no week in the row the parameter is left out altogether, since that is the case in
        // which the date decides.
        if (c.week)
            parameters.insert("week", *c.week);
        const IntentOutcome outcome = perform(QStringLiteral("AddRoutineIntent"), parameters);
        EXPECT_EQ(outcome.dialog, QStringLiteral("Added \"Water plants\" to week %1 of your routines.").arg(c.stored));
        EXPECT_EQ(outcome.value.toMap().value("week").toInt(), c.stored);
        EXPECT_EQ(readList<RoutineItem>(kRoutines).last().week, c.stored);
    }
    EXPECT_EQ(perform(QStringLiteral("AddRoutineIntent"), params({{"text", " "}})).message, "The routine is empty.");
}

// In May, a routine without a list of months is due, and one limited to March and September isn't.
// Its next month is therefore September, the 9 passed to monthShortName below.
TEST_F(IntentsTest, CompleteRoutineOnlyWhenDueThisMonth)
{
    clock.set(QDateTime(QDate(2025, 5, 10), QTime(12, 0)));
    const RoutineItem always{QUuid::createUuid(), "Pay rent", 2, {}, std::nullopt};
    const RoutineItem marchSeptember{QUuid::createUuid(), "Check tyres", 1, {}, QList<int>{3, 9}};
    writeList(kRoutines, QList<RoutineItem>{always, marchSeptember});
    const auto before = snapshot();
    const IntentOutcome notDue = perform(QStringLiteral("CompleteRoutineIntent"), params({{"routine", entityId("Personal", marchSeptember.id)}}));
    EXPECT_EQ(notDue.message, QStringLiteral("\"Check tyres\" isn't due this month (next: %1).").arg(monthShortName(9)));
    EXPECT_EQ(snapshot(), before);
    // An id without a slash or a UUID is answered like one whose routine has been removed.
    EXPECT_EQ(perform(QStringLiteral("CompleteRoutineIntent"), params({{"routine", "nothing"}})).message,
              "That routine isn't in the notch anymore.");
    // Completing twice gives the same dialog, and the month must be stored once, not twice. A
    // toggle would leave the list empty after the second run.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(perform(QStringLiteral("CompleteRoutineIntent"), params({{"routine", entityId("Personal", always.id)}})).dialog,
                  "Done for this month: Pay rent.");
    }
    EXPECT_EQ(readList<RoutineItem>(kRoutines)[0].doneMonths, QStringList{"2025-05"});
}

TEST_F(IntentsTest, ReminderIntents)
{
    // The day is taken from local time, so "tomorrow" is the day after the one the user sees. The
    // ISO text made from it has no offset, so the intent has to read it as local time for the
    // stored moment to match.
    const QDateTime tomorrowNine(now().toLocalTime().date().addDays(1), QTime(9, 0));
    const IntentOutcome added = perform(QStringLiteral("AddReminderIntent"),
                                        params({{"text", " call mum "}, {"date", tomorrowNine.toString(Qt::ISODate)}}));
    // The label is put in lower case because it stands in the middle of the sentence. In the list
    // further down it starts the line and is used as it is.
    EXPECT_EQ(added.dialog, QStringLiteral("I'll remind you %1: call mum.").arg(Reminder::relativeDueLabel(tomorrowNine).toLower()));
    // Checks the wording against a fixed text too, as the line above takes its expectation from
    // relativeDueLabel.
    EXPECT_TRUE(added.dialog.startsWith("I'll remind you tomorrow ")) << added;
    const auto stored = readList<Reminder>(kReminders);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].dueAt, tomorrowNine);
    EXPECT_EQ(perform(QStringLiteral("AddReminderIntent"), params({{"text", ""}, {"date", "2025-03-05T09:00:00"}})).message,
              "The reminder is empty.");

    EXPECT_EQ(perform(QStringLiteral("ShowRemindersIntent")).dialog,
              QStringLiteral("Reminders:\n- %1: call mum").arg(Reminder::relativeDueLabel(tomorrowNine)));
    EXPECT_EQ(perform(QStringLiteral("CompleteReminderIntent"), params({{"reminder", entityId("Personal", stored[0].id)}})).dialog,
              "Done: call mum.");
    // A completed reminder stays in the file, marked as done. Only the list leaves it out, which
    // is why the next call finds none to show.
    EXPECT_TRUE(readList<Reminder>(kReminders)[0].isDone);
    EXPECT_EQ(perform(QStringLiteral("ShowRemindersIntent")).value.toString(), "No reminders.");
    EXPECT_EQ(perform(QStringLiteral("CompleteReminderIntent"), params({{"reminder", entityId("Personal", QUuid::createUuid())}})).message,
              "That reminder isn't in the notch anymore.");
}

TEST_F(IntentsTest, StartTimerRoundsAndRefusesBadLengths)
{
    struct Case
    {
        double length;
        QVariant name;
        QString text;
        // 0 marks a row that must be refused; the loop then compares the message instead of the
        // dialog.
        double stored;
    } cases[] = {
        {0.4, {}, "The timer needs a length.", 0},
        {-60, {}, "The timer needs a length.", 0},
        {std::numeric_limits<double>::quiet_NaN(), {}, "The timer needs a length.", 0},
        {std::numeric_limits<double>::infinity(), {}, "A timer can run for at most a year.", 0},
        {TimerStore::maxDuration + 1, {}, "A timer can run for at most a year.", 0},
        {0.5, {}, "1 s timer started.", 1},
        {5400, QString(" Tea "), " Tea : 1 h 30 min timer started.", 5400},
    };
    for (const Case &c : cases) {
        QVariantMap parameters = params({{"length", c.length}});
        // A row with {} holds an invalid variant, so the name is left out of the call rather than
        // passed as an empty value.
        if (c.name.isValid())
            parameters.insert("name", c.name);
        const IntentOutcome outcome = perform(QStringLiteral("StartTimerIntent"), parameters);
        EXPECT_EQ(c.stored ? outcome.dialog : outcome.message, c.text) << c.length;
        const auto timers = readList<CountdownTimer>("timers.json");
        if (c.stored) {
            ASSERT_FALSE(timers.isEmpty());
            EXPECT_EQ(timers.last().duration, c.stored);
        }
    }
    // Of the seven rows only the last two were accepted, so two timers are stored. The name is
    // stored without its outer spaces.
    const auto timers = readList<CountdownTimer>("timers.json");
    ASSERT_EQ(timers.size(), 2);
    EXPECT_EQ(timers[1].title, "Tea");
}

// A timer id that matches nothing must fail and not fall back to some other timer. That choice is
// made only when no timer is named at all.
TEST_F(IntentsTest, StopTimerNeverStopsAnotherThanTheNamedOne)
{
    // The first timer runs and ends in 600 seconds; the second is paused with 180 seconds left.
    // With none named, 180 is less than 600, so the paused one goes first. It has no title, and
    // the dialog calls it "Timer".
    const CountdownTimer running{QUuid::createUuid(), "Pasta", 600, now().addSecs(600), std::nullopt};
    const CountdownTimer paused{QUuid::createUuid(), "", 600, std::nullopt, 180};
    writeList("timers.json", QList<CountdownTimer>{running, paused});
    const auto before = snapshot();
    const IntentOutcome gone = perform(QStringLiteral("StopTimerIntent"), params({{"timer", QUuid::createUuid().toString()}}));
    EXPECT_EQ(gone.message, "That timer isn't running anymore.");
    EXPECT_EQ(snapshot(), before);

    // With none named, the least time left, paused ones included.
    EXPECT_EQ(perform(QStringLiteral("StopTimerIntent")).dialog, "Stopped: Timer.");
    EXPECT_EQ(perform(QStringLiteral("StopTimerIntent"), params({{"timer", running.id.toString(QUuid::WithoutBraces)}})).dialog,
              "Stopped: Pasta.");
    EXPECT_TRUE(readList<CountdownTimer>("timers.json").isEmpty());
    EXPECT_EQ(perform(QStringLiteral("StopTimerIntent")).message, "No timer is running.");
}

// Focus and break exist only in the running app, so without a model they fail. Opening the window
// still succeeds, and switching the workspace is stored for the app to find.
TEST_F(IntentsTest, WithoutTheAppFocusAndBreakFailAndTheWorkspaceGoesToTheDefault)
{
    useTwoWorkspaces();
    EXPECT_EQ(perform(QStringLiteral("StartFocusIntent")).message, "Open Ombrel first.");
    EXPECT_EQ(perform(QStringLiteral("StartBreakIntent"), params({{"minutes", 5}})).message, "Open Ombrel first.");
    EXPECT_EQ(perform(QStringLiteral("OpenNotchWindowIntent")).kind, Kind::Done);
    EXPECT_EQ(perform(QStringLiteral("SwitchWorkspaceIntent"), params({{"workspace", "Garden"}})).message,
              "There's no workspace called Garden.");
    EXPECT_EQ(perform(QStringLiteral("SwitchWorkspaceIntent"), params({{"workspace", "work"}})).dialog, "The notch now shows Work.");
    // The call named the workspace "work", but what is stored is its id.
    EXPECT_EQ(Defaults::standard().string(QStringLiteral("workspace")), "w2");
}

// With a model registered, its current workspace decides and no default is set. The workspace list
// is written after the model starts, which works because the model opens its stores only when
// asked.
TEST_F(IntentsTest, WithTheAppIntentsUseItsStoresAndCallbacks)
{
    FakeIntentModel &model = startModel();
    useTwoWorkspaces();
    model.current = {"w2", "Work"};
    const IntentOutcome added = perform(QStringLiteral("AddTodoIntent"), params({{"text", "Ship it"}}));
    EXPECT_EQ(added.dialog, "Added \"Ship it\" to your to-dos in Work.");
    // The app's own store holds it, and the file has it before the answer.
    ASSERT_TRUE(model.spaces.count("w2"));
    EXPECT_EQ(model.spaces["w2"]->todos().items().last().title, "Ship it");
    EXPECT_FALSE(model.spaces["w2"]->todos().hasPendingSave());
    EXPECT_EQ(readList<TodoItem>(workspaceFile("w2", "todos.json")).size(), 1);

    struct Case
    {
        const char *intent;
        QVariantMap parameters;
        QString dialog;
        QString call;
    } cases[] = {
        {"StartFocusIntent", {}, "Focus started: 25 minutes, then a break.", "focus"},
        {"StartBreakIntent", {}, "Take a breath.", "break default"},
        {"StartBreakIntent", params({{"minutes", 5}}), "Take a breath.", "break 5"},
        {"SwitchWorkspaceIntent", params({{"workspace", "Personal"}}), "The notch now shows Personal.", "switch Personal"},
        {"OpenNotchWindowIntent", params({{"page", "archive"}}), "", "window archive"},
        {"OpenNotchWindowIntent", params({{"page", "meetings"}}), "", "notch meetings"},
        {"OpenNotchWindowIntent", {}, "", "notch (none)"},
    };
    for (const Case &c : cases) {
        const IntentOutcome outcome = perform(QString::fromUtf8(c.intent), c.parameters);
        EXPECT_EQ(outcome.dialog, c.dialog) << outcome;
        // Only the latest call is compared. value() gives an empty string when nothing has been
        // recorded, so a missing callback fails the comparison instead of reading outside the
        // list.
        EXPECT_EQ(model.calls.value(model.calls.size() - 1), c.call);
    }
    // The switch in the table went to the model's callback. Had the intent taken the route used
    // without the app, the default would be set now.
    EXPECT_FALSE(Defaults::standard().contains(QStringLiteral("workspace")));
}

// On an empty folder each part gives its own empty text. The order is fixed: to-dos, routines,
// reminders, timers, note, with a blank line between them.
TEST_F(IntentsTest, ShowNotchJoinsFiveParagraphs)
{
    EXPECT_EQ(perform(QStringLiteral("ShowNotchIntent")).value.toString(),
              "No to-dos this week.\n\nNo monthly routines.\n\nNo reminders.\n\nNo timers running.\n\nThe quick note is empty.");
}

// Shortcuts refer to intents by name, so a renamed intent would show up only when the name is
// looked up, as here. Each phrase must contain the app's name. The totals are fixed, so adding or
// removing a shortcut or phrase means changing them too.
TEST_F(IntentsTest, TheTenShortcutsRunIntentsThatExist)
{
    int phrases = 0;
    for (const AppShortcut &shortcut : appShortcuts()) {
        EXPECT_NE(findIntent(shortcut.intent), nullptr) << shortcut.intent.toStdString();
        for (const QString &phrase : shortcut.phrases)
            EXPECT_TRUE(phrase.contains("Ombrel")) << phrase.toStdString();
        phrases += shortcut.phrases.size();
    }
    EXPECT_EQ(appShortcuts().size(), 10);
    EXPECT_EQ(phrases, 25);
}

} // namespace
