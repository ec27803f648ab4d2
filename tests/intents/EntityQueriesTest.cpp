/*
 * Checks how entity ids are read and written, how text is matched, and what the entity queries and
 * spoken summaries give for a data folder. The fixture tests first write JSON lists into the
 * folder, then build an IntentData over it and compare titles, ids, counts or whole texts. Where
 * the month or the week decides the result, the test sets the clock before anything else. The id
 * and text tests are tables of plain calls that need no folder.
 */
#include "IntentsFixture.h"

#include "intents/EntityQueries.h"
#include "intents/SpokenSummaries.h"
#include "store/RoutineStore.h"

namespace {

// Both are worked out before a test's SetUp runs, so they can't depend on that test's own data
// folder.
const QString kTodos = workspaceFile(QStringLiteral("Personal"), QStringLiteral("todos.json"));
const QString kRoutines = workspaceFile(QStringLiteral("Personal"), QStringLiteral("routines.json"));

// Keeps the order of the entities, so comparing the result with a list checks order and count as
// well as the titles.
template<class Entity>
QStringList titles(const QList<Entity> &entities)
{
    QStringList out;
    for (const Entity &entity : entities)
        out << entity.title;
    return out;
}

// The last piece that isn't empty decides: "a/b/6f1c…//" gives the UUID despite the trailing
// slashes and the lower case, while a UUID followed by "/Personal" gives nothing.
TEST(ItemIds, TheLastPieceMustBeAUuid)
{
    const QUuid uuid = QUuid::fromString(QStringLiteral("{6F1C2A34-1B2C-4D5E-8F90-0A1B2C3D4E5F}"));
    const struct
    {
        QString id;
        std::optional<QUuid> expected;
    } cases[] = {
        {"Personal/6F1C2A34-1B2C-4D5E-8F90-0A1B2C3D4E5F", uuid},
        {"6F1C2A34-1B2C-4D5E-8F90-0A1B2C3D4E5F", uuid},
        {"a/b/6f1c2a34-1b2c-4d5e-8f90-0a1b2c3d4e5f//", uuid},
        {"Personal/not-a-uuid", std::nullopt},
        {"6F1C2A34-1B2C-4D5E-8F90-0A1B2C3D4E5F/Personal", std::nullopt},
        {"", std::nullopt},
        {"///", std::nullopt},
    };
    // The expected value is an optional, so a null QUuid handed back for a bad id would fail here;
    // only "no value" matches nullopt.
    for (const auto &c : cases)
        EXPECT_EQ(itemUUID(c.id), c.expected) << c.id.toStdString();
    // Ids are written with upper-case digits and without braces, unlike what QUuid::toString gives
    // by default.
    EXPECT_EQ(itemEntityId({"Home", "Home"}, uuid), "Home/6F1C2A34-1B2C-4D5E-8F90-0A1B2C3D4E5F");
}

// "Straße" has to match "STRASSE", so ß must fold to two letters; lower-casing letter by letter
// wouldn't do. An empty needle is found nowhere, whereas QString::contains would find it in any
// text.
TEST(TextContains, FoldsCaseAndDiacriticsAndAnEmptyNeedleFindsNothing)
{
    const struct
    {
        const char *text;
        const char *needle;
        bool found;
    } cases[] = {
        {"Café crème", "CAFE", true}, {"cafe", "Café", true}, {"Straße", "STRASSE", true},
        {"Timer", "im", true},        {"Call the bank", "", false}, {"", "", false},
        {"Call", "bank", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(textContains(QString::fromUtf8(c.text), QString::fromUtf8(c.needle)), c.found) << c.text << " / " << c.needle;
}

class EntityQueriesTest : public IntentsTest
{
};

TEST_F(EntityQueriesTest, ToDosAcrossWorkspacesAndInTheCurrentOne)
{
    useTwoWorkspaces();
    const TodoItem open = todo("Call the bank");
    // A minute before now must still be today, so this needs a clock that doesn't stand in the
    // first minute after midnight.
    const TodoItem doneToday = todo("Bank card", true, now().addSecs(-60));
    const TodoItem doneYesterday = todo("Bank statement", true, now().addDays(-1));
    const TodoItem sameTitle = todo("Call the bank");
    writeList(kTodos, QList<TodoItem>{open, doneToday, doneYesterday});
    writeList(workspaceFile("w2", "todos.json"), QList<TodoItem>{sameTitle});
    IntentData data(IntentRequest::here(), dataDir());
    // Five ids go in; one is a repeat and one was done yesterday, which leaves three.
    const auto found = todoEntities(data, {entityId("w2", sameTitle.id), entityId("Personal", open.id),
                                           entityId("Personal", doneYesterday.id), entityId("Personal", doneToday.id),
                                           entityId("w2", sameTitle.id)});
    // Must be fatal, because the lines below index up to found[2].
    ASSERT_EQ(found.size(), 3);
    // Search order, not the order asked; each once; done before today left out.
    EXPECT_EQ(found[0].id, entityId("Personal", open.id));
    EXPECT_TRUE(found[1].isDone);
    EXPECT_EQ(found[2].id, entityId("w2", sameTitle.id));
    // The look-up by id reached w2, but matching and suggestions stay in the current workspace, so
    // "Call the bank" comes once. A to-do done today can still be searched for, but isn't
    // suggested.
    EXPECT_EQ(titles(todoEntitiesMatching(data, "BANK")), (QStringList{"Call the bank", "Bank card"}));
    EXPECT_EQ(titles(suggestedTodoEntities(data)), QStringList{"Call the bank"});
    EXPECT_TRUE(todoEntitiesMatching(data, "").isEmpty());
}

TEST_F(EntityQueriesTest, RoutineSuggestionsPutThisWeeksColumnFirst)
{
    // 10 March falls in week 2 (days 8–14), so "Week two" must come before "Week one" although it
    // is written after it.
    clock.set(QDateTime(QDate(2025, 3, 10), QTime(12, 0)));
    // The last field lists the months: nullopt means no limit, an empty list means no month at
    // all, and {4} leaves out March. "Done already" is out of the suggestions because "2025-03"
    // marks this month as done.
    const QList<RoutineItem> routines{
        {QUuid::createUuid(), "Week one", 1, {}, std::nullopt},
        {QUuid::createUuid(), "Week two", 2, {}, std::nullopt},
        {QUuid::createUuid(), "Done already", 2, {"2025-03"}, std::nullopt},
        {QUuid::createUuid(), "Never", 2, {}, QList<int>{}},
        {QUuid::createUuid(), "Not March", 2, {}, QList<int>{4}},
    };
    writeList(kRoutines, routines);
    IntentData data(IntentRequest::here(), dataDir());
    EXPECT_EQ(titles(suggestedRoutineEntities(data)), (QStringList{"Week two", "Week one"}));
    // Being done only keeps a routine out of the suggestions; a search by title and a look-up by
    // id still find it.
    EXPECT_EQ(titles(routineEntitiesMatching(data, "done")), QStringList{"Done already"});
    EXPECT_EQ(routineEntities(data, {entityId("Personal", routines[2].id)}).size(), 1);
}

TEST_F(EntityQueriesTest, TimersAndWorkspaces)
{
    writeWorkspaces({{"Personal", "Personal"}, {"a1b2", "Work"}});
    // A timer without a title goes by "Timer", and the search runs over that name, so "TIM" finds
    // it.
    const CountdownTimer untitled{QUuid::createUuid(), "", 60, now().addSecs(60), std::nullopt};
    writeList("timers.json", QList<CountdownTimer>{untitled});
    IntentData data(IntentRequest::here(), dataDir());
    EXPECT_EQ(titles(timerEntitiesMatching(data, "TIM")), QStringList{"Timer"});
    EXPECT_EQ(timerEntities(data, {untitled.id.toString()}).size(), 1);
    // Only the title is searched: the id "a1b2" finds nothing, while "wor" finds "Work".
    EXPECT_TRUE(workspaceEntitiesMatching(data, "a1b2").isEmpty());
    EXPECT_EQ(titles(workspaceEntitiesMatching(data, "wor")), QStringList{"Work"});
    // The result tests false for an unknown entity name, so it has to be tested before it is
    // dereferenced.
    const auto maps = queryEntityMaps(data, "WorkspaceEntity", EntityRequest::Suggested);
    ASSERT_TRUE(maps);
    EXPECT_EQ(maps->size(), 2);
    EXPECT_FALSE(queryEntityMaps(data, "GardenEntity", EntityRequest::Suggested));
}

TEST_F(EntityQueriesTest, RoutineSummaryVisitsThisWeekFirst)
{
    // 3 March is in week 1, so "Plants" leads although "Rent" is written first. Unlike the
    // suggestions, the summary keeps routines that are done or not due this month and says so.
    // Week 3 has no routine and gets no heading.
    clock.set(QDateTime(QDate(2025, 3, 3), QTime(12, 0)));
    writeList(kRoutines, QList<RoutineItem>{
                             {QUuid::createUuid(), "Rent", 2, {}, std::nullopt},
                             {QUuid::createUuid(), "Plants", 1, {"2025-03"}, std::nullopt},
                             {QUuid::createUuid(), "Tyres", 4, {}, QList<int>{9}},
                         });
    IntentData data(IntentRequest::here(), dataDir());
    EXPECT_EQ(routinesSummary(*data.resolveWorkspace(), {}),
              QStringLiteral("Monthly routines:\nThis week (week 1, days 1–7):\n- Plants (done this month)\n"
                             "Week 2 (days 8–14):\n- Rent\nWeek 4 (days 22–31):\n- Tyres (not this month, next in %1)")
                  .arg(monthShortName(9)));
}

TEST_F(EntityQueriesTest, TimerAndReminderSummaries)
{
    // Tea ended 5 s ago and shows 0:00, not a negative time. The untitled timer has neither an end
    // nor a remainder, so its full 5400 s show as 1:30:00. Bread's 61.2 s are rounded up to 62 s,
    // which is 1:02.
    const QList<CountdownTimer> timers{
        {QUuid::createUuid(), "Tea", 300, now().addSecs(-5), std::nullopt},
        {QUuid::createUuid(), "", 5400, std::nullopt, std::nullopt},
        {QUuid::createUuid(), "Bread", 600, std::nullopt, 61.2},
    };
    writeList("timers.json", timers);
    const QDateTime anHourAgo = now().addSecs(-3600);
    writeList(workspaceFile("Personal", "reminders.json"),
              QList<Reminder>{{QUuid::createUuid(), "Post", anHourAgo, false, std::nullopt},
                              {QUuid::createUuid(), "Done", anHourAgo, true, now()}});
    IntentData data(IntentRequest::here(), dataDir());
    EXPECT_EQ(timersSummary(data.timerStore()), "Timers:\n- Tea: 0:00 left\n- Timer: 1:30:00 left (paused)\n"
                                                "- Bread: 1:02 left (paused)");
    // The done reminder is left out. The due label comes from the same function as in the summary,
    // so this checks the text around it.
    EXPECT_EQ(remindersSummary(*data.resolveWorkspace(), {}),
              QStringLiteral("Reminders:\n- %1: Post (overdue)").arg(Reminder::relativeDueLabel(anHourAgo)));
}

} // namespace
