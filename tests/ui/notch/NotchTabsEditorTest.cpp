/*
 * Drives the tabs editor with the mouse and checks that chips, drag state, AppModel and the saved
 * tab lists agree. Chips carry the name "bar-" or "shelf-" plus the tab's raw value, so finding
 * one also tells which list the tab is in. A drag is a press, several moves and a release; the
 * tests look at the editor between the moves and the release, and at the model after settle().
 * Because a drop can rebuild the chips, they are looked up again after a change. Later tests cover
 * the limits: the last tab, a full notch and features that are off.
 */
#include "ShellTestSupport.h"

#include "look/NotchGeometry.h"
#include "ui/notch/NotchTabsEditor.h"
#include "look/Theme.h"
#include "platform/Defaults.h"

#include <QLabel>

namespace {

using T = NotchTab;

class NotchTabsEditorTest : public ShellTest
{
protected:
    // All features are on unless a test says otherwise, so a tab left out of the shown list, such
    // as media, is on offer on the shelf rather than named as off.
    AppModel &modelShowing(const QList<NotchTab> &shown, const QSet<Feature> &features = allFeaturesBut())
    {
        AppModel &m = modelWith(features);
        m.setVisibleTabs(shown);
        return m;
    }

    // Returns null when the tab has no chip on the bar. Tests use that to prove a tab has left it;
    // shelfChip() works the same way for the shelf.
    TabChip *barChip(const NotchTabsEditor &editor, NotchTab tab)
    {
        return editor.findChild<TabChip *>(QStringLiteral("bar-") + tab.rawValue());
    }
    TabChip *shelfChip(const NotchTabsEditor &editor, NotchTab tab)
    {
        return editor.findChild<TabChip *>(QStringLiteral("shelf-") + tab.rawValue());
    }

    // The two saved lists are read straight from the settings, past the model, to prove that a
    // change was stored. A list that was never saved reads as empty.
    static QStringList savedOrder()
    {
        return Defaults::suite().stringList("notchTabs").value_or(QStringList{});
    }
    static QStringList savedHidden()
    {
        return Defaults::suite().stringList("hiddenNotchTabs").value_or(QStringList{});
    }
};

TEST_F(NotchTabsEditorTest, DraggingAChipWithinTheBarReordersTheNotchsTabs)
{
    AppModel &m = modelShowing(tabs({T::home, T::reminders, T::tray, T::media}));
    NotchTabsEditor editor(m);
    showAt(editor, QSize(640, 420));
    EXPECT_EQ(editor.lists().bar, tabs({T::home, T::reminders, T::tray, T::media}));
    EXPECT_EQ(child<QLabel>(&editor, QStringLiteral("tabsCount"))->text(), "4 of 18 tabs");

    TabChip *home = barChip(editor, T::home);
    TabChip *tray = barChip(editor, T::tray);
    // pointIn() gives a point of the second widget in the coordinates of the first. The moves need
    // home's coordinates even over the tray chip, because the pressed widget goes on receiving the
    // mouse until the release.
    const QPoint start = home->rect().center();
    // Just right of the tray chip's middle: after it.
    const QPoint target = pointIn(home, tray, QPoint(tray->width() - 4, tray->height() / 2));
    // The drag is spelled out here instead of using dragTo(), since the checks below look at the
    // editor halfway. The sixth step lands exactly on the target.
    QTest::mousePress(home, Qt::LeftButton, {}, start);
    for (int i = 1; i <= 6; ++i)
        QTest::mouseMove(home, start + (target - start) * i / 6);

    // While it moves, the lifted copy follows the pointer and the chip stays behind, faded.
    ASSERT_TRUE(editor.drag());
    EXPECT_EQ(editor.drag()->tab, T::home);
    EXPECT_TRUE(editor.drag()->fromBar);
    // The lifted copy is a child of the editor and the chip itself stays in the bar, so the
    // pointer is worked out in the editor's coordinates before the two are compared.
    auto *lifted = child<TabChip>(&editor, QStringLiteral("liftedChip"));
    EXPECT_TRUE(lifted->isVisible());
    EXPECT_TRUE(lifted->isLifted());
    const QPoint pointer = pointIn(&editor, tray, QPoint(tray->width() - 4, tray->height() / 2));
    EXPECT_LE((lifted->geometry().center() - pointer).manhattanLength(), 2) << "centred on the pointer";
    EXPECT_TRUE(home->isDragged());
    EXPECT_DOUBLE_EQ(home->opacity(), 0.25);
    EXPECT_TRUE(editor.isBarTargeted());
    // The index counts the bar without the dragged chip. With home taken out, reminders, tray and
    // media are left, and the place after tray is 2. Counted with home still in, it would be 3.
    EXPECT_EQ(editor.dropIndex(), 2);
    auto *marker = child(&editor, QStringLiteral("insertionMarker"));
    EXPECT_TRUE(marker->isVisible());
    EXPECT_EQ(marker->size(), QSize(2, 24));

    QTest::mouseRelease(home, Qt::LeftButton, {}, target);
    settle();
    EXPECT_FALSE(editor.drag());
    EXPECT_EQ(m.shownTabs(), tabs({T::reminders, T::tray, T::home, T::media}));
    // Just the first four are compared, as the saved order may go on with tabs that are not shown.
    EXPECT_EQ(savedOrder().mid(0, 4), QStringList({"reminders", "tray", "home", "media"}));
    EXPECT_EQ(editor.findChild<TabChip *>(QStringLiteral("liftedChip")), nullptr);

    // Dropped on the left half of the first chip, it goes first.
    TabChip *media = barChip(editor, T::media);
    TabChip *first = barChip(editor, T::reminders);
    // Four pixels from the left edge is well inside the left half of the chip, which means before
    // it; the earlier drop, four pixels from the right edge, meant after it.
    dragTo(media, media->rect().center(), pointIn(media, first, QPoint(4, first->height() / 2)));
    settle();
    EXPECT_EQ(m.shownTabs(), tabs({T::media, T::reminders, T::tray, T::home}));
}

TEST_F(NotchTabsEditorTest, DraggingOntoTheShelfOrPressingTheCrossHidesATabAndAShelfClickShowsIt)
{
    AppModel &m = modelShowing(tabs({T::home, T::reminders, T::tray}));
    NotchTabsEditor editor(m);
    showAt(editor, QSize(640, 520));
    ASSERT_TRUE(shelfChip(editor, T::media));

    TabChip *tray = barChip(editor, T::tray);
    auto *shelf = child(&editor, QStringLiteral("tabsShelf"));
    // Near the shelf's lower edge and in the middle of its width, a point that is on the shelf and
    // well away from the bar.
    const QPoint overShelf = pointIn(tray, shelf, QPoint(shelf->width() / 2, shelf->height() - 8));
    QTest::mousePress(tray, Qt::LeftButton, {}, tray->rect().center());
    for (int i = 1; i <= 6; ++i)
        QTest::mouseMove(tray, tray->rect().center() + (overShelf - tray->rect().center()) * i / 6);
    // Bar and shelf are not targeted together: over the shelf a release hides the tab, and the
    // shelf's title says so until the chip is let go.
    EXPECT_TRUE(editor.isShelfTargeted());
    EXPECT_FALSE(editor.isBarTargeted());
    EXPECT_EQ(child<QLabel>(&editor, QStringLiteral("shelfTitle"))->text(), "Drop to hide it");
    QTest::mouseRelease(tray, Qt::LeftButton, {}, overShelf);
    settle();
    EXPECT_EQ(m.shownTabs(), tabs({T::home, T::reminders}));
    // Hiding a tab is checked in the model and in the settings, then in the editor, where the chip
    // must have moved from one list to the other.
    EXPECT_TRUE(m.tabArrangement().hidden().contains(T::tray));
    EXPECT_TRUE(savedHidden().contains("tray"));
    EXPECT_EQ(child<QLabel>(&editor, QStringLiteral("shelfTitle"))->text(), "Hidden");
    ASSERT_TRUE(shelfChip(editor, T::tray));
    EXPECT_EQ(barChip(editor, T::tray), nullptr);

    // The × shows under the pointer and hides the tab.
    TabChip *reminders = barChip(editor, T::reminders);
    auto *remove = child<QAbstractButton>(reminders, QStringLiteral("remove-reminders"));
    EXPECT_FALSE(remove->isVisible());
    // The width is taken before the pointer arrives, because the chip grows by 20 pixels when the
    // cross appears.
    const int plainWidth = reminders->width();
    hover(reminders);
    settle();
    EXPECT_TRUE(remove->isVisible());
    EXPECT_EQ(remove->toolTip(), "Hide Reminders from the notch");
    EXPECT_EQ(reminders->width(), plainWidth + 6 + 14);
    // One pixel in from the corner, so the button must react over its area and not just at its
    // middle.
    QTest::mouseClick(remove, Qt::LeftButton, {}, QPoint(1, 1));
    settle();
    EXPECT_EQ(m.shownTabs(), tabs({T::home}));
    EXPECT_TRUE(savedHidden().contains("reminders"));

    // A click on a shelf chip puts the tab back at the end of the bar.
    TabChip *shelved = shelfChip(editor, T::tray);
    EXPECT_EQ(shelved->toolTip(), "Click or drag up to show it in the notch");
    EXPECT_DOUBLE_EQ(shelved->opacity(), 0.7);
    QTest::mouseClick(shelved, Qt::LeftButton, {}, shelved->rect().center());
    settle();
    // Tray comes after home, at the end of the bar. Reminders was not clicked and stays hidden.
    EXPECT_EQ(m.shownTabs(), tabs({T::home, T::tray}));
    EXPECT_FALSE(m.tabArrangement().hidden().contains(T::tray));
    EXPECT_FALSE(savedHidden().contains("tray"));
}

TEST_F(NotchTabsEditorTest, AShelfTabDraggedUpLandsWhereTheMarkerShowsAndOutsideChangesNothing)
{
    AppModel &m = modelShowing(tabs({T::home, T::reminders, T::tray}));
    NotchTabsEditor editor(m);
    showAt(editor, QSize(640, 520));

    TabChip *media = shelfChip(editor, T::media);
    TabChip *reminders = barChip(editor, T::reminders);
    // Three pixels into the reminders chip is its left half, so media goes in front of it, between
    // home and reminders.
    dragTo(media, media->rect().center(), pointIn(media, reminders, QPoint(3, reminders->height() / 2)));
    settle();
    EXPECT_EQ(m.shownTabs(), tabs({T::home, T::media, T::reminders, T::tray}));

    // Let go far below the editor: nothing changes.
    const QList<NotchTab> before = m.shownTabs();
    TabChip *pet = shelfChip(editor, T::pet);
    // 300 pixels below the editor is over neither list, so the release drops the chip nowhere: the
    // order stays and pet is still hidden.
    dragTo(pet, pet->rect().center(), pointIn(pet, &editor, QPoint(editor.width() / 2, editor.height() + 300)));
    settle();
    EXPECT_EQ(m.shownTabs(), before);
    EXPECT_TRUE(m.tabArrangement().hidden().contains(T::pet));
}

TEST_F(NotchTabsEditorTest, TheLastBarTabCanNeitherBeRemovedNorDroppedOnTheShelf)
{
    // With a single tab on the bar, both ways of hiding it must be closed, the cross and the
    // shelf, or the notch would end up with no tab.
    AppModel &m = modelShowing(tabs({T::home}));
    NotchTabsEditor editor(m);
    showAt(editor, QSize(640, 520));
    TabChip *home = barChip(editor, T::home);
    EXPECT_FALSE(home->hasRemove());
    hover(home);
    settle();
    // Here the button does not exist at all, even under the pointer. A chip that can be removed
    // has one from the start, hidden until the pointer comes.
    EXPECT_EQ(home->findChild<QAbstractButton *>(), nullptr);

    auto *shelf = child(&editor, QStringLiteral("tabsShelf"));
    const QPoint overShelf = pointIn(home, shelf, QPoint(shelf->width() / 2, shelf->height() - 8));
    QTest::mousePress(home, Qt::LeftButton, {}, home->rect().center());
    for (int i = 1; i <= 6; ++i)
        QTest::mouseMove(home, home->rect().center() + (overShelf - home->rect().center()) * i / 6);
    // The chip can still be dragged, but the shelf does not take it as a target, so its title
    // stays "Hidden" and the release changes nothing.
    EXPECT_FALSE(editor.isShelfTargeted());
    EXPECT_EQ(child<QLabel>(&editor, QStringLiteral("shelfTitle"))->text(), "Hidden");
    QTest::mouseRelease(home, Qt::LeftButton, {}, overShelf);
    settle();
    EXPECT_EQ(m.shownTabs(), tabs({T::home}));
}

TEST_F(NotchTabsEditorTest, AFullNotchRefusesShelfTabsAndSaysSo)
{
    AppModel &m = modelWith(allFeaturesBut());
    NotchGeometry edge;
    edge.edge = PanelEdge::left; // twelve tabs at a screen edge
    // The geometry comes before the visible tabs because it sets the limit: 12 at this edge,
    // against the 18 that the first test reads in the editor's count.
    m.setGeometry(edge);
    ASSERT_EQ(m.maxTabs(), 12);
    // Takes the first twelve tabs in declaration order. Pet must not be among them and routines
    // must be, since the steps below look for the one on the shelf and the other on the bar.
    QList<NotchTab> twelve = NotchTab::allCases().mid(0, 12);
    m.setVisibleTabs(twelve);
    NotchTabsEditor editor(m);
    showAt(editor, QSize(640, 560));
    ASSERT_TRUE(editor.lists().isFull());

    auto *count = child<QLabel>(&editor, QStringLiteral("tabsCount"));
    EXPECT_EQ(count->text(), "12 of 12 tabs");
    EXPECT_EQ(count->palette().color(QPalette::WindowText), Theme::text()) << "bright when full";
    auto *full = child<QLabel>(&editor, QStringLiteral("shelfFull"));
    EXPECT_TRUE(full->isVisible());
    EXPECT_EQ(full->text(), "The notch is full. Hide a tab to add one of these.");

    TabChip *pet = shelfChip(editor, T::pet);
    ASSERT_TRUE(pet);
    // Fainter than the 0.7 of a shelf chip that can be added, and the tooltip gives the reason
    // instead of the usual hint.
    EXPECT_DOUBLE_EQ(pet->opacity(), 0.4);
    EXPECT_EQ(pet->toolTip(), "The notch is full");
    QTest::mouseClick(pet, Qt::LeftButton, {}, pet->rect().center());
    settle();
    // Comparing the whole list also shows that no other tab was pushed out to make room.
    EXPECT_EQ(m.shownTabs(), twelve);

    TabChip *first = barChip(editor, NotchTab::allCases().first());
    pet = shelfChip(editor, T::pet);
    QTest::mousePress(pet, Qt::LeftButton, {}, pet->rect().center());
    for (int i = 1; i <= 6; ++i)
        QTest::mouseMove(pet, pet->rect().center() + (pointIn(pet, first) - pet->rect().center()) * i / 6);
    // The refusal comes before the drop: no drag starts at all, where the same moves on a bar chip
    // would have lifted it.
    EXPECT_FALSE(editor.drag()) << "a full notch lets no shelf tab be dragged";
    QTest::mouseRelease(pet, Qt::LeftButton, {}, pointIn(pet, first));
    settle();
    EXPECT_EQ(m.shownTabs(), twelve);

    // While a bar chip is over the shelf the note gives way to "Drop to hide it".
    TabChip *routines = barChip(editor, T::routines);
    auto *shelf = child(&editor, QStringLiteral("tabsShelf"));
    const QPoint overShelf = pointIn(routines, shelf, QPoint(shelf->width() / 2, shelf->height() - 6));
    QTest::mousePress(routines, Qt::LeftButton, {}, routines->rect().center());
    for (int i = 1; i <= 6; ++i)
        QTest::mouseMove(routines, routines->rect().center() + (overShelf - routines->rect().center()) * i / 6);
    // Bar chips can still be dragged when the notch is full, as hiding one is the way to make
    // room.
    EXPECT_TRUE(editor.isShelfTargeted());
    EXPECT_FALSE(full->isVisible());
    QTest::mouseRelease(routines, Qt::LeftButton, {}, overShelf);
    settle();
    // One tab fewer, 11 of 12, so the shelf can be added from again and the note stays hidden
    // after the drop.
    EXPECT_EQ(m.shownTabs().size(), 11);
    EXPECT_FALSE(child<QLabel>(&editor, QStringLiteral("shelfFull"))->isVisible());
}

TEST_F(NotchTabsEditorTest, TabsOffInFeaturesAreNamedAndAnEmptyShelfSaysSo)
{
    AppModel &m = modelWith({Feature::note, Feature::todos, Feature::reminders}, {HomeBlock::pet});
    NotchTabsEditor editor(m);
    // Shown before the checks, because isVisible() is false for a child of a window that is not on
    // screen.
    showAt(editor, QSize(640, 420));
    // Home's only block is off, so home is off too; the three tabs left are all in the notch.
    EXPECT_EQ(editor.lists().bar, tabs({T::reminders, T::note, T::todos}));
    EXPECT_TRUE(child(&editor, QStringLiteral("shelfNone"))->isVisible());
    EXPECT_EQ(child<QLabel>(&editor, QStringLiteral("shelfNone"))->text(), "None. Every tab is in the notch.");
    EXPECT_EQ(child(&editor, QStringLiteral("shelfNone"))->height(), 28);
    // The start pins the order of the named tabs and the end pins the reason given for Home. What
    // stands between is left open, except that a tab that is on, such as Reminders, must not be
    // named.
    const QString off = child<QLabel>(&editor, QStringLiteral("shelfOff"))->text();
    EXPECT_TRUE(off.startsWith("Off in Features: Home, Routines, Meetings, Media")) << off.toStdString();
    EXPECT_TRUE(off.endsWith(" (nothing on Home)"));
    EXPECT_FALSE(off.contains("Reminders"));

    // Switched on elsewhere, a feature's tab shows up at once.
    m.setFeature(Feature::pet, true);
    settle();
    // Either list will do: what counts is that the tab is on offer and no longer named as off,
    // without building the editor again.
    EXPECT_TRUE(editor.lists().bar.contains(T::pet) || editor.lists().shelf.contains(T::pet));
    EXPECT_FALSE(child<QLabel>(&editor, QStringLiteral("shelfOff"))->text().contains("Pet"));
}

TEST_F(NotchTabsEditorTest, NewTabsCarryTheBadgeOnTheBarAndShelfButNotWhenLifted)
{
    AppModel &m = modelShowing(tabs({T::home, T::tray}));
    // One new tab is on the bar and one on the shelf, while home is not new and serves as the
    // counter-check.
    m.tabArrangement().setNewTabs({T::tray, T::pet});
    NotchTabsEditor editor(m);
    showAt(editor, QSize(640, 520));
    EXPECT_TRUE(barChip(editor, T::tray)->isNew());
    EXPECT_FALSE(barChip(editor, T::home)->isNew());
    EXPECT_TRUE(shelfChip(editor, T::pet)->isNew());
    const int newWidth = barChip(editor, T::tray)->width();

    TabChip *tray = barChip(editor, T::tray);
    QTest::mousePress(tray, Qt::LeftButton, {}, tray->rect().center());
    // A single move of 10 pixels is enough to lift the chip, which is all this test needs.
    QTest::mouseMove(tray, tray->rect().center() + QPoint(10, 0));
    auto *lifted = child<TabChip>(&editor, QStringLiteral("liftedChip"));
    EXPECT_FALSE(lifted->isNew());
    EXPECT_LT(lifted->width() - 8, newWidth) << "the lifted copy has no badge";
    QTest::mouseRelease(tray, Qt::LeftButton, {}, tray->rect().center() + QPoint(10, 0));
    settle();

    // The same editor drops the badge once the model's set is emptied, so it follows the change
    // while open.
    m.tabArrangement().setNewTabs({});
    settle();
    EXPECT_FALSE(barChip(editor, T::tray)->isNew());
}

} // namespace
