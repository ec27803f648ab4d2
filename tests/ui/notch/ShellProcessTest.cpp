#include "platform/Defaults.h"
#include "platform/unix/SingleInstance.h"

#include <QColor>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegion>
#include <QThread>

#include <functional>

#include <unistd.h>

// Xlib's macros stay below every Qt header.
#include "AppOnDisplay.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

namespace {

constexpr int kScreenWidth = 1280; // XvfbDisplay's screen

struct WindowState
{
    bool exists = false;
    bool viewable = false;
    QRect frame;
    int inputRectangles = 0; // where the window takes the pointer; none: every click passes
    QRect shown;             // the extent of what the window shows (its bounding shape)
    QRegion shownRegion;     // the bounding shape itself, in window coordinates
    bool inputOnly = false;  // a window that takes the pointer and never shows anything
};

// The whole app started as the person starts it, on an X server of the test's own, with its
// own home, settings, data folder and session bus; the test watches its windows through X and
// moves the pointer with XTest.
class ShellProcessTest : public AppOnDisplayTest
{
protected:
    void SetUp() override
    {
        AppOnDisplayTest::SetUp();
        if (HasFatalFailure())
            return;
        int event = 0;
        int error = 0;
        ASSERT_TRUE(XShapeQueryExtension(m_x, &event, &error));
        // Someone who has used the app: no welcome window over the screen.
        Defaults::suite().setBoolean(QStringLiteral("onboardingDone"), true);
        Defaults::suite().sync();
    }

    // On the settings suite this test wrote "onboardingDone" to.
    void startApp(const QStringList &extra = {}) { AppOnDisplayTest::startApp(testSettingsArguments() + extra); }

    // The top-level window of that title (Xvfb runs no window manager, so the app's windows
    // are children of the root).
    WindowState window(const QString &title)
    {
        WindowState state;
        for (const Window w : topLevelWindows()) {
            if (nameOf(w) != title)
                continue;
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(m_x, w, &attributes))
                continue;
            state.exists = true;
            state.viewable = attributes.map_state == IsViewable;
            state.inputOnly = attributes.c_class == InputOnly;
            state.frame = QRect(attributes.x, attributes.y, attributes.width, attributes.height);
            int rectangles = 0;
            int ordering = 0;
            if (XRectangle *r = XShapeGetRectangles(m_x, w, ShapeInput, &rectangles, &ordering))
                XFree(r);
            state.inputRectangles = rectangles;
            if (XRectangle *r = XShapeGetRectangles(m_x, w, ShapeBounding, &rectangles, &ordering)) {
                for (int k = 0; k < rectangles; ++k) {
                    state.shown |= QRect(r[k].x, r[k].y, r[k].width, r[k].height);
                    state.shownRegion += QRect(r[k].x, r[k].y, r[k].width, r[k].height);
                }
                XFree(r);
            }
            break;
        }
        return state;
    }

    WindowState panel() { return window("Ombrel Notch"); }
    // What the panel's island shows on the screen.
    QImage islandShot()
    {
        const WindowState p = panel();
        return grabScreen(m_x, p.shown.translated(p.frame.topLeft()));
    }
    WindowState hover() { return window("Ombrel Notch Hover"); }
    WindowState hoverZone() { return window("Ombrel Notch Hover Zone"); }

    bool isClosed()
    {
        const WindowState h = hover();
        return h.viewable && panel().inputRectangles == 0;
    }

    bool isOpen()
    {
        const WindowState p = panel();
        return p.viewable && p.inputRectangles > 0 && !hover().viewable;
    }


};

TEST_F(ShellProcessTest, ThePointerRestingOnTheNotchOpensThePanelAndLeavingClosesIt)
{
    movePointer(640, 600);
    startApp();
    ASSERT_TRUE(waitFor([this] { return panel().viewable && hover().viewable; }, 30000))
        << "the notch's windows never came up";

    // An island at the top centre; its panel hangs from the screen's top and lets every click
    // through while closed; the hover window lies over the island.
    const WindowState closed = panel();
    EXPECT_EQ(closed.frame, QRect((kScreenWidth - 748) / 2, 0, 748, 260));
    EXPECT_EQ(closed.inputRectangles, 0);
    // Xvfb runs no compositing manager: the panel shows only the island, not a black box.
    EXPECT_LE(closed.shown.width(), 100);
    EXPECT_LE(closed.shown.height(), 40);
    EXPECT_TRUE(closed.shown.contains(QPoint(748 / 2, 20)));
    const QRect area = hover().frame;
    EXPECT_TRUE(area.contains(QPoint(kScreenWidth / 2, 5))) << area.x() << "," << area.y();
    EXPECT_LE(area.width(), 120);

    movePointer(kScreenWidth / 2, 10);
    ASSERT_TRUE(waitFor([this] { return isOpen(); })) << "resting on the island did not open the panel";
    EXPECT_EQ(panel().frame, closed.frame) << "the panel never changes its frame to open";
    EXPECT_TRUE(waitFor([this] { return panel().shown.width() >= 700 && panel().shown.height() >= 250; }))
        << "the open notch shows all of its body";

    // Within the panel it stays; far below it, it closes.
    movePointer(kScreenWidth / 2, 200);
    movePointer(kScreenWidth / 2, 600);
    ASSERT_TRUE(waitFor([this] { return isClosed(); })) << "leaving the panel did not close it";

    // And it opens again.
    movePointer(kScreenWidth / 2 + 5, 8);
    EXPECT_TRUE(waitFor([this] { return isOpen(); }));
}

// Every row of the closed island opens the panel, the gap above the floating island too: a
// pointer pushed against the top edge is the common case.
TEST_F(ShellProcessTest, EveryRowFromTheTopEdgeDownOverTheIslandOpensThePanel)
{
    movePointer(640, 600);
    startApp();
    ASSERT_TRUE(waitFor([this] { return isClosed(); }, 30000));
    for (const int y : {0, 1, 2, 3, 4, 5, 12, 20, 30}) {
        movePointer(kScreenWidth / 2, y);
        EXPECT_TRUE(waitFor([this] { return isOpen(); }, 5000)) << "row " << y << " did not open the panel";
        movePointer(kScreenWidth / 2, 600);
        ASSERT_TRUE(waitFor([this] { return isClosed(); })) << "after row " << y;
    }
}

// Xvfb runs no compositing manager: nothing of the closed notch's windows may show where the
// notch draws nothing (a black line along the top edge), nor the sticky note's corners.
TEST_F(ShellProcessTest, WithoutACompositorTheWindowsShowOnlyWhatTheyDraw)
{
    movePointer(640, 600);
    startApp({"-NotchNoteFloating", "YES"});
    ASSERT_TRUE(waitFor([this] { return isClosed() && window("Quick Note").viewable; }, 30000));

    const WindowState p = panel();
    const WindowState h = hover();
    const QRegion drawn = p.shownRegion.translated(p.frame.topLeft());
    const QRegion hoverShows = h.shownRegion.translated(h.frame.topLeft());
    EXPECT_FALSE(hoverShows.isEmpty());
    EXPECT_TRUE((hoverShows - drawn).isEmpty()) << "the hover window shows beyond the island";
    EXPECT_FALSE(hoverShows.contains(QPoint(kScreenWidth / 2, 0))) << "a line along the top edge";
    // The zone hears the pointer over the whole hover rectangle and shows nothing at all.
    const WindowState zone = hoverZone();
    EXPECT_TRUE(zone.inputOnly);
    EXPECT_TRUE(zone.frame.contains(QPoint(kScreenWidth / 2, 0)));
    EXPECT_TRUE(zone.frame.contains(QPoint(kScreenWidth / 2, 30)));

    const WindowState note = window("Quick Note");
    ASSERT_FALSE(note.shownRegion.isEmpty());
    const QRect box(QPoint(0, 0), note.frame.size());
    EXPECT_TRUE(note.shownRegion.contains(box.center()));
    for (const QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
        EXPECT_FALSE(note.shownRegion.contains(corner)) << "a square corner at " << corner.x() << "," << corner.y();
}

// At a screen edge the same holds for the strip along the edge: the pointer pushed against it
// opens the panel, and nothing of the closed handle's windows shows black.
TEST_F(ShellProcessTest, AtTheScreenEdgeThePointerPushedAgainstItOpensThePanel)
{
    movePointer(640, 600);
    startApp({"-notchPlacement", "right"});
    ASSERT_TRUE(waitFor([this] { return isClosed(); }, 30000));
    // The handle comes out at the start and settles; then the windows are looked at.
    const auto beyondHandle = [this] {
        const WindowState p = panel();
        const WindowState h = hover();
        return h.shownRegion.translated(h.frame.topLeft()) - p.shownRegion.translated(p.frame.topLeft());
    };
    EXPECT_TRUE(waitFor([&] { return beyondHandle().isEmpty(); }, 5000))
        << "the hover window shows beyond the handle, at " << beyondHandle().boundingRect().x() << ","
        << beyondHandle().boundingRect().y();
    const WindowState h = hover();
    EXPECT_EQ(h.frame.right(), kScreenWidth - 1) << "the hover window lies against the edge";
    EXPECT_FALSE(h.shownRegion.translated(h.frame.topLeft()).contains(QPoint(kScreenWidth - 1, h.frame.top())))
        << "a line along the edge";

    movePointer(kScreenWidth - 1, h.frame.center().y());
    EXPECT_TRUE(waitFor([this] { return isOpen(); }, 5000));
}

TEST_F(ShellProcessTest, AClickThroughTheClosedPanelReachesTheWindowBelow)
{
    movePointer(100, 700);
    startApp();
    ASSERT_TRUE(waitFor([this] { return panel().viewable && hover().viewable; }, 30000));

    // A window of another program under the panel, away from the island.
    const Window below = XCreateSimpleWindow(m_x, DefaultRootWindow(m_x), 280, 60, 200, 120, 0, 0, 0);
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    XChangeWindowAttributes(m_x, below, CWOverrideRedirect, &attributes);
    XSelectInput(m_x, below, ButtonPressMask | StructureNotifyMask);
    XMapWindow(m_x, below);
    XLowerWindow(m_x, below);
    XSync(m_x, False);

    click({350, 120});
    bool pressed = false;
    QDeadlineTimer deadline(10000);
    while (!pressed && !deadline.hasExpired()) {
        while (XPending(m_x) > 0) {
            XEvent event;
            XNextEvent(m_x, &event);
            pressed = pressed || (event.type == ButtonPress && event.xbutton.window == below);
        }
        if (!pressed)
            QThread::msleep(25);
    }
    EXPECT_TRUE(pressed) << "the closed panel took the click";
    EXPECT_TRUE(isClosed());
    XDestroyWindow(m_x, below);
}

TEST_F(ShellProcessTest, OpenedAgainFromElsewhereTheNotchWaitsForAVisitAndAClickOutsideClosesIt)
{
    movePointer(900, 600);
    startApp();
    ASSERT_TRUE(waitFor([this] { return panel().viewable && hover().viewable; }, 30000));

    // A second start of the app asks this one to come forward: the notch opens, held.
    const QString socket = homeDir() + "/runtime/ombrel-" + QString::number(::geteuid()) + ".socket";
    ASSERT_TRUE(SingleInstance::sendReopen(socket, 5000));
    ASSERT_TRUE(waitFor([this] { return isOpen(); }));

    // Nothing moves, so only a click can close it now: one far from the panel, heard on the
    // whole desktop, ends the hold (a notch not held would ignore the click).
    XTestFakeButtonEvent(m_x, 1, True, 0);
    XTestFakeButtonEvent(m_x, 1, False, 0);
    XFlush(m_x);
    EXPECT_TRUE(waitFor([this] { return isClosed(); })) << "the click outside did not close the held notch";
}

// A running timer on the closed island: its symbol and minutes inside the island, grown for them,
// and the glow's line round it, drawn inside the shape since nothing composes this desktop;
// the tray tile's picture follows the same timer.
TEST_F(ShellProcessTest, TheClosedIslandShowsARunningTimersMinutesAndItsGlow)
{
    const QDateTime end = QDateTime::currentDateTimeUtc().addSecs(25 * 60 - 5);
    writeFile("timers.json", "[{\"id\": \"C45F7C3B-920D-4C1C-9B89-5DF83DC9ECDA\", \"title\": \"Tea\", \"duration\": 1500, "
                             "\"endsAt\": \"" + end.toString(Qt::ISODate).toUtf8() + "\"}]");
    const QString tile = path("tile.png");
    movePointer(640, 600);
    startApp({"-dockDisplay", "YES", "-NotchDockIconPNG", tile});
    ASSERT_TRUE(waitFor([this] { return panel().viewable && panel().shown.width() > 84; }, 30000))
        << "the island never grew for the timer";
    const auto orange = [](const QColor &c) { return c.red() > 150 && c.green() > 50 && c.green() < 190 && c.blue() < 110; };
    int glowOnTopEdge = 0;
    int whiteRight = 0;
    int orangeLeft = 0;
    int w = 0;
    // Read again until the glow has faded in and the minutes are drawn.
    waitFor([&] {
        const QImage image = islandShot();
        w = image.width();
        const int h = image.height();
        glowOnTopEdge = whiteRight = orangeLeft = 0;
        for (int x = w / 4; x < 3 * w / 4; ++x) {
            for (int y = 0; y < std::min(3, h); ++y)
                glowOnTopEdge += orange(image.pixelColor(x, y)) ? 1 : 0;
        }
        for (int y = 3; y < h - 3; ++y) {
            for (int x = 4; x < w / 3; ++x)
                orangeLeft += orange(image.pixelColor(x, y)) ? 1 : 0;
            for (int x = 2 * w / 3; x < w - 4; ++x) {
                const QColor c = image.pixelColor(x, y);
                whiteRight += c.red() > 180 && c.green() > 180 && c.blue() > 180 ? 1 : 0;
            }
        }
        return w > 0 && glowOnTopEdge > w / 4 && orangeLeft > 20 && whiteRight > 20;
    }, kScreenWaitMs);
    ASSERT_GT(w, 0) << "no island on the screen";
    EXPECT_GT(glowOnTopEdge, w / 4) << "the glow's line runs along the island's top";
    EXPECT_GT(orangeLeft, 20) << "the timer symbol on the left";
    EXPECT_GT(whiteRight, 20) << "the minutes on the right";

    ASSERT_TRUE(waitFor([&] { return QImage(tile).size() == QSize(256, 256); }));
}

// The cat kept on the closed notch: the island grows for its place and the cat's orange fur
// shows inside it, and it moves (its frames change) while nothing else runs.
TEST_F(ShellProcessTest, TheCatWalksOnTheClosedIslandWhenKeptThere)
{
    Defaults::suite().setBoolean(QStringLiteral("feature.pet"), true);
    Defaults::suite().setBoolean(QStringLiteral("petInNotch"), true);
    Defaults::suite().setStringList(QStringLiteral("petAnimals"), {QStringLiteral("cat")});
    Defaults::suite().sync();
    movePointer(640, 600);
    startApp();
    ASSERT_TRUE(waitFor([this] { return panel().viewable && panel().shown.width() > 84; }, 30000))
        << "the island never grew for the cat";
    const auto fur = [](const QImage &image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 180 && c.green() > 80 && c.green() < 190 && c.blue() < 90 ? 1 : 0;
            }
        return n;
    };
    QImage first;
    waitFor([&] { return fur(first = islandShot()) > 15; }, kScreenWaitMs);
    EXPECT_GT(fur(first), 15) << "the cat's fur inside the island";
    // Walking, then sitting and blinking: within a few seconds the picture changes.
    EXPECT_TRUE(waitFor([&] { return islandShot() != first; }, kScreenWaitMs)) << "the cat never moved";
}

// The text grab's key pressed while the pointer rests on the open panel's island: the panel
// closes first, the picker comes up over it, and the notch under the resting pointer does not
// open again over the picker.
TEST_F(ShellProcessTest, TheTextGrabKeyOverTheOpenPanelClosesItBeforeThePicker)
{
    Defaults::suite().setBoolean(QStringLiteral("feature.textGrab"), true);
    Defaults::suite().sync();
    movePointer(640, 600);
    startApp();
    ASSERT_TRUE(waitFor([this] { return isClosed(); }, 30000));
    movePointer(kScreenWidth / 2, 10);
    ASSERT_TRUE(waitFor([this] { return isOpen(); }));
    QThread::msleep(500);

    const auto picker = [this] {
        for (const Window w : topLevelWindows()) {
            XWindowAttributes a;
            if (XGetWindowAttributes(m_x, w, &a) && a.map_state == IsViewable && a.x == 0 && a.y == 0
                && a.width == DisplayWidth(m_x, DefaultScreen(m_x)) && a.height == DisplayHeight(m_x, DefaultScreen(m_x)))
                return true;
        }
        return false;
    };
    const KeyCode control = XKeysymToKeycode(m_x, XK_Control_L);
    const KeyCode shift = XKeysymToKeycode(m_x, XK_Shift_L);
    const KeyCode two = XKeysymToKeycode(m_x, XK_2);
    XTestFakeKeyEvent(m_x, control, True, 0);
    XTestFakeKeyEvent(m_x, shift, True, 0);
    XTestFakeKeyEvent(m_x, two, True, 0);
    XTestFakeKeyEvent(m_x, two, False, 0);
    XTestFakeKeyEvent(m_x, shift, False, 0);
    XTestFakeKeyEvent(m_x, control, False, 0);
    XFlush(m_x);

    ASSERT_TRUE(waitFor(picker, 10000)) << "the key brought up no picker";
    EXPECT_EQ(panel().inputRectangles, 0) << "the panel was still open when the picker came";
    // The picker stays up, the pointer rests where it was: the notch stays shut under it. Staying
    // shut is no change to wait for: a while, then a look.
    QThread::msleep(1000);
    EXPECT_TRUE(picker());
    EXPECT_EQ(panel().inputRectangles, 0) << "the notch opened again over the picker";

    pressKey(XK_Escape);
    EXPECT_TRUE(waitFor([&] { return !picker(); }, 10000));
}

} // namespace
