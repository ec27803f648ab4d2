/*
 * Checks the state that goes with opening, closing and setting up the notch, and the toasts that
 * go with setup and new tabs. Each test builds an AppModel, drives it through its setters and
 * steps, and moves the fixture's clock to pass the delays. Settings are written before makeModel,
 * since a model takes them up at its start. A second makeModel in the same test plays the next
 * start of the app and finds what the earlier model stored.
 */
#include "AppModelFixture.h"

#include "platform/Defaults.h"

#include <QSignalSpy>

namespace {

class InterfaceStateTest : public AppModelTest
{
};

TEST_F(InterfaceStateTest, OpeningAndClosingResetTheirState)
{
    AppModel &m = makeModel();
    m.setAskingQuit(true);
    m.interfaceState().setPickedTab(NotchTab::tray);
    // The quit question is withdrawn even though the panel was closed already, but the picked tab
    // is dropped only by a real change between open and closed.
    m.interfaceState().setIsExpanded(false); // same value: the rules run, the picked tab stays
    EXPECT_FALSE(m.askingQuit());
    EXPECT_EQ(m.interfaceState().pickedTab(), NotchTab(NotchTab::tray));

    // A real opening drops the picked tab and marks the update as seen.
    m.interfaceState().setIsExpanded(true);
    EXPECT_FALSE(m.interfaceState().pickedTab().has_value());
    EXPECT_TRUE(m.interfaceState().updateSeen());

    m.interfaceState().setPickedTab(NotchTab::todos);
    m.interfaceState().setShowsUpdateNotes(true);
    m.setAskingQuit(true);
    m.interfaceState().setIsExpanded(true); // again open: nothing is withdrawn
    EXPECT_EQ(m.interfaceState().pickedTab(), NotchTab(NotchTab::todos));
    EXPECT_TRUE(m.askingQuit());

    // A real closing clears all three: the picked tab, the update notes and the quit question.
    m.interfaceState().setIsExpanded(false);
    EXPECT_FALSE(m.interfaceState().pickedTab().has_value());
    EXPECT_FALSE(m.interfaceState().showsUpdateNotes());
    EXPECT_FALSE(m.askingQuit());
}

TEST_F(InterfaceStateTest, ATuckedEdgePanelLingersAfterEachClose)
{
    Defaults::suite().setString("notchPlacement", "left");
    Defaults::suite().setBoolean("edgeHidden", true);
    AppModel &m = makeModel();
    m.interfaceState().setIsExpanded(true);
    // Lingering lasts 1600 ms from a close. This close would end it at 1600, which the reopening
    // at 1000 overtakes.
    m.interfaceState().setIsExpanded(false);
    EXPECT_TRUE(m.interfaceState().edgeLingering());
    clock.advance(1000);
    m.interfaceState().setIsExpanded(true);
    clock.advance(600); // the first end finds the panel open: nothing changes
    EXPECT_TRUE(m.interfaceState().edgeLingering());
    // The second close happens at 1600 on the test clock and starts a full period of its own:
    // still lingering 1599 ms later, over at 3200.
    m.interfaceState().setIsExpanded(false);
    clock.advance(1599);
    EXPECT_TRUE(m.interfaceState().edgeLingering());
    clock.advance(1);
    EXPECT_FALSE(m.interfaceState().edgeLingering());
}

TEST_F(InterfaceStateTest, NoLingeringAtTheTopOrWhenNotTucked)
{
    // No placement is stored, so the panel is not at a side edge and the tucked setting has no
    // effect. The second model turns it round: a side edge, but not tucked.
    Defaults::suite().setBoolean("edgeHidden", true);
    AppModel &top = makeModel();
    top.interfaceState().setIsExpanded(true);
    top.interfaceState().setIsExpanded(false);
    EXPECT_FALSE(top.interfaceState().edgeLingering());

    Defaults::suite().setString("notchPlacement", "right");
    Defaults::suite().setBoolean("edgeHidden", false);
    AppModel &shown = makeModel();
    shown.interfaceState().setIsExpanded(true);
    shown.interfaceState().setIsExpanded(false);
    EXPECT_FALSE(shown.interfaceState().edgeLingering());
}

TEST_F(InterfaceStateTest, BeginSetupChoosesDefaultFeaturesOnlyWhenNoneAreStored)
{
    AppModel &fresh = makeModel();
    int opened = 0;
    // The model asks for the panel through this callback, so counting the calls shows that the
    // setup opens it exactly once.
    fresh.openNotch = [&] { ++opened; };
    fresh.beginSetup();
    EXPECT_EQ(fresh.features(), Feature::defaults()); // no AI client in the test home
    EXPECT_TRUE(Feature::anyStored());
    EXPECT_TRUE(fresh.interfaceState().isSettingUp());
    EXPECT_EQ(fresh.interfaceState().setupStep(), InterfaceState::SetupStep::place);
    EXPECT_TRUE(fresh.interfaceState().setupStartedAtPlace());
    EXPECT_EQ(opened, 1);

    // This stores a choice that the defaults would overwrite. The next model must find it still
    // there after beginSetup.
    fresh.setFeature(Feature::pet, true);
    AppModel &again = makeModel();
    again.beginSetup();
    EXPECT_TRUE(again.features().contains(Feature::pet));

    // A restart begins at the role step, whereas beginSetup went straight to the place step, and
    // the flag for that is off again.
    again.restartSetup();
    EXPECT_EQ(again.interfaceState().setupStep(), InterfaceState::SetupStep::role);
    EXPECT_FALSE(again.interfaceState().setupStartedAtPlace());
    EXPECT_TRUE(again.interfaceState().isSettingUp());
}

TEST_F(InterfaceStateTest, FinishingTheSetupClosesTheNotchWithASuccessToast)
{
    AppModel &m = makeModel();
    int closed = 0;
    m.closeNotch = [&] { ++closed; };
    m.interfaceState().setIsSettingUp(true);
    m.finishSetup();
    EXPECT_FALSE(m.interfaceState().isSettingUp());
    EXPECT_EQ(closed, 1);
    // The whole notice is compared: text, tone and the empty last field.
    EXPECT_EQ(m.notices().toast(), (Notice{"You're set. Point at the notch anytime.", Notice::Tone::success, std::nullopt}));
    // The toast has gone by itself after 6 s.
    clock.advance(6000);
    EXPECT_FALSE(m.notices().toast().has_value());
}

TEST_F(InterfaceStateTest, NewTabsThatCanBeUsedAreAnnouncedTwoSecondsLater)
{
    // Every tab known but the calculator and the pet.
    QStringList known;
    // Leaving out two tabs makes exactly those two new. The list is taken from allCases, so a tab
    // added later is known here and does not disturb the test.
    for (const NotchTab tab : NotchTab::allCases()) {
        if (tab != NotchTab::calculator && tab != NotchTab::pet)
            known.append(tab.rawValue());
    }
    Defaults::suite().setStringList("knownNotchTabs", known);
    QSet<Feature> on = Feature::defaults();
    // The calculator's feature is switched on, so its tab can be used. The pet is new as well, but
    // the toast names only the calculator.
    on.insert(Feature::calculator);
    Feature::save(on);

    AppModel &m = makeModel();
    m.announceNewTabs(true);
    // The set of new tabs is ready at once; only the toast waits its 2 s.
    EXPECT_EQ(m.tabArrangement().newTabs(), (QSet<NotchTab>{NotchTab::calculator, NotchTab::pet}));
    EXPECT_FALSE(m.notices().toast().has_value());
    clock.advance(2000);
    ASSERT_TRUE(m.notices().toast().has_value());
    EXPECT_EQ(m.notices().toast()->text, "New in the notch: Calculator");
    // The toast ran out without noticeShown being called. Running out does not count as having
    // been seen, so the known tabs stay as they were stored.
    clock.advance(12000);
    EXPECT_FALSE(m.notices().toast().has_value());

    // Nothing had it on screen: the next start announces it again.
    AppModel &again = makeModel();
    again.announceNewTabs(true);
    clock.advance(2000);
    ASSERT_TRUE(again.notices().toast().has_value());
    EXPECT_EQ(again.notices().toast()->text, "New in the notch: Calculator");
    // Another notice on screen spends nothing; this one does.
    again.notices().noticeShown(Notice{QStringLiteral("Something else"), Notice::Tone::normal, std::nullopt});
    EXPECT_NE(Defaults::suite().stringList("knownNotchTabs").value_or(QStringList{}).size(), NotchTab::count);
    again.notices().noticeShown(*again.notices().toast());
    // Showing the announcement makes every tab known, the pet included, although the text did not
    // name it.
    EXPECT_EQ(Defaults::suite().stringList("knownNotchTabs").value_or(QStringList{}).size(), NotchTab::count);

    // Known from now on: the next start announces nothing.
    AppModel &next = makeModel();
    next.announceNewTabs(true);
    clock.advance(2000);
    EXPECT_FALSE(next.notices().toast().has_value());
}

TEST_F(InterfaceStateTest, NewTabsTextNamesWhereToAddTabsThatDoNotShow)
{
    // If any new tab is missing from this list, the text says where to add it. With the calculator
    // shown and the pet not, both are named and the plural "them" is used; the pet alone gives
    // "it".
    const QList<NotchTab> shown{NotchTab::home, NotchTab::calculator};
    EXPECT_EQ(TabArrangement::newTabsText({NotchTab::calculator}, shown), "New in the notch: Calculator");
    EXPECT_EQ(TabArrangement::newTabsText({NotchTab::calculator, NotchTab::pet}, shown),
              "New: " + NotchTab(NotchTab::calculator).title() + ", " + NotchTab(NotchTab::pet).title()
                  + " · add them in Customize Notch");
    EXPECT_EQ(TabArrangement::newTabsText({NotchTab::pet}, shown),
              "New: " + NotchTab(NotchTab::pet).title() + " · add it in Customize Notch");
}

TEST_F(InterfaceStateTest, EqualAssignmentsNotifyNobody)
{
    AppModel &m = makeModel();
    QSignalSpy tab(&m.interfaceState(), &InterfaceState::tabChanged);
    QSignalSpy extra(&m.interfaceState(), &InterfaceState::windowExtraChanged);
    QSignalSpy step(&m.interfaceState(), &InterfaceState::setupStepChanged);
    // Home, 0 and the place step are what a new model starts with, so these three assignments
    // change nothing and must stay silent. The spies are made before them so that no signal is
    // missed.
    m.interfaceState().setTab(NotchTab::home);
    m.interfaceState().setWindowExtra(0);
    m.interfaceState().setSetupStep(InterfaceState::SetupStep::place);
    EXPECT_EQ(tab.count() + extra.count() + step.count(), 0);
    m.interfaceState().setTab(NotchTab::tray);
    m.interfaceState().setWindowExtra(120);
    m.interfaceState().setSetupStep(InterfaceState::SetupStep::features);
    EXPECT_EQ(tab.count() + extra.count() + step.count(), 3);
}

} // namespace
