// The closed notch's scrolling title (a track's name) when openbox starts together with the app:
// the window manager frames the panel after the hover window under it came up, and the hover
// window, black where nothing composes the desktop, must not stay over the panel's frame, where
// it hid the title's middle until the panel first opened.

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
        stop(m_windowManager);
        stop(m_player);
        AppOnDisplayTest::TearDown();
    }

    // The child of the root that holds the window of that title: its frame, or itself.
    Window topLevelNamed(const QString &title) const { return topLevelOf(windowNamed(title)); }
    // Bottom first.
    int stackingPlace(Window w) const { return int(topLevelWindows().indexOf(w)); }

    // White text in `middle` of the picture, where the closed notch's title scrolls.
    static int inkIn(const QImage &image, const QRect &middle)
    {
        int ink = 0;
        for (int y = middle.top(); y <= middle.bottom(); ++y)
            for (int x = middle.left(); x <= middle.right(); ++x)
                ink += qGray(image.pixel(x, y)) > 150 ? 1 : 0;
        return ink;
    }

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
    // The notch's top strip, and in it the 60 pixels about the middle where the title scrolls.
    const QRect strip(DisplayWidth(m_x, 0) / 2 - 200, 0, 400, 60);
    const QRect middle(170, 2, 60, 26);

    for (const int offset : {0, 300, 600}) {
        SCOPED_TRACE(offset);
        startApp(testSettingsArguments());
        QThread::msleep(offset);
        ASSERT_NO_FATAL_FAILURE(startOpenbox());

        const auto panelFramed = [&] {
            const Window panel = topLevelNamed(QStringLiteral("Ombrel Notch"));
            return panel && nameOf(panel) != QStringLiteral("Ombrel Notch");
        };
        ASSERT_TRUE(waitFor(panelFramed, kScreenWaitMs)) << "openbox never framed the panel";
        const auto hoverBelowPanel = [&] {
            const Window hover = topLevelNamed(QStringLiteral("Ombrel Notch Hover"));
            const Window panel = topLevelNamed(QStringLiteral("Ombrel Notch"));
            return hover && panel && isViewable(hover) && stackingPlace(hover) < stackingPlace(panel);
        };
        EXPECT_TRUE(waitFor(hoverBelowPanel, kScreenWaitMs)) << "the hover window lies over the panel's frame";
        const QImage shot = grabScreenWhen(m_x, strip, [&](const QImage &image) { return inkIn(image, middle) > 20; });
        EXPECT_GT(inkIn(shot, middle), 20) << "the middle of the closed notch's title stays dark";
        if (const QString folder = qEnvironmentVariable("OMBREL_SHOTS_DIR"); offset == 300 && !folder.isEmpty())
            shot.save(folder + QStringLiteral("/closed-title-under-openbox.png"));
        stop(m_app);
        stop(m_windowManager);
    }
}

} // namespace
