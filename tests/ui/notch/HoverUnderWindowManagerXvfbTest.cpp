// The closed notch under a window manager that composes nothing (openbox on an X server of the
// test's own): a reply of a stand-in Claude Code puts a notice under the island, the hover
// window grows over it, and still no window manager frames it or stacks it over the panel.

#include "platform/Defaults.h"


#include <QImage>
#include <QRegion>

// Xlib's macros stay below every Qt header.
#include "PanelWithClaude.h"
#include "ScreenGrab.h"

#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace {

class HoverUnderWindowManagerXvfbTest : public PanelWithClaudeTest
{
protected:
    void SetUp() override
    {
        PanelWithClaudeTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(startOpenbox());
        ASSERT_TRUE(waitUntil([&] { return windowManagerRuns(); })) << "openbox never took the screen";
    }
};

TEST_F(HoverUnderWindowManagerXvfbTest, TheHoverWindowStaysUnmanagedAndUnderThePanelWhileANoticeShows)
{
    XWarpPointer(m_x, 0, DefaultRootWindow(m_x), 0, 0, 0, 0, 640, 900);
    XFlush(m_x);
    startApp(testSettingsArguments() + QStringList{"-NotchChatSend", "hello there"}, QProcess::ForwardedErrorChannel);
    const Window root = DefaultRootWindow(m_x);
    Window panel = 0;
    Window hover = 0;
    ASSERT_TRUE(waitFor([&] {
        panel = windowNamed("Ombrel Notch");
        hover = windowNamed("Ombrel Notch Hover");
        return panel && hover && isViewable(hover);
    }, 30000));
    // The reply came with the panel closed: a notice under the island, the hover window grown
    // over it.
    const int closedHeight = frameOf(hover).height();
    ASSERT_TRUE(waitFor([&] { return isViewable(hover) && frameOf(hover).height() > closedHeight + 10; }, 30000))
        << "no notice came: the hover window stayed " << closedHeight << " high";
    settledFrameOf(hover);

    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(m_x, hover, &attributes));
    EXPECT_TRUE(attributes.override_redirect) << "the window manager may frame the hover window";
    EXPECT_EQ(parentOf(hover), root) << "the window manager framed the hover window";
    EXPECT_FALSE(hasProperty(hover, XInternAtom(m_x, "WM_STATE", False))) << "the window manager manages it";

    // Bottom to top: the hover window lies below the panel's frame.
    const Window panelTop = topLevelOf(panel);
    const QList<Window> stack = topLevelWindows();
    ASSERT_TRUE(stack.contains(hover) && stack.contains(panelTop));
    EXPECT_LT(stack.indexOf(hover), stack.indexOf(panelTop)) << "the hover window lies over the panel";

    // What the hover window shows is only what the panel draws there, the notice's words
    // among it, no black block.
    const QRect frame = frameOf(hover);
    const QRegion hoverShows = shapeOf(hover, ShapeBounding).translated(frame.topLeft());
    const auto panelShows = [&] { return shapeOf(panel, ShapeBounding).translated(frameOf(panel).topLeft()); };
    EXPECT_TRUE(waitFor([&] { return (hoverShows - panelShows()).isEmpty(); }))
        << "the hover window shows beyond the panel";
    // The window reaches above the screen's top edge, where the server has no pixels to give.
    const QRect seen = frame & QRect(0, 0, DisplayWidth(m_x, DefaultScreen(m_x)), DisplayHeight(m_x, DefaultScreen(m_x)));
    const auto brightIn = [&](const QImage &image) {
        int bright = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!hoverShows.contains(QPoint(seen.x() + x, seen.y() + y)))
                    continue;
                const QRgb v = image.pixel(x, y);
                bright += qRed(v) > 120 && qGreen(v) > 120 && qBlue(v) > 120 ? 1 : 0;
            }
        }
        return bright;
    };
    const QImage image = grabScreenWhen(m_x, seen, [&](const QImage &shot) { return brightIn(shot) > 10; });
    ASSERT_FALSE(image.isNull());
    const int bright = brightIn(image);
    EXPECT_GT(bright, 10) << "the notice's words under the hover window show black";
}

} // namespace
