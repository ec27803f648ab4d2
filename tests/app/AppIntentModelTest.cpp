/*
 * Runs intents by name against a live AppModel and checks that they change its own stores, then
 * checks how data folder changes schedule a reindex. An AppIntentModel wraps the model and is
 * registered as the running one, which is how performIntent reaches it. That registration and
 * SiriIndex are shared by the whole process, so the fixture clears both around each test.
 */
#include "AppModelFixture.h"

#include "app/AppIntentModel.h"
#include "intents/Intents.h"
#include "intents/SiriIndex.h"
#include "planner/timers/BreakTimer.h"
#include "planner/timers/FocusLoop.h"
#include "store/TimerStore.h"
#include "store/WorkspaceData.h"

namespace {

class AppIntentModelTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the data folder must exist before the file is
        // written, and the workspaces must be there before run() builds the model.
        AppModelTest::SetUp();
        writeFile("workspaces.json", R"([{"id":"A","title":"Personal"},{"id":"B","title":"Work"}])");
        SiriIndex::instance().reset();
    }
    void TearDown() override
    {
        // Unregisters the wrapper before releasing it, and both happen before the base teardown,
        // since the wrapper was built on a reference to the AppModel.
        setRunningModel({});
        SiriIndex::instance().reset();
        intents.reset();
        AppModelTest::TearDown();
    }
    AppModel &run()
    {
        AppModel &m = makeModel();
        intents = std::make_shared<AppIntentModel>(m);
        setRunningModel(intents);
        return m;
    }
    std::shared_ptr<AppIntentModel> intents;
};

TEST_F(AppIntentModelTest, IntentsChangeTheAppsOwnStoresAndShowTheNotch)
{
    AppModel &m = run();
    std::vector<std::optional<NotchTab>> shown;
    m.showNotch = [&shown](std::optional<NotchTab> tab) { shown.push_back(tab); };

    const IntentOutcome added = performIntent("AddTodoIntent", {{"text", "Call the bank"}}, dataDir());
    EXPECT_EQ(added.dialog, "Added \"Call the bank\" to your to-dos in Personal.");
    EXPECT_EQ(m.currentSpace()->todos().items().last().title, "Call the bank");
    // The to-do is not left waiting for a debounced save when the intent returns.
    EXPECT_FALSE(m.currentSpace()->todos().hasPendingSave());

    EXPECT_EQ(performIntent("StartTimerIntent", {{"length", 60.0}}, dataDir()).dialog, "1 min timer started.");
    EXPECT_EQ(m.roots().timers().items().size(), 1);

    EXPECT_EQ(performIntent("StartFocusIntent", {}, dataDir()).dialog, "Focus started: 25 minutes, then a break.");
    EXPECT_EQ(m.focus().round(), 1);
    // One timer is the 60-second one from above, the other was added by the focus round.
    EXPECT_EQ(m.roots().timers().items().size(), 2);

    // The name matches the title "Work" regardless of case.
    EXPECT_EQ(performIntent("SwitchWorkspaceIntent", {{"workspace", "work"}}, dataDir()).dialog, "The notch now shows Work.");
    EXPECT_EQ(m.workspace().id, "B");

    performIntent("OpenNotchWindowIntent", {{"page", "routines"}}, dataDir());
    performIntent("OpenNotchWindowIntent", {}, dataDir());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], NotchTab(NotchTab::routines));
    EXPECT_EQ(shown[1], std::nullopt);
}

TEST_F(AppIntentModelTest, TheWatcherAsksForOneReindexThreeSecondsAfterTheLastChange)
{
    AppModel &m = run();
    m.space(m.workspace());
    const struct
    {
        const char *file;
        bool reindexes;
    } cases[] = {
        {"Workspaces/A/todos.json", true},     {"Workspaces/A/routines.json", true},
        {"Workspaces/A/reminders.json", true}, {"Workspaces/A/note.json", true},
        {"Workspaces/A/countdowns.json", false}, {"timers.json", false},
        {"tray.json", false},
    };
    for (const auto &c : cases) {
        // Clears the pending state of the previous row, which would otherwise hide a file that
        // asks for no reindex.
        SiriIndex::instance().reset();
        m.dataFolderChanged({path(c.file)});
        EXPECT_EQ(SiriIndex::instance().isPending(), c.reindexes) << c.file;
    }
    SiriIndex::instance().reset();
    m.dataFolderChanged({path("Workspaces/A/todos.json")});
    clock.advanceSeconds(1);
    // This second change restarts the three seconds, moving the reindex from 3.0 to 4.0 seconds
    // after the first. The checks fall at 3.9 and 4.1 seconds, so a delay that was not restarted
    // would already show as a count of 1.
    m.dataFolderChanged({path("Workspaces/A/note.json")});
    clock.advanceSeconds(2.9);
    EXPECT_EQ(SiriIndex::instance().reindexCount(), 0);
    clock.advanceSeconds(0.2);
    EXPECT_EQ(SiriIndex::instance().reindexCount(), 1);
}

} // namespace
