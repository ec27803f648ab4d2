// The launched app and the desktop calendars' client stack: nothing of it mapped while the home
// keeps no desktop calendar, and loaded, without a restart, once a person adds one.

#include "platform/AppLibrary.h"

#include "EdsServices.h"

#include <QTest>

// Xlib's macros stay below every Qt header.
#include "PanelWithClaude.h"

namespace {

// Someone who has used the app, with the meetings on as they are by default.
class DesktopCalendarXvfbTest : public OnboardedAppTest
{
protected:
    // The desktop calendars' libraries the app has mapped.
    QStringList calendarLibraries() const
    {
        return mappedLibraries(QStringLiteral("libombrel-desktop-calendar|libecal|libedataserver|libcamel"));
    }

    bool panelShown() const { return viewableWindowNamed(QStringLiteral("Ombrel Notch")) != 0; }
};

} // namespace

TEST_F(DesktopCalendarXvfbTest, TheClientStackLoadsOnlyOnceAPersonAddsACalendar)
{
    startApp(testSettingsArguments());
    ASSERT_TRUE(waitFor([&] { return panelShown(); }, 20000)) << "the closed panel came up";
    // The store has read its sources by now; a while longer changes nothing.
    QTest::qWait(1500);
    ASSERT_EQ(m_app.state(), QProcess::Running);
    EXPECT_EQ(calendarLibraries(), QStringList{});

    EdsServices::writeLocalCalendar(QStringLiteral("trips"), QStringLiteral("Trips"), QStringLiteral("#3584e4"), true,
                                    QByteArray());
    EXPECT_TRUE(waitFor(
        [&] {
            return calendarLibraries().filter(QLatin1String(AppLibrary::desktopCalendarFileName)).size() == 1
                   && !calendarLibraries().filter(QStringLiteral("libecal")).isEmpty();
        },
        20000))
        << calendarLibraries().join(QLatin1Char(' ')).toStdString();
}
