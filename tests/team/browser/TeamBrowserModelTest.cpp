#include "BrowserTest.h"
#include "platform/Defaults.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class TeamBrowserModelTest : public BrowserTest
{
protected:
    // Opens an address in the active tab and lets the page arrive there.
    void visit(const QString &address, const QString &title)
    {
        browser->load(address);
        page()->arrive(QUrl(address), title);
        page()->finish(true);
    }
    // The page asks for a window, then the engine asks for the window's first navigation, from
    // the opener's page; the answer shows a turn later.
    BrowserPage *openWindow(BrowserPage &opener, bool sized, const QString &address)
    {
        BrowserPage *opened = opener.events.newWindow(opener, sized);
        if (!opened)
            return nullptr;
        lastAnswer = opened->events.request({QUrl(address), QUrl(), opener.url(), true});
        QCoreApplication::processEvents();
        return opened;
    }
    bool lastAnswer = false;
};

TEST_F(TeamBrowserModelTest, TypedTextBecomesAnAddressOrASearch)
{
    const struct
    {
        QString typed;
        std::optional<QString> address;
    } cases[] = {
        {QStringLiteral("  localhost:3000 \n"), QStringLiteral("http://localhost:3000")},
        {QStringLiteral("0.0.0.0:5173/app"), QStringLiteral("http://0.0.0.0:5173/app")},
        {QStringLiteral("127.0.0.1:8080"), QStringLiteral("http://127.0.0.1:8080")},
        {QStringLiteral("example.com/docs/start"), QStringLiteral("https://example.com/docs/start")},
        {QStringLiteral("https://a.example/x y"), QStringLiteral("https://a.example/x%20y")},
        {QStringLiteral("/home/me/site/index.html"), QStringLiteral("file:///home/me/site/index.html")},
        {QStringLiteral("weather"), QStringLiteral("https://duckduckgo.com/?q=weather")},
        {QStringLiteral("react docs.html"), QStringLiteral("https://duckduckgo.com/?q=react%20docs.html")},
        {QStringLiteral("c++ lambdas"), QStringLiteral("https://duckduckgo.com/?q=c%2B%2B%20lambdas")},
        {QStringLiteral("   "), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto &c : cases) {
        const auto url = TeamBrowser::parseAddress(c.typed);
        ASSERT_EQ(url.has_value(), c.address.has_value()) << c.typed.toStdString();
        if (url)
            EXPECT_EQ(url->toString(QUrl::FullyEncoded), *c.address) << c.typed.toStdString();
    }
}

TEST_F(TeamBrowserModelTest, TheSearchAddressIsASettingThatReplacesItsQuery)
{
    Defaults::suite().setString(QStringLiteral("browserSearchURL"), QStringLiteral("https://search.example/find?lang=en"));
    EXPECT_EQ(TeamBrowser::parseAddress(QStringLiteral("weather"))->toString(), QStringLiteral("https://search.example/find?q=weather"));
}

TEST_F(TeamBrowserModelTest, AFreshBrowserHasOneBlankTabAndNoActiveOne)
{
    EXPECT_EQ(browser->tabs().size(), 1);
    EXPECT_FALSE(browser->activeTab());
    EXPECT_EQ(browser->tabList(), QStringLiteral("1. New tab \u2014 blank"));
    ASSERT_TRUE(browser->currentWebView());
    EXPECT_EQ(browser->activeTab(), browser->tabs().first().id);
    EXPECT_EQ(TeamBrowser::current, browser.get());
}

TEST_F(TeamBrowserModelTest, LoadingShowsThePanelAndFollowsThePage)
{
    browser->load(QStringLiteral("localhost:3000"));
    EXPECT_TRUE(browser->isShown());
    EXPECT_EQ(browser->address(), QStringLiteral("http://localhost:3000"));
    ASSERT_EQ(page()->loads.size(), 1);
    EXPECT_TRUE(browser->isLoading());
    page()->arrive(QUrl(QStringLiteral("http://localhost:3000/home")), QStringLiteral("Home"));
    page()->finish(true);
    EXPECT_FALSE(browser->isLoading());
    EXPECT_EQ(browser->address(), QStringLiteral("http://localhost:3000/home"));
    EXPECT_EQ(browser->title(), QStringLiteral("Home"));
    // about:blank never shows in the address field.
    page()->arrive(QUrl(QStringLiteral("about:blank")), QString());
    EXPECT_EQ(browser->address(), QStringLiteral("http://localhost:3000/home"));
    EXPECT_EQ(browser->tabs().first().address, QStringLiteral("http://localhost:3000/home"));
    // Text that is no address changes nothing.
    browser->load(QStringLiteral("  "));
    EXPECT_EQ(page()->loads.size(), 1);
}

TEST_F(TeamBrowserModelTest, AFilePageMayReadItsOwnFolderOnly)
{
    browser->load(QStringLiteral("/srv/site/index.html"));
    ASSERT_EQ(page()->loads.size(), 1);
    EXPECT_EQ(page()->loads.first().readFolder, QStringLiteral("/srv/site"));
}

TEST_F(TeamBrowserModelTest, ANewTabKeepsThePreviousPageAndClosesThePageWindow)
{
    visit(QStringLiteral("http://localhost:3000/"), QStringLiteral("App"));
    FakeBrowserPage *first = page();
    ASSERT_TRUE(openWindow(*first, true, QStringLiteral("http://localhost:3000/sign-in")));
    EXPECT_TRUE(browser->popup());
    browser->newTab();
    EXPECT_FALSE(browser->popup());
    EXPECT_FALSE(browser->view());
    EXPECT_TRUE(browser->address().isEmpty());
    EXPECT_EQ(browser->tabList(), QStringLiteral("1. App \u2014 http://localhost:3000/\n2. New tab \u2014 blank (active)"));
    // The first tab's page keeps running, unobserved.
    first->arrive(QUrl(QStringLiteral("http://localhost:3000/other")), QStringLiteral("Other"));
    EXPECT_TRUE(browser->address().isEmpty());
    browser->switchTab(browser->tabs().first().id);
    EXPECT_EQ(browser->view(), first);
    EXPECT_EQ(browser->address(), QStringLiteral("http://localhost:3000/"));
}

TEST_F(TeamBrowserModelTest, ClosingTabsPicksTheTabThatTookThePlace)
{
    visit(QStringLiteral("http://localhost:1/"), QStringLiteral("One"));
    browser->newTab(QStringLiteral("localhost:2"));
    browser->newTab(QStringLiteral("localhost:3"));
    const auto ids = [&] {
        QList<QUuid> list;
        for (const auto &t : browser->tabs())
            list.append(t.id);
        return list;
    };
    const QList<QUuid> before = ids();
    browser->switchTab(before.at(1));
    browser->closeTab(before.at(1));
    EXPECT_EQ(browser->activeTab(), before.at(2));
    EXPECT_EQ(browser->address(), QStringLiteral("http://localhost:3"));
    // Closing an inactive tab touches neither the active tab nor its page.
    BrowserPage *active = browser->view();
    browser->closeTab(before.at(0));
    EXPECT_EQ(browser->activeTab(), before.at(2));
    EXPECT_EQ(browser->view(), active);
    // The last one goes: a fresh blank tab, active.
    browser->closeTab(before.at(2));
    ASSERT_EQ(browser->tabs().size(), 1);
    EXPECT_EQ(browser->activeTab(), browser->tabs().first().id);
    EXPECT_TRUE(browser->address().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(engine.made.isEmpty());
    // An id that names no tab changes nothing.
    browser->closeTab(QUuid::createUuid());
    browser->switchTab(QUuid::createUuid());
    EXPECT_EQ(browser->tabs().size(), 1);
}

TEST_F(TeamBrowserModelTest, ClosingTheActiveLastTabSelectsTheNewLastTab)
{
    visit(QStringLiteral("http://localhost:1/"), QStringLiteral("One"));
    browser->newTab(QStringLiteral("localhost:2"));
    browser->closeTab(browser->tabs().last().id);
    EXPECT_EQ(browser->activeTab(), browser->tabs().first().id);
    EXPECT_EQ(browser->title(), QStringLiteral("One"));
}

TEST_F(TeamBrowserModelTest, SwitchingToTheActiveTabKeepsThePageWindow)
{
    visit(QStringLiteral("http://localhost:1/"), QStringLiteral("One"));
    openWindow(*page(), true, QStringLiteral("http://localhost:1/sign-in"));
    browser->switchTab(*browser->activeTab());
    EXPECT_TRUE(browser->popup());
    // The page window closing itself takes it away; a tab closing itself stays.
    browser->popup()->events.closeRequested();
    EXPECT_FALSE(browser->popup());
    page()->events.closeRequested();
    EXPECT_TRUE(browser->view());
}

TEST_F(TeamBrowserModelTest, APagesPlainWindowBecomesAnActiveTabSharingItsStore)
{
    visit(QStringLiteral("http://localhost:1/"), QStringLiteral("One"));
    FakeBrowserPage *opener = page();
    BrowserPage *opened = openWindow(*opener, false, QStringLiteral("http://localhost:1/two"));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(lastAnswer);
    EXPECT_EQ(browser->view(), opened);
    EXPECT_EQ(static_cast<FakeBrowserPage *>(opened)->opener, opener);
    EXPECT_EQ(browser->tabs().size(), 2);
    EXPECT_EQ(browser->activeTab(), browser->tabs().last().id);
    EXPECT_EQ(browser->tabs().first().title, QStringLiteral("One"));
}

// A window takes the screen only once its first navigation may go: one for a site not allowed
// never becomes a tab or the page window, and the page that opened it stays current, finishing
// its own waits.
TEST_F(TeamBrowserModelTest, APagesWindowShowsOnlyWhenItsFirstNavigationMayGo)
{
    browser->load(QStringLiteral("http://localhost:1/"));
    FakeBrowserPage *opener = page();
    opener->arrive(QUrl(QStringLiteral("http://localhost:1/")), QStringLiteral("One"));
    QList<bool> heard;
    browser->addLoadWaiter([&](bool ok) { heard.append(ok); });
    for (const bool sized : {false, true}) {
        BrowserPage *opened = opener->events.newWindow(*opener, sized);
        ASSERT_TRUE(opened);
        // Asked for but not placed yet: no tab, no page window, the opener still current.
        EXPECT_EQ(browser->view(), opener);
        EXPECT_EQ(browser->tabs().size(), 1);
        EXPECT_FALSE(browser->popup());
        // The page may already give its window the address it asked for; nothing shows it.
        static_cast<FakeBrowserPage *>(opened)->arrive(QUrl(QStringLiteral("http://127.0.0.2:9000/window")), QStringLiteral("Away"));
        EXPECT_EQ(browser->address(), QStringLiteral("http://localhost:1/"));
        EXPECT_FALSE(opened->events.request({QUrl(QStringLiteral("http://127.0.0.2:9000/window")), QUrl(), opener->url(), true}));
        EXPECT_EQ(browser->lastAction(), QStringLiteral("Stopped: 127.0.0.2 isn't allowed yet"));
        // The engine asks again (its request guard); the answer stays.
        EXPECT_FALSE(opened->events.request({QUrl(QStringLiteral("http://127.0.0.2:9000/window")), QUrl(), opener->url(), true}));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(browser->view(), opener);
        EXPECT_EQ(browser->tabs().size(), 1);
        EXPECT_FALSE(browser->popup());
        EXPECT_EQ(engine.made.size(), 1) << "the refused window is gone";
    }
    EXPECT_TRUE(heard.isEmpty()) << "the opener's load is still awaited";
    opener->finish(true);
    EXPECT_EQ(heard, QList<bool>{true});
    EXPECT_EQ(browser->title(), QStringLiteral("One"));
    // A window for an allowed site shows what it had already told: its address and title.
    BrowserPage *opened = opener->events.newWindow(*opener, false);
    static_cast<FakeBrowserPage *>(opened)->arrive(QUrl(QStringLiteral("http://localhost:2/")), QStringLiteral("Two"));
    EXPECT_TRUE(opened->events.request({QUrl(QStringLiteral("http://localhost:2/")), QUrl(), opener->url(), true}));
    EXPECT_EQ(browser->view(), opener);
    QCoreApplication::processEvents();
    EXPECT_EQ(browser->view(), opened);
    EXPECT_EQ(browser->address(), QStringLiteral("http://localhost:2/"));
    EXPECT_EQ(browser->title(), QStringLiteral("Two"));
    EXPECT_EQ(browser->tabList(), QStringLiteral("1. One \u2014 http://localhost:1/\n2. Two \u2014 http://localhost:2/ (active)"));
}

// A window that never navigates (opened without an address) shows nothing, and goes with the
// rest when the browser closes everything.
TEST_F(TeamBrowserModelTest, AWindowThatNeverNavigatesStaysUnshownAndGoesWithCloseAll)
{
    visit(QStringLiteral("http://localhost:1/"), QStringLiteral("One"));
    FakeBrowserPage *opener = page();
    ASSERT_TRUE(opener->events.newWindow(*opener, false));
    QCoreApplication::processEvents();
    EXPECT_EQ(browser->view(), opener);
    EXPECT_EQ(engine.made.size(), 2);
    browser->closeAll();
    QCoreApplication::processEvents();
    EXPECT_TRUE(engine.made.isEmpty());
}

TEST_F(TeamBrowserModelTest, CloseAllKeepsTabsAndAnswersWaiters)
{
    visit(QStringLiteral("http://localhost:1/"), QStringLiteral("One"));
    QList<bool> heard;
    browser->addLoadWaiter([&](bool ok) { heard.append(ok); });
    browser->closeAll();
    EXPECT_EQ(heard, QList<bool>{false});
    EXPECT_FALSE(browser->view());
    EXPECT_FALSE(browser->isLoading());
    EXPECT_EQ(browser->address(), QStringLiteral("http://localhost:1/"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(engine.made.isEmpty());
    // The next page view reloads the tab's address.
    ASSERT_TRUE(browser->currentWebView());
    ASSERT_EQ(page()->loads.size(), 1);
    EXPECT_EQ(page()->loads.first().url, QUrl(QStringLiteral("http://localhost:1/")));
}

TEST_F(TeamBrowserModelTest, OnlyTheCurrentPageFinishesWaits)
{
    visit(QStringLiteral("http://localhost:1/"), QStringLiteral("One"));
    FakeBrowserPage *first = page();
    browser->newTab(QStringLiteral("localhost:2"));
    QList<bool> heard;
    browser->addLoadWaiter([&](bool ok) { heard.append(ok); });
    first->finish(true);
    EXPECT_TRUE(heard.isEmpty());
    // A load cut off by a download answers no one.
    page()->finish(false, true);
    EXPECT_TRUE(heard.isEmpty());
    page()->finish(false);
    EXPECT_EQ(heard, QList<bool>{false});
}

TEST_F(TeamBrowserModelTest, ANoteStaysFourSecondsAfterTheNewest)
{
    browser->showAction(QStringLiteral("first"));
    clock.advanceSeconds(3);
    browser->showAction(QStringLiteral("second"));
    clock.advanceSeconds(3.9);
    EXPECT_EQ(browser->lastAction(), QStringLiteral("second"));
    clock.advanceSeconds(0.2);
    EXPECT_FALSE(browser->lastAction());
}

TEST_F(TeamBrowserModelTest, AlertsAndConfirmsBecomeNotes)
{
    visit(QStringLiteral("http://localhost:1/"), QStringLiteral("One"));
    const QString longMessage = QString(200, QLatin1Char('a'));
    page()->events.alert(longMessage);
    EXPECT_EQ(browser->lastAction(), QStringLiteral("The page says: ") + QString(120, QLatin1Char('a')));
    page()->events.confirm(QStringLiteral("Delete it?"));
    EXPECT_EQ(browser->lastAction(), QStringLiteral("The page asked: Delete it? \u00b7 OK"));
}

TEST_F(TeamBrowserModelTest, ReloadLoadsTheAddressWhenThePageHasNone)
{
    browser->load(QStringLiteral("localhost:5"));
    browser->reload();
    EXPECT_EQ(page()->loads.size(), 2);
    EXPECT_EQ(page()->reloads, 0);
    page()->arrive(QUrl(QStringLiteral("http://localhost:5/")), QStringLiteral("Five"));
    browser->reload();
    EXPECT_EQ(page()->reloads, 1);
}

TEST_F(TeamBrowserModelTest, SignInsFollowTheSettingAndSignOutClearsEverything)
{
    EXPECT_TRUE(TeamBrowser::keepsSignIns());
    ASSERT_TRUE(browser->currentWebView());
    EXPECT_TRUE(page()->keepsSignIns);
    TeamBrowser::setKeepsSignIns(false);
    browser->newTab(QStringLiteral("localhost:2"));
    EXPECT_FALSE(page()->keepsSignIns);
    browser->signOutEverywhere();
    EXPECT_EQ(engine.clears, 1);
    EXPECT_FALSE(browser->view());
    EXPECT_EQ(browser->lastAction(), QStringLiteral("Signed out everywhere \u00b7 site data cleared"));
    EXPECT_EQ(browser->tabs().size(), 2);
}

TEST_F(TeamBrowserModelTest, TabLabelsAndCharacterCuts)
{
    const QUuid id = QUuid::createUuid();
    EXPECT_EQ(TeamBrowser::tabLabel({id, QStringLiteral("http://localhost:3000/x"), QString()}), QStringLiteral("localhost"));
    EXPECT_EQ(TeamBrowser::tabLabel({id, QStringLiteral("http://localhost:3000/x"), QStringLiteral("App")}), QStringLiteral("App"));
    EXPECT_EQ(TeamBrowser::tabLabel({id, QString(), QString()}), QStringLiteral("New Tab"));
    // An emoji of two code units or a letter with a combining mark counts as one character.
    EXPECT_EQ(TeamBrowser::firstCharacters(QStringLiteral("\U0001F600e\u0301xyz"), 2), QStringLiteral("\U0001F600e\u0301"));
    EXPECT_EQ(TeamBrowser::firstCharacters(QStringLiteral("ab"), 5), QStringLiteral("ab"));
}

TEST_F(TeamBrowserModelTest, WithoutAnEngineThereIsNoPageAndNothingBreaks)
{
    // Stands for a missing library: the installed engine makes nothing.
    struct NoPages final : BrowserEngine
    {
        std::unique_ptr<BrowserPage> makePage(bool, BrowserPage *) override { return nullptr; }
        void clearSiteData(std::function<void()> done) override { done(); }
    } none;
    BrowserEngineLoader::setEngine(&none);
    browser->load(QStringLiteral("localhost:3000"));
    EXPECT_FALSE(browser->view());
    EXPECT_EQ(browser->address(), QStringLiteral("http://localhost:3000"));
    BrowserEngineLoader::setEngine(&engine);
}

} // namespace
