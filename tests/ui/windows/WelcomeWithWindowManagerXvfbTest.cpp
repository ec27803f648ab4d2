// The welcome of a first start when a window manager starts together with the app, as at login
// with "Open at login" on: a window manager taking the screen may drop the requests it found
// waiting, and the app asks again; with openbox itself started alongside, the welcome shows
// every time.

#include <QImage>
#include <QProcess>
#include <QThread>

// Xlib's macros stay below every Qt header.
#include "AppOnDisplay.h"

namespace {

const QString kWelcome = QStringLiteral("Welcome to Ombrel");
const QString kPanel = QStringLiteral("Ombrel Notch");

class WelcomeWithWindowManagerXvfbTest : public AppOnDisplayTest
{
protected:
    bool shows(const QString &title) const
    {
        const Window w = windowNamed(title);
        return w && isViewable(w);
    }

    bool isFramed(Window w) const { return w && topLevelOf(w) != w; }

    // The welcome's light pixels (its "Get Started" button): none while nothing is drawn.
    static int lightPixels(const QImage &image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
        return n;
    }
    // Whether the welcome window draws its button, as the screen shows it now.
    bool welcomeDrawn() const
    {
        const Window w = windowNamed(kWelcome);
        return w && lightPixels(grabScreen(m_x, frameOf(w))) > 500;
    }

    // The whole screen once the welcome draws, into the shots folder when one is given.
    void saveShot(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("OMBREL_SHOTS_DIR");
        if (folder.isEmpty())
            return;
        waitUntil([&] { return welcomeDrawn(); });
        grabScreen(m_x, QRect(0, 0, DisplayWidth(m_x, 0), DisplayHeight(m_x, 0))).save(folder + QLatin1Char('/') + name);
    }
};

// A window manager of the test's own that takes the screen while the app shows its windows and,
// as a real one can in that moment, loses the requests that were waiting; from then on it
// serves maps and moves as any window manager does.
class DroppingWindowManager final
{
public:
    explicit DroppingWindowManager(const QString &display)
        : m_x(XOpenDisplay(display.toLocal8Bit().constData()))
    {
        if (m_x)
            XSelectInput(m_x, DefaultRootWindow(m_x), SubstructureRedirectMask | SubstructureNotifyMask);
        if (m_x)
            XSync(m_x, False);
    }
    ~DroppingWindowManager()
    {
        if (m_x)
            XCloseDisplay(m_x);
    }

    bool isRunning() const { return m_x != nullptr; }

    // Throws away every request so far, then says it has taken the screen.
    void finishStarting()
    {
        XSync(m_x, True);
        const Window root = DefaultRootWindow(m_x);
        m_check = XCreateSimpleWindow(m_x, root, -10, -10, 1, 1, 0, 0, 0);
        const Atom check = XInternAtom(m_x, "_NET_SUPPORTING_WM_CHECK", False);
        for (const Window w : {m_check, root})
            XChangeProperty(m_x, w, check, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(&m_check), 1);
        XFlush(m_x);
        m_serving = true;
    }

    // Maps and configures what it is asked to.
    void serve()
    {
        while (m_serving && XPending(m_x)) {
            XEvent e;
            XNextEvent(m_x, &e);
            if (e.type == MapRequest) {
                XMapWindow(m_x, e.xmaprequest.window);
            } else if (e.type == ConfigureRequest) {
                const XConfigureRequestEvent &r = e.xconfigurerequest;
                XWindowChanges changes{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
                XConfigureWindow(m_x, r.window, static_cast<unsigned int>(r.value_mask), &changes);
            }
        }
        XFlush(m_x);
    }

private:
    Display *m_x = nullptr;
    Window m_check = 0;
    bool m_serving = false;
};

TEST_F(WelcomeWithWindowManagerXvfbTest, TheWelcomeAndThePanelShowWhenTheStartingWindowManagerDroppedTheirMaps)
{
    DroppingWindowManager wm(m_display.display());
    ASSERT_TRUE(wm.isRunning());
    startApp({});
    // The app has asked for its welcome: the request waits at the window manager.
    ASSERT_TRUE(waitFor([&] { return windowNamed(kWelcome) != 0; }, kScreenWaitMs));
    ASSERT_FALSE(waitUntil([&] { return shows(kWelcome); }, 300))
        << "nobody maps a window while the window manager starts";
    wm.finishStarting();

    EXPECT_TRUE(waitFor(
        [&] {
            wm.serve();
            return shows(kWelcome) && shows(kPanel);
        },
        kScreenWaitMs))
        << "welcome shown: " << shows(kWelcome) << ", panel shown: " << shows(kPanel);
    // The panel's place was among the dropped requests too: it hangs from the top centre again.
    QRect panel;
    EXPECT_TRUE(waitFor(
        [&] {
            wm.serve();
            panel = frameOf(windowNamed(kPanel));
            return panel.top() == 0 && std::abs(panel.center().x() - DisplayWidth(m_x, 0) / 2) <= 1;
        },
        kScreenWaitMs))
        << "panel at " << panel.x() << "," << panel.y();
    QRect welcome;
    waitFor(
        [&] {
            wm.serve();
            welcome = frameOf(windowNamed(kWelcome));
            return welcome.size() == QSize(960, 620);
        },
        kScreenWaitMs);
    EXPECT_EQ(welcome.size(), QSize(960, 620));
    EXPECT_TRUE(waitFor([&] { wm.serve(); return welcomeDrawn(); }, kScreenWaitMs))
        << "the welcome is on screen but draws nothing";
    saveShot(QStringLiteral("welcome-after-dropped-maps.png"));
}

// The app and openbox started together, as at login, with the window manager a little before,
// at the same moment, or a little after: each time the welcome shows.
TEST_F(WelcomeWithWindowManagerXvfbTest, TheWelcomeShowsWhenOpenboxStartsTogetherWithTheApp)
{
    // Milliseconds from the app's start to openbox's; below 0, openbox starts first.
    const int offsets[] = {-300, 0, 0, 300, 500, 600, 700, 800};
    for (const int offset : offsets) {
        SCOPED_TRACE(offset);
        if (offset < 0) {
            ASSERT_NO_FATAL_FAILURE(startOpenbox());
            QThread::msleep(-offset);
        }
        startApp({});
        if (offset >= 0) {
            QThread::msleep(offset);
            ASSERT_NO_FATAL_FAILURE(startOpenbox());
        }
        EXPECT_TRUE(waitFor([&] { return shows(kWelcome); }, kScreenWaitMs));
        EXPECT_TRUE(waitFor([&] { return isFramed(windowNamed(kWelcome)); }, kScreenWaitMs))
            << "openbox frames the welcome";
        EXPECT_TRUE(waitFor([&] { return welcomeDrawn(); }, kScreenWaitMs))
            << "the welcome is on screen but draws nothing";
        if (offset == 600)
            saveShot(QStringLiteral("welcome-with-openbox.png"));
        stop(m_app);
        stop(m_windowManager);
    }
}

} // namespace
