#include "PrivateBus.h"
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QThread>

#include <functional>

// Xlib's macros stay below every Qt header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

namespace {

// A window can go between listing it and reading it (the welcome window closing): such an
// error is no failure of the test, and Xlib's own handler would end the process.
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

struct Shown
{
    bool viewable = false;
    QRect frame;
    int inputRectangles = 0;
};

// The app started as a new or an existing person starts it, on an X server of the test's own.
class OnboardingProcessTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        ASSERT_TRUE(m_display.isRunning()) << m_display.error().toStdString();
        m_bus = std::make_unique<PrivateBus>();
        ASSERT_TRUE(m_bus->isRunning()) << m_bus->error().toStdString();
        m_x = XOpenDisplay(m_display.display().toLocal8Bit().constData());
        ASSERT_NE(m_x, nullptr);
        m_previousHandler = XSetErrorHandler(ignoreXError);
    }

    void TearDown() override
    {
        if (m_app.state() != QProcess::NotRunning) {
            m_app.terminate();
            if (!m_app.waitForFinished(10000)) {
                m_app.kill();
                m_app.waitForFinished(5000);
            }
        }
        if (m_x)
            XCloseDisplay(m_x);
        XSetErrorHandler(m_previousHandler);
        m_bus.reset();
        DataFolderTest::TearDown();
    }

    void startApp()
    {
        QStringList env;
        for (const QString &entry : childEnvironment(homeDir())) {
            if (!entry.startsWith("QT_QPA_PLATFORM=") && !entry.startsWith("DISPLAY=")
                && !entry.startsWith("DBUS_SESSION_BUS_ADDRESS="))
                env.append(entry);
        }
        env.append("DISPLAY=" + m_display.display());
        env.append("DBUS_SESSION_BUS_ADDRESS=" + m_bus->address());
        m_app.setEnvironment(env);
        m_app.setProcessChannelMode(QProcess::MergedChannels);
        m_app.start(ombrelExecutable(), QStringList{"-NotchDataDir", dataDir()});
        ASSERT_TRUE(m_app.waitForStarted(10000));
    }

    QString nameOf(Window w)
    {
        char *plain = nullptr;
        QString name;
        const Atom utf8 = XInternAtom(m_x, "UTF8_STRING", False);
        const Atom netName = XInternAtom(m_x, "_NET_WM_NAME", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(m_x, w, netName, 0, 256, False, utf8, &type, &format, &count, &after, &data) == Success
            && data) {
            name = QString::fromUtf8(reinterpret_cast<const char *>(data), int(count));
            XFree(data);
        }
        if (name.isEmpty() && XFetchName(m_x, w, &plain) && plain) {
            name = QString::fromLocal8Bit(plain);
            XFree(plain);
        }
        return name;
    }

    Shown window(const QString &title)
    {
        Shown shown;
        Window root = 0, parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_x, DefaultRootWindow(m_x), &root, &parent, &children, &count))
            return shown;
        for (unsigned int i = 0; i < count; ++i) {
            if (nameOf(children[i]) != title)
                continue;
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(m_x, children[i], &attributes))
                continue;
            shown.viewable = attributes.map_state == IsViewable;
            shown.frame = QRect(attributes.x, attributes.y, attributes.width, attributes.height);
            int rectangles = 0, ordering = 0;
            if (XRectangle *r = XShapeGetRectangles(m_x, children[i], ShapeInput, &rectangles, &ordering))
                XFree(r);
            shown.inputRectangles = rectangles;
            if (shown.viewable)
                break;
        }
        if (children)
            XFree(children);
        return shown;
    }

    bool waitFor(const std::function<bool()> &condition, int ms = 15000)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (m_app.state() != QProcess::Running)
                return false;
            if (condition())
                return true;
            QThread::msleep(25);
        }
        return condition();
    }

    void click(const QPoint &at)
    {
        XTestFakeMotionEvent(m_x, -1, at.x(), at.y(), 0);
        XFlush(m_x);
        QThread::msleep(100);
        XTestFakeButtonEvent(m_x, 1, True, 0);
        XTestFakeButtonEvent(m_x, 1, False, 0);
        XFlush(m_x);
    }

    bool notchOpen() { return window("Ombrel Notch").viewable && window("Ombrel Notch").inputRectangles > 0; }

    XvfbDisplay m_display;
    std::unique_ptr<PrivateBus> m_bus;
    Display *m_x = nullptr;
    XErrorHandler m_previousHandler = nullptr;
    QProcess m_app;
};

const QString kWelcome = QStringLiteral("Welcome to Ombrel");

TEST_F(OnboardingProcessTest, ANewPersonIsWelcomedAndGetStartedOpensTheSetupInTheNotch)
{
    startApp();
    ASSERT_TRUE(waitFor([&] { return window(kWelcome).viewable; })) << m_app.readAll().toStdString();
    const Shown welcome = window(kWelcome);
    EXPECT_EQ(welcome.frame.size(), QSize(960, 620));
    // Stored false while the window shows: a quit now still counts as new at the next start.
    QSettings suite(homeDir() + "/.config/Tolvane/Ombrel.conf", QSettings::IniFormat);
    EXPECT_EQ(suite.value("onboardingDone").toString(), "false");

    // "Get Started" sits below the middle of the window.
    click(welcome.frame.topLeft() + QPoint(480, 403));
    ASSERT_TRUE(waitFor([&] { return !window(kWelcome).viewable; }));
    EXPECT_TRUE(waitFor([&] { return notchOpen(); }));
    suite.sync();
    EXPECT_EQ(suite.value("onboardingDone").toString(), "true");
}

TEST_F(OnboardingProcessTest, SomeoneWithDataSeesNeitherTheWelcomeNorTheSetup)
{
    writeFile("note.json", "{}");
    startApp();
    ASSERT_TRUE(waitFor([&] { return window("Ombrel Notch").viewable; }));
    QThread::msleep(1500);
    EXPECT_FALSE(window(kWelcome).viewable);
    EXPECT_FALSE(notchOpen());
}

} // namespace
