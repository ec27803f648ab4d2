// The Toggles tab in the launched app on an X server of the test's own, held open by the launch
// switch and reached by a real click on its tab button: the panel keeps the size and place it
// has on every other tab. (The toggles read the desktop's settings over the session bus, and a
// wait for that answer must not land in the middle of showing the panel.)

#include "app/TabArrangement.h"
#include "platform/Defaults.h"

#include <QImage>
#include <QProcess>
#include <QThread>

// Xlib's macros stay below every Qt header.
#include "PanelWithClaude.h"

namespace {

// In the open panel's header row the tab buttons stand 28 apart from the first one's middle.
constexpr QPoint kFirstTab(44, 22);
constexpr int kTabPitch = 28;
// A row through the lower part of the open panel, where its body shows against the black
// desktop (its top is black like the desktop).
constexpr int kBodyRow = 200;

class TogglesTabXvfbTest : public OnboardedAppTest
{
protected:
    void SetUp() override
    {
        OnboardedAppTest::SetUp();
        if (HasFatalFailure())
            return;
        // Home, Toggles and Mirror lead the tab row.
        TabArrangement tabs;
        tabs.setOrder({NotchTab::home, NotchTab::toggles, NotchTab::mirror});
        Defaults::suite().sync();
    }

    struct Panel
    {
        QRect frame;
        int left = -1;  // the drawn body's first and last column on screen
        int right = -1;
    };

    // The panel's window and the columns its drawn body covers.
    Panel panel()
    {
        Panel out;
        const Window w = viewableWindowNamed("Ombrel Notch");
        if (!w)
            return out;
        out.frame = frameOf(w);
        const QImage row = grabScreen(m_x, QRect(0, kBodyRow, DisplayWidth(m_x, DefaultScreen(m_x)), 1));
        for (int x = 0; x < row.width(); ++x) {
            if (qGray(row.pixel(x, 0)) + qBlue(row.pixel(x, 0)) > 12) {
                if (out.left < 0)
                    out.left = x;
                out.right = x;
            }
        }
        return out;
    }

    // Started held open on `tab`; the panel as it stands once settled.
    Panel openOn(const char *tab)
    {
        EXPECT_NE(startHeldOpen(tab), Window(0));
        return settled();
    }

    // Read until two looks a while apart agree: the panel has stopped growing.
    Panel settled()
    {
        Panel last;
        waitFor([&] {
            QThread::msleep(400);
            const Panel now = panel();
            const bool same = now.frame == last.frame && now.left == last.left && now.right == last.right;
            last = now;
            return same && now.left >= 0;
        }, 20000);
        return last;
    }

};

TEST_F(TogglesTabXvfbTest, HeldOpenOnTogglesThePanelHasTheSizeAndPlaceOfAnyOtherTab)
{
    const Panel mirror = openOn("mirror");
    ASSERT_GE(mirror.left, 0);
    const int screen = DisplayWidth(m_x, DefaultScreen(m_x));
    EXPECT_EQ(mirror.frame.width(), 748);
    EXPECT_NEAR(mirror.left + mirror.right, screen - 1, 2) << "the body is centred";
    stop(m_app);

    const Panel toggles = openOn("toggles");
    EXPECT_EQ(toggles.frame, mirror.frame) << "the panel's window";
    EXPECT_NEAR(toggles.left, mirror.left, 1) << "the body's left edge";
    EXPECT_NEAR(toggles.right, mirror.right, 1) << "the body's right edge";
}

TEST_F(TogglesTabXvfbTest, ClickedToTogglesThePanelStaysAsItWas)
{
    const Panel home = openOn("home");
    ASSERT_GE(home.left, 0);
    const QPoint togglesTab = home.frame.topLeft() + kFirstTab + QPoint(kTabPitch, 0);
    // The page's upper part, above where a toast may come and go.
    const QRect page(home.frame.x(), home.frame.y() + 40, home.frame.width(), 140);
    const QImage before = grabScreen(m_x, page);

    // Arriving by XTest motion, and clicking there.
    movePointer(togglesTab - QPoint(20, 0));
    QThread::msleep(100);
    click(togglesTab, 150);
    ASSERT_TRUE(waitFor([&] { return grabScreen(m_x, page) != before; }, 10000)) << "the page did not change";
    const Panel toggles = settled();
    // Its height may follow a toast over the open panel; its width and place may not move.
    const auto across = [](const QRect &frame) { return QPoint(frame.x(), frame.width()); };
    EXPECT_EQ(across(toggles.frame), across(home.frame));
    EXPECT_EQ(toggles.frame.y(), home.frame.y());
    EXPECT_NEAR(toggles.left, home.left, 1);
    EXPECT_NEAR(toggles.right, home.right, 1);

    // Back to Home and again to Toggles with the pointer warped onto the tab, as a jump of the
    // pointer arrives.
    const QImage togglesPage = grabScreen(m_x, page);
    click(home.frame.topLeft() + kFirstTab, 150);
    ASSERT_TRUE(waitFor([&] { return grabScreen(m_x, page) != togglesPage; }, 10000)) << "Home did not come back";
    const QImage homePage = grabScreen(m_x, page);
    XWarpPointer(m_x, 0, DefaultRootWindow(m_x), 0, 0, 0, 0, togglesTab.x(), togglesTab.y());
    XFlush(m_x);
    QThread::msleep(150);
    XTestFakeButtonEvent(m_x, 1, True, 0);
    XTestFakeButtonEvent(m_x, 1, False, 0);
    XFlush(m_x);
    ASSERT_TRUE(waitFor([&] { return grabScreen(m_x, page) != homePage; }, 10000)) << "the page did not change";
    const Panel again = settled();
    EXPECT_EQ(across(again.frame), across(home.frame));
    EXPECT_EQ(again.frame.y(), home.frame.y());
    EXPECT_NEAR(again.left, home.left, 1);
    EXPECT_NEAR(again.right, home.right, 1);
}

} // namespace
