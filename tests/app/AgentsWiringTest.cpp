/*
 * Follows agent sessions from their files in the live folder, through a rescan, to the icons on
 * the closed notch. A busy session counts as activity; once its file is gone, a finished mark
 * takes its place until the notch opens or the time limit passes. Rescans are called directly and
 * time moves on the fixture's clock, so neither test has to wait.
 */
#include "AppModelFixture.h"
#include "SessionFixtures.h"

#include "assistant/AgentMonitor.h"

#include <QSignalSpy>

using namespace sessionfixtures;

namespace {

class AgentsWiringTest : public AppModelTest
{
};

TEST_F(AgentsWiringTest, OutsideAgentsWidenTheClosedNotchAndOpeningClearsTheFinishedMark)
{
    AppModel &m = makeModel();
    QSignalSpy activity(&m, &AppModel::agentsActivityChanged);
    EXPECT_FALSE(m.agentsActive());
    EXPECT_EQ(m.closedNotch().closedItems().shownAgentIcons(), 0);

    writeLive("a.json", live("a", ownPid(), "busy"));
    m.agents().claude().rescan();
    EXPECT_TRUE(m.agentsActive());
    EXPECT_EQ(m.closedNotch().closedItems().shownAgentIcons(), 1);
    EXPECT_TRUE(m.closedNotch().showsClosedActivity());
    EXPECT_GE(activity.count(), 1);

    // Removing the file of a busy session is what the next rescan turns into a finished mark.
    QFile::remove(ClaudeSessions::liveFolder() + "/a.json");
    m.agents().claude().rescan();
    EXPECT_FALSE(m.agentsActive()) << "a finished mark is no work";
    EXPECT_EQ(m.agents().finished(), AgentMonitor::Kind::claude);
    m.interfaceState().setIsExpanded(true);
    EXPECT_FALSE(m.agents().finished()) << "opening the notch clears it";

    m.setFeature(Feature::agents, false);
    EXPECT_FALSE(m.agents().isEnabled());
    m.setFeature(Feature::agents, true);
    EXPECT_TRUE(m.agents().isEnabled());
    m.agents().setEnabled(false);
}

TEST_F(AgentsWiringTest, TheClosedNotchShowsTheFinishedMarkUntilItOpensOrHalfAnHourPasses)
{
    struct Case
    {
        const char *what;
        bool opens;
        qint64 waitMs;
        int iconsAfter;
    };
    // The first two rows lie one second on either side of finishedMs. The third waits 0 ms, so
    // only opening the notch can have removed the icon.
    const Case cases[] = {
        {"just before the half hour", false, AgentMonitor::finishedMs - 1000, 1},
        {"the half hour passed", false, AgentMonitor::finishedMs + 1000, 0},
        {"the notch opened", true, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AppModel &m = makeModel();
        writeLive("a.json", live("a", ownPid(), "busy"));
        m.agents().claude().rescan();
        ASSERT_EQ(m.closedNotch().closedItems().shownAgentIcons(), 1);
        // Created after the busy session was counted, so the signals it records belong to the
        // session's end.
        QSignalSpy activity(&m, &AppModel::agentsActivityChanged);
        QFile::remove(ClaudeSessions::liveFolder() + "/a.json"); // the session ended
        m.agents().claude().rescan();
        EXPECT_GE(activity.count(), 1) << "the closed notch is told";
        EXPECT_EQ(m.closedNotch().agentActivity().finished, AgentActivity::Kind::claude);
        EXPECT_EQ(m.closedNotch().closedItems().shownAgentIcons(), 1) << "the finished mark shows";
        EXPECT_TRUE(m.closedNotch().showsClosedActivity());
        if (c.opens)
            m.interfaceState().setIsExpanded(true);
        clock.advance(c.waitMs);
        EXPECT_EQ(m.closedNotch().closedItems().shownAgentIcons(), c.iconsAfter);
        // Destroys the model so that the next row starts without this row's finished mark; the
        // reference m must not be used after this.
        model.reset();
    }
}

} // namespace
