// The launched app's meeting alert on an X server of the test's own: the sample meetings of the
// launch switch, the alert shown at once, a real Escape through the X server.

#include "PrivateBus.h"
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include <QProcess>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace {

// The viewable top-level windows that cover a whole screen.
QList<Window> coverWindows(Display *display)
{
    QList<Window> found;
    for (int s = 0; s < ScreenCount(display); ++s) {
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, RootWindow(display, s), &rootReturn, &parent, &children, &count))
            continue;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable && a.x == 0 && a.y == 0
                && a.width == DisplayWidth(display, s) && a.height == DisplayHeight(display, s))
                found.append(children[i]);
        }
        XFree(children);
    }
    return found;
}

Window focusOf(Display *display)
{
    Window window = 0;
    int revert = 0;
    XGetInputFocus(display, &window, &revert);
    return window;
}

class MeetingAlertXvfbTest : public DataFolderTest
{
protected:
    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.terminate();
            if (!app.waitForFinished(10000)) {
                app.kill();
                app.waitForFinished(5000);
            }
        }
        DataFolderTest::TearDown();
    }

    QProcess app;
};

} // namespace

// Off until its rare hang (about one run in five, step unknown) is found.
TEST_F(MeetingAlertXvfbTest, DISABLED_TheAlertCoversEachScreenTakesTheKeysAndEscapeClosesIt)
{
    XvfbDisplay xvfb;
    ASSERT_TRUE(xvfb.isRunning()) << xvfb.error().toStdString();
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    Display *display = XOpenDisplay(xvfb.display().toUtf8().constData());
    ASSERT_TRUE(display);
    // A first start: the welcome window comes up under the alert and must not keep the keys.

    app.setEnvironment(appEnvironment(homeDir(), xvfb.display(), bus.address()));
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(ombrelExecutable(),
              {"-NotchDataDir", dataDir(), "-NotchFakeMeetings", "YES", "-NotchMeetingAlertNow", "YES"});
    ASSERT_TRUE(app.waitForStarted(10000));

    QList<Window> covers;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        covers = coverWindows(display);
        return covers.size() == ScreenCount(display);
    }, 20000)) << "one cover window per screen";
    ASSERT_TRUE(QTest::qWaitFor([&] { return covers.contains(focusOf(display)); }, 10000)) << "the alert has the keys";

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor));
    const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
    XTestFakeKeyEvent(display, escape, True, 0);
    XTestFakeKeyEvent(display, escape, False, 0);
    XFlush(display);
    EXPECT_TRUE(QTest::qWaitFor([&] { return coverWindows(display).isEmpty(); }, 10000)) << "Escape closes it";
    EXPECT_EQ(app.state(), QProcess::Running) << "and the app runs on";

    app.terminate();
    EXPECT_TRUE(app.waitForFinished(15000));
    XCloseDisplay(display);
}
