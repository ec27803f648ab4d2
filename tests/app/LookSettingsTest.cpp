#include "AppModelFixture.h"

#include "platform/Defaults.h"

#include <QSignalSpy>

namespace {

class LookSettingsTest : public AppModelTest
{
protected:
    Defaults &standard() { return Defaults::standard(); }
    Defaults &suite() { return Defaults::suite(); }
};

TEST_F(LookSettingsTest, NothingStoredGivesTheDefaults)
{
    AppModel &m = makeModel();
    EXPECT_EQ(m.placement(), NotchPlacement::automatic);
    EXPECT_FALSE(m.edgeHidden());
    EXPECT_EQ(m.appearance(), NotchAppearance::black);
    EXPECT_TRUE(m.pausesForGames());
    EXPECT_FALSE(m.pausesOverFullScreen());
    EXPECT_TRUE(m.showsGlow());
    EXPECT_TRUE(m.showsTimerWave());
    EXPECT_TRUE(m.showsIslandNames());
    EXPECT_TRUE(m.showsMediaWave());
    EXPECT_FALSE(m.showsDockDisplay());
    EXPECT_FALSE(m.askingQuit());
}

TEST_F(LookSettingsTest, StoredValuesAreReadByTheirOwnRules)
{
    struct Case
    {
        const char *key;
        bool inSuite;
        const char *stored;
        std::function<bool(AppModel &)> check;
    };
    const QList<Case> cases = {
        {"appearance", false, "glass", [](AppModel &m) { return m.appearance() == NotchAppearance::glass; }},
        {"appearance", false, "Glass", [](AppModel &m) { return m.appearance() == NotchAppearance::black; }},
        {"appearance", false, "frosted", [](AppModel &m) { return m.appearance() == NotchAppearance::black; }},
        {"notchPlacement", true, "left", [](AppModel &m) { return m.placement() == NotchPlacement::left; }},
        {"notchPlacement", true, "Left", [](AppModel &m) { return m.placement() == NotchPlacement::automatic; }},
        {"notchPlacement", true, "top", [](AppModel &m) { return m.placement() == NotchPlacement::automatic; }},
        {"pauseForGames", true, "false", [](AppModel &m) { return !m.pausesForGames(); }},
        {"pauseForGames", true, "0", [](AppModel &m) { return !m.pausesForGames(); }},
        {"pauseForGames", true, "sometimes", [](AppModel &m) { return m.pausesForGames(); }},
        {"pauseOverFullScreen", true, "true", [](AppModel &m) { return m.pausesOverFullScreen(); }},
        {"edgeHidden", true, "YES", [](AppModel &m) { return m.edgeHidden(); }},
        {"notchGlow", false, "false", [](AppModel &m) { return !m.showsGlow(); }},
        {"notchGlow", false, "maybe", [](AppModel &m) { return !m.showsGlow(); }},
        {"timerWave", false, "false", [](AppModel &m) { return !m.showsTimerWave(); }},
        {"islandNames", false, "false", [](AppModel &m) { return !m.showsIslandNames(); }},
        {"mediaWave", false, "false", [](AppModel &m) { return !m.showsMediaWave(); }},
        {"dockDisplay", false, "true", [](AppModel &m) { return m.showsDockDisplay(); }},
    };
    for (const Case &c : cases) {
        Defaults &store = c.inSuite ? suite() : standard();
        store.setString(c.key, c.stored);
        EXPECT_TRUE(c.check(makeModel())) << c.key << " = " << c.stored;
        store.remove(c.key);
    }
}

TEST_F(LookSettingsTest, TheSuiteIsNotTheStandardDomain)
{
    standard().setString("notchPlacement", "right");
    EXPECT_EQ(makeModel().placement(), NotchPlacement::automatic);
    suite().setString("notchPlacement", "right");
    EXPECT_EQ(makeModel().placement(), NotchPlacement::right);
}

TEST_F(LookSettingsTest, EveryAssignmentWritesItsKeyButNotifiesOnlyOnAChange)
{
    AppModel &m = makeModel();
    QSignalSpy glow(&m, &AppModel::showsGlowChanged);
    m.setShowsGlow(true); // equal value: written, not notified
    EXPECT_EQ(standard().string("notchGlow"), QStringLiteral("true"));
    EXPECT_EQ(glow.count(), 0);
    m.setShowsGlow(false);
    EXPECT_EQ(glow.count(), 1);
    EXPECT_EQ(standard().string("notchGlow"), QStringLiteral("false"));

    m.setAppearance(NotchAppearance::black);
    EXPECT_EQ(standard().string("appearance"), QStringLiteral("black"));
    m.setAppearance(NotchAppearance::glass);
    EXPECT_EQ(standard().string("appearance"), QStringLiteral("glass"));

    m.setPausesForGames(false);
    EXPECT_EQ(suite().string("pauseForGames"), QStringLiteral("false"));
    m.setPausesOverFullScreen(true);
    EXPECT_EQ(suite().string("pauseOverFullScreen"), QStringLiteral("true"));
    m.setEdgeHidden(true);
    EXPECT_EQ(suite().string("edgeHidden"), QStringLiteral("true"));
    m.setShowsTimerWave(false);
    m.setShowsIslandNames(false);
    m.setShowsMediaWave(false);
    m.setShowsDockDisplay(false);
    EXPECT_EQ(standard().string("timerWave"), QStringLiteral("false"));
    EXPECT_EQ(standard().string("islandNames"), QStringLiteral("false"));
    EXPECT_EQ(standard().string("mediaWave"), QStringLiteral("false"));
    EXPECT_EQ(standard().string("dockDisplay"), QStringLiteral("false"));

    // What was written is what the next start reads.
    AppModel &next = makeModel();
    EXPECT_FALSE(next.showsGlow());
    EXPECT_EQ(next.appearance(), NotchAppearance::glass);
    EXPECT_FALSE(next.pausesForGames());
    EXPECT_TRUE(next.pausesOverFullScreen());
    EXPECT_TRUE(next.edgeHidden());
    EXPECT_FALSE(next.showsTimerWave());
    EXPECT_FALSE(next.showsIslandNames());
    EXPECT_FALSE(next.showsMediaWave());
}

TEST_F(LookSettingsTest, PlacementReplacesThePanelAndReopensItDuringSetup)
{
    AppModel &m = makeModel();
    int placed = 0;
    int opened = 0;
    m.placeNotch = [&] { ++placed; };
    m.openNotch = [&] { ++opened; };
    QSignalSpy changed(&m, &AppModel::placementChanged);

    m.setPlacement(NotchPlacement::automatic); // same value still writes and re-places
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(suite().string("notchPlacement"), QStringLiteral("automatic"));
    clock.advance(1000);
    EXPECT_EQ(opened, 0); // not setting up: no reopening

    m.setIsSettingUp(true);
    m.setPlacement(NotchPlacement::island);
    EXPECT_EQ(placed, 2);
    EXPECT_EQ(changed.count(), 1);
    clock.advance(299);
    EXPECT_EQ(opened, 0);
    clock.advance(1);
    EXPECT_EQ(opened, 1);

    m.setIsExpanded(true); // open already: no second opening
    m.setPlacement(NotchPlacement::right);
    clock.advance(300);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(suite().string("notchPlacement"), QStringLiteral("right"));
}

TEST_F(LookSettingsTest, QuitQuestionSwitchCountsOnlyAsALaunchArgument)
{
    standard().setString("NotchAskQuit", "true"); // a settings file never forces the question
    EXPECT_FALSE(makeModel().askingQuit());
    setLaunchArguments({"-NotchAskQuit", "YES"});
    EXPECT_TRUE(makeModel().askingQuit());
    setLaunchArguments({"-NotchAskQuit", "false"});
    EXPECT_FALSE(makeModel().askingQuit());
}

TEST_F(LookSettingsTest, RawValuesParseExactly)
{
    for (NotchPlacement p : allNotchPlacements())
        EXPECT_EQ(notchPlacementFromRawValue(rawValue(p)), p);
    EXPECT_FALSE(notchPlacementFromRawValue("Automatic").has_value());
    EXPECT_EQ(notchAppearanceFromRawValue("glass"), NotchAppearance::glass);
    EXPECT_FALSE(notchAppearanceFromRawValue("GLASS").has_value());
    EXPECT_FALSE(notchAppearanceFromRawValue("").has_value());
}

} // namespace
