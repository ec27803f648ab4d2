#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QThread>

#include <functional>

// Xlib's macros stay below every Qt header.
#include "AppOnDisplay.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

namespace {

struct Shown
{
    bool viewable = false;
    QRect frame;
    int inputRectangles = 0;
    bool operator==(const Shown &) const = default;
};

// The app started as a new or an existing person starts it, on an X server of the test's own.
class OnboardingProcessTest : public AppOnDisplayTest
{
protected:
    // As a new or an existing person starts it: the settings of the person's own suite.
    void startApp() { AppOnDisplayTest::startApp({}, QProcess::MergedChannels); }

    Shown window(const QString &title)
    {
        Shown shown;
        for (const Window w : topLevelWindows()) {
            if (nameOf(w) != title)
                continue;
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(m_x, w, &attributes))
                continue;
            shown.viewable = attributes.map_state == IsViewable;
            shown.frame = QRect(attributes.x, attributes.y, attributes.width, attributes.height);
            int rectangles = 0, ordering = 0;
            if (XRectangle *r = XShapeGetRectangles(m_x, w, ShapeInput, &rectangles, &ordering))
                XFree(r);
            shown.inputRectangles = rectangles;
            if (shown.viewable)
                break;
        }
        return shown;
    }

    void click(const QPoint &at) const { AppOnDisplayTest::click(at, 100); }

    bool notchOpen() { return window("Ombrel Notch").viewable && window("Ombrel Notch").inputRectangles > 0; }

};

const QString kWelcome = QStringLiteral("Welcome to Ombrel");

TEST_F(OnboardingProcessTest, ANewPersonIsWelcomedAndGetStartedOpensTheSetupInTheNotch)
{
    startApp();
    ASSERT_TRUE(waitFor([&] { return window(kWelcome).viewable; })) << m_app.readAll().toStdString();
    // Read once it has its place and size.
    const Shown welcome = settled([&] { return window(kWelcome); });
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
    // Nothing coming up is no change to wait for: a while for it to come, then a look.
    QThread::msleep(1500);
    EXPECT_FALSE(window(kWelcome).viewable);
    EXPECT_FALSE(notchOpen());
}

} // namespace
