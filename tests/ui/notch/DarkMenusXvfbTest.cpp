// The menus of the panel, the Team window and the main window, and the dialogs they lead to, as a
// person opens them, in the launched app on an X server of the test's own, clicked through XTest:
// each is drawn dark with light words, as the app's windows are, a destructive item reads red, and
// the tray's Share menu opens below its button, which stays in sight. With OMBREL_SHOTS_DIR set it
// saves what it looked at there.

#include "store/Workspace.h"

#include <QImage>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <optional>

// Xlib's macros stay below every Qt header.
#include "PanelWithClaude.h"

namespace {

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

class DarkMenusXvfbTest : public PanelWithClaudeTest
{
protected:
    void SetUp() override
    {
        PanelWithClaudeTest::SetUp();
        if (HasFatalFailure())
            return;
        markEveryTabKnown();
        // A file in the tray, for Share to offer.
        putReportInTray();
    }

    // A pop-up the app shows over its windows that was not there before (`before`): a menu; 0
    // while none shows.
    Window newPopup(const QList<Window> &before) const
    {
        // A help text coming up under the resting pointer is no menu.
        const Window tip = viewableToolTip();
        for (const Window w : topLevelWindows()) {
            if (w == tip)
                continue;
            XWindowAttributes attributes;
            if (!before.contains(w) && XGetWindowAttributes(m_x, w, &attributes) && attributes.map_state == IsViewable
                && attributes.override_redirect)
                return w;
        }
        return 0;
    }

    // Clicks `control` (again, as a person would, while the page still builds) until a menu
    // comes up that was not there before; 0 when none did.
    Window openMenuAt(const QPoint &control, unsigned int button = 1)
    {
        QList<Window> before;
        for (const Window w : topLevelWindows())
            if (isViewable(w))
                before.append(w);
        Window menu = 0;
        waitFor([&] {
            if ((menu = newPopup(before)) != 0)
                return true;
            click(control, 200, button);
            return waitUntil([&] { return (menu = newPopup(before)) != 0; }, 2000);
        }, 30000);
        return menu;
    }

    // A shown window of that title, once it is there; 0 when none came.
    Window dialogNamed(const QString &title)
    {
        Window w = 0;
        waitFor([&] { return (w = viewableWindowNamed(title)) != 0; }, 30000);
        return w;
    }

    // Read once it has drawn: a window just mapped shows the server's blank, or what lay
    // under it. With `ground`, what shows just inside its corner is that colour: its own
    // drawing, not the dark window behind it.
    void expectDark(Window w, std::optional<QColor> ground = std::nullopt)
    {
        MenuLook look;
        QColor corner;
        EXPECT_TRUE(waitFor([&] {
            const QImage image = grabScreen(m_x, frameOf(w));
            look = menuLook(image);
            corner = image.width() > 8 && image.height() > 8 ? image.pixelColor(5, 5) : QColor();
            const bool own = !ground
                || (std::abs(corner.red() - ground->red()) <= 2 && std::abs(corner.green() - ground->green()) <= 2
                    && std::abs(corner.blue() - ground->blue()) <= 2);
            return own && look.ground >= 0 && look.ground < 60 && look.words > 170;
        }, kScreenWaitMs)) << "ground " << look.ground << ", words " << look.words << ", corner "
                           << corner.name().toStdString();
        EXPECT_LT(look.ground, 60) << "light in the dark";
        EXPECT_GT(look.words, 170) << "words that show on it";
    }

    void shoot(const QRect &area, const QString &name) const
    {
        const QString folder = qEnvironmentVariable("OMBREL_SHOTS_DIR");
        if (!folder.isEmpty())
            grabScreen(m_x, area).save(folder + QLatin1Char('/') + name);
    }
};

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
        const Window menu = openMenuAt(control, test.button);
        ASSERT_NE(menu, Window(0)) << "no menu came up";
        expectDark(menu);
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

// The dark menus' ground and the dialogs'.
const QColor kMenuGround(27, 30, 40);
const QColor kDialogGround(38, 38, 40);

// Pixels that read red (a destructive item's words).
int redPixels(const QImage &image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 120 && c.blue() < 120;
        }
    return red;
}

// The main window's workspace menu (a card's pencil) and its menu bar's three menus, clicked
// through X, and the About box the first menu opens: dark with light words, and the workspace
// menu's "Delete…" in red.
TEST_F(DarkMenusXvfbTest, TheMainWindowsMenusAndItsAboutBoxAreDarkAndDeleteReadsRed)
{
    saveWorkspaceList(SaveContext::command(), dataDir(), {{"Personal", "Personal"}, {"Work", "Work"}});
    movePointer(640, 900);
    startApp(testSettingsArguments() + QStringList{"-NotchOpenWindow", "YES"}, QProcess::ForwardedErrorChannel);
    Window window = 0;
    ASSERT_TRUE(waitFor([&] {
        for (const Window w : topLevelWindows())
            if (nameOf(w) == QLatin1String("Ombrel") && isViewable(w) && frameOf(w).width() > 500)
                window = w;
        return window != 0;
    }, 30000)) << "the main window never showed";
    const QPoint corner = settledFrameOf(window).topLeft();

    struct Case
    {
        const char *name;
        QPoint control; // from the window's corner
        bool hasDestructive;
    };
    const QList<Case> cases{
        {"workspace", {193, 337}, true},
        {"app", {32, 8}, false},
        {"edit", {80, 8}, false},
        {"window", {130, 8}, false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const Window menu = openMenuAt(corner + test.control);
        ASSERT_NE(menu, Window(0)) << "no menu came up";
        expectDark(menu, kMenuGround);
        const int red = redPixels(grabScreen(m_x, frameOf(menu)));
        if (test.hasDestructive)
            EXPECT_GT(red, 15) << "\"Delete…\" is not marked";
        else
            EXPECT_EQ(red, 0);
        shoot(frameOf(menu).united(QRect(corner + test.control - QPoint(30, 20), QSize(60, 40))).adjusted(-20, -20, 20, 20),
              QStringLiteral("main-menu-%1.png").arg(test.name));
        pressKey(XK_Escape);
        ASSERT_TRUE(waitFor([&] { return !isViewable(menu); })) << "the menu stayed";
    }

    // The application menu's first item.
    const Window menu = openMenuAt(corner + cases[1].control);
    ASSERT_NE(menu, Window(0));
    click(frameOf(menu).topLeft() + QPoint(40, 14), 200);
    const Window about = dialogNamed(QStringLiteral("About Ombrel"));
    ASSERT_NE(about, Window(0)) << "no About box came";
    expectDark(about, kDialogGround);
    shoot(frameOf(about).adjusted(-10, -10, 10, 10), QStringLiteral("about-box.png"));
    // Its OK button, at the bottom right.
    click(frameOf(about).bottomRight() - QPoint(51, 23), 200);
    EXPECT_TRUE(waitFor([&] { return viewableWindowNamed(QStringLiteral("About Ombrel")) == 0; })) << "OK left it open";
}

// The Shortcuts page's add tile, from the panel window's corner.
constexpr QPoint kAddTile(148, 158);

// Inside the panel: Shortcuts' add tile, its "Link…" item, then the two questions it asks,
// "Add a Link" and "Name", each a dark dialog with light words.
TEST_F(DarkMenusXvfbTest, ThePanelsAddALinkAndNameDialogsAreDark)
{
    const Window panel = startHeldOpen(QStringLiteral("shortcuts"));
    ASSERT_NE(panel, Window(0));
    const QPoint corner = settledFrameOf(panel).topLeft();
    const Window menu = openMenuAt(corner + kAddTile);
    ASSERT_NE(menu, Window(0)) << "the add tile offered nothing";
    expectDark(menu, kMenuGround);
    // "Link…", its last item.
    click(frameOf(menu).bottomLeft() + QPoint(40, -14), 200);
    const Window link = dialogNamed(QStringLiteral("Add a Link"));
    ASSERT_NE(link, Window(0)) << "no \"Add a Link\" came";
    expectDark(link, kDialogGround);
    shoot(frameOf(link).adjusted(-10, -10, 10, 10), QStringLiteral("dialog-add-a-link.png"));
    typeText(QStringLiteral("example"));
    pressKey(XK_period);
    typeText(QStringLiteral("com"));
    pressKey(XK_Return);
    const Window name = dialogNamed(QStringLiteral("Name"));
    ASSERT_NE(name, Window(0)) << "no \"Name\" came";
    expectDark(name, kDialogGround);
    shoot(frameOf(name).adjusted(-10, -10, 10, 10), QStringLiteral("dialog-name.png"));
    pressKey(XK_Escape);
    EXPECT_TRUE(waitFor([&] { return viewableWindowNamed(QStringLiteral("Name")) == 0; }));
}

} // namespace
