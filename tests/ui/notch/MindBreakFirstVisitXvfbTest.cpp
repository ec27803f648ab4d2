// The first visit to Mind Break in a run, its tab clicked through XTest in the launched app on an
// X server of the test's own, with no window manager and under openbox: the panel keeps its X
// window while the page's orb starts drawing through OpenGL, and no frame between the click and
// the page shows the panel black. With OMBREL_SHOTS_DIR set it saves the page it looked at there.

#include <QElapsedTimer>
#include <QImage>

// Xlib's macros stay below every Qt header.
#include "PanelWithClaude.h"

namespace {

// From the open panel's corner: the Mind Break tab's button in the tab row, and the top part of
// the panel (the row and the page; what may hang below it aside).
constexpr QPoint kBreaksTab(408, 22);
const QRect kPanelTop(20, 8, 700, 240);
// The page's white "Start · 1 min" button.
const QRect kStartButton(145, 170, 110, 20);

class MindBreakFirstVisitXvfbTest : public OnboardedAppTest
{
protected:
    void SetUp() override
    {
        OnboardedAppTest::SetUp();
        if (HasFatalFailure())
            return;
        markEveryTabKnown();
    }
};

int brightestGrey(const QImage &image, const QRect &part)
{
    int most = 0;
    for (int y = part.top(); y <= part.bottom() && y < image.height(); ++y)
        for (int x = part.left(); x <= part.right() && x < image.width(); ++x)
            most = std::max(most, qGray(image.pixel(x, y)));
    return most;
}

TEST_F(MindBreakFirstVisitXvfbTest, ThePanelKeepsItsWindowAndNoFrameIsBlackUntilThePageShows)
{
    for (const bool openbox : {false, true}) {
        SCOPED_TRACE(openbox ? "openbox" : "no window manager");
        if (openbox) {
            ASSERT_NO_FATAL_FAILURE(startOpenbox());
            ASSERT_TRUE(waitUntil([&] { return windowManagerRuns(); })) << "openbox never took the screen";
        }
        movePointer(640, 900);
        startApp(testSettingsArguments() + QStringList{"-NotchForceExpanded", "YES", "-NotchTab", "home"},
                 QProcess::ForwardedErrorChannel);
        Window panel = 0;
        ASSERT_TRUE(waitFor([&] {
            panel = windowNamed(QStringLiteral("Ombrel Notch"));
            return panel && isViewable(panel);
        }, 30000)) << "the panel never showed";
        const QRect frame = settledFrameOf(panel);
        const QRect top = kPanelTop.translated(frame.topLeft());
        // Home has drawn: its cards' rims and words.
        ASSERT_TRUE(waitFor([&] { return brightestGrey(grabScreen(m_x, top), QRect(QPoint(), top.size())) > 100; }))
            << "Home never showed";

        click(frame.topLeft() + kBreaksTab, 200);
        QImage shot;
        int frames = 0;
        int blackFrames = 0;
        bool sameWindow = true;
        const bool shown = waitFor([&] {
            sameWindow = sameWindow && isViewable(panel) && windowNamed(QStringLiteral("Ombrel Notch")) == panel;
            shot = grabScreen(m_x, top);
            ++frames;
            blackFrames += brightestGrey(shot, QRect(QPoint(), top.size())) < 40;
            return brightestGrey(shot, kStartButton.translated(-kPanelTop.topLeft())) > 200;
        }, 30000);
        ASSERT_TRUE(shown) << "the Mind Break page never showed";
        EXPECT_TRUE(sameWindow) << "the panel's X window was replaced";
        EXPECT_EQ(blackFrames, 0) << "of " << frames << " frames after the click";
        // It showed drawing its orb through OpenGL, the way that used to replace the window.
        EXPECT_FALSE(mappedLibraries(QStringLiteral("libombrel-orb")).isEmpty()) << "the orb drew no GL surface";
        // A while on: still the one window.
        QThread::msleep(1000);
        EXPECT_EQ(windowNamed(QStringLiteral("Ombrel Notch")), panel);
        EXPECT_TRUE(isViewable(panel));
        const QString folder = qEnvironmentVariable("OMBREL_SHOTS_DIR");
        if (!folder.isEmpty())
            grabScreen(m_x, frame).save(folder + QStringLiteral("/mind-break-first-visit-%1.png")
                                                     .arg(QLatin1String(openbox ? "openbox" : "no-wm")));
        stop(m_app);
    }
}

} // namespace
