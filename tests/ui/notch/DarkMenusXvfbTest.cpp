// The menus of the panel and the Team window as a person opens them, in the launched app on an X
// server of the test's own, clicked through XTest: each is drawn dark with light words, as the
// panel is, and the tray's Share menu opens below its button, which stays in sight. With
// OMBREL_SHOTS_DIR set it saves what it looked at there.

#include "vocabulary/NotchTab.h"

#include <QImage>
#include <QProcess>
#include <QThread>

#include <algorithm>

// Xlib's macros stay below every Qt header.
#include "PanelWithClaude.h"

namespace {

class DarkMenusXvfbTest : public PanelWithClaudeTest
{
protected:
    void SetUp() override
    {
        PanelWithClaudeTest::SetUp();
        if (HasFatalFailure())
            return;
        // Someone who knows every tab: no new-tab notice over the page.
        Defaults::suite().setStringList(QStringLiteral("knownNotchTabs"), NotchTab::rawValues(NotchTab::allCases()));
        Defaults::suite().sync();
        // A file in the tray, for Share to offer.
        putReportInTray();
    }

    // A pop-up the app shows over its windows that was not there before (`before`): a menu; 0
    // while none shows.
    Window newPopup(const QList<Window> &before) const
    {
        for (const Window w : topLevelWindows()) {
            XWindowAttributes attributes;
            if (!before.contains(w) && XGetWindowAttributes(m_x, w, &attributes) && attributes.map_state == IsViewable
                && attributes.override_redirect)
                return w;
        }
        return 0;
    }

    void shoot(const QRect &area, const QString &name) const
    {
        const QString folder = qEnvironmentVariable("OMBREL_SHOTS_DIR");
        if (!folder.isEmpty())
            grabScreen(m_x, area).save(folder + QLatin1Char('/') + name);
    }
};

// How a menu reads on screen: the grey most of it shows (its ground) and the grey of its words
// that lies farthest from that.
struct MenuLook
{
    int ground = -1;
    int words = -1;
};

MenuLook menuLook(const QImage &image)
{
    MenuLook look;
    if (image.width() < 20 || image.height() < 20)
        return look;
    int counts[256] = {};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[qGray(image.pixel(x, y))];
    look.ground = int(std::max_element(std::begin(counts), std::end(counts)) - std::begin(counts));
    look.words = look.ground;
    for (int grey = 0; grey < 256; ++grey)
        if (counts[grey] >= 4 && std::abs(grey - look.ground) > std::abs(look.words - look.ground))
            look.words = grey;
    return look;
}

// Share and "…" under the tray, Connect Calendar on the Meetings tab and a chat's row in the Team
// window, each clicked through X: a dark menu with light words comes up, and Share's leaves its
// button free.
TEST_F(DarkMenusXvfbTest, EveryMenuOfThePanelAndTheTeamWindowIsDarkWithLightWords)
{
    struct Case
    {
        const char *name;
        QString tab; // the panel held open on it; the Team window when empty
        QPoint control; // the control's middle, from the window's corner
        unsigned int button;
        bool leavesControlFree;
    };
    const QList<Case> cases{
        {"share", "tray", {455, 231}, 1, true},
        {"more", "tray", {506, 231}, 1, false},
        {"connect-calendar", "meetings", {133, 127}, 1, false},
        {"chat-row", QString(), {130, 81}, 3, false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        Window window = 0;
        if (test.tab.isEmpty()) {
            movePointer(640, 900);
            startApp(testSettingsArguments() + QStringList{"-NotchOpenTeamWindow", "YES"}, QProcess::ForwardedErrorChannel);
            waitFor([&] { return (window = viewableWindowNamed(QStringLiteral("Team"))) != 0; }, 30000);
        } else {
            window = startHeldOpen(test.tab);
        }
        ASSERT_NE(window, Window(0));
        const QPoint control = settledFrameOf(window).topLeft() + test.control;
        QList<Window> before;
        for (const Window w : topLevelWindows())
            if (isViewable(w))
                before.append(w);
        Window menu = 0;
        // A click that comes while the page still builds finds nothing to open: clicked again,
        // as a person would, until the menu shows.
        EXPECT_TRUE(waitFor([&] {
            if ((menu = newPopup(before)) != 0)
                return true;
            click(control, 200, test.button);
            return waitUntil([&] { return (menu = newPopup(before)) != 0; }, 2000);
        }, 30000)) << "no menu came up";
        ASSERT_NE(menu, Window(0));
        // Read once it has drawn its items: a menu just mapped shows the server's blank.
        MenuLook look;
        EXPECT_TRUE(waitFor([&] {
            look = menuLook(grabScreen(m_x, frameOf(menu)));
            return look.ground >= 0 && look.ground < 60 && look.words > 170;
        }, kScreenWaitMs)) << "ground " << look.ground << ", words " << look.words;
        EXPECT_LT(look.ground, 60) << "a light menu in the dark";
        EXPECT_GT(look.words, 170) << "words that show on it";
        const QRect shown = frameOf(menu);
        if (test.leavesControlFree) {
            // The round button, 30 px across.
            const QRect button(control - QPoint(15, 15), QSize(30, 30));
            EXPECT_FALSE(shown.intersects(button)) << "the menu covers its button";
            EXPECT_GE(shown.top(), button.bottom()) << "below it";
        }
        shoot(shown.united(QRect(control - QPoint(40, 40), QSize(80, 80))).adjusted(-20, -20, 20, 20),
              QStringLiteral("menu-%1.png").arg(test.name));
        stop(m_app);
    }
}

} // namespace
