/*
 * Opens the real notch shell on a tab and checks the pages inside it: the full break card, the
 * compact one on the home tab, and lists that let the dark card show through. A test calls
 * makeModel() first and openOn() second, then searches the returned panel for widgets by type or
 * object name. The shell refers to the model, so it has to be destroyed before the model is
 * replaced or torn down.
 */
#include "NotchTestSupport.h"

#include "planner/timers/BreakTimer.h"
#include "store/RootStores.h"
#include "store/TimerStore.h"
#include "ui/TabPages.h"
#include "ui/notch/NotchPanel.h"
#include "ui/notch/NotchShell.h"
#include "ui/planner/timers/BreakView.h"
#include "ui/planner/timers/TimersCard.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The pages as the person reaches them: on their tab of the open notch.
class TabPagesTest : public NotchTest
{
protected:
    void TearDown() override
    {
        // The shell goes first because it refers to the model. Widgets given to deleteLater()
        // would wait for an event loop that a test does not return to, so the next line deletes
        // them right away.
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        NotchTest::TearDown();
    }

    // Needs a model made beforehand and applies its features before the shell builds its pages.
    // The returned panel belongs to the shell and is valid until the shell is reset or the next
    // call replaces it.
    QWidget *openOn(NotchTab tab)
    {
        model->applyFeatures();
        model->interfaceState().setTab(tab);
        shell = std::make_unique<NotchShell>(*model, makeTabPage, services());
        shell->controller().expand(tab, false);
        QTest::qWait(450); // the body's spring and the content's fade
        return shell->panel();
    }

    // Empty between openings; the panel and the cards found in it live no longer than this.
    std::unique_ptr<NotchShell> shell;
};

TEST_F(TabPagesTest, TheBreaksTabShowsTheFullBreakCardAndTurnsBreaksOn)
{
    makeModel();
    EXPECT_TRUE(hasTabPage(NotchTab::breaks));
    QWidget *panel = openOn(NotchTab::breaks);
    // Searches the whole panel at every depth, so a count of one also rules out a compact copy
    // elsewhere in it.
    const QList<BreakView *> cards = panel->findChildren<BreakView *>();
    ASSERT_EQ(cards.size(), 1) << "the tab shows its title only";
    BreakView *card = cards.first();
    EXPECT_FALSE(card->isCompact());
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->property("notchTab").toString(), "breaks");

    BreakTimer &breaks = model->breaks();
    EXPECT_TRUE(breaks.isRunning()) << "the feature runs the break timer";
    // Switches the breaks off first, so that the click on the chip has to bring the schedule back
    // and not merely change its interval.
    breaks.setEvery(0);
    EXPECT_FALSE(breaks.nextAt().has_value());
    // Found by object name, so renaming the chip breaks this test at the null check below.
    auto *every = card->findChild<Chip *>(QStringLiteral("everyChip30"));
    ASSERT_NE(every, nullptr);
    QTest::mouseClick(every, Qt::LeftButton);
    EXPECT_EQ(breaks.every(), 30);
    ASSERT_TRUE(breaks.nextAt().has_value()) << "breaks come from now on";
    // Exactly 1800 s: the waiting in openOn() is real time and leaves the fake clock where it was.
    EXPECT_EQ(clock.now().secsTo(*breaks.nextAt()), 30 * 60);

    auto *start = card->findChild<QAbstractButton *>(QStringLiteral("breakButton"));
    ASSERT_NE(start, nullptr);
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_TRUE(breaks.isOnBreak());
    // Ends the break, so the fixture is not torn down in the middle of one.
    breaks.finish();
}

TEST_F(TabPagesTest, TheHomeBreaksBlockIsTheCompactCard)
{
    makeModel(allFeaturesBut(), {HomeBlock::breaks, HomeBlock::note});
    QWidget *panel = openOn(NotchTab::home);
    QWidget *block = panel->findChild<QWidget *>(QStringLiteral("homeBlock-breaks"));
    ASSERT_NE(block, nullptr);
    // Searches inside the block and not the panel, which ties the compact card to its place on the
    // home tab.
    const QList<BreakView *> cards = block->findChildren<BreakView *>();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_TRUE(cards.first()->isCompact());
    EXPECT_TRUE(cards.first()->isVisible());
}

// A list inside a scroll area shows the card behind it: QScrollArea::setWidget turns the
// content's background on, which painted the timers list in the default window grey.
TEST_F(TabPagesTest, NoListPaintsABackgroundOfItsOwn)
{
    struct Case
    {
        NotchTab tab;
        QList<HomeBlock> blocks;
    };
    // The home tab takes two cases to cover six blocks. On the other two tabs the page itself is
    // under test, and the note block is just a filler.
    const QList<Case> cases{
        {NotchTab::reminders, {HomeBlock::note}},
        {NotchTab::home, {HomeBlock::timers, HomeBlock::todos, HomeBlock::routines}},
        {NotchTab::home, {HomeBlock::today, HomeBlock::reminders, HomeBlock::breaks}},
        {NotchTab::routines, {HomeBlock::note}},
    };
    // Used in the failure message alone, to make a fill in the default colour easy to recognise.
    const QColor grey = QApplication::palette().color(QPalette::Window);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tab.rawValue().toStdString());
        makeModel(allFeaturesBut(), c.blocks);
        // Gives the timers list one row, which leaves an empty stretch below it where a background
        // of its own would show.
        model->roots().timers().start(QStringLiteral("Tea"), 300);
        QWidget *panel = openOn(c.tab);
        const QList<QScrollArea *> scrolls = panel->findChildren<QScrollArea *>();
        EXPECT_FALSE(scrolls.isEmpty());
        for (QScrollArea *scroll : scrolls) {
            // Both the viewport and the content widget can fill the area, so both must have the
            // automatic background off.
            EXPECT_FALSE(scroll->viewport()->autoFillBackground()) << scroll->objectName().toStdString();
            ASSERT_NE(scroll->widget(), nullptr);
            EXPECT_FALSE(scroll->widget()->autoFillBackground()) << scroll->objectName().toStdString();
        }
        // Under the timers list, below its one row, lies the dark card, never the grey.
        if (TimersCard *timers = panel->findChild<TimersCard *>()) {
            auto *list = timers->findChild<QScrollArea *>(QStringLiteral("timersList"));
            ASSERT_NE(list, nullptr);
            const QImage picture = panel->grab().toImage();
            const QRect area = list->viewport()->rect();
            // A point in the middle, two pixels above the bottom edge and so clear of the single
            // row, translated from the viewport into the panel because the picture shows the whole
            // panel.
            const QPoint below = list->viewport()->mapTo(panel, QPoint(area.center().x(), area.bottom() - 2));
            // The image counts device pixels, the point logical ones. At a ratio of 2, the point
            // (100, 50) is read at (200, 100).
            const QColor pixel = picture.pixelColor(below * picture.devicePixelRatio());
            // Lightness runs from 0 to 255, so below 80 means a dark card without tying the test
            // to one exact colour.
            EXPECT_LT(pixel.lightness(), 80) << "the list is filled with " << pixel.name().toStdString()
                                             << " (the default window colour is " << grey.name().toStdString()
                                             << ")";
        }
        // Must happen before the next round makes a new model, since this shell still refers to
        // the present one.
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
