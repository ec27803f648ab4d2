// The panel as a person meets it, the whole app on an X server of the test's own with no window
// manager and no compositor: a pointer that jumps (a warp, as remote desktops and `xdotool
// mousemove` move it) closes the open panel as a movement does; music playing brings up the
// Media page; the Assistant's orb shows while it works, beside the closed notch and above the
// edge handle; and the Team window opens under the panel. With OMBREL_SHOTS_DIR set it saves
// what it looked at there.

#include "platform/Defaults.h"
#include "vocabulary/NotchTab.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegion>
#include <QThread>

#include <functional>

// Xlib's macros stay below every Qt header.
#include "PanelWithClaude.h"
#include "ScreenGrab.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

namespace {

constexpr int kScreenWidth = 1280; // XvfbDisplay's screen
constexpr int kScreenHeight = 800;
const QPoint kAway(kScreenWidth / 2, 600);
const QPoint kOnNotch(kScreenWidth / 2, 10);
const QPoint kInPanel(kScreenWidth / 2, 150);
// The Home page's "Add a to-do" field with the note and the to-dos on it, in the panel.
const QPoint kAddToDo(420, 228);

class PanelPointerXvfbTest : public PanelWithClaudeTest
{
protected:
    void SetUp() override
    {
        PanelWithClaudeTest::SetUp();
        markEveryTabKnown();
    }

    void TearDown() override
    {
        stop(m_player);
        PanelWithClaudeTest::TearDown();
    }

    void start(const QStringList &extra = {})
    {
        startApp(testSettingsArguments() + extra, QProcess::ForwardedErrorChannel);
    }

    Window panel() const { return viewableWindowNamed("Ombrel Notch"); }

    // How often the stand-in agent has been started so far.
    int agentRuns() const
    {
        int runs = 0;
        while (!agents->read(QStringLiteral("args.%1").arg(runs + 1)).isEmpty())
            ++runs;
        return runs;
    }
    Window hover() const { return viewableWindowNamed("Ombrel Notch Hover"); }
    // Where the panel takes the pointer: nowhere while the notch is closed.
    bool isOpen() const
    {
        const Window p = panel();
        return p && !shapeOf(p, ShapeInput).isEmpty() && !hover();
    }
    bool isClosed() const
    {
        const Window p = panel();
        return p && shapeOf(p, ShapeInput).isEmpty() && hover();
    }
    // What the panel shows, in screen coordinates.
    QRegion shown() const
    {
        const Window p = panel();
        return p ? shapeOf(p, ShapeBounding).translated(frameOf(p).topLeft()) : QRegion();
    }

    // The pointer jumps there, making no movement of any device.
    void warp(QPoint to) const
    {
        XWarpPointer(m_x, 0, DefaultRootWindow(m_x), 0, 0, 0, 0, to.x(), to.y());
        XFlush(m_x);
    }
    void xdotoolMove(QPoint to) const
    {
        QProcess xdotool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display.display());
        xdotool.setProcessEnvironment(env);
        xdotool.start(QStringLiteral("xdotool"), {"mousemove", QString::number(to.x()), QString::number(to.y())});
        ASSERT_TRUE(xdotool.waitForFinished(10000)) << "xdotool is not installed";
        ASSERT_EQ(xdotool.exitCode(), 0);
    }

    // The ways a pointer gets somewhere: a movement, and two kinds of jump.
    struct PointerWay
    {
        const char *name;
        std::function<void(QPoint)> move;
    };
    QList<PointerWay> pointerWays()
    {
        return {
            {"XTest motion", [this](QPoint p) { movePointer(p); }},
            {"XWarpPointer", [this](QPoint p) { warp(p); }},
            {"xdotool mousemove", [this](QPoint p) { xdotoolMove(p); }},
        };
    }

    void openByHover()
    {
        ASSERT_TRUE(waitFor([this] { return isClosed(); }, 30000)) << "the closed notch never came up";
        movePointer(kOnNotch);
        ASSERT_TRUE(waitFor([this] { return isOpen(); })) << "resting on the notch did not open it";
    }

    void shoot(const QRect &area, const QString &name) const
    {
        const QString folder = qEnvironmentVariable("OMBREL_SHOTS_DIR");
        if (!folder.isEmpty())
            grabScreen(m_x, area).save(folder + QLatin1Char('/') + name);
    }

    // Whether `region` covers a point within `slack` of `p`.
    static bool near(const QRegion &region, QPoint p, int slack = 3)
    {
        return region.intersects(QRect(p - QPoint(slack, slack), QSize(2 * slack + 1, 2 * slack + 1)));
    }

    QProcess m_player;
};

// Every way of moving the pointer out of the open panel closes it, a warp among them; back in
// within the closing delay, it stays open.
TEST_F(PanelPointerXvfbTest, APointerThatJumpsOutOfTheOpenPanelClosesItAndBackInKeepsItOpen)
{
    movePointer(kAway);
    start();
    for (const PointerWay &c : pointerWays()) {
        SCOPED_TRACE(c.name);
        openByHover();
        c.move(kInPanel);
        QThread::msleep(300);
        c.move(kAway);
        EXPECT_TRUE(waitFor([this] { return isClosed(); }, kScreenWaitMs)) << "the panel stayed open";

        openByHover();
        c.move(kInPanel);
        QThread::msleep(300);
        c.move(kAway);
        QThread::msleep(60);
        c.move(kInPanel);
        // Staying open is no change to wait for: a while past the closing delay, then a look.
        QThread::msleep(800);
        EXPECT_TRUE(isOpen()) << "out and back within the delay closed it";
        movePointer(kAway);
        ASSERT_TRUE(waitFor([this] { return isClosed(); }, kScreenWaitMs));
    }
}

// A player plays on the session bus: opening the panel on no particular tab shows the Media page
// with the track's artwork, not Home.
TEST_F(PanelPointerXvfbTest, OpeningWhileAPlayerPlaysShowsTheMediaPage)
{
    QImage art(300, 300, QImage::Format_RGB32);
    art.fill(QColor(255, 0, 255));
    const QString artFile = path("art.png");
    ASSERT_TRUE(art.save(artFile));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus->address());
    m_player.setProcessEnvironment(env);
    m_player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_player.start(QStringLiteral(OMBREL_TEST_TOOLS_DIR "/fake_mpris_player"), {"--art", artFile});
    ASSERT_TRUE(m_player.waitForStarted(10000));

    movePointer(kAway);
    start();
    // The closed island grows for the track's mark once the app has heard the player.
    ASSERT_TRUE(waitFor([this] { return isClosed() && shown().boundingRect().width() > 90; }, 30000))
        << "the closed notch never showed the track";
    openByHover();
    const QRect frame = settledFrameOf(panel());
    const auto artwork = [&] {
        const QImage image = grabScreen(m_x, frame);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 200 && c.green() < 60 && c.blue() > 200 ? 1 : 0;
            }
        return n;
    };
    EXPECT_TRUE(waitFor([&] { return artwork() > 3000; }, kScreenWaitMs))
        << "the open panel shows " << artwork() << " pixels of the artwork: not the Media page";
    shoot(frame, QStringLiteral("shell-media-tab.png"));
}

// Nothing composes this desktop: the panel shows only what it draws, and what it draws takes in
// the Assistant's orb while the Assistant works, beside the closed notch and, at a screen edge,
// above the handle.
TEST_F(PanelPointerXvfbTest, TheAssistantsOrbShowsWhileItWorksBesideTheNotchAndAboveTheEdgeHandle)
{
    // The Assistant's agent takes its time to answer.
    agents->stream(QStringLiteral("claude"), {"@sleep 60"});
    for (const char *placement : {"automatic", "right"}) {
        SCOPED_TRACE(placement);
        const bool atEdge = QLatin1String(placement) == QLatin1String("right");
        movePointer(kAway);
        // What the closed notch shows and takes without the orb, from a start with nothing to
        // do: with the message sent at start, the orb may already be there once it is closed.
        start({"-notchPlacement", placement});
        ASSERT_TRUE(waitFor([this] { return isClosed(); }, 30000));
        const QRect before = settled([this] { return shown().boundingRect(); });
        const QRect hoverBefore = settledFrameOf(hover());
        stop(m_app);
        start({"-notchPlacement", placement, "-NotchAssistantSend", "hello"});
        ASSERT_TRUE(waitFor([this] { return isClosed(); }, 30000));
        // Where the orb goes: beside the island's right, or above the handle against the edge.
        const auto orbShows = [&] {
            const QRect now = shown().boundingRect();
            return atEdge ? now.top() < before.top() - 20 : now.right() > before.right() + 20;
        };
        // The orb's first frame sets up its drawing, which a machine busy with other work can
        // hold up for many seconds.
        ASSERT_TRUE(waitFor(orbShows, 60000)) << "no orb came into what the panel shows; the agent was started "
                                              << agentRuns() << " times, the closed notch showed " << before.x() << ',' << before.y()
                                              << ' ' << before.width() << 'x' << before.height() << " and shows "
                                              << shown().boundingRect().x() << ',' << shown().boundingRect().y() << ' '
                                              << shown().boundingRect().width() << 'x' << shown().boundingRect().height();
        // The orb's rectangle joins the hover window's (resting there opens the Assistant), and
        // the orb is drawn in its middle: above the handle against the edge, or right of the
        // island. The orb's first frame makes the panel's window anew, so both are waited for.
        const auto orbCentre = [&] {
            const QRect area = frameOf(hover());
            return atEdge ? QPoint(kScreenWidth - 4 - 18, area.top() + 16) : QPoint(area.right() - 16, 19);
        };
        EXPECT_TRUE(waitFor([&] {
            const QRect area = frameOf(hover());
            return atEdge ? area.top() < hoverBefore.top() - 10 : area.right() > hoverBefore.right() + 10;
        }, kScreenWaitMs)) << "the hover window does not reach over the orb";
        EXPECT_TRUE(waitFor([&] { return near(shown(), orbCentre()); }, kScreenWaitMs)) << "nothing drawn where the orb is";
        const QRect drawn = shown().boundingRect();
        QThread::msleep(500);
        shoot(atEdge ? QRect(kScreenWidth - 200, 0, 200, kScreenHeight) : drawn.adjusted(-40, -20, 40, 40) & QRect(0, 0, kScreenWidth, kScreenHeight),
              QStringLiteral("shell-orb-%1.png").arg(atEdge ? "edge" : "notch"));
        stop(m_app);
        agents->write(QStringLiteral("claude.out"), "@sleep 60\n");
    }
}

// At a screen edge, a notice beside the closed handle ("The Assistant is done · open the notch",
// after the Assistant's orb, whose GL made the panel's window anew) leaves the handle opening the
// panel on hover, however the pointer gets there: a movement or a jump.
TEST_F(PanelPointerXvfbTest, WithANoticeBesideItTheEdgeHandleOpensOnHover)
{
    for (const PointerWay &c : pointerWays()) {
        SCOPED_TRACE(c.name);
        movePointer(kAway);
        start({"-notchPlacement", "right", "-NotchAssistantSend", "hello"});
        ASSERT_TRUE(waitFor([this] { return isClosed(); }, 30000)) << "the closed handle never came up";
        // The reply comes while the panel is closed: the notice's bubble widens what it shows
        // well past the handle.
        ASSERT_TRUE(waitFor([this] { return shown().boundingRect().width() > 120; }, 20000))
            << "no notice beside the handle";
        QThread::msleep(500);
        const QRect drawn = shown().boundingRect();
        EXPECT_TRUE(isClosed()) << "the closed panel takes the pointer beside its handle and notice";
        shoot(QRect(kScreenWidth - 420, 0, 420, kScreenHeight), QStringLiteral("edge-notice.png"));
        // The handle lies against the screen's right edge, the bubble left of it.
        c.move(QPoint(kScreenWidth - 12, drawn.center().y()));
        EXPECT_TRUE(waitFor([this] { return isOpen(); }, 5000)) << "resting there did not open the panel";
        stop(m_app);
    }
}

// A toast that comes while the panel is open (here the start's new-tab notice) shows under the
// open body, in room the panel grows for it, and the "Add a to-do" field beneath where it used
// to lie still takes a click and the keys.
TEST_F(PanelPointerXvfbTest, AToastOverTheOpenPanelLeavesTheAddAToDoFieldFree)
{
    Defaults::suite().setStringList(QStringLiteral("homeBlocks"), {"note", "todos"});
    QStringList known;
    for (const NotchTab tab : NotchTab::allCases())
        if (tab != NotchTab::calculator)
            known.append(tab.rawValue());
    Defaults::suite().setStringList(QStringLiteral("knownNotchTabs"), known);
    Defaults::suite().sync();
    movePointer(kAway);
    start({"-NotchForceExpanded", "YES", "-NotchTab", "home"});
    Window p = 0;
    ASSERT_TRUE(waitFor([&] { return (p = panel()) && isOpen(); }, 30000));
    const int openHeight = frameOf(p).height();
    ASSERT_TRUE(waitFor([&] { return frameOf(p).height() > openHeight; }, kScreenWaitMs)) << "no toast came";
    const QRect frame = settledFrameOf(p);
    EXPECT_TRUE(waitFor([&] { return shapeOf(p, ShapeBounding).boundingRect().bottom() > 270; }, kScreenWaitMs))
        << "nothing drawn under the open body";
    QThread::msleep(400);
    shoot(frame.adjusted(0, 0, 0, 20), QStringLiteral("shell-toast-open-panel.png"));

    // Where the toast used to lie, over the foot of the page: the "Add a to-do" field.
    click(frame.topLeft() + kAddToDo, 200);
    ASSERT_TRUE(waitFor([&] { return focusedWindow() == p; }, kScreenWaitMs)) << "the click went nowhere";
    typeText(QStringLiteral("buy milk"));
    pressKey(XK_Return);
    EXPECT_TRUE(waitFor([&] {
        QDir folder(dataDir() + QStringLiteral("/Workspaces"));
        for (const QString &space : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (readFile("Workspaces/" + space + "/todos.json").contains("buy milk"))
                return true;
        return false;
    }, 10000)) << "the to-do was not added";
}

// No window manager keeps the panel above: the app itself puts its Team window under the open
// panel, when it opens and when it is raised again, so the panel's page stays usable.
TEST_F(PanelPointerXvfbTest, WithoutAWindowManagerTheTeamWindowStaysUnderThePanel)
{
    movePointer(kAway);
    start({"-NotchForceExpanded", "YES", "-NotchOpenTeamWindow", "YES"});
    Window p = 0;
    Window team = 0;
    ASSERT_TRUE(waitFor([&] { return (p = panel()) && (team = viewableWindowNamed("Team")) != 0; }, 30000));
    ASSERT_TRUE(waitFor([&] { return isOpen() && shapeOf(p, ShapeInput).boundingRect().height() >= 250; }));
    const auto panelAbove = [&] {
        const QList<Window> stack = topLevelWindows();
        return stack.indexOf(p) > stack.indexOf(team) && stack.indexOf(team) >= 0;
    };
    EXPECT_TRUE(waitFor(panelAbove, kScreenWaitMs)) << "the Team window opened over the panel";
    ASSERT_TRUE(frameOf(team).intersects(frameOf(p))) << "the windows do not even overlap";

    // Raised again (as the app does when the window is asked for once more).
    XRaiseWindow(m_x, team);
    XSync(m_x, False);
    EXPECT_TRUE(waitFor(panelAbove, kScreenWaitMs)) << "raised, the Team window stayed over the panel";

    // A click on the panel where the Team window lies under it reaches the panel: into the
    // Home page's first card, the note.
    const QRect frame = frameOf(p);
    const QRegion input = shapeOf(p, ShapeInput).translated(frame.topLeft());
    const QPoint note(frame.x() + 150, frame.y() + 140);
    ASSERT_TRUE(input.contains(note));
    ASSERT_TRUE(frameOf(team).contains(note));
    click(note, 200);
    EXPECT_TRUE(waitFor([&] { return focusedWindow() == p; }, kScreenWaitMs)) << "the click went to the Team window";
    QThread::msleep(300);
    shoot(QRect(0, 0, kScreenWidth, kScreenHeight), QStringLiteral("shell-team-under-panel.png"));
}

} // namespace
