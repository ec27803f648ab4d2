// The closed notch's scrolling title (a track's name) when openbox starts together with the app:
// the window manager frames the panel after the hover window under it came up, and the hover
// window, black where nothing composes the desktop, must not stay over the panel's frame, where
// it hid the title's middle until the panel first opened.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QThread>

// Xlib's macros stay below every Qt header.
#include "AppOnDisplay.h"

namespace {

class ClosedTitleUnderWindowManagerXvfbTest : public AppOnDisplayTest
{
protected:
    void TearDown() override
    {
        stop(m_app);
        stop(m_wm);
        stop(m_player);
        AppOnDisplayTest::TearDown();
    }

    // The child of the root that holds the window of that title: its frame, or itself.
    Window topLevelNamed(const QString &title) const
    {
        for (const Window w : topLevelWindows()) {
            if (nameOf(w) == title || holds(w, title))
                return w;
        }
        return 0;
    }
    bool holds(Window parent, const QString &title) const
    {
        Window root = 0, up = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_x, parent, &root, &up, &children, &count))
            return false;
        bool found = false;
        for (unsigned int i = 0; i < count && !found; ++i)
            found = nameOf(children[i]) == title || holds(children[i], title);
        if (children)
            XFree(children);
        return found;
    }
    // Bottom first.
    int stackingPlace(Window w) const { return int(topLevelWindows().indexOf(w)); }

    // White text in the middle of the closed notch, where the title scrolls.
    int inkInTheMiddle() const
    {
        const int middle = DisplayWidth(m_x, 0) / 2;
        const QImage image = grabScreen(m_x, QRect(middle - 30, 2, 60, 26));
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) > 150 ? 1 : 0;
        return ink;
    }

    QProcess m_wm;
    QProcess m_player;
};

TEST_F(ClosedTitleUnderWindowManagerXvfbTest, TheTitlesMiddleShowsBeforeThePanelEverOpened)
{
    markOnboarded();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus->address());
    m_player.setProcessEnvironment(env);
    m_player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_player.start(QStringLiteral(OMBREL_TEST_TOOLS_DIR "/fake_mpris_player"),
                   {"--title", "A Very Long Song Title That Scrolls Along", "--artist", "Some Artist"});
    ASSERT_TRUE(m_player.waitForStarted(10000));
    // The pointer stays away from the notch: the panel never opens here.
    movePointer(40, 600);

    for (const int offset : {0, 300, 600}) {
        SCOPED_TRACE(offset);
        startApp(testSettingsArguments());
        QThread::msleep(offset);
        m_wm.setEnvironment(appEnvironment(homeDir(), m_display.display(), m_bus->address()));
        m_wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_wm.start(QStringLiteral("openbox"), {"--sm-disable"});
        ASSERT_TRUE(m_wm.waitForStarted(10000)) << "openbox is not installed";

        const auto panelFramed = [&] {
            const Window panel = topLevelNamed(QStringLiteral("Ombrel Notch"));
            return panel && nameOf(panel) != QStringLiteral("Ombrel Notch");
        };
        ASSERT_TRUE(waitFor(panelFramed, 10000)) << "openbox never framed the panel";
        const auto hoverBelowPanel = [&] {
            const Window hover = topLevelNamed(QStringLiteral("Ombrel Notch Hover"));
            const Window panel = topLevelNamed(QStringLiteral("Ombrel Notch"));
            return hover && panel && isViewable(hover) && stackingPlace(hover) < stackingPlace(panel);
        };
        EXPECT_TRUE(waitFor(hoverBelowPanel, 5000)) << "the hover window lies over the panel's frame";
        EXPECT_TRUE(waitFor([&] { return inkInTheMiddle() > 20; }, 15000))
            << "the middle of the closed notch's title stays dark";
        if (const QString folder = qEnvironmentVariable("OMBREL_SHOTS_DIR"); offset == 300 && !folder.isEmpty()) {
            grabScreen(m_x, QRect(DisplayWidth(m_x, 0) / 2 - 200, 0, 400, 60))
                .save(folder + QStringLiteral("/closed-title-under-openbox.png"));
        }
        stop(m_app);
        stop(m_wm);
    }
}

} // namespace
