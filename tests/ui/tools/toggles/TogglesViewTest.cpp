/*
 * These tests drive a quick-toggles page with clicks while fake services stand in for the desktop,
 * the sleep inhibitor and Bluetooth. A click travels from a tile through QuickToggles to a fake,
 * and the tests then read the result from both ends: the fake's fields and the tile's text or
 * icon. What a test sets on a fake before show() decides which tiles the new page starts with.
 * After a change, settle() has to run before the tiles are read.
 */
#include "ui/tools/toggles/TogglesView.h"

#include "tools/toggles/QuickToggles.h"
#include "ui/tools/toggles/ToggleTile.h"

#include "FakeToggleServices.h"
#include "PageTestSupport.h"

#include <QLabel>
#include <QLocale>

namespace {

class TogglesViewTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        toggles = std::make_unique<QuickToggles>(inhibitor, settings, bluetooth);
    }
    void TearDown() override
    {
        // The view holds a reference to the toggles, so it has to go first.
        view.reset();
        toggles.reset();
        // The default locale belongs to the whole process; left changed, it would alter time texts
        // in later tests.
        QLocale::setDefault(QLocale::c());
        DataFolderTest::TearDown();
    }

    // Replaces any earlier view, so pointers to its tiles die with it.
    TogglesView &show(bool compact)
    {
        view = std::make_unique<TogglesView>(*toggles, compact);
        EXPECT_TRUE(showPage(*view, compact ? QSize(320, 200) : QSize(700, 200)));
        settle();
        return *view;
    }

    // Needs show() first, since it searches the current view. An unknown name gives null.
    ToggleTile *tile(const char *name) const { return view->findChild<ToggleTile *>(QString::fromLatin1(name)); }

    // The toggles are built on these three fakes, which are declared first so that they outlive
    // them.
    FakeInhibitor inhibitor;
    FakeDesktopSettings settings;
    FakeBluetooth bluetooth;
    std::unique_ptr<QuickToggles> toggles;
    std::unique_ptr<TogglesView> view;
};

TEST_F(TogglesViewTest, TilesSwitchAndShowTheirState)
{
    // Only the first is connected. With three devices and room for two, Zeta is the one left out.
    bluetooth.devices = {{"AA:01", "AirPods Pro", true}, {"AA:02", "Beats", false}, {"AA:03", "Zeta", false}};
    show(false);
    QStringList titles;
    for (ToggleTile *t : view->tiles())
        titles.append(t->title());
    EXPECT_EQ(titles, (QStringList{"Keep Awake", "Dark Mode", "Desktop Icons", "Hidden Files", "AirPods Pro", "Beats"}))
        << "two headphones at most";
    // The four fixed tiles take indexes 0 to 3, so headphones start at 4. The icon follows the
    // device: AirPods get their own, Beats the general one.
    EXPECT_EQ(view->tiles()[4]->icon(), QStringLiteral("airpods"));
    EXPECT_EQ(view->tiles()[5]->icon(), QStringLiteral("headphones"));
    EXPECT_EQ(view->tiles()[4]->detail(), QStringLiteral("Connected"));

    QTest::mouseClick(tile("tile-keepAwake"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(toggles->isAwake());
    EXPECT_EQ(tile("tile-keepAwake")->detail(), QStringLiteral("On"));
    EXPECT_TRUE(tile("tile-keepAwake")->isOn());

    QTest::mouseClick(tile("tile-darkMode"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(settings.dark);
    EXPECT_EQ(tile("tile-darkMode")->icon(), QStringLiteral("moon.fill"));

    QTest::mouseClick(tile("tile-hiddenFiles"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(settings.hidden);
    EXPECT_EQ(tile("tile-hiddenFiles")->detail(), QStringLiteral("Shown in Files"));

    // The fake keeps the request pending until finish() is called, which holds the tile in its
    // busy state for the next checks.
    QTest::mouseClick(view->tiles()[5], Qt::LeftButton);
    settle();
    EXPECT_EQ(view->tiles()[5]->detail(), QStringLiteral("Connecting\u2026"));
    QTest::mouseClick(view->tiles()[5], Qt::LeftButton);
    EXPECT_EQ(bluetooth.pending.size(), 1) << "a second tap while busy does nothing";
    // The reason given here is not what the user reads: the label has its own sentence with the
    // device's name.
    bluetooth.finish(QStringLiteral("refused"));
    settle();
    EXPECT_TRUE(view->problemLabel()->isVisible());
    EXPECT_EQ(view->problemLabel()->text(), QStringLiteral("\u201CBeats\u201D didn't connect."));
}

TEST_F(TogglesViewTest, DurationsAndUnavailableTiles)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // An empty value means the desktop has no such setting, so the tile is disabled rather than
    // shown as off. It is set before show() so the page starts that way.
    settings.icons.reset();
    show(true);
    EXPECT_FALSE(tile("tile-desktopIcons")->isEnabled());
    EXPECT_EQ(tile("tile-desktopIcons")->detail(), QStringLiteral("Not available"));
    // No devices were given, so one placeholder tile takes the place of the headphones.
    EXPECT_FALSE(tile("tile-headphones")->isEnabled());
    EXPECT_EQ(tile("tile-headphones")->detail(), QStringLiteral("None paired"));
    EXPECT_FALSE(view->problemLabel()->isVisible());

    auto entries = view->durationEntries();
    QStringList titles;
    for (const auto &e : entries)
        titles.append(e.title);
    EXPECT_EQ(titles, (QStringList{"Until I turn it off", "For 1 hour", "For 2 hours", "For 4 hours"}));
    // Index 2 is "For 2 hours", and 2 × 3600 gives the 7200 seconds expected below. The exact
    // comparison works because the test clock stands still between the two readings.
    entries[2].handler();
    settle();
    EXPECT_EQ(toggles->awakeUntil(), clock.now().addSecs(7200));
    // The list is asked for again because its last entry depends on the toggles being awake now.
    EXPECT_EQ(view->durationEntries().back().title, QStringLiteral("Turn Off"));
    // 09:15 UTC in Berlin, two hours on.
    EXPECT_EQ(TogglesView::awakeDetail(true, clock.now().addSecs(7200)), QStringLiteral("Until 12:15 PM"));
    // The same moment loses its PM, as the hour format comes from the default locale while the
    // word "Until" stays.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TogglesView::awakeDetail(true, clock.now().addSecs(7200)), QStringLiteral("Until 12:15"));
    // Makes the dark mode change fail, which gives the page a problem it could report.
    settings.writable = false;
    toggles->toggleDarkMode();
    settle();
    EXPECT_FALSE(view->problemLabel()->isVisible()) << "the compact form never shows the problem";
}

} // namespace
