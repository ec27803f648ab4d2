#include "BrowserTest.h"
#include "team/ClaudeMember.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

const QString openTool = QStringLiteral("mcp__team__browser_open");
const QString lookTool = QStringLiteral("mcp__team__browser_look");
const QString clickTool = QStringLiteral("mcp__team__browser_click");
const QString jsTool = QStringLiteral("mcp__team__browser_js");
const QString tabsTool = QStringLiteral("mcp__team__browser_tabs");

QJsonObject url(const QString &address)
{
    return {{QStringLiteral("url"), address}};
}

class TeamBrowserPolicyTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        project = path(QStringLiteral("project"));
        QDir().mkpath(project + QStringLiteral("/site"));
        writeFile(QStringLiteral("project/site/index.html"), "<p>hi</p>");
        writeFile(QStringLiteral("elsewhere/secret.html"), "<p>no</p>");
        QFile::link(project + QStringLiteral("/site"), path(QStringLiteral("link-in")));
        QFile::link(path(QStringLiteral("elsewhere")), project + QStringLiteral("/out"));
    }
    // The browser's current page, as the tools last left it.
    void onPage(const QString &address)
    {
        browser->load(address);
        static_cast<FakeBrowserPage *>(browser->view())->arrive(QUrl(address), QStringLiteral("Page"));
    }

    QString project;
};

TEST_F(TeamBrowserPolicyTest, SitesFollowThePublicSuffixList)
{
    const struct
    {
        const char *host;
        const char *site;
    } cases[] = {
        {"q.co.uk", "q.co.uk"},
        {"www.Q.co.uk", "q.co.uk"},
        {"p.q.com", "q.com"},
        {"p.q.com.au", "q.com.au"},
        {"q.com", "q.com"},
        {"docs.example.org", "example.org"},
        // Shared hosts: each account's site is its own.
        {"alice.github.io", "alice.github.io"},
        {"github.io", "github.io"},
        // An address is its own site: the last numbers say nothing.
        {"192.168.1.5", "192.168.1.5"},
        {"10.0.1.5", "10.0.1.5"},
        {"[::1]", "::1"},
        {"localhost", "localhost"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TeamBrowser::site(QString::fromLatin1(c.host)), QString::fromLatin1(c.site)) << c.host;
}

TEST_F(TeamBrowserPolicyTest, LocalPagesAreOwnServersAndFilesInsideTheProject)
{
    const struct
    {
        QString address;
        QString folder;
        bool local;
    } cases[] = {
        {QStringLiteral("http://localhost:3000/"), QString(), true},
        {QStringLiteral("http://127.0.0.1:8080/x"), QString(), true},
        {QStringLiteral("http://0.0.0.0:5173/"), QString(), true},
        {QStringLiteral("http://[::1]:4000/"), QString(), true},
        {QStringLiteral("http://app.localhost/"), QString(), true},
        {QStringLiteral("http://localhost.example.com/"), QString(), false},
        {QStringLiteral("https://example.com/"), QString(), false},
        {QUrl::fromLocalFile(project + QStringLiteral("/site/index.html")).toString(), project, true},
        {QUrl::fromLocalFile(project).toString(), project, true},
        {QUrl::fromLocalFile(path(QStringLiteral("link-in/index.html"))).toString(), project, true},
        {QUrl::fromLocalFile(project + QStringLiteral("/site/index.html")).toString(), QString(), false},
        {QUrl::fromLocalFile(path(QStringLiteral("elsewhere/secret.html"))).toString(), project, false},
        // Out through ".." or through a link that leads out of the folder.
        {QStringLiteral("file://") + project + QStringLiteral("/../elsewhere/secret.html"), project, false},
        {QUrl::fromLocalFile(project + QStringLiteral("/out/secret.html")).toString(), project, false},
        // A sibling folder whose name begins like the project's.
        {QUrl::fromLocalFile(project + QStringLiteral("-old/index.html")).toString(), project, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TeamBrowser::isLocal(QUrl(c.address), c.folder), c.local) << c.address.toStdString();
}

TEST_F(TeamBrowserPolicyTest, AFilePageReadsOnlyInsideItsFolder)
{
    const QString site = project + QStringLiteral("/site");
    EXPECT_TRUE(TeamBrowser::fileReadAllowed(QUrl::fromLocalFile(site + QStringLiteral("/style.css")), site));
    EXPECT_FALSE(TeamBrowser::fileReadAllowed(QUrl::fromLocalFile(path(QStringLiteral("elsewhere/secret.html"))), site));
    EXPECT_FALSE(TeamBrowser::fileReadAllowed(QUrl(QStringLiteral("file://") + site + QStringLiteral("/../../elsewhere/secret.html")), site));
    EXPECT_FALSE(TeamBrowser::fileReadAllowed(QUrl::fromLocalFile(site + QStringLiteral("/x.css")), QString()));
    EXPECT_TRUE(TeamBrowser::fileReadAllowed(QUrl(QStringLiteral("https://example.com/a.css")), QString()));
}

TEST_F(TeamBrowserPolicyTest, NetworkWordsInAnyCase)
{
    const struct
    {
        const char *code;
        bool found;
    } cases[] = {
        {"document.title", false},
        {"1+1", false},
        {"FETCH('/x')", true},
        {"a = 'http://x'", true},
        {"// a comment\n1", true},
        {"eval('1')", true},
        {"'\\u0066etch'", true},
        {"img.SRC = x", true},
        {"form.submit()", true},
        {"location.reload()", true},
        {"new Function(\"return 1\")", true},
        {"x.constructor", true},
        {"window['fe'+'tch']", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TeamBrowser::hasNetworkWords(QString::fromUtf8(c.code)), c.found) << c.code;
    EXPECT_EQ(TeamBrowser::networkWords().size(), 29);
}

TEST_F(TeamBrowserPolicyTest, WhatRunsWithoutAsking)
{
    const QString inside = QUrl::fromLocalFile(project + QStringLiteral("/site/index.html")).toString();
    const QString outside = QUrl::fromLocalFile(path(QStringLiteral("elsewhere/secret.html"))).toString();
    const struct
    {
        QString tool;
        QJsonObject input;
        QString folder;
        bool runs;
    } cases[] = {
        {QStringLiteral("mcp__team__browser_downloads"), {{QStringLiteral("url"), 5}}, QString(), true},
        {tabsTool, {{QStringLiteral("action"), QStringLiteral("list")}}, QString(), true},
        {tabsTool, {{QStringLiteral("action"), QStringLiteral("close")}, {QStringLiteral("tab"), 2}}, QString(), true},
        {tabsTool, {}, QString(), true},
        {tabsTool, {{QStringLiteral("action"), QStringLiteral("new")}}, QString(), true},
        {tabsTool, {{QStringLiteral("action"), QStringLiteral("new")}, {QStringLiteral("url"), QStringLiteral("example.com")}}, QString(), false},
        {openTool, url(QStringLiteral("localhost:3000")), QString(), true},
        {openTool, url(QStringLiteral("http://shop.localhost/")), QString(), true},
        {openTool, url(inside), project, true},
        {openTool, url(path(QStringLiteral("link-in/index.html"))), project, true},
        {openTool, url(outside), project, false},
        {openTool, url(inside), QString(), false},
        {openTool, url(QStringLiteral("   ")), QString(), true},
        {openTool, url(QStringLiteral("weather")), QString(), false},
        {openTool, url(QStringLiteral("https://example.com")), QString(), false},
        // Nothing is open yet: the call can reach nothing (and then fails).
        {clickTool, {{QStringLiteral("target"), QStringLiteral("Go")}}, QString(), true},
        {jsTool, {{QStringLiteral("code"), QStringLiteral("fetch('/x')")}}, QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TeamBrowser::canRunWithoutAsking(c.tool, c.input, c.folder), c.runs)
            << c.tool.toStdString() << " " << QJsonDocument(c.input).toJson().toStdString();
}

TEST_F(TeamBrowserPolicyTest, AnOkAllowsTheWholeSiteForLaterCalls)
{
    onPage(QStringLiteral("https://www.q.co.uk/a"));
    EXPECT_FALSE(TeamBrowser::canRunWithoutAsking(lookTool, {}, QString()));
    TeamBrowser::rememberApproval(lookTool, {});
    EXPECT_TRUE(TeamBrowser::approvedSites.contains(QStringLiteral("q.co.uk")));
    EXPECT_TRUE(TeamBrowser::canRunWithoutAsking(lookTool, {}, QString()));
    EXPECT_TRUE(TeamBrowser::canRunWithoutAsking(openTool, url(QStringLiteral("https://shop.q.co.uk/")), QString()));
    EXPECT_FALSE(TeamBrowser::canRunWithoutAsking(openTool, url(QStringLiteral("https://p.co.uk/")), QString()));
    // Addresses are sites of their own.
    TeamBrowser::rememberApproval(openTool, url(QStringLiteral("http://192.168.1.5/")));
    EXPECT_FALSE(TeamBrowser::canRunWithoutAsking(openTool, url(QStringLiteral("http://10.0.1.5/")), QString()));
    EXPECT_TRUE(TeamBrowser::canRunWithoutAsking(openTool, url(QStringLiteral("http://192.168.1.5:8080/")), QString()));
}

TEST_F(TeamBrowserPolicyTest, ScriptsRunUnaskedOnlyOnLocalPagesAndTheirOkIsNotKept)
{
    const QJsonObject quiet{{QStringLiteral("code"), QStringLiteral("document.title")}};
    onPage(QStringLiteral("http://localhost:3000/"));
    EXPECT_TRUE(TeamBrowser::canRunWithoutAsking(jsTool, quiet, QString()));
    EXPECT_FALSE(TeamBrowser::canRunWithoutAsking(jsTool, {{QStringLiteral("code"), QStringLiteral("fetch('/api')")}}, QString()));
    onPage(QStringLiteral("https://example.com/"));
    TeamBrowser::rememberApproval(lookTool, {});
    // The site is allowed for reading, yet a script there asks every time.
    EXPECT_TRUE(TeamBrowser::canRunWithoutAsking(lookTool, {}, QString()));
    EXPECT_FALSE(TeamBrowser::canRunWithoutAsking(jsTool, quiet, QString()));
    TeamBrowser::approvedSites.clear();
    TeamBrowser::rememberApproval(jsTool, quiet);
    EXPECT_TRUE(TeamBrowser::approvedSites.isEmpty());
    // A file outside the project is asked about every time too.
    TeamBrowser::rememberApproval(openTool, url(path(QStringLiteral("elsewhere/secret.html"))));
    EXPECT_TRUE(TeamBrowser::approvedSites.isEmpty());
}

TEST_F(TeamBrowserPolicyTest, ApprovalQuestions)
{
    EXPECT_EQ(TeamBrowser::approvalText(openTool, url(QStringLiteral("https://example.com/x"))), QStringLiteral("Open example.com in the browser"));
    EXPECT_EQ(TeamBrowser::approvalText(openTool, url(path(QStringLiteral("elsewhere/secret.html")))),
              QStringLiteral("Open secret.html in the browser"));
    EXPECT_EQ(TeamBrowser::approvalText(openTool, url(QStringLiteral("weather"))), QStringLiteral("Open duckduckgo.com in the browser"));
    EXPECT_EQ(TeamBrowser::approvalText(lookTool, {}), QStringLiteral("Read the page open in the browser (this page)"));
    onPage(QStringLiteral("https://shop.example.com/cart"));
    EXPECT_EQ(TeamBrowser::approvalText(lookTool, {}), QStringLiteral("Read the page open in the browser (shop.example.com)"));
    const QString target(60, QLatin1Char('x'));
    EXPECT_EQ(TeamBrowser::approvalText(clickTool, {{QStringLiteral("target"), target}}),
              QStringLiteral("Click \u201c") + QString(40, QLatin1Char('x')) + QStringLiteral("\u201d on shop.example.com"));
    EXPECT_EQ(TeamBrowser::approvalText(QStringLiteral("mcp__team__browser_type"), {}), QStringLiteral("Type into the page on shop.example.com"));
    EXPECT_EQ(TeamBrowser::approvalText(jsTool, {}), QStringLiteral("Run a script in the page on shop.example.com"));
    EXPECT_EQ(TeamBrowser::approvalText(QStringLiteral("browser_open"), {}), QStringLiteral("Run a script in the page on shop.example.com"));
    EXPECT_EQ(TeamBrowser::browserToolName(QStringLiteral("mcp__team__browser_open")), QStringLiteral("browser_open"));
    EXPECT_FALSE(TeamBrowser::browserToolName(QStringLiteral("browser_open")));
}

TEST_F(TeamBrowserPolicyTest, WhileAMemberActsALocalPageCannotLeadToAnUnallowedSite)
{
    onPage(QStringLiteral("http://localhost:3000/"));
    QList<bool> heard;
    browser->addLoadWaiter([&](bool ok) { heard.append(ok); });
    browser->memberActingUntil = clock.now().addSecs(4);
    const auto navigation = browser->view()->events.navigation;
    EXPECT_FALSE(navigation(QUrl(QStringLiteral("https://evil.example/")), true));
    EXPECT_EQ(browser->lastAction(), QStringLiteral("Stopped: evil.example isn't allowed yet"));
    EXPECT_EQ(heard, QList<bool>{false});
    // Frames, files, other local hosts and allowed sites pass.
    EXPECT_TRUE(navigation(QUrl(QStringLiteral("https://evil.example/")), false));
    EXPECT_TRUE(navigation(QUrl(QStringLiteral("http://127.0.0.1:9000/")), true));
    EXPECT_TRUE(navigation(QUrl::fromLocalFile(project), true));
    TeamBrowser::approvedSites.insert(QStringLiteral("good.example"));
    EXPECT_TRUE(navigation(QUrl(QStringLiteral("https://www.good.example/")), true));
    // After the 4 seconds, anyone may go anywhere.
    clock.advanceSeconds(4);
    EXPECT_TRUE(navigation(QUrl(QStringLiteral("https://evil.example/")), true));
}

TEST_F(TeamBrowserPolicyTest, RequestsGoOnlyWhereThePersonAllowed)
{
    TeamBrowser::approvedSites.insert(QStringLiteral("good.example"));
    const QString local = QStringLiteral("http://127.0.0.1:3000/");
    const QString web = QStringLiteral("https://news.example/");
    const struct
    {
        const char *url;
        QString firstParty;
        QString initiator;
        bool mainFrame;
        bool allowed;
    } cases[] = {
        // From a local page: this computer's servers and allowed sites only.
        {"http://localhost:8080/app.js", local, local, false, true},
        {"http://dev.localhost/api", local, local, false, true},
        {"https://cdn.good.example/lib.js", local, local, false, true},
        {"http://127.0.0.2:9000/leak?Secret", local, local, false, false},
        {"https://evil.example/pixel.gif", local, local, false, false},
        {"wss://evil.example/socket", local, local, false, false},
        {"http://127.0.0.2:9000/away", local, local, true, false},
        {"https://evil.example/", local, local, true, false},
        {"https://www.good.example/", local, local, true, true},
        // A file page is this computer's too.
        {"https://evil.example/pixel.gif", QStringLiteral("file:///home/me/project/index.html"), QString(), false, false},
        // A worker's request belongs to no page.
        {"https://evil.example/pixel.gif", QString(), local, false, false},
        // Addresses the browser itself was sent to (typed, back, forward, reload) go.
        {"https://evil.example/", QString(), QString(), true, true},
        // A page out on the web, where the browser was sent, loads and links as it likes.
        {"https://cdn.elsewhere.example/lib.js", web, web, false, true},
        {"https://elsewhere.example/", web, web, true, true},
        // Data, blob and about pages reach nothing.
        {"data:text/plain,hi", local, local, false, true},
        {"about:blank", local, local, true, true},
    };
    for (const auto &c : cases) {
        const BrowserRequest request{QUrl(QString::fromLatin1(c.url)), QUrl(c.firstParty), QUrl(c.initiator), c.mainFrame};
        EXPECT_EQ(TeamBrowser::requestAllowed(request), c.allowed) << c.url << " from " << c.firstParty.toStdString();
    }
}

TEST_F(TeamBrowserPolicyTest, ARefusedNavigationLeavesANoteAndFailsTheWaits)
{
    onPage(QStringLiteral("http://localhost:3000/"));
    QList<bool> heard;
    browser->addLoadWaiter([&](bool ok) { heard.append(ok); });
    const auto request = browser->view()->events.request;
    const QUrl here(QStringLiteral("http://localhost:3000/"));
    // Long after any member's call: the rule holds whoever acts.
    clock.advanceSeconds(60);
    EXPECT_FALSE(request({QUrl(QStringLiteral("http://127.0.0.2:9000/leak")), here, here, false}));
    EXPECT_FALSE(browser->lastAction()) << "a refused picture leaves no note";
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_FALSE(request({QUrl(QStringLiteral("http://127.0.0.2:9000/away")), here, here, true}));
    EXPECT_EQ(browser->lastAction(), QStringLiteral("Stopped: 127.0.0.2 isn't allowed yet"));
    EXPECT_EQ(heard, QList<bool>{false});
    EXPECT_TRUE(request({QUrl(QStringLiteral("http://localhost:4000/")), here, here, true}));
}

TEST_F(TeamBrowserPolicyTest, OnAnAllowedSiteTheGuardStandsAside)
{
    onPage(QStringLiteral("https://good.example/"));
    browser->memberActingUntil = clock.now().addSecs(4);
    EXPECT_TRUE(browser->view()->events.navigation(QUrl(QStringLiteral("https://other.example/")), true));
}

TEST_F(TeamBrowserPolicyTest, AMembersRequestAsksOnceForASiteWithItsOwnQuestion)
{
    // Wired as the room wires its Claude Code members.
    ClaudeMember member(QStringLiteral("c"));
    member.browserCanRun = &TeamBrowser::canRunWithoutAsking;
    member.browserQuestion = &TeamBrowser::approvalText;
    member.browserAllowed = &TeamBrowser::rememberApproval;
    const auto request = [](const char *id, const char *address) {
        return QJsonDocument(QJsonObject{{"type", "control_request"},
                                         {"request_id", id},
                                         {"request", QJsonObject{{"subtype", "can_use_tool"},
                                                                 {"tool_name", "mcp__team__browser_open"},
                                                                 {"input", QJsonObject{{"url", address}}}}}})
            .toJson(QJsonDocument::Compact);
    };
    member.handleLine(request("r0", "localhost:3000"));
    EXPECT_FALSE(member.approval());
    member.handleLine(request("r1", "https://docs.example.com/a"));
    ASSERT_TRUE(member.approval());
    EXPECT_EQ(member.approval()->title, QStringLiteral("Open docs.example.com in the browser"));
    member.answer(true);
    EXPECT_TRUE(TeamBrowser::approvedSites.contains(QStringLiteral("example.com")));
    member.handleLine(request("r2", "https://www.example.com/b"));
    EXPECT_FALSE(member.approval());
    // A denial leaves nothing behind.
    member.handleLine(request("r3", "https://other.example.org/"));
    ASSERT_TRUE(member.approval());
    member.answer(false);
    EXPECT_FALSE(TeamBrowser::approvedSites.contains(QStringLiteral("example.org")));
}

} // namespace
