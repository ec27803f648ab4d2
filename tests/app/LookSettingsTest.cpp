/*
 * Checks the look settings from storage to model and back: the defaults, how each stored text is
 * read, which key and domain each setting is written to, and who is told of a change. Settings
 * live in two domains, standard and suite, and a key counts only in its own. A model reads them
 * when it is made, so the tests write first and call makeModel afterwards, and a further makeModel
 * shows what the next start would see. Placement does more than store a value: it also places the
 * panel again and, during setup, opens it after a delay.
 */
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
    EXPECT_EQ(m.look().placement(), NotchPlacement::automatic);
    EXPECT_FALSE(m.look().isOn(Look::edgeHidden));
    EXPECT_EQ(m.look().appearance(), NotchAppearance::black);
    EXPECT_TRUE(m.look().isOn(Look::pausesForGames));
    EXPECT_FALSE(m.look().isOn(Look::pausesOverFullScreen));
    EXPECT_TRUE(m.look().isOn(Look::showsGlow));
    EXPECT_TRUE(m.look().isOn(Look::showsTimerWave));
    EXPECT_TRUE(m.look().isOn(Look::showsIslandNames));
    EXPECT_TRUE(m.look().isOn(Look::showsMediaWave));
    EXPECT_FALSE(m.look().isOn(Look::showsDockDisplay));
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
    // Names are matched with their exact case, and an unknown one gives the default: "Glass" and
    // "frosted" both end as black. Switches have two rules for a text that is neither yes nor no:
    // "sometimes" leaves pauseForGames at its default, on, while "maybe" turns notchGlow off
    // although its default is on. Moving a key from one rule to the other would change what
    // existing settings mean.
    const QList<Case> cases = {
        {"appearance", false, "glass", [](AppModel &m) { return m.look().appearance() == NotchAppearance::glass; }},
        {"appearance", false, "Glass", [](AppModel &m) { return m.look().appearance() == NotchAppearance::black; }},
        {"appearance", false, "frosted", [](AppModel &m) { return m.look().appearance() == NotchAppearance::black; }},
        {"notchPlacement", true, "left", [](AppModel &m) { return m.look().placement() == NotchPlacement::left; }},
        {"notchPlacement", true, "Left", [](AppModel &m) { return m.look().placement() == NotchPlacement::automatic; }},
        {"notchPlacement", true, "top", [](AppModel &m) { return m.look().placement() == NotchPlacement::automatic; }},
        {"pauseForGames", true, "false", [](AppModel &m) { return !m.look().isOn(Look::pausesForGames); }},
        {"pauseForGames", true, "0", [](AppModel &m) { return !m.look().isOn(Look::pausesForGames); }},
        {"pauseForGames", true, "sometimes", [](AppModel &m) { return m.look().isOn(Look::pausesForGames); }},
        {"pauseOverFullScreen", true, "true", [](AppModel &m) { return m.look().isOn(Look::pausesOverFullScreen); }},
        {"edgeHidden", true, "YES", [](AppModel &m) { return m.look().isOn(Look::edgeHidden); }},
        {"notchGlow", false, "false", [](AppModel &m) { return !m.look().isOn(Look::showsGlow); }},
        {"notchGlow", false, "maybe", [](AppModel &m) { return !m.look().isOn(Look::showsGlow); }},
        {"timerWave", false, "false", [](AppModel &m) { return !m.look().isOn(Look::showsTimerWave); }},
        {"islandNames", false, "false", [](AppModel &m) { return !m.look().isOn(Look::showsIslandNames); }},
        {"mediaWave", false, "false", [](AppModel &m) { return !m.look().isOn(Look::showsMediaWave); }},
        {"dockDisplay", false, "true", [](AppModel &m) { return m.look().isOn(Look::showsDockDisplay); }},
    };
    for (const Case &c : cases) {
        Defaults &store = c.inSuite ? suite() : standard();
        store.setString(c.key, c.stored);
        // The model is made after the value is stored, one for each case, because a model made
        // earlier would not have read it.
        EXPECT_TRUE(c.check(makeModel())) << c.key << " = " << c.stored;
        // Removing the key keeps the cases apart: the next one starts from the defaults again,
        // with one stored value of its own.
        store.remove(c.key);
    }
}

TEST_F(LookSettingsTest, TheSuiteIsNotTheStandardDomain)
{
    // The same key in the other domain must have no effect: the placement stays automatic until
    // the suite holds the value.
    standard().setString("notchPlacement", "right");
    EXPECT_EQ(makeModel().look().placement(), NotchPlacement::automatic);
    suite().setString("notchPlacement", "right");
    EXPECT_EQ(makeModel().look().placement(), NotchPlacement::right);
}

TEST_F(LookSettingsTest, EveryAssignmentWritesItsKeyButNotifiesOnlyOnAChange)
{
    AppModel &m = makeModel();
    QSignalSpy glow(&m.look(), &LookSettings::changed);
    m.look().set(Look::showsGlow, true); // equal value: written, not notified
    EXPECT_EQ(standard().string("notchGlow"), QStringLiteral("true"));
    EXPECT_EQ(glow.count(), 0);
    m.look().set(Look::showsGlow, false);
    // This must hold before first() is called on the spy below, which needs at least one entry.
    ASSERT_EQ(glow.count(), 1);
    EXPECT_EQ(glow.first().first().value<Look>(), Look::showsGlow);
    EXPECT_EQ(standard().string("notchGlow"), QStringLiteral("false"));

    // Black is the default already, and the key is still written. From then on the setting is
    // stored rather than merely assumed.
    m.look().setAppearance(NotchAppearance::black);
    EXPECT_EQ(standard().string("appearance"), QStringLiteral("black"));
    m.look().setAppearance(NotchAppearance::glass);
    EXPECT_EQ(standard().string("appearance"), QStringLiteral("glass"));

    // From here the three switches for pausing and tucking go to the suite, and the rest go to the
    // standard domain. Reading a key back from its own domain is what proves where it went.
    m.look().set(Look::pausesForGames, false);
    EXPECT_EQ(suite().string("pauseForGames"), QStringLiteral("false"));
    m.look().set(Look::pausesOverFullScreen, true);
    EXPECT_EQ(suite().string("pauseOverFullScreen"), QStringLiteral("true"));
    m.look().set(Look::edgeHidden, true);
    EXPECT_EQ(suite().string("edgeHidden"), QStringLiteral("true"));
    m.look().set(Look::showsTimerWave, false);
    m.look().set(Look::showsIslandNames, false);
    m.look().set(Look::showsMediaWave, false);
    // The dock display is off by default, so this is another equal value, and its key must appear
    // all the same.
    m.look().set(Look::showsDockDisplay, false);
    EXPECT_EQ(standard().string("timerWave"), QStringLiteral("false"));
    EXPECT_EQ(standard().string("islandNames"), QStringLiteral("false"));
    EXPECT_EQ(standard().string("mediaWave"), QStringLiteral("false"));
    EXPECT_EQ(standard().string("dockDisplay"), QStringLiteral("false"));

    // What was written is what the next start reads.
    AppModel &next = makeModel();
    EXPECT_FALSE(next.look().isOn(Look::showsGlow));
    EXPECT_EQ(next.look().appearance(), NotchAppearance::glass);
    EXPECT_FALSE(next.look().isOn(Look::pausesForGames));
    EXPECT_TRUE(next.look().isOn(Look::pausesOverFullScreen));
    EXPECT_TRUE(next.look().isOn(Look::edgeHidden));
    EXPECT_FALSE(next.look().isOn(Look::showsTimerWave));
    EXPECT_FALSE(next.look().isOn(Look::showsIslandNames));
    EXPECT_FALSE(next.look().isOn(Look::showsMediaWave));
}

TEST_F(LookSettingsTest, PlacementReplacesThePanelAndReopensItDuringSetup)
{
    AppModel &m = makeModel();
    int placed = 0;
    int opened = 0;
    // The model reaches the panel only through these two callbacks, so the counters tell placing
    // apart from opening.
    m.placeNotch = [&] { ++placed; };
    m.openNotch = [&] { ++opened; };
    QSignalSpy changed(&m.look(), &LookSettings::changed);

    m.look().setPlacement(NotchPlacement::automatic); // same value still writes and re-places
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(suite().string("notchPlacement"), QStringLiteral("automatic"));
    // One second is well past the reopening delay of 300 ms, so an opening that was merely late
    // would show here.
    clock.advance(1000);
    EXPECT_EQ(opened, 0); // not setting up: no reopening

    m.interfaceState().setIsSettingUp(true);
    m.look().setPlacement(NotchPlacement::island);
    EXPECT_EQ(placed, 2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().value<Look>(), Look::placement);
    // The delay is tested on both sides: nothing at 299 ms and one opening at 300 ms.
    clock.advance(299);
    EXPECT_EQ(opened, 0);
    clock.advance(1);
    EXPECT_EQ(opened, 1);

    m.interfaceState().setIsExpanded(true); // open already: no second opening
    // The panel is already open when the delay ends, so the count stays at 1, yet the new
    // placement is stored as usual.
    m.look().setPlacement(NotchPlacement::right);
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
    // The stored value is still "true" here. An argument that says false gives false and does not
    // fall back to it.
    setLaunchArguments({"-NotchAskQuit", "false"});
    EXPECT_FALSE(makeModel().askingQuit());
}

TEST_F(LookSettingsTest, RawValuesParseExactly)
{
    // Going over every placement and back catches a value whose text is written in one form and
    // read in another, including one added later.
    for (NotchPlacement p : allNotchPlacements())
        EXPECT_EQ(notchPlacementFromRawValue(rawValue(p)), p);
    EXPECT_FALSE(notchPlacementFromRawValue("Automatic").has_value());
    EXPECT_EQ(notchAppearanceFromRawValue("glass"), NotchAppearance::glass);
    EXPECT_FALSE(notchAppearanceFromRawValue("GLASS").has_value());
    // An empty text is no value at all, so the caller can tell it from a stored choice and use its
    // default.
    EXPECT_FALSE(notchAppearanceFromRawValue("").has_value());
}

} // namespace
