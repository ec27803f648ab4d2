/*
 * Drives the page where the notch is customized, on a model each test sets up with its own
 * features and Home blocks. Drags, clicks and model changes go in at one end, and the tests read
 * back the widgets, the model's tab arrangement and the stored defaults. The marks on new tabs
 * exist both in the arrangement and in the stored list "newNotchTabs", and leaving the page has to
 * empty both. The last test is skipped unless a folder is named for its picture.
 */
#include "ShellTestSupport.h"

#include "ui/windows/CustomizePage.h"
#include "ui/notch/MoonlightBackground.h"
#include "ui/notch/NotchTabsEditor.h"
#include "look/Theme.h"
#include "ui/planner/home/HomeEditor.h"
#include "platform/Defaults.h"
#include "store/NoteStore.h"
#include "store/TodoStore.h"
#include "store/WorkspaceData.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using T = NotchTab;

class CustomizePageTest : public ShellTest
{
};

TEST_F(CustomizePageTest, StacksTheIntroductionTheTabsEditorAndTheHomeEditor)
{
    AppModel &m = modelWith(allFeaturesBut(), {HomeBlock::note, HomeBlock::todos});
    CustomizePage page(m);
    showAt(page, QSize(720, 900));
    EXPECT_EQ(child<QLabel>(&page, QStringLiteral("customizeIntro"))->text(),
              "Make the notch yours: which tabs it has and in what order, what Home shows, and how it looks.");
    auto *tabs = child(&page, QStringLiteral("tabsEditor"));
    auto *home = child(&page, QStringLiteral("homeEditor"));
    EXPECT_EQ(home->height(), 380);
    // Both positions are mapped to the page, since each editor's own y counts from its own parent.
    EXPECT_LT(tabs->mapTo(&page, QPoint(0, 0)).y(), home->mapTo(&page, QPoint(0, 0)).y());
    EXPECT_EQ(page.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(page.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(CustomizePageTest, TheHomeWarningFollowsWhereHomeIs)
{
    AppModel &m = modelWith(allFeaturesBut(), {HomeBlock::note, HomeBlock::todos});
    m.setVisibleTabs(tabs({T::home, T::tray, T::reminders}));
    CustomizePage page(m);
    showAt(page, QSize(720, 900));
    auto *warning = child<QLabel>(&page, QStringLiteral("homeHidden"));
    EXPECT_FALSE(warning->isVisible());

    // Home dragged onto the shelf in the editor above: the warning shows at once.
    NotchTabsEditor *editor = page.tabsEditor();
    TabChip *home = editor->findChild<TabChip *>(QStringLiteral("bar-home"));
    auto *shelf = child(editor, QStringLiteral("tabsShelf"));
    // The drop point is the middle of the shelf, 8 pixels above its lower edge. dragTo() starts
    // from the chip, so the target is worked out relative to the chip as well.
    dragTo(home, home->rect().center(), pointIn(home, shelf, QPoint(shelf->width() / 2, shelf->height() - 8)));
    settle();
    ASSERT_TRUE(m.tabArrangement().hidden().contains(T::home));
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->text(), "Home is hidden from the notch. Drag it back up into the tabs to see these.");
    EXPECT_EQ(warning->palette().color(QPalette::WindowText), Theme::amber());

    // Put back with a click on its shelf chip: gone again.
    TabChip *shelved = editor->findChild<TabChip *>(QStringLiteral("shelf-home"));
    ASSERT_TRUE(shelved);
    QTest::mouseClick(shelved, Qt::LeftButton, {}, shelved->rect().center());
    settle();
    EXPECT_FALSE(warning->isVisible());

    // With no Home block whose feature is on, Home is not in the notch but nothing warns.
    m.setFeatures(allFeaturesBut({Feature::note, Feature::todos}));
    // Home had the note and to-do blocks only. With both features off it has nothing to show and
    // leaves the visible tabs, which is a different case from the user hiding it, so the warning
    // must stay away.
    settle();
    EXPECT_FALSE(m.visibleTabs().contains(T::home));
    EXPECT_FALSE(warning->isVisible());
}

TEST_F(CustomizePageTest, LeavingThePageClearsTheNewMarksOnce)
{
    AppModel &m = modelWith(allFeaturesBut());
    m.tabArrangement().setNewTabs({T::pet, T::assistant});
    // Setting the marks on the arrangement is followed by an explicit save, so that memory and the
    // stored list start out equal and the test can see both being cleared.
    saveNewTabs(m.tabArrangement().newTabs());
    ASSERT_EQ(Defaults::suite().stringList("newNotchTabs")->size(), 2);

    auto page = std::make_unique<CustomizePage>(m);
    showAt(*page, QSize(720, 900));
    EXPECT_EQ(m.tabArrangement().newTabs().size(), 2) << "the marks show while the page is open";
    page->hide();
    EXPECT_TRUE(m.tabArrangement().newTabs().isEmpty());
    // The stored value is optional and equals an empty list only when it holds one: the key must
    // be there with nothing in it, not be missing.
    EXPECT_EQ(Defaults::suite().stringList("newNotchTabs"), QStringList{});

    // Nothing left to clear: a second visit writes nothing.
    Defaults::suite().setStringList("newNotchTabs", {"pet"});
    page->show();
    settle();
    page->hide();
    EXPECT_EQ(Defaults::suite().stringList("newNotchTabs"), QStringList{"pet"});

    // A page destroyed while on screen goes away too.
    m.tabArrangement().setNewTabs({T::pet});
    page->show();
    settle();
    // The page is still visible and hide() is not called first, so the clearing has to work from
    // the destruction itself.
    page.reset();
    EXPECT_TRUE(m.tabArrangement().newTabs().isEmpty());
    EXPECT_EQ(Defaults::suite().stringList("newNotchTabs"), QStringList{});
}

// The window that holds the page is destroyed while the page shows "New" badges: clearing them
// must not rebuild the tabs editor inside the dying window.
TEST_F(CustomizePageTest, AWindowClosingOverThePageClearsTheNewMarksSafely)
{
    AppModel &m = modelWith(allFeaturesBut({Feature::pet}), {HomeBlock::note});
    m.tabArrangement().setNewTabs({T::calculator, T::translate});
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // The window owns the page. At the end of this block it destroys the page as its child,
        // and no one hides or closes anything before that.
        layout->addWidget(new CustomizePage(m, &window));
        window.resize(760, 500);
        window.show();
        settle();
    }
    EXPECT_TRUE(m.tabArrangement().newTabs().isEmpty());
    EXPECT_EQ(Defaults::suite().stringList("newNotchTabs"), QStringList{});
}

// Writes docs/customize.png when OMBREL_DOCS_DIR names the folder to write to.
TEST_F(CustomizePageTest, Screenshot)
{
    const QString docs = qEnvironmentVariable("OMBREL_DOCS_DIR");
    if (docs.isEmpty())
        GTEST_SKIP() << "set OMBREL_DOCS_DIR to write the screenshot";

    AppModel &m = modelWith(allFeaturesBut({Feature::pet, Feature::assistant}),
                            {HomeBlock::note, HomeBlock::todos, HomeBlock::routines});
    m.setVisibleTabs(tabs({T::home, T::reminders, T::routines, T::tray, T::media, T::clipboard, T::calculator,
                           T::agents}));
    // Calculator is among the visible tabs set above and translate is not, so the two marks fall
    // on tabs in different places.
    m.tabArrangement().setNewTabs({T::calculator, T::translate});
    WorkspaceData *space = m.currentSpace();
    space->note().setText(QStringLiteral("Ask Sam about the Thursday review"));
    space->todos().add(QStringLiteral("Call the bank"));
    space->todos().add(QStringLiteral("Send the invoice"));

    MoonlightBackground window;
    setSurface(&window, Surface::moonlight);
    setMonochrome(&window, true);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(28, 24, 28, 14);
    auto *page = new CustomizePage(m, &window);
    layout->addWidget(page);
    // The width is final here but the height is provisional: the page must be laid out at its real
    // width before the height its text needs can be asked for.
    window.resize(760, 400);
    window.show();
    settle();
    const int content = page->widget()->heightForWidth(page->viewport()->width());
    // The larger of the two heights wins, which also covers heightForWidth() returning -1 when the
    // content has no such height. The 24 and 14 are the layout's top and bottom margins: content
    // of 900 gives a window of 938, so nothing is cut off in the picture.
    window.resize(760, std::max(content, page->widget()->sizeHint().height()) + 24 + 14);
    settle();

    QDir().mkpath(docs);
    ASSERT_TRUE(window.grab().save(docs + QStringLiteral("/customize.png")));
}

} // namespace
