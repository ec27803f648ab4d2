#pragma once

#include "platform/Clock.h"
#include "team/browser/BrowserPage.h"
#include "team/browser/TeamBrowserDownloads.h"
#include "team/browser/TeamBrowserPolicy.h"
#include "team/browser/TeamBrowserTools.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The browser panel's model, one per chat: tabs with a page view each (made on demand), the
// current page's address, title and loading state, a one-line note, downloads, and the tools the
// team's members drive it with (their definitions and scripts, the site policy and the download
// files are classes of their own, reachable as the browser's). Page views come from the engine
// loader's web engine.
// Main thread only.
class TeamBrowser final : public QObject,
                          public TeamBrowserTools,
                          public TeamBrowserPolicy,
                          public TeamBrowserDownloads
{
    Q_OBJECT

public:
    struct Tab
    {
        QUuid id;
        QString address;
        QString title;
        friend bool operator==(const Tab &, const Tab &) = default;
    };

    struct Download
    {
        enum class State { downloading, done, failed };
        QUuid id;
        QString name;
        QString path;
        State state = State::downloading;
        static QString stateName(State state);
        static std::optional<State> stateNamed(const QString &name);
        friend bool operator==(const Download &, const Download &) = default;
    };

    using Reply = std::function<void(const QString &text, bool failed)>;

    // `dataFolder` holds "Chat/Browser", where page pictures go.
    explicit TeamBrowser(const QString &dataFolder, QObject *parent = nullptr);
    ~TeamBrowser() override;

    // --- Observed state -----------------------------------------------------------------------------
    bool isShown() const { return m_isShown; }
    void setShown(bool shown);
    QString address() const { return m_address; }
    QString title() const { return m_title; }
    bool isLoading() const { return m_isLoading; }
    bool canGoBack() const { return m_canGoBack; }
    bool canGoForward() const { return m_canGoForward; }
    std::optional<QString> lastAction() const { return m_lastAction; }
    const QList<Tab> &tabs() const { return m_tabs; }
    std::optional<QUuid> activeTab() const { return m_activeTab; }
    const QList<Download> &downloads() const { return m_downloads; }
    BrowserPage *popup() const { return m_popup.get(); }
    BrowserPage *view() const { return m_view; }

    // Set by the tools on every member action; read by the guard and the downloads.
    std::optional<QString> memberFolder;
    QDateTime memberActingUntil;
    QDateTime memberDownloadsUntil;
    // Brings the Team window up; installed at launch.
    std::function<void()> showWindow;

    // --- The model ------------------------------------------------------------------------------------
    void showAction(const QString &text);
    // Typed text as an address: a URL, a file, a local server or a web search.
    static std::optional<QUrl> parseAddress(const QString &text);
    // The web search the address field falls back to (the setting "browserSearchURL").
    static QString searchURL();
    void load(const QString &text);
    // The active tab's page view, made on demand; none when the web engine is not there.
    BrowserPage *currentWebView();
    // Appends a tab and makes it active; loads the address when one is given.
    void newTab(const std::optional<QString> &address = std::nullopt);
    void switchTab(const QUuid &id);
    void closeTab(const QUuid &id);
    QString tabList();
    void reload();
    void goBack();
    void goForward();
    // The page's address, for the person's own browser.
    std::optional<QUrl> addressToOpen() const;
    void signOutEverywhere();
    void closePopup();
    void closeAll();
    void finishLoadWaiters(bool ok);
    void addLoadWaiter(std::function<void(bool ok)> waiter);
    static bool keepsSignIns();
    static void setKeepsSignIns(bool keep);
    // The label a tab chip shows: its title, else the host of its address, else the address,
    // else "New Tab".
    static QString tabLabel(const Tab &tab);
    // The first `count` characters as a reader counts them (an emoji or an accented letter is one).
    static QString firstCharacters(const QString &text, qsizetype count);

    // --- Tools for the team's members -----------------------------------------------------------------
    void runTool(const QString &name, const QJsonObject &arguments, const QString &member,
                 const std::optional<QString> &folder, Reply reply);
    // Where a page picture goes, keeping the folder to ten pictures.
    std::optional<QString> savePagePicture(const QImage &image) const;

    // --- The browser members act on, and the navigation guard on the site policy ---------------------
    static QPointer<TeamBrowser> current;
    bool blocksNavigation(const QUrl &url) const;
    // The navigation guard: false stops the navigation (with a note, and failed waits).
    bool allowsNavigation(const QUrl &url, bool mainFrame);
    // The site rule on a request of a page: a refused navigation of its main frame leaves a note
    // and fails the waits; a window a page opened for it goes.
    bool allowsRequest(BrowserPage &page, const BrowserRequest &request);

    // --- Downloads ---------------------------------------------------------------------------------------
    // The file a new download is saved as (its folder created): the member's project "downloads"
    // folder within 30 s of a member's call, else the person's Downloads folder.
    QString downloadDestination(const QString &suggestedName) const;
    QString downloadsText() const;

Q_SIGNALS:
    void changed();
    void tabsChanged();
    void actionChanged();
    void downloadsChanged();
    void popupChanged();
    void viewChanged();

private:
    BrowserPage *makePage(BrowserPage *opener = nullptr);
    void wire(BrowserPage &page);
    void attach(BrowserPage *page);
    void select(const QUuid &id);
    void storeActiveTab();
    int activeIndex() const;
    void setAddress(const QString &address);
    void setTitle(const QString &title);
    void setLoading(bool loading);
    void setHistory(bool back, bool forward);
    void dropPage(std::unique_ptr<BrowserPage> page);
    void loadInto(BrowserPage &page, const QUrl &url);
    void loadCurrent(const QUrl &url);
    BrowserPage *pageWantsWindow(BrowserPage &opener, bool sized);
    // A window a page opened, waiting for its first navigation: shown as a tab or the page window
    // when it may go, dropped when it may not.
    void adoptOpened(BrowserPage *page);
    bool dropOpened(BrowserPage *page);
    void pageClosed(BrowserPage *page);
    std::pair<QString, std::function<void(bool)>> startDownload(const QString &suggested, const QUrl &origin,
                                                                 const QUrl &referrer);
    void finishDownload(const QUuid &id, bool ok, const QUrl &origin, const QUrl &referrer);

    void open(const QString &member, const QJsonObject &arguments, Reply reply);
    void look(const QString &member, Reply reply);
    void runScript(const QString &code, Reply reply);
    void runClick(const QString &script, qsizetype downloadsBefore, Reply reply);
    void tabsTool(const QString &member, const QJsonObject &arguments, Reply reply);
    void evaluate(BrowserPage &page, const QString &code, std::function<void(const QVariant &, const std::optional<QString> &)> done);

    QString m_dataFolder;
    bool m_isShown = false;
    QString m_address;
    QString m_title;
    bool m_isLoading = false;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    std::optional<QString> m_lastAction;
    ScheduledWork m_actionTimer;
    QList<std::function<void(bool)>> m_loadWaiters;
    BrowserPage *m_view = nullptr;
    std::unique_ptr<BrowserPage> m_popup;
    QList<Download> m_downloads;
    QList<Tab> m_tabs;
    std::optional<QUuid> m_activeTab;
    std::map<QUuid, std::unique_ptr<BrowserPage>> m_views;
    struct Opening
    {
        std::unique_ptr<BrowserPage> page;
        bool sized = false;
        // Its first navigation was refused: it goes, and never shows.
        bool refused = false;
    };
    std::vector<Opening> m_opening;
    // Downloads that have not ended yet; an end reported twice counts once.
    QSet<QUuid> m_running;
    // Page views let go of while one of them may still be calling us; deleted a turn later.
    std::vector<std::unique_ptr<BrowserPage>> m_dropped;
};
