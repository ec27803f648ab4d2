// The launched app at rest with its closed panel up: the web's stack stays unmapped until
// something asks the web.

#include <QTest>

// Xlib's macros stay below every Qt header.
#include "PanelWithClaude.h"

namespace {

using IdleAppLibrariesXvfbTest = OnboardedAppTest;

TEST_F(IdleAppLibrariesXvfbTest, TheIdleAppMapsNoNetworkStack)
{
    startApp(testSettingsArguments());
    ASSERT_TRUE(waitFor([&] { return viewableWindowNamed(QStringLiteral("Ombrel Notch")) != 0; }, 20000))
        << "the closed panel came up";
    // Whatever runs at start has run by now.
    QTest::qWait(1500);
    ASSERT_EQ(m_app.state(), QProcess::Running);
    // The maps are read: the app's own library is there.
    EXPECT_EQ(mappedLibraries(QStringLiteral("libombrel-app")).size(), 1);
    EXPECT_EQ(mappedLibraries(QStringLiteral("libQt6Network|libombrel-network")), QStringList{});
}

} // namespace
