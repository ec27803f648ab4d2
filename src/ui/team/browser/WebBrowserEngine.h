#pragma once

#include "team/browser/BrowserPage.h"

#include <QHash>
#include <QWebEngineUrlRequestInterceptor>

#include <memory>

class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineProfile;
class WebBrowserPage;

// Page views on Qt WebEngine: one persistent store of site data shared by every page that keeps
// sign-ins, or a store of its own per page; downloads routed to the page that started them.
// Holds every request of a store of site data to the site rule, those of no page (a worker's)
// included. A page's own navigations go on to its page's guard, which notes a refusal.
class SiteGuard final : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    SiteGuard(BrowserEngine &engine, QObject *parent);
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    BrowserEngine &m_engine;
};

class WebBrowserEngine final : public BrowserEngine
{
public:
    WebBrowserEngine();
    ~WebBrowserEngine() override;

    std::unique_ptr<BrowserPage> makePage(bool keepsSignIns, BrowserPage *opener) override;
    void clearSiteData(std::function<void()> done) override;

private:
    static QString storageRoot();
    std::shared_ptr<QWebEngineProfile> persistentProfile();
    std::shared_ptr<QWebEngineProfile> adopt(QWebEngineProfile *profile);
    void startDownload(QWebEngineDownloadRequest *request);

    std::shared_ptr<QWebEngineProfile> m_persistent;
    QHash<QWebEnginePage *, WebBrowserPage *> m_pages;
    bool m_tidied = false;
};
