/*
 * Checks which home blocks and tabs the model shows, given the switched-on features, the hidden
 * set, the tab order and the number of tabs that fit. The settings are written first and the model
 * is made afterwards, so it starts from them. Changes then go through the model, and the load
 * functions confirm that they were saved. The shown tab is worked out from the selected tab and
 * the visible ones, so the two can differ.
 */
#include "AppModelFixture.h"

#include "platform/Defaults.h"

#include <QSignalSpy>

namespace {

class TabsAndFeaturesTest : public AppModelTest
{
protected:
    // Saves both settings before making the model; in the other order the new model would not
    // start from them.
    AppModel &modelWith(const QSet<Feature> &features, const QList<HomeBlock> &blocks)
    {
        Feature::save(features);
        saveHomeBlocks(blocks);
        return makeModel();
    }
};

// Turns tabs into their raw names, in order, so that a failed comparison prints readable text.
QStringList rawValues(const QList<NotchTab> &tabs)
{
    QStringList out;
    for (const NotchTab t : tabs)
        out.append(t.rawValue());
    return out;
}

TEST_F(TabsAndFeaturesTest, VisibleHomeBlocksFollowTheirFeaturesAndStopAtThree)
{
    struct Case
    {
        QSet<Feature> features;
        QList<HomeBlock> blocks;
        QList<HomeBlock> visible;
    };
    const QList<Case> cases = {
        {{Feature::note, Feature::todos, Feature::reminders},
         {HomeBlock::note, HomeBlock::todos, HomeBlock::timers},
         {HomeBlock::note, HomeBlock::todos, HomeBlock::timers}},
        {{Feature::note, Feature::todos, Feature::reminders, Feature::pet},
         {HomeBlock::note, HomeBlock::todos, HomeBlock::timers, HomeBlock::pet},
         {HomeBlock::note, HomeBlock::todos, HomeBlock::timers}},
        {{Feature::todos}, {HomeBlock::today, HomeBlock::note, HomeBlock::timers}, {HomeBlock::today}},
        {{Feature::media}, {HomeBlock::note, HomeBlock::todos}, {}},
    };
    for (const Case &c : cases) {
        AppModel &m = modelWith(c.features, c.blocks);
        EXPECT_EQ(m.visibleHomeBlocks(), c.visible);
        // The home tab exists only while at least one block is visible.
        EXPECT_EQ(m.visibleTabs().contains(NotchTab::home), !c.visible.isEmpty());
    }
}

TEST_F(TabsAndFeaturesTest, SettingVisibleHomeBlocksKeepsTheHiddenOnesBehind)
{
    QSet<Feature> on;
    for (const Feature f : Feature::allCases())
        on.insert(f);
    // With its feature off, the pet block stays in the saved list but cannot be seen.
    on.remove(Feature::pet);
    AppModel &m = modelWith(on, {HomeBlock::note, HomeBlock::todos, HomeBlock::pet});
    m.setVisibleHomeBlocks({HomeBlock::todos});
    // Note was visible and left out of the new choice, so it is removed. Pet could not be seen and
    // therefore not deselected, so it is kept after the chosen blocks.
    EXPECT_EQ(m.homeBlocks(), (QList<HomeBlock>{HomeBlock::todos, HomeBlock::pet}));
    EXPECT_EQ(loadHomeBlocks(), m.homeBlocks());
}

TEST_F(TabsAndFeaturesTest, VisibleTabsSkipHiddenAndSwitchedOffTabs)
{
    AppModel &m = modelWith({Feature::note, Feature::todos, Feature::tray}, {HomeBlock::note});
    EXPECT_EQ(rawValues(m.visibleTabs()), (QStringList{"home", "tray", "note", "todos"}));
    // Hiding a tab leaves its feature on; the hidden set is kept and saved apart from the
    // features.
    m.tabArrangement().setHidden({NotchTab::tray});
    EXPECT_EQ(rawValues(m.visibleTabs()), (QStringList{"home", "note", "todos"}));
    EXPECT_EQ(loadHiddenTabs(), (QSet<NotchTab>{NotchTab::tray}));
}

TEST_F(TabsAndFeaturesTest, MaxTabsByPlacementAndNotchWidth)
{
    struct Case
    {
        bool edge;
        bool notch;
        double width;
        int expected;
    };
    // At an edge 12 tabs fit whatever the notch or width. Elsewhere it is 18 without a notch, 10
    // beside a notch 185 wide, and none, not a negative number, at 680. A negative width counts as
    // no notch.
    const Case cases[] = {
        {true, true, 185, 12},  {true, false, 0, 12}, {false, false, 185, 18},
        {false, true, 185, 10}, {false, true, -12, 18}, {false, true, 680, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TabArrangement::maxTabsFor(c.edge, c.notch, c.width), c.expected) << c.width;

    EXPECT_EQ(makeModel().maxTabs(), 18); // a Linux screen has no camera notch
    Defaults::suite().setString("notchPlacement", "right");
    EXPECT_EQ(makeModel().maxTabs(), 12);
}

TEST_F(TabsAndFeaturesTest, SettingVisibleTabsHidesTheRestAndReordersThem)
{
    QSet<Feature> on;
    for (const Feature f : Feature::allCases())
        on.insert(f);
    Defaults::suite().setString("notchPlacement", "left"); // 12 fit
    AppModel &m = modelWith(on, {HomeBlock::note});
    // All tabs in reverse, so that the test covers a changed order as well as a choice that is too
    // long.
    QList<NotchTab> chosen;
    for (int i = NotchTab::count - 1; i >= 0; --i)
        chosen.append(NotchTab(static_cast<NotchTab::Value>(i)));
    m.setVisibleTabs(chosen);

    const QList<NotchTab> keep = chosen.mid(0, 12);
    EXPECT_EQ(m.visibleTabs(), keep);
    EXPECT_EQ(m.tabArrangement().order().mid(0, 12), keep);
    // The order still lists every tab: those that did not fit move to the hidden set and are not
    // lost from the order.
    EXPECT_EQ(m.tabArrangement().order().size(), NotchTab::count);
    for (const NotchTab t : chosen.mid(12))
        EXPECT_TRUE(m.tabArrangement().hidden().contains(t)) << t.rawValue().toStdString();
    EXPECT_EQ(loadTabOrder(), m.tabArrangement().order());
    EXPECT_EQ(loadHiddenTabs(), m.tabArrangement().hidden());
}

TEST_F(TabsAndFeaturesTest, UnavailableTabsThatWereNotHiddenStayOutOfTheHiddenSet)
{
    AppModel &m = modelWith({Feature::note, Feature::tray}, {HomeBlock::note});
    m.setVisibleTabs({NotchTab::tray});
    // Only home and note were available and left out, so only they are hidden. A tab such as
    // media, whose feature is off, is not recorded, and switching the feature on later does not
    // find it hidden.
    EXPECT_EQ(m.tabArrangement().hidden(), (QSet<NotchTab>{NotchTab::home, NotchTab::note}));
    EXPECT_EQ(rawValues(m.visibleTabs()), (QStringList{"tray"}));
}

TEST_F(TabsAndFeaturesTest, ShownTabAndSelection)
{
    AppModel &m = modelWith({Feature::note, Feature::tray, Feature::pet}, {HomeBlock::note});
    EXPECT_EQ(m.shownTab(), NotchTab(NotchTab::home));
    m.selectTab(NotchTab::tray);
    EXPECT_EQ(m.interfaceState().tab(), NotchTab(NotchTab::tray));
    m.selectTab(NotchTab::media); // off: nothing
    EXPECT_EQ(m.interfaceState().tab(), NotchTab(NotchTab::tray));

    // Hiding the selected tab does not change the selection. The state still says tray, and
    // shownTab() finds the fallback each time it is asked.
    m.tabArrangement().setHidden({NotchTab::tray});
    m.selectTab(NotchTab::tray); // hidden: nothing happens, and the page falls back
    EXPECT_EQ(m.interfaceState().tab(), NotchTab(NotchTab::tray));
    EXPECT_EQ(m.shownTab(), NotchTab(NotchTab::home));

    m.tabArrangement().setHidden({NotchTab::home, NotchTab::tray});
    EXPECT_EQ(m.shownTab(), NotchTab(NotchTab::note)); // the first shown tab in the order
    QSet<NotchTab> everything;
    for (const NotchTab t : NotchTab::allCases())
        everything.insert(t);
    // With every tab hidden, shownTab() still answers home, so the page has something to show.
    m.tabArrangement().setHidden(everything);
    EXPECT_EQ(m.shownTab(), NotchTab(NotchTab::home));
}

TEST_F(TabsAndFeaturesTest, TabsBeyondTheHeaderCannotBeSelected)
{
    QSet<Feature> on;
    for (const Feature f : Feature::allCases())
        on.insert(f);
    Defaults::suite().setString("notchPlacement", "left");
    AppModel &m = modelWith(on, {HomeBlock::note});
    const QList<NotchTab> visible = m.visibleTabs();
    // Guards the at(12) calls below. visibleTabs() itself is not cut to the 12 that fit; index 12
    // is the first tab beyond them.
    ASSERT_GT(visible.size(), 12);
    m.selectTab(visible.at(12));
    EXPECT_EQ(m.interfaceState().tab(), NotchTab(NotchTab::home));
    // Sets the state directly, past the check in selectTab(), to show that shownTab() applies the
    // limit as well.
    m.interfaceState().setTab(visible.at(12));
    EXPECT_EQ(m.shownTab(), visible.first());
}

TEST_F(TabsAndFeaturesTest, SetFeatureSavesAppliesAndDocksAFloatingNote)
{
    AppModel &m = modelWith({Feature::note, Feature::todos}, {HomeBlock::note});
    QList<bool> floated;
    // Takes the place of the window code: it records each request and updates the floating state,
    // which the model looks at again on the next change.
    m.setNoteFloating = [&](bool on) {
        floated.append(on);
        m.interfaceState().setNoteFloatingState(on);
    };
    QSignalSpy talkKey(&m, &AppModel::talkKeyChanged);
    QSignalSpy features(&m, &AppModel::featuresChanged);

    m.interfaceState().setNoteFloatingState(true);
    m.setFeature(Feature::todos, false);
    EXPECT_TRUE(floated.isEmpty()); // the note is still on
    EXPECT_EQ(talkKey.count(), 1);
    EXPECT_EQ(features.count(), 1);
    EXPECT_EQ(Feature::load(), (QSet<Feature>{Feature::note}));

    m.setFeature(Feature::note, false);
    // Switching the note off while it floats asks once for it to be docked.
    EXPECT_EQ(floated, (QList<bool>{false}));
    EXPECT_FALSE(m.interfaceState().noteFloating());
    EXPECT_EQ(talkKey.count(), 2);
    EXPECT_TRUE(Feature::load().isEmpty());

    // Applying again with nothing changed still signals the talk key, but the docking request
    // depends on the note still floating.
    m.applyFeatures(); // the note docked already: nothing more to dock
    EXPECT_EQ(floated.size(), 1);
    EXPECT_EQ(talkKey.count(), 3);
}

} // namespace
