/*
 * Exercises the main window through its controller: opening, switching pages, closing and coming
 * back, and the pages, cards, menus and dialogs inside it. A test first calls wiredModel(), which
 * makes the model and the controller together; after that it either shows the window through the
 * controller or puts a single page or box on screen by itself. Clicks and direct model changes are
 * then checked against each other, the stored defaults and the saved files. The controller is
 * shared through the fixture and goes before the base fixture is torn down.
 */
#include "ShellTestSupport.h"

#include "app/LookSettings.h"
#include "platform/Defaults.h"
#include "store/TodoStore.h"
#include "store/WorkspaceData.h"
#include "ui/controls/DarkMenu.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/NotchSwitch.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/PillMenu.h"
#include "ui/controls/SettingsRow.h"
#include "ui/windows/CustomizePage.h"
#include "ui/windows/AIPage.h"
#include "ui/windows/AddButton.h"
#include "ui/windows/AdaptiveGrid.h"
#include "ui/windows/FeaturesPage.h"
#include "ui/windows/FeedbackBox.h"
#include "ui/windows/MainWindow.h"
#include "ui/windows/MainWindowController.h"
#include "ui/windows/SettingsBlocks.h"
#include "ui/windows/SettingsPage.h"
#include "ui/windows/StoreCard.h"
#include "ui/windows/WorkspaceDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

class MainWindowTest : public ShellTest
{
protected:
    AppModel &wiredModel(const QSet<Feature> &features = {Feature::note, Feature::todos})
    {
        AppModel &m = modelWith(features);
        controller = std::make_unique<MainWindowController>(m);
        // The hook looks up the controller member when it is called, so it works only while the
        // fixture still holds one. It lets code that knows just the model open a window page.
        m.openWindow = [this](std::optional<WindowPage> page) { controller->show(page); };
        return m;
    }

    void TearDown() override
    {
        // The controller was built on the model that the base fixture supplied, so it goes first,
        // and settle() lets what it left pending finish before the base cleans up. In a test that
        // made no controller the reset does nothing.
        controller.reset();
        settle();
        ShellTest::TearDown();
    }

    // Null before the first show and again once a closed window has gone, so shownPage() may be
    // called only while a window exists.
    MainWindow *window() const { return controller->window(); }
    QString shownPage() const { return window()->pageWidget()->property("windowPage").toString(); }

    // Answers the next modal dialog with `name` in its field (none: cancels it).
    void answerNextDialog(std::optional<QString> name)
    {
        // The dialog blocks its caller in an event loop of its own, so the answer has to be queued
        // before the dialog is opened; the zero timer then fires inside that loop. The name is
        // captured by value because this function has returned by then. A failed assertion leaves
        // only the lambda, not the test.
        QTimer::singleShot(0, [name] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (!name) {
                dialog->reject();
                return;
            }
            dialog->findChild<QLineEdit *>("workspaceName")->setText(*name);
            dialog->accept();
        });
    }

    std::unique_ptr<MainWindowController> controller;
};

TEST_F(MainWindowTest, AFreshStartShowsSettingsAndPagesSwitchInTheSameWindow)
{
    wiredModel();
    controller->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    EXPECT_EQ(window()->windowTitle(), "Ombrel");
    EXPECT_EQ(window()->size(), QSize(1080, 700));
    EXPECT_EQ(shownPage(), "settings");
    auto *back = window()->findChild<PillButton *>("backToSettings");
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->isVisible());

    // The AI tile switches the open window; the page is stored and the back button shows.
    MainWindow *first = window();
    QTest::mouseClick(child(window(), "tile-AI"), Qt::LeftButton);
    settle();
    // The same pointer as before the click: the page was exchanged inside the window and no second
    // window was made.
    EXPECT_EQ(window(), first);
    EXPECT_EQ(shownPage(), "ai");
    EXPECT_EQ(Defaults::standard().string("windowPage"), "ai");
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(child<QLabel>(window(), "pageTitle")->text(), "AI");
    // Each round goes back to Settings first, because the tiles are there. The round for Customize
    // comes last, which is why that page is the one expected after the loop.
    for (const char *tile : {"tile-Archive", "tile-Customize the notch"}) {
        QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
        settle();
        EXPECT_EQ(shownPage(), "settings");
        EXPECT_FALSE(back->isVisible());
        QTest::mouseClick(child(window(), tile), Qt::LeftButton);
        settle();
        EXPECT_TRUE(back->isVisible());
    }
    EXPECT_EQ(shownPage(), "customize");
    controller->show(WindowPage::translate);
    settle();
    EXPECT_EQ(shownPage(), "translate");
}

TEST_F(MainWindowTest, TheWindowKeepsItsMinimumItsFrameAndItsMenus)
{
    wiredModel();
    controller->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    // A size under the minimum in both directions: 500 by 300 has to come out as 960 by 600.
    window()->resize(500, 300);
    settle();
    EXPECT_EQ(window()->size(), QSize(960, 600));
    window()->resize(1200, 800);
    window()->close();
    // Closing alone does not yet remove the window; it is gone from the controller after the
    // pending events have run. The size it had, 1200 by 800, must outlive it for the next window.
    settle();
    EXPECT_EQ(controller->window(), nullptr);
    // The next window comes back at the saved size.
    controller->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    EXPECT_EQ(window()->size(), QSize(1200, 800));

    QStringList menus;
    for (QAction *a : window()->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({"Ombrel", "Edit", "Window"}));
    QStringList items;
    // Turns the menu into one comparable list: a separator becomes "-", and an action its text
    // followed by a space and its shortcut, if it has one. The last entry thus reads "Quit Ombrel
    // Ctrl+Q".
    for (QAction *a : window()->menuBar()->actions().first()->menu()->actions())
        items << (a->isSeparator() ? "-" : a->text() + (a->shortcut().isEmpty() ? "" : " " + a->shortcut().toString()));
    // Without an update feed there is no "Check for Updates…"; a Linux desktop hides no app,
    // so there is no "Hide Ombrel" and no Ctrl+H.
    EXPECT_EQ(items, QStringList({"About Ombrel", "-", "Settings\u2026 Ctrl+,", "-", "Quit Ombrel Ctrl+Q"}));
    QStringList edit;
    for (QAction *a : window()->menuBar()->actions().at(1)->menu()->actions())
        if (!a->isSeparator())
            edit << a->shortcut().toString();
    EXPECT_EQ(edit, QStringList({"Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+A"}));
}

TEST_F(MainWindowTest, ClosingSavesEverythingAndShowingAgainAtOnceKeepsTheWindow)
{
    AppModel &m = wiredModel();
    controller->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    m.currentSpace()->todos().add("Pay rent");
    MainWindow *first = window();
    // No settle() follows, unlike in the test before: the window is closed but still held by the
    // controller, and showing it again must bring back that same object instead of a new one.
    first->close();
    // Written at once on closing, before any save timer.
    EXPECT_TRUE(readFile("Workspaces/Personal/todos.json").contains("Pay rent"));
    controller->show();
    settle();
    EXPECT_EQ(controller->window(), first);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(MainWindowTest, AStoredPageOfAnotherCaseShowsSettings)
{
    wiredModel();
    Defaults::standard().setString("windowPage", "Settings");
    controller->show();
    EXPECT_EQ(shownPage(), "settings");
    // Falling back to Settings only reads the store. The value that was not recognised stays as it
    // was and is not replaced by "settings".
    EXPECT_EQ(Defaults::standard().string("windowPage"), "Settings");
}

TEST_F(MainWindowTest, AFeatureAddedOnTheFeaturesPageShowsInTheBannerAndTheTabs)
{
    AppModel &m = wiredModel({Feature::note});
    controller->show(WindowPage::features);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    auto *page = qobject_cast<FeaturesPage *>(window()->pageWidget());
    ASSERT_TRUE(page);
    EXPECT_FALSE(m.visibleTabs().contains(NotchTab::calculator));

    // The same feature on a pick and on a card: both follow one click.
    QList<AddButton *> buttons = page->findChildren<AddButton *>("addButton-calculator");
    // Hidden or not, findChildren() returns both buttons of this feature. One is clicked and the
    // other is read, to show that they follow the model and not their own click.
    ASSERT_EQ(buttons.size(), 2);
    auto *card = page->findChild<StoreCard *>("storeCard-calculator");
    EXPECT_EQ(buttons[0]->label(), "Add");
    EXPECT_FALSE(card->showsBrightEdge());
    QTest::mouseClick(buttons[0], Qt::LeftButton, {}, buttons[0]->rect().center());
    EXPECT_TRUE(m.features().contains(Feature::calculator));
    EXPECT_TRUE(m.visibleTabs().contains(NotchTab::calculator));
    EXPECT_TRUE(card->showsBrightEdge());
    EXPECT_EQ(buttons[1]->label(), "Added");
    // On a feature that is already in, the label says what is so until the pointer rests on it,
    // then what a click would do: "Added" turns into "Remove".
    hover(buttons[1]);
    EXPECT_EQ(buttons[1]->label(), "Remove");
    EXPECT_EQ(buttons[1]->toolTip(), "Remove from Ombrel");
    unhover(buttons[1]);

    controller->show(WindowPage::settings);
    settle();
    // The 2 are the note feature the model started with and the calculator just added. The count
    // is read from the settings page, so the change has reached another page too.
    EXPECT_TRUE(child<QLabel>(window(), "storeCount")->text().startsWith("20 features \u00B7 2 in your notch."));
}

TEST_F(MainWindowTest, TheFeaturesPageFiltersByShelf)
{
    wiredModel();
    controller->show(WindowPage::features);
    auto *page = qobject_cast<FeaturesPage *>(window()->pageWidget());
    ASSERT_TRUE(page);
    auto *picks = child(page, "topPicks");
    QTest::mouseClick(child(page, "category-Work"), Qt::LeftButton);
    settle();
    EXPECT_EQ(page->category(), "Work");
    // One category hides the picks and the other shelf, while the idea box stays below whatever is
    // chosen.
    EXPECT_FALSE(picks->isVisible());
    EXPECT_TRUE(child(page, "shelf-Work")->isVisible());
    EXPECT_FALSE(child(page, "shelf-Essentials")->isVisible());
    EXPECT_TRUE(child(page, "ideaBox")->isVisible());
    QTest::mouseClick(child(page, "category-All"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(picks->isVisible());
    EXPECT_TRUE(child(page, "shelf-Essentials")->isVisible());
    // With no AI client connected the AI banner leads the page.
    EXPECT_TRUE(page->showsAIBanner());
    EXPECT_TRUE(page->findChild<QWidget *>("aiConnectBanner"));
    EXPECT_EQ(page->findChildren<QWidget *>("pickDivider").size(), 6);
}

TEST_F(MainWindowTest, TheAIPageSwitchFollowsTheAgentsFeature)
{
    AppModel &m = wiredModel();
    controller->show(WindowPage::ai);
    auto *agents = child<NotchSwitch>(window(), "showAgents");
    EXPECT_FALSE(agents->isOn());
    QTest::mouseClick(agents, Qt::LeftButton, {}, agents->rect().center());
    EXPECT_TRUE(m.features().contains(Feature::agents));
    // The other direction: the feature is turned off in the model, not by a click, and the switch
    // must follow it.
    m.setFeature(Feature::agents, false);
    EXPECT_FALSE(agents->isOn());
    // The scanner found nothing busy in the test's own process tree.
    EXPECT_TRUE(window()->findChild<QWidget *>("nothingSlowing"));
}

TEST_F(MainWindowTest, SettingsControlsWriteTheirSettings)
{
    AppModel &m = wiredModel();
    SettingsPage page(m);
    showAt(page, QSize(1040, 900));
    auto *pause = child<PillMenu<int>>(&page, "pauseMenu");
    EXPECT_EQ(pause->label(), "In Games");
    m.look().set(Look::pausesForGames, false);
    m.look().set(Look::pausesOverFullScreen, true);
    // Games stay in the label although their own setting was just turned off: pausing over full
    // screen is taken to include them. The open page follows the two changes without being built
    // again.
    EXPECT_EQ(pause->label(), "In Games and Full Screen");

    auto *meeting = child<NotchSwitch>(&page, "meetingAlert");
    EXPECT_TRUE(meeting->isOn());
    QTest::mouseClick(meeting, Qt::LeftButton, {}, meeting->rect().center());
    // The value read is optional, so this needs a stored false; a missing key would not equal it.
    // It also has to be in the suite's store, not in the standard one that holds the window's
    // page.
    EXPECT_EQ(Defaults::suite().optionalBoolean("meetingFullScreenAlert"), false);

    // A login item the session refuses: the switch shows the truth and the row says why.
    auto *login = child<NotchSwitch>(&page, "openAtLogin");
    loginItems->failWith = "no autostart folder";
    QTest::mouseClick(login, Qt::LeftButton, {}, login->rect().center());
    EXPECT_FALSE(login->isOn());
    auto *row = qobject_cast<SettingsRow *>(login->parentWidget());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->detail(), "Couldn't change it: no autostart folder");
    loginItems->failWith.clear();
    QTest::mouseClick(login, Qt::LeftButton, {}, login->rect().center());
    EXPECT_TRUE(login->isOn());
    EXPECT_TRUE(loginItems->registered);
    EXPECT_EQ(row->detail(), "Ombrel starts with your computer.");
}

TEST_F(MainWindowTest, TheTaskbarDisplayRowSaysWhenTheDesktopHasNoTray)
{
    struct Case
    {
        bool host;
        bool saysNoTray;
    };
    AppModel &m = wiredModel();
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        // Set before the page is built, so that each round's page starts with its own answer to
        // whether there is a tray.
        trayIcon->host = c.host;
        CustomizePage page(m);
        showAt(page, QSize(1040, 900));
        auto *row = child<SettingsRow>(&page, "dockDisplayRow");
        EXPECT_TRUE(row->detail().startsWith("Keeps Ombrel in the taskbar as a tiny LED screen"));
        EXPECT_EQ(row->detail().contains("This desktop has no tray area"), c.saysNoTray) << row->detail().toStdString();
        auto *toggle = child<NotchSwitch>(&page, "dockDisplay");
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        EXPECT_TRUE(m.look().isOn(Look::showsDockDisplay));
        EXPECT_EQ(row->detail().contains("This desktop has no tray area"), c.saysNoTray) << "also once it is on";
        // The setting belongs to the model, which both rounds share. Left on, it would make the
        // second round's click turn the display off, and the check after that click would fail.
        m.look().set(Look::showsDockDisplay, false);
    }
}

TEST_F(MainWindowTest, WorkspaceCardsCountOpenToDosAndTheDialogsChangeTheList)
{
    AppModel &m = wiredModel();
    m.currentSpace()->todos().add("One");
    m.currentSpace()->todos().add("Two");
    SettingsPage page(m);
    showAt(page, QSize(1040, 900));
    AdaptiveGrid *grid = page.workspaceGrid();
    // One card for the single workspace and, last, the cell that opens the dialog for a new one.
    // The count is therefore always one more than the workspaces: 2 here, 3 after "Work" is added.
    ASSERT_EQ(grid->cells().size(), 2);
    auto *card = qobject_cast<WorkspaceCard *>(grid->cells().first());
    ASSERT_TRUE(card);
    EXPECT_EQ(child<QLabel>(card, "workspaceTodos")->text(), "Showing \u00B7 2 open to-dos");
    // The only workspace cannot be deleted, so its menu offers just the renaming; "Delete…"
    // appears once there are two.
    EXPECT_EQ(card->menuItems(), QStringList({"Rename\u2026"}));

    answerNextDialog(QString("  Work \n"));
    QTest::mouseClick(grid->cells().last(), Qt::LeftButton);
    settle();
    ASSERT_EQ(m.workspaces().size(), 2);
    EXPECT_EQ(m.workspaces().last().title, "Work");
    EXPECT_EQ(m.workspace().title, "Work");
    ASSERT_EQ(grid->cells().size(), 3);
    // The card is fetched from the grid again, since adding a workspace may have replaced the
    // cells and left the old pointer dangling. "Showing" is gone from its text because the new
    // workspace became the current one.
    card = qobject_cast<WorkspaceCard *>(grid->cells().first());
    EXPECT_EQ(child<QLabel>(card, "workspaceTodos")->text(), "2 open to-dos");
    EXPECT_EQ(card->menuItems(), QStringList({"Rename\u2026", "Delete\u2026"}));

    // A blank name and a cancel change nothing; a rename trims.
    answerNextDialog(QString("   "));
    // The blank name is accepted in the dialog, not cancelled, so it is the check on the trimmed
    // name that must stop a third workspace from appearing.
    showNewWorkspaceDialog(m);
    answerNextDialog(std::nullopt);
    showRenameWorkspaceDialog(m);
    EXPECT_EQ(m.workspaces().size(), 2);
    EXPECT_EQ(m.workspace().title, "Work");
    answerNextDialog(QString(" Office "));
    showRenameWorkspaceDialog(m);
    EXPECT_EQ(m.workspace().title, "Office");
    EXPECT_EQ(deleteWorkspaceMessage("Home"), "Delete \u201CHome\u201D?");

    // A click on a card makes its workspace current; on the current one nothing changes.
    card = qobject_cast<WorkspaceCard *>(grid->cells().first());
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(60, 90));
    settle();
    EXPECT_EQ(m.workspace().title, "Personal");
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(60, 90));
    EXPECT_EQ(m.workspace().title, "Personal");

    // A long name is shortened with a mark on its card, inside the card's padding.
    const QString longName = "Quarterly Planning and Reviews for the Whole Team";
    answerNextDialog(longName);
    showRenameWorkspaceDialog(m);
    settle();
    // Cleared first, so that the assertion after the loop fails if no cell is the current
    // workspace's card, instead of passing with the card found earlier.
    card = nullptr;
    for (QWidget *cell : grid->cells())
        if (auto *c = qobject_cast<WorkspaceCard *>(cell); c && c->isCurrent())
            card = c;
    ASSERT_TRUE(card);
    auto *title = child<ElidedLabel>(card, "workspaceTitle");
    EXPECT_EQ(title->text(), longName);
    const QString shown = title->shownText();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Without its last character, the ellipsis, the shown text must be a beginning of the full
    // name: it is cut at the end, not in the middle. text() keeps the whole name.
    EXPECT_TRUE(longName.startsWith(shown.chopped(1)));
    EXPECT_LE(title->mapTo(card, QPoint(title->width(), 0)).x(), card->width() - 14);

    // Its menu's "Delete…" is marked destructive; "Rename…" is not.
    QMenu *menu = child<QToolButton>(card, "workspaceMenu")->menu();
    // The signal is sent by hand so that anything the menu does just before opening happens,
    // without a popup on the screen that would hold the pointer.
    Q_EMIT menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_FALSE(isDestructive(menu->actions().first()));
    EXPECT_EQ(menu->actions().last()->text(), "Delete\u2026");
    EXPECT_TRUE(isDestructive(menu->actions().last()));
}

TEST_F(MainWindowTest, TheFeedbackBoxSendsOrCopies)
{
    wiredModel();
    FeedbackBox box(Feedback::Kind::feedback, "Tell us", "Detail", "Write anything\u2026");
    showAt(box, QSize(600, 240));
    auto *editor = child<QPlainTextEdit>(&box, "feedbackEditor");
    auto *send = child<PillButton>(&box, "feedbackSend");
    auto *status = child<QLabel>(&box, "feedbackStatus");
    EXPECT_FALSE(send->isEnabled());
    // Spaces and a line break count as empty, so there is still nothing to send.
    editor->setPlainText("  \n");
    EXPECT_FALSE(send->isEnabled());

    bool opens = true;
    QStringList copied;
    // The services are replaced before the first click on Send, so the test opens no mail app and
    // leaves the clipboard alone. The second one returns opens by reference, so changing that
    // variable later changes the outcome without setting the services again.
    box.setServices({[] { return true; }, [&](const QUrl &) { return opens; },
                     [&](const QString &text) { copied << text; }});
    editor->setPlainText("\n  Lovely  \n");
    QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
    EXPECT_EQ(box.result(), Feedback::Result::opened);
    EXPECT_TRUE(editor->toPlainText().isEmpty());
    EXPECT_EQ(status->text(), "Ready in your mail app. Press Send there.");
    editor->setPlainText("More");
    // Typing after a message was sent puts the ordinary hint back in place of the result.
    EXPECT_EQ(status->text(), "Goes to the Ombrel team by email.");

    opens = false;
    QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
    EXPECT_EQ(box.result(), Feedback::Result::copied);
    // When the mail app does not open, the words stay in the editor, unlike after a success. The
    // copy holds them too, followed by a blank line, a dash on its own line and whatever is added
    // below it.
    EXPECT_EQ(editor->toPlainText(), "More");
    ASSERT_EQ(copied.size(), 1);
    EXPECT_TRUE(copied.first().startsWith("More\n\n\u2014\n"));
    EXPECT_EQ(status->text(), "Copied. Paste it into an email to " + Feedback::address() + ".");
}

} // namespace
