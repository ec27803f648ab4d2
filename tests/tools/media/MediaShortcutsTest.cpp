#include "tools/media/MediaShortcuts.h"

#include "FakeAppLauncher.h"
#include "FakeUrlOpener.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

class MediaShortcutsTest : public DataFolderTest
{
protected:
    FakeAppLauncher launcher;
    FakeUrlOpener opener;
};

// Finding the installed apps waits for the slots' first use, and what is installed then counts.
TEST_F(MediaShortcutsTest, TheSlotsFollowTheAppsInstalledWhenTheyAreFirstRead)
{
    std::optional<MediaShortcuts::Target> firstApp;
    for (const MediaShortcuts::Target &target : MediaShortcuts::defaultTargets()) {
        if (target.kind == MediaShortcuts::Target::Kind::app) {
            firstApp = target;
            break;
        }
    }
    ASSERT_TRUE(firstApp.has_value());
    MediaShortcuts shortcuts(launcher, opener);
    launcher.installed.insert(firstApp->value);
    ASSERT_EQ(shortcuts.targets().size(), 3);
    EXPECT_EQ(shortcuts.targets().first(), firstApp);

    // A slot the person set is kept as set, by the next run too.
    const auto site = MediaShortcuts::Target::site(QStringLiteral("Radio"), QStringLiteral("https://radio.example"));
    shortcuts.setSlot(0, site);
    launcher.installed.clear();
    MediaShortcuts again(launcher, opener);
    EXPECT_EQ(again.targets().first(), site);
}

} // namespace
