/*
 * Runs the break overlay in a child process on a virtual X display and checks from outside, over
 * its own Xlib connection, that it covers the screen, takes the keyboard and gives the focus back.
 * The child reports its progress as text lines, and the window id in them is what the tests query
 * the server about. The order matters: another window gets the focus, then bus and child start,
 * then `shown` is awaited, and Escape is sent after that. The first test runs without a window
 * manager; the second plays one itself, which answers just while pump() is being called.
 */
#include "PrivateBus.h"
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include <functional>
#include <optional>

#include <QProcess>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Reads the child's report lines as they come.
class ChildLines
{
public:
    explicit ChildLines(QProcess &process)
        : m_process(process)
    {
    }

    // The next line that starts with `word`, or nothing within the time.
    std::optional<QString> waitFor(const QString &word, int ms = 15000)
    {
        // Lines that don't match are consumed and kept in `seen` alone, so callers have to wait
        // for words in the order the child writes them: after waiting for `closed`, an earlier
        // `finished` can't be waited for any more.
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            // The child may itself be waiting for something this process has to do, such as
            // granting the focus, so the hook gets a turn on each round.
            if (whileWaiting)
                whileWaiting();
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                seen.append(line);
                if (line.startsWith(word))
                    return line;
            }
            // Ends early once the child is gone, instead of using up the time. The second
            // canReadLine() is for output that came in after the inner loop had run dry.
            if (m_process.state() == QProcess::NotRunning && !m_process.canReadLine())
                return std::nullopt;
            // Short slices keep the hook running about ten times a second. The call also reads the
            // pipe and notices the child's end without an event loop.
            m_process.waitForReadyRead(100);
        }
        return std::nullopt;
    }

    QStringList seen;
    std::function<void()> whileWaiting;

private:
    // Not owned: the process has to outlive this reader.
    QProcess &m_process;
};

// Just enough of a window manager for activation: it announces _NET_ACTIVE_WINDOW, and gives
// the focus to each window it is asked to activate, recording who asked for which.
class ActivatingWindowManager
{
public:
    struct Request
    {
        Window window;
        long source; // 1: an application, 2: a pager or similar tool
    };

    // Sets up what a client looks for to recognise a window manager. The root and the check window
    // both name the check window, which tells a living manager from a property left behind by one
    // that has gone.
    explicit ActivatingWindowManager(Display *display)
        : m_display(display)
        , m_root(DefaultRootWindow(display))
        , m_active(XInternAtom(display, "_NET_ACTIVE_WINDOW", False))
    {
        const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        m_check = XCreateSimpleWindow(display, m_root, -10, -10, 1, 1, 0, 0, 0);
        // Xlib reads format 32 data as an array of long, also where long has 64 bits. Window and
        // Atom are unsigned long, so the address of one can be passed as an array of one element.
        XChangeProperty(display, m_root, check, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&m_check), 1);
        XChangeProperty(display, m_check, check, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&m_check), 1);
        XChangeProperty(display, m_root, supported, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&m_active), 1);
        // Activation requests are sent to the root window and arrive through
        // SubstructureNotifyMask. Redirection is not selected, so windows map without any help
        // from this manager.
        XSelectInput(display, m_root, StructureNotifyMask | SubstructureNotifyMask);
        // The properties must stand on the server before a child starts and looks for them.
        XSync(display, False);
    }

    // The window has to be viewable, or the server answers XSetInputFocus with an error, which
    // Xlib's default handler turns into the end of the process. Nothing is added to `requests`
    // here: that list holds what clients asked for.
    void activate(Window window)
    {
        XChangeProperty(m_display, m_root, m_active, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&window), 1);
        XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }

    // Works off the queued events and returns, never blocking, so it can be called from any
    // polling loop. Other events on this connection are thrown away.
    void pump()
    {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == m_active) {
                // Recorded before the map state is checked, so a request for a window that isn't
                // viewable yet still shows up in the list, though it gets no focus.
                requests.append({event.xclient.window, event.xclient.data.l[0]});
                XWindowAttributes a;
                if (XGetWindowAttributes(m_display, event.xclient.window, &a) && a.map_state == IsViewable)
                    activate(event.xclient.window);
            }
        }
    }

    QList<Request> requests;

private:
    // Borrowed: the test opens and closes the connection, and the check window disappears with it.
    Display *m_display;
    Window m_root;
    Atom m_active;
    Window m_check = 0;
};

// The child gets the private bus in `bus`: on a display with no session bus, the first bus call
// would start a daemon for that display which outlives the test.
void startChild(QProcess &child, const QString &display, const PrivateBus &bus)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    // The resting orb's still glyph: the GL driver is no part of the focus (and leaks on unload).
    env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    child.setProcessEnvironment(env);
    // Standard error goes straight to the test's own output, so that the pipe carries nothing but
    // standard output, where the report lines are.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(OMBREL_TEST_TOOLS_DIR "/break_overlay_child"), {});
}

Window mappedWindow(Display *display, int x, int y)
{
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, 300, 200, 0, 0, 0xffffff);
    XMapWindow(display, window);
    XSync(display, False);
    QTest::qWaitFor([&] {
        XWindowAttributes a;
        return XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable;
    }, 5000);
    return window;
}

// The events name no window: the server hands them to whichever has the focus, so the cover must
// have it before this is called. Without the flush they could sit in Xlib's buffer.
void pressEscape(Display *display)
{
    const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
    XTestFakeKeyEvent(display, escape, True, 0);
    XTestFakeKeyEvent(display, escape, False, 0);
    XFlush(display);
}

// Asks the server and waits for the reply. With no window in focus the result is None or
// PointerRoot, which are 0 and 1 and equal no real window.
Window focusOf(Display *display)
{
    Window window = 0;
    int revert = 0;
    XGetInputFocus(display, &window, &revert);
    return window;
}

// Its own folders and settings, which the child process inherits.
class XvfbOverlay : public DataFolderTest
{
};

TEST_F(XvfbOverlay, CoversTheScreenTakesTheKeysAndEscapeEndsItHandingTheFocusBack)
{
    XvfbDisplay xvfb;
    ASSERT_TRUE(xvfb.isRunning()) << xvfb.error().toStdString();
    Display *display = XOpenDisplay(xvfb.display().toUtf8().constData());
    ASSERT_TRUE(display);
    const Window root = DefaultRootWindow(display);

    // Another program's window has the focus before the break.
    const Window other = XCreateSimpleWindow(display, root, 20, 20, 300, 200, 0, 0, 0xffffff);
    XMapWindow(display, other);
    XSync(display, False);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        XWindowAttributes a;
        return XGetWindowAttributes(display, other, &a) && a.map_state == IsViewable;
    }, 5000));
    // With no window manager the test sets the focus itself, which the server accepts for a
    // viewable window; hence the wait above.
    XSetInputFocus(display, other, RevertToParent, CurrentTime);
    XSync(display, False);
    ASSERT_EQ(focusOf(display), other);

    // Declared before the child, so the bus is still there when the child's QProcess is destroyed.
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    QProcess child;
    startChild(child, xvfb.display(), bus);
    ASSERT_TRUE(child.waitForStarted(5000));
    ChildLines lines(child);

    const auto shown = lines.waitFor(QStringLiteral("shown"));
    ASSERT_TRUE(shown) << lines.seen.join('\n').toStdString();
    // A line such as `shown 1 4194311` gives three words: the word itself, the number of windows
    // and the id in decimal. Ids are valid across the whole server, so this connection can use the
    // child's.
    const QStringList words = shown->split(' ');
    ASSERT_EQ(words.size(), 3);
    EXPECT_EQ(words.at(1), "1") << "one screen, one window";
    const Window cover = Window(words.at(2).toULongLong());

    // The cover window lies over the whole screen, on top, and has the keyboard: read once the
    // server has mapped it there.
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    // XQueryTree lists children from bottom to top, so the last viewable one wins. For the list
    // other, cover, unmapped the result is cover; with nothing viewable it is 0.
    const auto topmostWindow = [&] {
        Window rootReturn = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        Window topmost = 0;
        if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
            return topmost;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable)
                topmost = children[i];
        }
        XFree(children);
        return topmost;
    };
    XWindowAttributes attributes{};
    // The assertions below give the verdict, each with its own message.
    static_cast<void>(QTest::qWaitFor([&] {
        return XGetWindowAttributes(display, cover, &attributes) && attributes.map_state == IsViewable
            && attributes.x == 0 && attributes.y == 0 && attributes.width == width && attributes.height == height
            && topmostWindow() == cover;
    }, 20000));
    ASSERT_TRUE(XGetWindowAttributes(display, cover, &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);
    EXPECT_EQ(attributes.width, width);
    EXPECT_EQ(attributes.height, height);
    const Window topmost = topmostWindow();
    EXPECT_EQ(topmost, cover) << "above the other program's window";
    // Mapping a window and giving it the focus are separate steps, so the focus gets a wait of its
    // own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusOf(display) == cover; }, 5000));

    // The idle time comes from the X server's screen-saver extension.
    const auto idle = lines.waitFor(QStringLiteral("idle"));
    ASSERT_TRUE(idle);
    bool known = false;
    // Takes all after the first space: `idle 0.25` gives 0.25, while `idle unknown` leaves `known`
    // false and fails with the whole line as message.
    const double seconds = idle->section(' ', 1).toDouble(&known);
    EXPECT_TRUE(known) << idle->toStdString();
    EXPECT_GE(seconds, 0);

    // A real Escape key press through the X server.
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor));
    pressEscape(display);

    EXPECT_TRUE(lines.waitFor(QStringLiteral("finished"))) << lines.seen.join('\n').toStdString();
    // The child counts the windows that still exist orderOutMs + 400 ms after `finished`, so a 0
    // means they were deleted and not merely hidden.
    const auto closed = lines.waitFor(QStringLiteral("closed"));
    ASSERT_TRUE(closed) << lines.seen.join('\n').toStdString();
    EXPECT_EQ(*closed, "closed 0") << "the windows are gone after the fade";
    ASSERT_TRUE(child.waitForFinished(5000));
    EXPECT_EQ(child.exitCode(), 0);
    static_cast<void>(QTest::qWaitFor([&] { return focusOf(display) == other; }, 20000));
    EXPECT_EQ(focusOf(display), other) << "the window that had the focus has it again";

    XDestroyWindow(display, other);
    XCloseDisplay(display);
}

TEST_F(XvfbOverlay, UnderAWindowManagerTheFocusGoesBackThroughIt)
{
    XvfbDisplay xvfb;
    ASSERT_TRUE(xvfb.isRunning()) << xvfb.error().toStdString();
    Display *display = XOpenDisplay(xvfb.display().toUtf8().constData());
    ASSERT_TRUE(display);
    ActivatingWindowManager wm(display);
    const Window other = mappedWindow(display, 40, 40);
    // Called directly, this leaves `requests` empty, so the first entry will come from the child's
    // side.
    wm.activate(other);

    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    QProcess child;
    startChild(child, xvfb.display(), bus);
    ASSERT_TRUE(child.waitForStarted(5000));
    ChildLines lines(child);
    // Needed to get `shown` at all: the child reports it when its window is active, and that takes
    // a manager answering the request meanwhile.
    lines.whileWaiting = [&] { wm.pump(); };

    const auto shown = lines.waitFor(QStringLiteral("shown"));
    ASSERT_TRUE(shown) << lines.seen.join('\n').toStdString();
    const Window cover = Window(shown->section(' ', 2).toULongLong());
    static_cast<void>(QTest::qWaitFor([&] {
        wm.pump();
        return !wm.requests.isEmpty() && wm.requests.last().window == cover && focusOf(display) == cover;
    }, 20000));
    ASSERT_FALSE(wm.requests.isEmpty());
    EXPECT_EQ(wm.requests.last().window, cover) << "the cover window asks to be active";
    EXPECT_EQ(focusOf(display), cover);

    pressEscape(display);
    ASSERT_TRUE(lines.waitFor(QStringLiteral("closed"))) << lines.seen.join('\n').toStdString();
    ASSERT_TRUE(child.waitForFinished(5000));
    EXPECT_EQ(child.exitCode(), 0);
    // Two entries at least: one for the cover and one for the window before it. The last one is
    // compared, as there may be repeats in between.
    static_cast<void>(QTest::qWaitFor([&] {
        wm.pump();
        return wm.requests.size() >= 2 && wm.requests.last().window == other && focusOf(display) == other;
    }, 20000));
    ASSERT_GE(wm.requests.size(), 2);
    EXPECT_EQ(wm.requests.last().window, other) << "the window that was active is asked back";
    EXPECT_EQ(wm.requests.last().source, 2);
    EXPECT_EQ(focusOf(display), other);
    XCloseDisplay(display);
}

} // namespace
