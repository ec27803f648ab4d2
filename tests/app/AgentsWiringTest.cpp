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

} // namespace
