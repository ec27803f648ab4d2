/*
 * Checks that a popover closed a moment ago isn't reopened by the click that closed it. Static
 * functions apply the rule to a plain bool, and GuardedPopover applies it to real popup windows.
 * Both measure against the test clock, which counts in milliseconds, so the tests move time by
 * hand and the order of advance and toggle calls decides each result.
 */
#include "ui/controls/PopoverGuard.h"

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class PopoverGuardTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // One second is more than the 0.3 s hold, so a close time equal to the clock's start can't
        // block a test's first toggle.
        clock.advance(1000);
    }

    // Builds the content with the popover as parent, so the label is deleted together with it.
    static QWidget *content(QWidget *popover) { return new QLabel(QStringLiteral("inside"), popover); }
};

TEST_F(PopoverGuardTest, ABoolThroughTheGuard)
{
    bool shown = false;
    PopoverGuard::togglePopover(shown);
    EXPECT_TRUE(PopoverGuard::popoverShown(shown));
    PopoverGuard::togglePopover(shown);
    EXPECT_FALSE(shown) << "pressed again: closed";
    clock.advance(200);
    PopoverGuard::togglePopover(shown);
    EXPECT_FALSE(shown) << "within 0.3 s of the close";
    clock.advance(300);
    PopoverGuard::togglePopover(shown);
    EXPECT_TRUE(shown) << "half a second later";

    // Closed by the platform through the setter: that close counts as well.
    PopoverGuard::setPopoverShown(shown, false);
    clock.advance(100);
    PopoverGuard::togglePopover(shown);
    EXPECT_FALSE(shown);
    // Setting false on a closed binding stamps nothing.
    clock.advance(400);
    // The last real close is 500 ms old. Had this call stamped a new one, the toggle below would
    // be refused.
    PopoverGuard::setPopoverShown(shown, false);
    PopoverGuard::togglePopover(shown);
    EXPECT_TRUE(shown);
    // A clock set back never locks a popover out.
    PopoverGuard::togglePopover(shown);
    // The time since the close is now about −60 s. That is less than 0.3 s as well, so a bare
    // "less than" comparison would keep the popover shut.
    clock.set(clock.now().addSecs(-60));
    PopoverGuard::togglePopover(shown);
    EXPECT_TRUE(shown);
}

TEST_F(PopoverGuardTest, PopupsClosedFromOutsideStayClosedForTheSameClick)
{
    QWidget window;
    auto *infoButton = new QPushButton(QStringLiteral("info"), &window);
    auto *newButton = new QPushButton(QStringLiteral("new"), &window);
    newButton->move(0, 40);
    window.resize(200, 100);
    window.show();
    GuardedPopover info(infoButton, content);
    GuardedPopover compose(newButton, content);
    QObject::connect(infoButton, &QPushButton::clicked, &info, &GuardedPopover::toggle);
    QList<bool> changes;
    QObject::connect(&info, &GuardedPopover::shownChanged, &window, [&](bool on) { changes.append(on); });

    infoButton->click();
    ASSERT_TRUE(info.isShown());
    ASSERT_NE(info.popover(), nullptr);
    EXPECT_TRUE(info.popover()->windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(info.popover()->isVisible());
    EXPECT_NE(info.popover()->findChild<QLabel *>(), nullptr);

    // A click outside hides the popup; the same click then reaches the button.
    info.popover()->hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(info.isShown());
    infoButton->click();
    EXPECT_FALSE(info.isShown()) << "the closing click does not reopen it";
    EXPECT_EQ(changes, (QList<bool>{true, false}));

    // The close time is shared: another guarded popover waits as well.
    compose.toggle();
    EXPECT_FALSE(compose.isShown());
    clock.advance(500);
    compose.toggle();
    EXPECT_TRUE(compose.isShown());
    compose.toggle();
    EXPECT_FALSE(compose.isShown());
    QCoreApplication::processEvents();
    // The popup is gone after closing, so a pointer from popover() must not be kept across a
    // close.
    EXPECT_EQ(compose.popover(), nullptr);
    clock.advance(500);
    infoButton->click();
    EXPECT_TRUE(info.isShown());
    info.setShown(false);
    EXPECT_FALSE(info.isShown());
}

} // namespace
