/*
 * Tests the browser column against a fake engine whose pages do nothing until a test reports an
 * arrival, the end of a load or the end of a download. TeamBrowser holds the tabs and addresses
 * and BrowserPanel shows them, so a test acts on one side, by typing, clicking or a page event,
 * and reads the result on the other. The engine is registered with a static call that outlasts a
 * single object, so it has to be set before a browser is made and cleared once that browser is
 * gone. The last test goes through the whole team window instead.
 */
#include "ui/team/BrowserPanel.h"

#include "assistant/AgentChat.h"
#include "team/browser/BrowserEngineLoader.h"
#include "team/browser/TeamBrowser.h"
#include "ui/controls/SymbolButton.h"
#include "ui/team/TeamWindow.h"

#include "platform/FileReveal.h"

#include "FakeBrowserEngine.h"
#include "FakeFileManager.h"
#include "FakeFileReveal.h"
#include "FakeUrlOpener.h"
#include "PrivateBus.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QDBusConnection>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class BrowserPanelTest : public DataFolderTest
{
protected:
    // The base class comes first because dataDir() belongs to it, and the engine before the
    // browser that will ask for it. Showing the panel matters too: the page view is made when the
    // page area is drawn.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        BrowserEngineLoader::setEngine(&engine);
        browser = std::make_unique<TeamBrowser>(dataDir());
        panel = std::make_unique<BrowserPanel>(*browser);
        panel->resize(520, 600);
        panel->show();
    }
    // The reverse of SetUp: the panel refers to the browser, and the browser's view comes from the
    // engine. Clearing the loader at the end leaves it no pointer to this fixture's engine.
    void TearDown() override
    {
        panel.reset();
        browser.reset();
        BrowserEngineLoader::setEngine(nullptr);
        DataFolderTest::TearDown();
    }
    // The cast is unchecked, so it holds just for views made by the fake engine. Without a view
    // the result is null.
    FakeBrowserPage *page() const { return static_cast<FakeBrowserPage *>(browser->view()); }
    // Emits aboutToShow by name, as opening the menu would, so the entries are brought up to date
    // without a popup on screen. A disabled entry gets a mark, as in `Open in Your Browser (off)`,
    // and a separator becomes a dash.
    QStringList menuItems()
    {
        QMetaObject::invokeMethod(panel->optionsMenu(), "aboutToShow");
        QStringList items;
        for (QAction *action : panel->optionsMenu()->actions())
            items.append(action->isSeparator() ? QStringLiteral("—") : action->text() + (action->isEnabled() ? "" : " (off)"));
        return items;
    }

    // Declared first and so destroyed last, after the browser and panel that use it.
    FakeBrowserEngine engine;
    std::unique_ptr<TeamBrowser> browser;
    std::unique_ptr<BrowserPanel> panel;
};

TEST_F(BrowserPanelTest, NothingOpenShowsTheEmptyStateOverABlankPage)
{
    // Drawing the page area makes the page view.
    ASSERT_TRUE(page());
    EXPECT_EQ(qobject_cast<QWidget *>(page()->widget()), nullptr) << "the fake's page is no widget";
    EXPECT_TRUE(panel->emptyState()->isVisible());
    EXPECT_FALSE(panel->reloadButton()->isEnabled());
    EXPECT_EQ(panel->pageSymbol(), QStringLiteral("globe"));
    EXPECT_FALSE(panel->status()->isVisible());
    EXPECT_EQ(menuItems(), QStringList({QStringLiteral("Open in Your Browser (off)"), QStringLiteral("—"),
                                        QStringLiteral("Stay Signed In to Sites"), QStringLiteral("Sign Out Everywhere\u2026")}));
}

TEST_F(BrowserPanelTest, WithoutAnEngineTheColumnSaysWhyOverEveryTab)
{
    EXPECT_EQ(panel->emptyText()->text(), "Open a page, or ask them to check what they built");
    // Both are made again because the fixture built them with an engine in place. The panel goes
    // first, as it holds a reference to the browser.
    panel.reset();
    browser.reset();
    const QString why = QStringLiteral("The browser couldn't start: no library.");
    BrowserEngineLoader::setEngine(nullptr, why);
    browser = std::make_unique<TeamBrowser>(dataDir());
    panel = std::make_unique<BrowserPanel>(*browser);
    panel->resize(520, 600);
    panel->show();
    // Lets the first paint happen, the moment at which a page view would be made; without it a
    // null view would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(browser->view(), nullptr);
    EXPECT_TRUE(panel->emptyState()->isVisible());
    EXPECT_EQ(panel->emptyText()->text(), why);
    browser->newTab(QStringLiteral("https://example.com"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->emptyState()->isVisible()) << "an address with no page to show it still says why";
    EXPECT_EQ(panel->emptyText()->text(), why);
    // With an engine again the sentence is gone.
    BrowserEngineLoader::setEngine(&engine);
    EXPECT_TRUE(BrowserEngineLoader::engineProblem().isEmpty());
}

// As root (or with no engine library) the column only says why: none of its controls act.
TEST_F(BrowserPanelTest, WhileTheColumnSaysWhyNoneOfItsControlsAct)
{
    // The panel must go before the browser is replaced, since the assignment destroys the browser
    // it refers to. The tab is opened before the new panel exists, so the panel meets it on being
    // built.
    const auto remake = [&] {
        panel.reset();
        browser = std::make_unique<TeamBrowser>(dataDir());
        browser->newTab(QStringLiteral("http://localhost:3000"));
        panel = std::make_unique<BrowserPanel>(*browser);
        panel->resize(520, 600);
        panel->show();
        QCoreApplication::processEvents();
    };
    // Names the controls that are enabled. Two enabled tabs give `tab` twice, so the list is meant
    // for a test on emptiness or on a name being in it.
    const auto controls = [&] {
        QStringList on;
        if (panel->addressField()->isEnabled())
            on.append("address");
        if (panel->optionsButton()->isEnabled())
            on.append("options");
        if (panel->reloadButton()->isEnabled())
            on.append("reload");
        for (QWidget *w : panel->tabStrip()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (w->isHidden())
                continue;
            // The button for a new tab sits in the strip beside the tabs and is told apart by its
            // object name. Switched off, it adds an empty string, which is removed at the end.
            if (w->objectName() == "newTab")
                on.append(w->isEnabled() ? "new tab" : QString());
            else if (w->isEnabled())
                on.append("tab");
        }
        on.removeAll(QString());
        return on;
    };
    // The tabs' close buttons that show.
    const auto closeButtons = [&] {
        // Searches at any depth, because the close buttons lie inside the tabs. Visibility is
        // asked relative to the panel, so the answer doesn't depend on the panel itself being
        // shown.
        int shown = 0;
        for (QWidget *w : panel->tabStrip()->findChildren<QWidget *>()) {
            if (w->toolTip() == "Close Tab" && w->isVisibleTo(panel.get()))
                ++shown;
        }
        return shown;
    };
    BrowserEngineLoader::setEngine(nullptr, QStringLiteral("The browser doesn't run as root."));
    remake();
    EXPECT_EQ(panel->emptyText()->text(), "The browser doesn't run as root.");
    EXPECT_EQ(controls(), QStringList{});
    EXPECT_EQ(closeButtons(), 0) << "an off tab offers no close";
    const auto tabs = browser->tabs().size();
    // setText() works on a disabled field as well, so an address really is there and it is the
    // Return key that must have no effect.
    panel->addressField()->setText(QStringLiteral("localhost:5000"));
    QTest::keyClick(panel->addressField(), Qt::Key_Return);
    EXPECT_EQ(browser->tabs().size(), tabs) << "no tab is made";

    // The counterpart with an engine: the same helpers now have to find all five kinds of control,
    // which shows that the empty list above was no failed lookup.
    BrowserEngineLoader::setEngine(&engine);
    remake();
    const QStringList on = controls();
    for (const QString &control : {"address", "options", "reload", "tab", "new tab"})
        EXPECT_TRUE(on.contains(control)) << control.toStdString();
    EXPECT_EQ(closeButtons(), int(browser->tabs().size()));
}

TEST_F(BrowserPanelTest, AShowInFilesThatCameToNothingSaysSoInTheNote)
{
    FakeUrlOpener opener;
    FakeFileReveal reveal;
    reveal.result = false;
    panel->setOpeners(&opener, &reveal);
    browser->load(QStringLiteral("localhost:1"));
    // The download hook returns a pair, the path and a function that ends the download. Calling
    // that with true at once makes it a finished one, which is what gives the menu its entry.
    page()->events.download(QStringLiteral("report.pdf"), QUrl(), QUrl()).second(true);
    QMetaObject::invokeMethod(panel->optionsMenu(), "aboutToShow");
    // Found by its ending, because the file name stands in the middle: Show “report.pdf” in Files.
    for (QAction *action : panel->optionsMenu()->actions()) {
        if (action->text().endsWith(QStringLiteral(" in Files")))
            action->trigger();
    }
    ASSERT_EQ(reveal.revealed.size(), 1);
    EXPECT_TRUE(panel->status()->isVisible());
    EXPECT_EQ(panel->status()->text(), QStringLiteral("Couldn't show it in Files"));
    // The browser's next action takes the note's place.
    browser->showAction(QStringLiteral("Claude is typing"));
    EXPECT_EQ(panel->status()->text(), QStringLiteral("Claude is typing"));
}

TEST_F(BrowserPanelTest, TheBarFollowsThePage)
{
    panel->addressField()->setText(QStringLiteral("example.com"));
    QTest::keyClick(panel->addressField(), Qt::Key_Return);
    // The scheme is added to what was typed: a plain host gets https, whereas `localhost:3000` in
    // the last test becomes an http address.
    EXPECT_EQ(browser->address(), QStringLiteral("https://example.com"));
    // The load stays pending until the page reports, so the signs of loading can be read without
    // racing against it.
    EXPECT_EQ(panel->pageSymbol(), QStringLiteral("circle.dotted"));
    EXPECT_EQ(panel->reloadButton()->symbol(), QStringLiteral("xmark"));
    EXPECT_EQ(panel->reloadButton()->toolTip(), QStringLiteral("Stop"));
    // Two separate reports: arrive() brings the address and title, finish() ends the load and
    // turns Stop back into Reload.
    page()->arrive(QUrl(QStringLiteral("https://example.com/")), QStringLiteral("Example"));
    page()->finish(true);
    EXPECT_EQ(panel->pageSymbol(), QStringLiteral("lock.fill"));
    EXPECT_EQ(panel->reloadButton()->toolTip(), QStringLiteral("Reload"));
    EXPECT_EQ(panel->addressField()->text(), QStringLiteral("https://example.com/"));
    EXPECT_FALSE(panel->emptyState()->isVisible());
    // What the person is typing is not overwritten by the page.
    panel->activateWindow();
    panel->addressField()->setFocus();
    // Activation and focus come from the window system with a delay, and the rule tested next
    // applies while the field has the focus.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->addressField()->hasFocus(); }, 1000));
    panel->addressField()->setText(QStringLiteral("local"));
    // The text stays, but the symbol still follows the page: from the lock of https to the globe
    // of http.
    page()->arrive(QUrl(QStringLiteral("http://localhost:3000/")), QStringLiteral("App"));
    EXPECT_EQ(panel->addressField()->text(), QStringLiteral("local"));
    EXPECT_EQ(panel->pageSymbol(), QStringLiteral("globe"));
    // An empty submit loads nothing.
    panel->addressField()->setText(QStringLiteral("   "));
    // Blanks count as empty, so the address remains the one the page last arrived at.
    QTest::keyClick(panel->addressField(), Qt::Key_Return);
    EXPECT_EQ(browser->address(), QStringLiteral("http://localhost:3000/"));
    browser->showAction(QStringLiteral("Claude is typing"));
    EXPECT_TRUE(panel->status()->isVisible());
    EXPECT_EQ(panel->status()->text(), QStringLiteral("Claude is typing"));
}

TEST_F(BrowserPanelTest, TheMenuRevealsTheLastFinishedDownloadAndSignsOut)
{
    browser->load(QStringLiteral("localhost:1"));
    std::vector<std::function<void(bool)>> ends;
    for (const char *name : {"one.txt", "two.txt", "three.txt"})
        ends.push_back(page()->events.download(QString::fromLatin1(name), QUrl(), QUrl()).second);
    // The first and third downloads succeed and the second fails, so the entry has to name
    // `three.txt`.
    ends[0](true);
    ends[1](false);
    ends[2](true);
    const QStringList items = menuItems();
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items.at(1), QStringLiteral("Show \u201cthree.txt\u201d in Files"));
    // Turning sign-ins off signs out at once; on only stores it.
    QAction *keep = panel->optionsMenu()->actions().at(3);
    // The entry for the download moves the others down by one: Open, Show, separator, then this at
    // index 3, where without a download it stands at 2.
    ASSERT_EQ(keep->text(), QStringLiteral("Stay Signed In to Sites"));
    EXPECT_TRUE(keep->isChecked());
    keep->setChecked(false);
    // The engine counts its clearings: switching off raises the count to 1, and switching on again
    // must leave it there.
    EXPECT_EQ(engine.clears, 1);
    EXPECT_FALSE(TeamBrowser::keepsSignIns());
    keep->setChecked(true);
    EXPECT_EQ(engine.clears, 1);
    EXPECT_TRUE(TeamBrowser::keepsSignIns());
}

TEST_F(BrowserPanelTest, ShowInFilesSelectsTheDownloadInTheFileManagerElseOpensItsFolder)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    FakeUrlOpener opener;
    // The revealer and the file manager below use two connections of the same private bus, so the
    // request really travels over it and the desktop's own file manager is never reached.
    auto reveal = makeSystemFileReveal(opener, bus.connection(QStringLiteral("app")));
    panel->setOpeners(&opener, reveal.get());
    browser->load(QStringLiteral("localhost:1"));
    auto [path, end] = page()->events.download(QStringLiteral("report one.pdf"), QUrl(), QUrl());
    end(true);
    const auto showInFiles = [&] {
        QMetaObject::invokeMethod(panel->optionsMenu(), "aboutToShow");
        for (QAction *action : panel->optionsMenu()->actions()) {
            if (action->text().endsWith(QStringLiteral(" in Files")))
                action->trigger();
        }
    };

    // No file manager on the bus: the folder opens.
    showInFiles();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl::fromLocalFile(QFileInfo(path).absolutePath()));

    FakeFileManager manager;
    QDBusConnection files = bus.connection(QStringLiteral("files"));
    // The object is registered before the name, so whoever sees the name on the bus finds the
    // object behind it.
    ASSERT_TRUE(files.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(files.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    showInFiles();
    ASSERT_EQ(manager.shown.size(), 1);
    // The space in `report one.pdf` has to arrive as %20, hence the fully encoded form.
    EXPECT_EQ(manager.shown.first(), QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
    EXPECT_EQ(opener.opened.size(), 1) << "the file manager answered: no folder opens";
}

TEST_F(BrowserPanelTest, ChipsSwitchAndCloseTabsAndMiddleClickCloses)
{
    browser->load(QStringLiteral("localhost:1"));
    // Gives the first tab an address, from which its label takes the host without the port; the
    // second tab has none and reads New Tab.
    page()->arrive(QUrl(QStringLiteral("http://localhost:1/")), QString());
    browser->newTab();
    QCoreApplication::processEvents();
    QList<QWidget *> chips;
    // The strip's direct children are the tabs and the button for a new one; the cast leaves out
    // the button, and hidden children are skipped.
    for (QWidget *w : panel->tabStrip()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!w->isHidden() && !qobject_cast<SymbolButton *>(w))
            chips.append(w);
    }
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips.at(0)->findChild<QLabel *>()->text(), QStringLiteral("localhost"));
    EXPECT_EQ(chips.at(1)->findChild<QLabel *>()->text(), QStringLiteral("New Tab"));
    QTest::mouseClick(chips.at(0), Qt::LeftButton, {}, QPoint(8, 12));
    EXPECT_EQ(browser->activeTab(), browser->tabs().first().id);
    // The same pointer is used after the first click, so the strip has to keep its tab widgets
    // when the active tab changes.
    QTest::mouseClick(chips.at(0), Qt::MiddleButton, {}, QPoint(8, 12));
    EXPECT_EQ(browser->tabs().size(), 1);
}

TEST_F(BrowserPanelTest, TheTeamWindowShowsTheColumnWhileTheBrowserIs)
{
    AgentChat chat(false, dataDir(), AgentChatServices{});
    TeamWindow window(chat);
    // The window lives on the stack, so closing it must not delete it; it is also still needed for
    // the checks afterwards.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    EXPECT_TRUE(window.splitter()->widget(2)->isHidden());
    EXPECT_EQ(window.browserPanel(), nullptr) << "made at first show";
    // Loads through the chat's own browser and not through the window, which has to notice the
    // change and open its third column by itself.
    chat.rooms().browser().load(QStringLiteral("localhost:3000"));
    EXPECT_FALSE(window.splitter()->widget(2)->isHidden());
    ASSERT_NE(window.browserPanel(), nullptr);
    EXPECT_TRUE(chat.rooms().browser().view());
    window.close();
    EXPECT_FALSE(chat.rooms().browser().view()) << "closing the window drops the pages";
    // The tab and its address outlive the page view, so the page can be loaded again later.
    EXPECT_EQ(chat.rooms().browser().tabs().first().address, QStringLiteral("http://localhost:3000"));
}

} // namespace
