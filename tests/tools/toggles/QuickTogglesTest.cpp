/*
 * Drives the quick toggles against fake inhibitor, desktop and Bluetooth services. A test sets the
 * fakes, builds the toggles through the fixture, acts, and then checks both what the toggles
 * report and what the fakes were asked to do. The toggles work on the fixture's own fakes, so a
 * fake changed after building shows up once a signal or a refresh makes them look again. Timed
 * behaviour is driven by advancing the clock.
 */
#include "tools/toggles/QuickToggles.h"

#include "FakeToggleServices.h"
#include "TestEnvironment.h"

namespace {

class QuickTogglesTest : public DataFolderTest
{
protected:
    // Left to each test so that the fakes can be set up first. The toggles live in the test body
    // and are gone before the fakes they use.
    std::unique_ptr<QuickToggles> make() { return std::make_unique<QuickToggles>(inhibitor, settings, bluetooth); }

    FakeInhibitor inhibitor;
    FakeDesktopSettings settings;
    FakeBluetooth bluetooth;
};

TEST_F(QuickTogglesTest, KeepAwakeHoldsOneInhibitAndEndsOnTime)
{
    auto toggles = make();
    toggles->setAwake(false);
    EXPECT_FALSE(toggles->isAwake());
    EXPECT_TRUE(inhibitor.reasons.isEmpty());

    toggles->setAwake(true);
    EXPECT_TRUE(toggles->isAwake());
    EXPECT_FALSE(toggles->awakeUntil());
    EXPECT_EQ(inhibitor.held, QSet<quint32>{1});
    EXPECT_EQ(inhibitor.reasons, QStringList{QStringLiteral("Ombrel: Keep Awake")});

    // Asking again while awake swaps the open-ended inhibit for a timed one. The duration is in
    // seconds, while the clock below advances in milliseconds.
    toggles->setAwake(true, 3600);
    EXPECT_EQ(inhibitor.held, QSet<quint32>{2}) << "the first inhibit is released";
    EXPECT_EQ(toggles->awakeUntil(), clock.now().addSecs(3600));
    EXPECT_EQ(clock.pendingCount(), 1);
    clock.advance(3600 * 1000);
    EXPECT_FALSE(toggles->isAwake());
    EXPECT_FALSE(toggles->awakeUntil());
    EXPECT_TRUE(inhibitor.held.isEmpty());
    EXPECT_EQ(clock.pendingCount(), 0) << "nothing ticks while it is off";

    inhibitor.refuse = true;
    toggles->setAwake(true);
    EXPECT_FALSE(toggles->isAwake());
    EXPECT_EQ(toggles->problem(), QStringLiteral("This computer can't be kept awake right now."));
}

TEST_F(QuickTogglesTest, DarkModeFollowsTheDesktopAndSaysWhenItCannotSwitch)
{
    auto toggles = make();
    EXPECT_FALSE(toggles->isDark());
    settings.dark = true;
    Q_EMIT settings.appearanceChanged();
    EXPECT_TRUE(toggles->isDark());
    toggles->toggleDarkMode();
    EXPECT_FALSE(toggles->isDark());
    EXPECT_FALSE(settings.dark);

    settings.writable = false;
    toggles->toggleDarkMode();
    EXPECT_EQ(toggles->problem(), QStringLiteral("Dark Mode can't be switched on this desktop."));
    EXPECT_FALSE(toggles->isDark());
    settings.writable = true;
    toggles->toggleDarkMode();
    EXPECT_FALSE(toggles->problem()) << "the next attempt clears it";
    EXPECT_TRUE(toggles->isDark());
}

TEST_F(QuickTogglesTest, TheSwitchStartsFromTheDesktopsModeEvenBeforeTheTogglesShow)
{
    settings.dark = true;
    auto toggles = make();
    // Neither a refresh nor a signal comes first. Had the toggles assumed light, this would ask
    // for dark and leave settings.dark true.
    toggles->toggleDarkMode();
    EXPECT_FALSE(settings.dark) << "a dark desktop turns light";
    EXPECT_FALSE(toggles->isDark());
}

TEST_F(QuickTogglesTest, HiddenFilesAndDesktopIcons)
{
    auto toggles = make();
    settings.icons = false;
    settings.hidden = true;
    toggles->refresh();
    EXPECT_TRUE(toggles->desktopIconsAvailable());
    EXPECT_TRUE(toggles->desktopIconsHidden());
    EXPECT_TRUE(toggles->hiddenFilesShown());
    toggles->toggleDesktopIcons();
    EXPECT_EQ(settings.icons, true);
    EXPECT_FALSE(toggles->desktopIconsHidden());
    toggles->setHiddenFilesShown(false);
    EXPECT_FALSE(settings.hidden);

    // An empty value stands for a desktop without an icon setting. Toggling then must not report
    // the icons as hidden.
    settings.icons.reset();
    toggles->refresh();
    EXPECT_FALSE(toggles->desktopIconsAvailable());
    toggles->toggleDesktopIcons();
    EXPECT_FALSE(toggles->desktopIconsHidden());
}

TEST_F(QuickTogglesTest, HeadphonesSortConnectSwitchOnceAndReportRefusals)
{
    EXPECT_EQ(QuickToggles::sorted({{"a", "beta", true}, {"b", "Alpha", false}})[0].name, QStringLiteral("beta"));
    EXPECT_EQ(QuickToggles::sorted({{"a", "beta", false}, {"b", "Alpha", false}})[0].name, QStringLiteral("Alpha"));

    // A missing address falls back to the name as id, and with both missing to "?" and
    // "Headphones". The connected device leads although its name is empty.
    bluetooth.devices = {{"AA:01", "beta", false}, {"", "No Address", false}, {"", "", true}};
    auto toggles = make();
    toggles->refresh();
    ASSERT_EQ(toggles->headphones().size(), 3);
    EXPECT_EQ(toggles->headphones()[0].id, QStringLiteral("?"));
    EXPECT_EQ(toggles->headphones()[0].name, QStringLiteral("Headphones"));
    EXPECT_EQ(toggles->headphones()[1].id, QStringLiteral("No Address")) << "capitals sort first";

    toggles->toggleHeadphones(toggles->headphones()[1]);
    EXPECT_TRUE(bluetooth.pending.isEmpty()) << "a device without an address is not found";

    // Held by value, because the list is rebuilt after the switch. The second toggle finds AA:01
    // busy and queues nothing.
    const QuickToggles::Headphones beta = toggles->headphones()[2];
    toggles->toggleHeadphones(beta);
    toggles->toggleHeadphones(beta);
    EXPECT_EQ(bluetooth.pending.size(), 1);
    EXPECT_TRUE(toggles->busy().contains(QStringLiteral("AA:01")));
    // Both "Headphones" and "beta" are connected now, and capital H sorts before b, so beta moves
    // from index 2 to 1.
    bluetooth.finish();
    EXPECT_TRUE(toggles->busy().isEmpty());
    ASSERT_EQ(toggles->headphones()[1].name, QStringLiteral("beta"));
    EXPECT_TRUE(toggles->headphones()[1].isConnected) << "re-read after the switch";

    toggles->toggleHeadphones(toggles->headphones()[1]);
    ASSERT_EQ(bluetooth.pending.size(), 1);
    // beta is connected at this point, so the toggle asks to disconnect. The reason given here
    // does not reach the user's message.
    bluetooth.finish(QStringLiteral("br-connection-busy"));
    EXPECT_EQ(toggles->problem(), QStringLiteral("\u201Cbeta\u201D didn't disconnect."));
}

TEST_F(QuickTogglesTest, NoBluetoothKeepsTheListEmpty)
{
    setLaunchArguments({QStringLiteral("-NotchNoBluetooth"), QStringLiteral("YES")});
    bluetooth.devices = {{"AA:01", "beta", false}};
    auto toggles = make();
    toggles->refresh();
    EXPECT_TRUE(toggles->headphones().isEmpty());
}

} // namespace
