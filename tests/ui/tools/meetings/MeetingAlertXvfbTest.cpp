// The launched app's meeting alert on an X server of the test's own: the sample meetings of the
// launch switch, the alert shown at once, a real Escape through the X server.

#include "platform/Defaults.h"
#include "platform/unix/SingleInstance.h"

#include <QTest>

#include <unistd.h>

// Xlib's macros stay below every Qt header.
#include "AppOnDisplay.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

namespace {

class MeetingAlertXvfbTest : public AppOnDisplayTest
{
protected:
    // The viewable top-level windows that cover a whole screen.
    QList<Window> coverWindows() const
    {
        QList<Window> found;
        for (const Window w : topLevelWindows()) {
            XWindowAttributes a;
            if (XGetWindowAttributes(m_x, w, &a) && a.map_state == IsViewable && a.x == 0 && a.y == 0
                && a.width == DisplayWidth(m_x, DefaultScreen(m_x)) && a.height == DisplayHeight(m_x, DefaultScreen(m_x)))
                found.append(w);
        }
        return found;
    }

    // The notch's panel takes the pointer somewhere: it is open.
    bool panelOpen() const
    {
        for (const Window w : topLevelWindows()) {
            if (nameOf(w) != QStringLiteral("Ombrel Notch") || !isViewable(w))
                continue;
            int rectangles = 0, ordering = 0;
            if (XRectangle *r = XShapeGetRectangles(m_x, w, ShapeInput, &rectangles, &ordering))
                XFree(r);
            return rectangles > 0;
        }
        return false;
    }

    bool welcomeShown() const
    {
        for (const Window w : topLevelWindows()) {
            if (nameOf(w) == QStringLiteral("Welcome to Ombrel") && isViewable(w))
                return true;
        }
        return false;
    }
};

} // namespace

TEST_F(MeetingAlertXvfbTest, TheAlertCoversEachScreenTakesTheKeysAndEscapeClosesIt)
{
    // A first start: the welcome window comes up under the alert and must not keep the keys.
    startApp({"-NotchFakeMeetings", "YES", "-NotchMeetingAlertNow", "YES"});

    QList<Window> covers;
    ASSERT_TRUE(waitFor([&] {
        covers = coverWindows();
        return covers.size() == ScreenCount(m_x);
    }, 20000)) << "one cover window per screen";
    ASSERT_TRUE(waitFor([&] { return welcomeShown(); }, 20000)) << "the welcome window came up";
    // Settled: the keys stay with the alert, whichever window came up last.
    ASSERT_TRUE(waitFor([&] { return covers.contains(focusedWindow()); }, 10000)) << "the alert has the keys";
    // Keeping them is no change to wait for: a while, then a look.
    QTest::qWait(500);
    ASSERT_TRUE(covers.contains(focusedWindow())) << "and keeps them";

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(m_x, &eventBase, &errorBase, &major, &minor));
    pressKey(XK_Escape);
    EXPECT_TRUE(waitFor([&] { return coverWindows().isEmpty(); }, 10000)) << "Escape closes it";
    EXPECT_EQ(m_app.state(), QProcess::Running) << "and the app runs on";
}

// The panel opened under the alert (asked to come forward by a second start): Escape is the
// alert's, as its card says; the panel stays as it was.
TEST_F(MeetingAlertXvfbTest, EscapeGoesToTheAlertBeforeThePanelBelowIt)
{
    Defaults::suite().setBoolean(QStringLiteral("onboardingDone"), true);
    Defaults::suite().sync();
    movePointer(900, 600);
    startApp(testSettingsArguments() + QStringList{"-NotchFakeMeetings", "YES", "-NotchMeetingAlertNow", "YES"});
    QList<Window> covers;
    ASSERT_TRUE(waitFor([&] {
        covers = coverWindows();
        return !covers.isEmpty();
    }, 20000));
    const QString socket = homeDir() + "/runtime/ombrel-" + QString::number(::geteuid()) + ".socket";
    ASSERT_TRUE(SingleInstance::sendReopen(socket, 5000));
    ASSERT_TRUE(waitFor([&] { return panelOpen(); })) << "the panel did not open";
    ASSERT_TRUE(waitFor([&] { return covers.contains(focusedWindow()); }, 10000)) << "the alert has the keys";

    pressKey(XK_Escape);
    EXPECT_TRUE(waitFor([&] { return coverWindows().isEmpty(); }, 10000)) << "the first Escape left the alert";
    EXPECT_TRUE(panelOpen()) << "the first Escape closed the panel below the alert";
}
