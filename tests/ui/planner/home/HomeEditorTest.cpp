#include "ui/planner/home/HomeEditor.h"

#include "AppModelFixture.h"
#include "HomeWidgetSupport.h"

#include "look/Theme.h"
#include "store/TodoStore.h"
#include "store/WorkspaceData.h"

#include <QLabel>
#include <QMenu>

namespace {

using B = HomeBlock;

QStringList names(const QList<HomeBlock> &blocks)
{
    return HomeBlock::rawValues(blocks);
}

class HomeEditorTest : public AppModelTest
{
protected:
    void TearDown() override
    {
        editor.reset();
        AppModelTest::TearDown();
    }

    HomeEditor &makeEditor()
    {
        editor = std::make_unique<HomeEditor>(*model);
        showAt(*editor, {760, 420});
        return *editor;
    }

    QWidget *slot(int i) { return child(editor.get(), QStringLiteral("slot%1").arg(i).toLatin1().constData()); }
    QWidget *chip(HomeBlock block)
    {
        return child(editor.get(), (QStringLiteral("chip-") + block.rawValue()).toLatin1().constData());
    }
    QPoint centerInEditor(QWidget *w) { return w->mapTo(editor.get(), w->rect().center()); }
    // Between the first two slots: on no slot and not on the shelf.
    QPoint gap()
    {
        return QPoint(slot(0)->mapTo(editor.get(), QPoint(slot(0)->width() + 4, slot(0)->height() / 2)));
    }
    QString message() { return child<QLabel>(editor.get(), "homeShelfMessage")->text(); }

    // Presses on `from`, moves in steps to `to` (editor coordinates) and releases there.
    void drag(QWidget *from, const QPoint &to, bool release = true)
    {
        const QPoint start = centerInEditor(from);
        QTest::mousePress(editor.get(), Qt::LeftButton, Qt::NoModifier, start);
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(editor.get(), start + (to - start) * i / 8);
        if (release) {
            QTest::mouseRelease(editor.get(), Qt::LeftButton, Qt::NoModifier, to);
            settle();
        }
    }

    std::unique_ptr<HomeEditor> editor;
};

TEST_F(HomeEditorTest, ShelfAndSlotsFollowTheSavedBlocks)
{
    makeModel().setHomeBlocks({B::note});
    makeEditor();
    EXPECT_EQ(message(), "Drag a block onto Home. Up to three side by side.");
    EXPECT_EQ(chip(B::today)->toolTip(), "Click or drag to add to Home");
    EXPECT_TRUE(visibleChildren(editor.get(), "chip-note").isEmpty()) << "on Home, not on the shelf";
    EXPECT_FALSE(visibleChildren(editor.get(), "chip-pet").isEmpty()) << "the pets' card is offered";
    // The shelf keeps the catalogue order.
    EXPECT_LT(chip(B::today)->x(), chip(B::todos)->x());

    // A click on a chip adds it at the end.
    QTest::mouseClick(chip(B::routines), Qt::LeftButton);
    settle();
    EXPECT_EQ(names(model->homeBlocks()), (QStringList{"note", "routines"}));
    EXPECT_EQ(names(loadHomeBlocks()), (QStringList{"note", "routines"}));
    EXPECT_TRUE(visibleChildren(editor.get(), "chip-routines").isEmpty());
}

TEST_F(HomeEditorTest, DraggingAChipOntoHome)
{
    makeModel().setHomeBlocks({B::note});
    makeEditor();
    // Over slot 0 the slot is the target, and the chip left behind fades.
    drag(chip(B::today), centerInEditor(slot(0)), false);
    ASSERT_TRUE(editor->drag());
    EXPECT_EQ(editor->targetSlot(), 0);
    EXPECT_TRUE(child(editor.get(), "liftedChip")->isVisible());
    QTest::mouseRelease(editor.get(), Qt::LeftButton, Qt::NoModifier, centerInEditor(slot(0)));
    settle();
    EXPECT_EQ(names(model->homeBlocks()), (QStringList{"today", "note"})) << "before the block it was dropped on";
    EXPECT_FALSE(editor->drag());
    EXPECT_TRUE(visibleChildren(editor.get(), "liftedChip").isEmpty());

    drag(chip(B::todos), centerInEditor(slot(2)));
    EXPECT_EQ(names(model->homeBlocks()), (QStringList{"today", "note", "todos"})) << "an empty slot appends";
    EXPECT_EQ(message(), "Drag a block onto one on Home to swap them. Drag one up here to take it off.");
    EXPECT_EQ(chip(B::routines)->toolTip(), "Drag onto a block on Home to swap");

    // Home is full: a click does nothing, a drop replaces the block, which returns to the shelf.
    QTest::mouseClick(chip(B::routines), Qt::LeftButton);
    settle();
    EXPECT_EQ(names(model->homeBlocks()), (QStringList{"today", "note", "todos"}));
    drag(chip(B::routines), centerInEditor(slot(1)));
    EXPECT_EQ(names(model->homeBlocks()), (QStringList{"today", "routines", "todos"}));
    EXPECT_TRUE(chip(B::note)->isVisible());

    // Dropped outside the slots, the shelf included, a chip changes nothing.
    drag(chip(B::note), centerInEditor(child(editor.get(), "homeShelfMessage")));
    drag(chip(B::note), gap());
    EXPECT_EQ(names(model->homeBlocks()), (QStringList{"today", "routines", "todos"}));
}

TEST_F(HomeEditorTest, MovingBlocksBetweenSlotsAndBackToTheShelf)
{
    makeModel().setHomeBlocks({B::note, B::todos, B::routines});
    makeEditor();
    drag(slot(0), centerInEditor(slot(2)));
    EXPECT_EQ(names(model->homeBlocks()), (QStringList{"todos", "routines", "note"}));
    drag(slot(2), centerInEditor(slot(0)));
    EXPECT_EQ(names(model->homeBlocks()), (QStringList{"note", "todos", "routines"}));

    // Over the shelf the shelf lights up and says so; released there the block leaves Home.
    drag(slot(1), centerInEditor(child(editor.get(), "homeShelf")), false);
    EXPECT_TRUE(editor->isShelfTargeted());
    EXPECT_EQ(message(), "Drop to take it off Home");
    QTest::mouseRelease(editor.get(), Qt::LeftButton, Qt::NoModifier, centerInEditor(child(editor.get(), "homeShelf")));
    settle();
    EXPECT_EQ(names(model->homeBlocks()), (QStringList{"note", "routines"}));
    EXPECT_TRUE(chip(B::todos)->isVisible());

    // Released neither on a slot nor on the shelf: unchanged.
    drag(slot(0), gap());
    EXPECT_EQ(names(model->homeBlocks()), (QStringList{"note", "routines"}));
}

TEST_F(HomeEditorTest, EveryCompletedDragStoresWhatHomeShowsAlsoWhenNothingChanged)
{
    makeModel().setHomeBlocks({B::note, B::todos, B::routines, B::today, B::reminders});
    makeEditor();
    // Out over another slot and back onto its own: the order is the same, and it is stored.
    drag(slot(1), centerInEditor(slot(2)), false);
    EXPECT_EQ(editor->targetSlot(), 2);
    QTest::mouseMove(editor.get(), centerInEditor(slot(1)));
    QTest::mouseRelease(editor.get(), Qt::LeftButton, Qt::NoModifier, centerInEditor(slot(1)));
    settle();
    EXPECT_EQ(names(model->homeBlocks()), (QStringList{"note", "todos", "routines"}));
    EXPECT_EQ(names(loadHomeBlocks()), (QStringList{"note", "todos", "routines"}));

    // Released on no slot: unchanged, and stored all the same.
    model->setHomeBlocks({B::note, B::todos, B::routines, B::today});
    drag(slot(0), gap());
    EXPECT_EQ(names(loadHomeBlocks()), (QStringList{"note", "todos", "routines"}));

    // A press that never moved far enough is no drag and stores nothing.
    model->setHomeBlocks({B::note, B::todos, B::routines, B::today});
    QTest::mouseClick(editor.get(), Qt::LeftButton, Qt::NoModifier, centerInEditor(slot(0)));
    settle();
    EXPECT_EQ(names(loadHomeBlocks()), (QStringList{"note", "todos", "routines", "today"}));
}

TEST_F(HomeEditorTest, RemoveButtonsAndTheEmptySlotsMenu)
{
    makeModel().setHomeBlocks({B::note, B::todos});
    makeEditor();
    EXPECT_EQ(child(editor.get(), "removeSlot1")->toolTip(), "Take This Week off Home");
    QTest::mouseClick(child(editor.get(), "removeSlot0"), Qt::LeftButton);
    settle();
    EXPECT_EQ(names(model->homeBlocks()), QStringList{"todos"});

    auto *menu = child<QMenu>(editor.get(), "slotMenu2");
    QStringList offered;
    for (QAction *action : menu->actions())
        offered.append(action->objectName());
    EXPECT_EQ(offered, (QStringList{"today", "note", "routines", "reminders", "timers", "meetings", "media", "mirror", "shortcuts",
                                    "clipboard", "currency", "calculator", "translate", "textGrab", "toggles", "breaks", "pet",
                                    "tray", "downloads", "agents"}))
        << "the shelf's blocks in order";
    QTest::mouseClick(slot(2), Qt::LeftButton);
    EXPECT_TRUE(menu->isVisible());
    menu->actions().at(2)->trigger();
    menu->hide();
    settle();
    EXPECT_EQ(names(model->homeBlocks()), (QStringList{"todos", "routines"})) << "the first free place";

    // Nothing left to offer: the shelf says so and the empty slot's menu is off.
    model->setFeatures({Feature::todos, Feature::routines});
    settle();
    QTest::mouseClick(chip(B::today), Qt::LeftButton);
    model->setFeature(Feature::routines, false);
    settle();
    EXPECT_EQ(names(model->visibleHomeBlocks()), (QStringList{"todos", "today"}));
    EXPECT_TRUE(child(editor.get(), "homeShelfEmpty")->isVisible());
    EXPECT_EQ(child<QLabel>(editor.get(), "homeShelfEmpty")->text(), "Everything is on Home. Turn on more in Features.");
    EXPECT_FALSE(slot(2)->isEnabled());
    // The block whose feature went off keeps its saved place for when it comes back.
    EXPECT_EQ(names(model->homeBlocks()), (QStringList{"todos", "routines", "today"}));
}

// Each filled slot names its block on a pill over the card: the whole name where the slot has
// room for it, shortened only where it has not, and off the words the card shows, such as the
// empty list's line in the middle of the routines card.
TEST_F(HomeEditorTest, TheSlotsNamesShowWholeAndLeaveTheCardsWordsInSight)
{
    makeModel().setHomeBlocks({B::routines, B::todos, B::today});
    model->currentSpace()->todos().add(QStringLiteral("Call the bank"));
    model->currentSpace()->todos().add(QStringLiteral("Send the invoice"));
    const QFontMetricsF metrics(Theme::font(13, QFont::DemiBold));
    struct Case
    {
        const char *name;
        QSize size;
        bool whole;
    };
    for (const Case &test : {Case{"wide", {760, 420}, true}, Case{"narrow", {330, 420}, false}}) {
        SCOPED_TRACE(test.name);
        editor = std::make_unique<HomeEditor>(*model);
        showAt(*editor, test.size);
        settle();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            auto *pill = child<SlotNamePill>(editor.get(), QStringLiteral("slotName%1").arg(i).toLatin1().constData());
            const HomeBlock block = model->visibleHomeBlocks().at(i);
            const QRect place(pill->mapTo(slot(i), QPoint()), pill->size());
            EXPECT_TRUE(slot(i)->rect().contains(place)) << "the pill stays inside its slot";
            EXPECT_LE(metrics.horizontalAdvance(pill->shownText()), pill->textRect().width() + 1)
                << "the pill holds what it shows: " << pill->shownText().toStdString();
            if (test.whole) {
                EXPECT_EQ(pill->shownText(), block.title());
            } else if (metrics.horizontalAdvance(block.title()) > pill->textRect().width() + 1) {
                EXPECT_TRUE(pill->shownText().endsWith(QChar(0x2026))) << pill->shownText().toStdString();
                EXPECT_GE(place.width(), slot(i)->width() - 2 * 8 - 1) << "shortened only as far as the slot asks";
            }
            // No line of the card's labels lies under the pill.
            for (QLabel *label : slot(i)->findChildren<QLabel *>()) {
                if (!label->isVisibleTo(slot(i)) || label->text().isEmpty())
                    continue;
                const QRect text = label->fontMetrics().boundingRect(
                    label->contentsRect(), int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0),
                    label->text());
                EXPECT_FALSE(place.intersects(QRect(label->mapTo(slot(i), text.topLeft()), text.size())))
                    << "the pill covers \"" << label->text().toStdString() << "\"";
            }
        }
        // The routines card's middle line, which the name used to cover, is among them.
        if (test.whole) {
            EXPECT_TRUE(child<QLabel>(slot(0), "noRoutines")->isVisibleTo(slot(0)));
        }
    }
}

} // namespace
