// The welcome of a first start when a window manager starts together with the app, as at login
// with "Open at login" on: a window manager taking the screen may drop the requests it found
// waiting, and the app asks again; with openbox itself started alongside, the welcome shows
// every time.

#include <QDeadlineTimer>
#include <QDir>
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
    void TearDown() override
    {
        stop(m_app);
        stop(m_wm);
        AppOnDisplayTest::TearDown();
    }

    // The window of that title at any depth below `parent` (a window manager frames windows).
    Window find(Window parent, const QString &title) const
    {
        Window root = 0, up = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_x, parent, &root, &up, &children, &count))
            return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && !found; ++i)
            found = nameOf(children[i]) == title ? children[i] : find(children[i], title);
        if (children)
            XFree(children);
        return found;
    }
    Window find(const QString &title) const { return find(DefaultRootWindow(m_x), title); }
    bool shows(const QString &title) const
    {
        const Window w = find(title);
        return w && isViewable(w);
    }

    bool isFramed(Window w) const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!w || !XQueryTree(m_x, w, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        return parent != root;
    }

    // The welcome's light pixels (its "Get Started" button): none while nothing is drawn.
    int lightPixels(Window w) const
    {
        const QImage image = w ? grabScreen(m_x, frameOf(w)) : QImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
        return n;
    }

    void saveShot(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("OMBREL_SHOTS_DIR");
        if (!folder.isEmpty())
            grabScreen(m_x, QRect(0, 0, DisplayWidth(m_x, 0), DisplayHeight(m_x, 0))).save(folder + QLatin1Char('/') + name);
    }

    QProcess m_wm;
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
    ASSERT_TRUE(waitFor([&] { return find(kWelcome) != 0; }));
    QThread::msleep(300);
    ASSERT_FALSE(shows(kWelcome)) << "nobody maps a window while the window manager starts";
    wm.finishStarting();

    EXPECT_TRUE(waitFor(
        [&] {
            wm.serve();
            return shows(kWelcome) && shows(kPanel);
        },
        4000))
        << "welcome shown: " << shows(kWelcome) << ", panel shown: " << shows(kPanel);
    // The panel's place was among the dropped requests too: it hangs from the top centre again.
    EXPECT_TRUE(waitFor(
        [&] {
            wm.serve();
            const QRect panel = frameOf(find(kPanel));
            return panel.top() == 0 && std::abs(panel.center().x() - DisplayWidth(m_x, 0) / 2) <= 1;
        },
        4000))
        << "panel at " << frameOf(find(kPanel)).x() << "," << frameOf(find(kPanel)).y();
    const QRect welcome = frameOf(find(kWelcome));
    EXPECT_EQ(welcome.size(), QSize(960, 620));
    EXPECT_TRUE(waitFor([&] { wm.serve(); return lightPixels(find(kWelcome)) > 500; }, 10000))
        << "the welcome is on screen but draws nothing";
    saveShot(QStringLiteral("welcome-after-dropped-maps.png"));
}

// The app and openbox started together, as at login, with the window manager a little before,
// at the same moment, or a little after: each time the welcome shows within moments.
TEST_F(WelcomeWithWindowManagerXvfbTest, TheWelcomeShowsWhenOpenboxStartsTogetherWithTheApp)
{
    // Milliseconds from the app's start to openbox's; below 0, openbox starts first.
    const int offsets[] = {-300, 0, 0, 300, 500, 600, 700, 800};
    for (const int offset : offsets) {
        SCOPED_TRACE(offset);
        m_wm.setEnvironment(appEnvironment(homeDir(), m_display.display(), m_bus->address()));
        m_wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const auto startWindowManager = [&] {
            m_wm.start(QStringLiteral("openbox"), {"--sm-disable"});
            ASSERT_TRUE(m_wm.waitForStarted(10000)) << "openbox is not installed";
        };
        if (offset < 0) {
            startWindowManager();
            QThread::msleep(-offset);
        }
        startApp({});
        if (offset >= 0) {
            QThread::msleep(offset);
            startWindowManager();
        }
        EXPECT_TRUE(waitFor([&] { return shows(kWelcome); }, 5000));
        EXPECT_TRUE(waitFor([&] { return isFramed(find(kWelcome)); }, 5000)) << "openbox frames the welcome";
        EXPECT_TRUE(waitFor([&] { return lightPixels(find(kWelcome)) > 500; }, 10000))
            << "the welcome is on screen but draws nothing";
        if (offset == 600)
            saveShot(QStringLiteral("welcome-with-openbox.png"));
        stop(m_app);
        stop(m_wm);
    }
}

} // namespace
