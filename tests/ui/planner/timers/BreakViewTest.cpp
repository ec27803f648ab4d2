/*
 * Checks the panel from which breaks are set up, started and ended, in its full form with chips
 * and its compact form without. The panel keeps no state of its own that matters here: a click
 * changes the timer, and the button, status and chips then show what the timer holds, also when
 * the change came from elsewhere. These updates arrive within the call, so the tests read them
 * without processing events. Times are compared with the test clock.
 */
#include "planner/timers/BreakTimer.h"
#include "ui/planner/timers/BreakView.h"
#include "look/Theme.h"
#include "platform/Defaults.h"

#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace {

class BreakViewTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        breaks = std::make_unique<BreakTimer>();
    }

    void TearDown() override
    {
        // The view refers to the timer, so it is destroyed first.
        view.reset();
        breaks.reset();
        DataFolderTest::TearDown();
    }

    // Makes a new view in one of its two forms, at a size that suits it, and returns once it is on
    // screen. The helpers below read this view, so a test calls show before them.
    BreakView &show(bool compact)
    {
        view = std::make_unique<BreakView>(*breaks, compact);
        view->resize(compact ? 160 : 560, compact ? 160 : 190);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }

    QAbstractButton *button() const { return view->findChild<QAbstractButton *>(QStringLiteral("breakButton")); }
    Chip *chip(const QString &name) const { return view->findChild<Chip *>(name); }
    // Lists the selected chips by object name, in the order of the view's chips: lengths first,
    // then intervals. The name carries the value, so "everyChip30" is the 30 minute interval.
    QStringList selected() const
    {
        QStringList out;
        for (Chip *c : view->chips()) {
            if (c->isSelected())
                out.append(c->objectName());
        }
        return out;
    }

    std::unique_ptr<BreakTimer> breaks;
    std::unique_ptr<BreakView> view;
};

TEST_F(BreakViewTest, ChipsShowAndSetTheTwoSettings)
{
    show(false);
    EXPECT_EQ(view->status(), "Only when you start one");
    // Without stored settings the length is one minute and the interval 0, which the chip shows as
    // "Off".
    EXPECT_EQ(selected(), (QStringList{"lengthChip1", "everyChip0"}));
    EXPECT_EQ(chip("everyChip0")->title(), "Off");
    EXPECT_EQ(chip("everyChip45")->title(), "45m");
    EXPECT_EQ(button()->text(), "Start \u00B7 1 min");

    QTest::mouseClick(chip("lengthChip3"), Qt::LeftButton);
    EXPECT_EQ(breaks->length(), 3);
    // The choice is also written to the stored settings, not just kept in the timer.
    EXPECT_EQ(Defaults::suite().integer(BreakTimer::lengthKey), 3);
    EXPECT_EQ(button()->text(), "Start \u00B7 3 min");
    EXPECT_EQ(button()->toolTip(), "Covers your screens with a calm view. Esc ends it.");

    // With the timer running, choosing an interval plans a break; until then the status says that
    // breaks come only when started.
    breaks->startRunning();
    QTest::mouseClick(chip("everyChip30"), Qt::LeftButton);
    EXPECT_EQ(selected(), (QStringList{"lengthChip3", "everyChip30"}));
    EXPECT_EQ(view->status(), "Next break at " + breakTimeText(clock.now().addSecs(1800)));

    // The chip already chosen chooses again: written again, and the next break planned anew.
    clock.advance(5 * 60 * 1000);
    QTest::mouseClick(chip("everyChip30"), Qt::LeftButton);
    // Counted from the second click: 35 minutes after the first one, not 30.
    EXPECT_EQ(*breaks->nextAt(), clock.now().addSecs(1800));

    // A stored value that no chip offers selects none.
    breaks->setEvery(20);
    // The length is a separate setting, so its chip stays selected.
    EXPECT_EQ(selected(), QStringList{"lengthChip3"});
}

TEST_F(BreakViewTest, ButtonStartsAndEndsABreakStartedAnywhere)
{
    show(false);
    QTest::mouseClick(button(), Qt::LeftButton);
    ASSERT_TRUE(breaks->isOnBreak());
    EXPECT_EQ(button()->text(), "End Break");
    EXPECT_EQ(view->status(), "On a break until " + breakTimeText(*breaks->endsAt()));
    QTest::mouseClick(button(), Qt::LeftButton);
    EXPECT_FALSE(breaks->isOnBreak());
    EXPECT_EQ(button()->text(), "Start \u00B7 1 min");

    // Started on the timer and not by the button; the label has to follow all the same.
    breaks->start(5); // from elsewhere
    EXPECT_EQ(button()->text(), "End Break");
}

TEST_F(BreakViewTest, CompactFormHasTheButtonAndStatusOnly)
{
    show(true);
    EXPECT_TRUE(view->chips().isEmpty());
    EXPECT_EQ(view->status(), "Only when you start one");
    QTest::mouseClick(button(), Qt::LeftButton);
    EXPECT_TRUE(breaks->isOnBreak());
}

TEST_F(BreakViewTest, FullFormFollowsItsSurface)
{
    auto host = std::make_unique<QWidget>();
    // The surface is set on the host before the view is made inside it, so the view finds it while
    // it builds its labels.
    setSurface(host.get(), Surface::moonlight);
    // The host owns this view and deletes it at the end of the test, before TearDown removes the
    // timer.
    auto *card = new BreakView(*breaks, false, host.get());
    host->resize(700, 260);
    card->resize(700, 260);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    QLabel *mind = nullptr;
    // The heading is found by its text among all labels of the view.
    for (QLabel *label : card->findChildren<QLabel *>()) {
        if (label->text() == "Mind Break")
            mind = label;
    }
    ASSERT_TRUE(mind);
    EXPECT_EQ(mind->font().pointSizeF(), Theme::font(20).pointSizeF());
}

} // namespace
