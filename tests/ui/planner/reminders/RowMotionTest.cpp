// The list looks that fade: the widgets change at once, a picture of the old look fades over
// them, and nothing is left running once it is done or off screen.

#include "ui/planner/reminders/ReminderCard.h"
#include "ui/planner/reminders/ReminderRow.h"
#include "ui/controls/RowCard.h"
#include "store/DataFiles.h"
#include "store/CountdownStore.h"
#include "store/ReminderStore.h"

#include "PageTestSupport.h"

#include <QDir>
#include <QVariantAnimation>

namespace {

// Checks rowmotion's two fades, first on bare widgets and then through a reminder card whose store
// changes. crossFade() lays its picture inside the row, fadeAway() beside it in the row's parent,
// and both pictures are found by the same object name. The search therefore takes direct children
// only, so that looking in a row and looking in its parent give separate counts. Tests start a
// fade, count the pictures at once, then wait for them to go or hide the page.
QList<QWidget *> fadingLooks(const QWidget *parent)
{
    return parent->findChildren<QWidget *>(QStringLiteral("fadingLook"), Qt::FindDirectChildrenOnly);
}

// Runs the event loop until no picture is left and returns early when that happens; false means
// one was still there after ms. Callers add 500 ms to the fade's length to allow for a slow
// machine.
bool settlesWithin(const QWidget *parent, int ms)
{
    return QTest::qWaitFor([parent] { return fadingLooks(parent).isEmpty(); }, ms);
}

TEST(RowMotionTest, ARemovedWidgetLeavesAFadingPictureWhereItStoodThatEnds)
{
    QWidget page;
    auto *row = new QWidget(&page);
    row->setGeometry(10, 20, 120, 38);
    ASSERT_TRUE(showPage(page, QSize(200, 100)));

    // The picture has to be taken while the row still exists. Deleting the row right after shows
    // that the fade no longer needs it.
    rowmotion::fadeAway(row);
    delete row;
    const QList<QWidget *> looks = fadingLooks(&page);
    ASSERT_EQ(looks.size(), 1);
    EXPECT_EQ(looks.first()->geometry(), QRect(10, 20, 120, 38));
    // Clicks pass through the picture, so it does not block what now lies under it.
    EXPECT_TRUE(looks.first()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(looks.first()->isVisible());
    EXPECT_TRUE(settlesWithin(&page, rowmotion::removeMs + 500));
}

TEST(RowMotionTest, NothingFadesOffScreenAndHidingEndsARunningFade)
{
    QWidget page;
    auto *row = new QWidget(&page);
    row->setGeometry(0, 0, 100, 38);
    // Not shown yet: no picture, no animation.
    rowmotion::crossFade(row);
    rowmotion::fadeAway(row);
    EXPECT_TRUE(fadingLooks(row).isEmpty());
    EXPECT_TRUE(fadingLooks(&page).isEmpty());

    ASSERT_TRUE(showPage(page, QSize(200, 100)));
    // Ten seconds is far longer than the test takes, so if the fades are gone below, hiding ended
    // them and not their own time.
    rowmotion::crossFade(row, 10'000);
    rowmotion::fadeAway(row, 10'000);
    ASSERT_EQ(fadingLooks(row).size(), 1);
    ASSERT_EQ(fadingLooks(&page).size(), 1);
    page.hide();
    // Objects released with deleteLater() stay until their deferred delete is handled, so it is
    // handled here before counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(fadingLooks(row).isEmpty());
    EXPECT_TRUE(fadingLooks(&page).isEmpty());
    // findChildren() searches all levels by default, so this also covers animations that belong to
    // the row or to a picture.
    EXPECT_TRUE(page.findChildren<QVariantAnimation *>().isEmpty());
}

TEST(RowMotionTest, ACrossFadeStartsAfreshRatherThanStacking)
{
    QWidget page;
    auto *row = new QWidget(&page);
    row->setGeometry(0, 0, 100, 38);
    ASSERT_TRUE(showPage(page, QSize(200, 100)));
    rowmotion::crossFade(row);
    rowmotion::crossFade(row);
    // Clears a first picture that is only waiting for its deferred delete, so that the count shows
    // the second fade alone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fadingLooks(row).size(), 1);
    EXPECT_TRUE(settlesWithin(row, rowmotion::changeMs + 500));
}

// Two open reminders, due at 17:00 and 18:00, on a visible card: fades start only on screen. The
// file is written before the stores are made, so the rows are there from the start.
class RowMotionCardTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        clock.set(berlin(2025, 3, 4, 14, 20));
        QDir().mkpath(path(QStringLiteral("Workspaces/Personal")));
        writeFile("Workspaces/Personal/reminders.json",
                  encodeRecordList(QList<Reminder>{{QUuid::createUuid(), "Water plants", berlin(2025, 3, 4, 17, 0), false, {}},
                                                   {QUuid::createUuid(), "Post letter", berlin(2025, 3, 4, 18, 0), false, {}}}));
        reminders = std::make_unique<ReminderStore>(SaveContext::command(), path(QStringLiteral("Workspaces/Personal")));
        countdowns = std::make_unique<CountdownStore>(SaveContext::command(), path(QStringLiteral("Workspaces/Personal")));
        card = std::make_unique<ReminderCard>(*reminders, *countdowns);
        // A failed ASSERT in SetUp() makes the test framework skip the test body, so no test reads
        // rows from a card that never showed.
        ASSERT_TRUE(showPage(*card, QSize(560, 320)));
    }

    // The card refers to both stores and goes before them.
    void TearDown() override
    {
        card.reset();
        countdowns.reset();
        reminders.reset();
        DataFolderTest::TearDown();
    }

    std::unique_ptr<ReminderStore> reminders;
    std::unique_ptr<CountdownStore> countdowns;
    std::unique_ptr<ReminderCard> card;
};

TEST_F(RowMotionCardTest, TickingChangesTheStoreAtOnceAndFadesTheRowsLook)
{
    ASSERT_EQ(card->reminderRows().size(), 2);
    ReminderRow *row = card->reminderRows().first();
    // Kept by value, because ticking moves the reminder to the end of the list and the row pointer
    // may no longer be the right one.
    const QUuid id = row->reminder().id;
    QTest::mouseClick(child<QWidget>(row, "reminderDone"), Qt::LeftButton);
    // No waiting between the click and these checks: the store and the order of the rows change
    // within the click, and only the look lags behind.
    EXPECT_TRUE(reminders->list().items().first().isDone);
    ReminderRow *ticked = card->reminderRows().last();
    ASSERT_EQ(ticked->reminder().id, id);
    EXPECT_EQ(fadingLooks(ticked).size(), 1);
    EXPECT_TRUE(settlesWithin(ticked, rowmotion::changeMs + 500));
}

TEST_F(RowMotionCardTest, ARemovedRowIsGoneAtOnceWhileItsPictureFades)
{
    // Fetched before the removal, while the row can still name its parent; the picture will be
    // found there, not in the row.
    QWidget *list = card->reminderRows().first()->parentWidget();
    // Removes through the store, not through the row's button, so the card has to follow the
    // store's change by itself.
    reminders->remove(card->reminderRows().first()->reminder().id);
    EXPECT_EQ(card->reminderRows().size(), 1);
    EXPECT_EQ(reminders->list().items().size(), 1);
    EXPECT_EQ(fadingLooks(list).size(), 1);
    EXPECT_TRUE(settlesWithin(list, rowmotion::removeMs + 500));
}

} // namespace
