/*
 * Checks that a list of entries becomes a QMenu with matching items, and that a ViewAnchor places
 * such a menu by its view, or shows none while it has no view on screen. Since showMenu returns
 * only after the menu has closed, a test that opens one first queues a zero timer, whose callback
 * looks at the menu and closes it from inside the menu's own loop. What the callback saw is kept
 * in locals and checked after the call.
 */
#include "ui/controls/ViewAnchor.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(BuildMenuTest, ItemsFollowTheirEntries)
{
    int opened = 0, deep = 0, disabled = 0;
    // The two flags after the handler are checked and enabled: "Open" is checked, while "Rename"
    // is neither checked nor enabled.
    const QList<MenuEntry> entries = {
        MenuEntry::action("Open", [&] { ++opened; }, true),
        MenuEntry::action("Rename", [&] { ++disabled; }, false, false),
        MenuEntry::separator(),
        MenuEntry::header("Move to"),
        MenuEntry::submenu("More", {MenuEntry::action("Deep", [&] { ++deep; }),
                                    MenuEntry::submenu("Deeper", {MenuEntry::header("End")})}),
        MenuEntry::action("Plain", {}),
    };
    // The caller owns the menu that buildMenu returns.
    std::unique_ptr<QMenu> menu(buildMenu(entries));
    const QList<QAction *> items = menu->actions();
    ASSERT_EQ(items.size(), 6);

    EXPECT_EQ(items[0]->text(), "Open");
    EXPECT_TRUE(items[0]->isChecked()) << "a checked entry shows a check mark";
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_FALSE(items[5]->isCheckable()) << "an unchecked entry shows none";
    EXPECT_FALSE(items[1]->isEnabled());
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), "Move to");
    EXPECT_FALSE(items[3]->isEnabled()) << "headers cannot be chosen";

    // Submenus nest: the entry "More" holds "Deeper", which holds a menu of its own.
    QMenu *more = items[4]->menu();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->title(), "More");
    ASSERT_EQ(more->actions().size(), 2);
    ASSERT_NE(more->actions()[1]->menu(), nullptr);
    EXPECT_EQ(more->actions()[1]->menu()->actions()[0]->text(), "End");

    more->actions()[0]->trigger();
    EXPECT_EQ(deep, 1) << "a submenu item runs its handler exactly once";
    // QAction ignores trigger() while disabled, so the handler must not run.
    items[1]->trigger();
    EXPECT_EQ(disabled, 0) << "a disabled item cannot be chosen";
    items[0]->trigger();
    EXPECT_EQ(opened, 1);
    items[5]->trigger(); // no handler: nothing to run, nothing fails

    // No entries still give a menu, just one without items.
    std::unique_ptr<QMenu> empty(buildMenu({}));
    EXPECT_TRUE(empty->actions().isEmpty());
}

TEST(ViewAnchorTest, ShowsNothingWithoutAViewOnScreen)
{
    int runs = 0;
    const QList<MenuEntry> entries = {MenuEntry::action("Go", [&] { ++runs; })};
    ViewAnchor anchor;
    anchor.showMenu(entries); // returns at once: nothing to pop up at
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    auto view = std::make_unique<QWidget>();
    anchor.setView(view.get());
    anchor.showMenu(entries); // not shown yet
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // Destroys the view while the anchor still refers to it; the anchor has to notice, or the next
    // showMenu would use a deleted widget.
    view.reset();
    EXPECT_EQ(anchor.view(), nullptr) << "the anchor does not keep its view alive";
    anchor.showMenu(entries);
    EXPECT_EQ(runs, 0);
}

TEST(ViewAnchorTest, MenuTopLeftSitsFourPixelsAboveTheViewAndTheChosenHandlerRuns)
{
    QWidget window;
    window.resize(400, 300);
    auto anchor = std::make_shared<ViewAnchor>();
    auto *button = new QWidget(&window);
    button->setGeometry(120, 140, 60, 24);
    // Creating this view is enough to make it the anchor's view, with no call to setView.
    auto *behind = new ViewAnchorView(anchor, button);
    behind->setGeometry(button->rect());
    EXPECT_EQ(anchor->view(), behind);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    int first = 0, second = 0;
    QPoint shownAt;
    // Queued before showMenu, which doesn't return until this callback has chosen an item.
    QTimer::singleShot(0, [&] {
        auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!popup)
            return;
        shownAt = popup->pos();
        // Takes the second item, so that a handler run for the wrong entry shows in the counts.
        popup->setActiveAction(popup->actions().at(1));
        QTest::keyClick(popup, Qt::Key_Return);
    });
    anchor->showMenu({MenuEntry::action("First", [&] { ++first; }),
                      MenuEntry::action("Second", [&] { ++second; })});

    EXPECT_EQ(shownAt, behind->mapToGlobal(QPoint(0, 0)) - QPoint(0, 4));
    EXPECT_EQ(ViewAnchor::menuPosition(behind), shownAt);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the call returns once the menu closed";

    delete behind;
    EXPECT_EQ(anchor->view(), nullptr);
}

TEST(ViewAnchorTest, ClosingTheMenuWithoutChoosingRunsNothing)
{
    QWidget window;
    window.resize(200, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ViewAnchor anchor;
    anchor.setView(&window);

    int runs = 0;
    // Escape closes the menu with nothing chosen, which also lets showMenu return.
    QTimer::singleShot(0, [] {
        if (auto *popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
    });
    anchor.showMenu({MenuEntry::action("Go", [&] { ++runs; })});
    EXPECT_EQ(runs, 0);
}

} // namespace

namespace {

// How bright a shown menu's ground is: the grey at a point inside its frame, off its items.
int menuGround(QMenu *menu)
{
    // grab() renders the widget itself and not the screen, so it also works for a menu that was
    // never shown.
    const QImage image = menu->grab().toImage();
    // Two pixels in from the left and one row above the last.
    return qGray(image.pixel(2, image.height() - 2));
}

// The menus of the dark panel and windows are dark themselves, whatever the desktop's look, and
// one opened below its control leaves the control in sight.
TEST(ViewAnchorTest, MenusAreDarkAndOneBelowItsControlLeavesItInSight)
{
    QWidget window;
    window.resize(400, 300);
    auto *button = new QWidget(&window);
    button->setGeometry(120, 40, 28, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ViewAnchor anchor;
    anchor.setView(button);

    QRect shownAt;
    // Starts at white, so the darkness check fails if the callback finds no menu.
    int ground = 255;
    QTimer::singleShot(0, [&] {
        auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!popup)
            return;
        shownAt = popup->geometry();
        ground = menuGround(popup);
        QTest::keyClick(popup, Qt::Key_Escape);
    });
    anchor.showMenu({MenuEntry::action("Email…", [] {}), MenuEntry::action("Phone", [] {})},
                    ViewAnchor::MenuPlace::belowView);
    const QRect control(button->mapToGlobal(QPoint()), button->size());
    // QRect's bottom is its last row, not the one after it: the button covers rows 40 to 63 of the
    // window, so the menu starts at 68 and four rows stay free between them.
    EXPECT_EQ(shownAt.topLeft(), control.bottomLeft() + QPoint(0, 5));
    EXPECT_FALSE(shownAt.intersects(control)) << "the menu covers its own button";
    EXPECT_LT(ground, 60) << "a light menu in the dark panel";

    std::unique_ptr<QMenu> built(buildMenu({MenuEntry::submenu("More", {MenuEntry::action("Deep", {})})}));
    // This menu is never popped up, so it needs a size of its own before its ground can be
    // sampled.
    built->adjustSize();
    EXPECT_LT(menuGround(built.get()), 60);
}

} // namespace
