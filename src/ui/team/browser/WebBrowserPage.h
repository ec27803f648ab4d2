#pragma once

#include "team/browser/BrowserPage.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

#include <memory>

class QWebEngineProfile;
class QWebEngineView;
class WebBrowserPage;

// The engine's page, answering what a page asks of its owner: navigations, new windows, script
// dialogs (never a dialog of its own), files to choose, camera and microphone.
class WebPageDelegate final : public QWebEnginePage
{
    Q_OBJECT

public:
    WebPageDelegate(QWebEngineProfile *profile, WebBrowserPage &owner);

    void forget() { m_owner = nullptr; }
    // Watches its view coming on screen.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The owner's drawing surface made afresh, a turn later.
    void renewSoon(bool shown);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue, QString *result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles, const QStringList &acceptedMimeTypes) override;

private:
    WebBrowserPage *m_owner;
    bool m_browserStarted = false;
};

// A request as the browser's site rule reads it.
BrowserRequest browserRequest(const QWebEngineUrlRequestInfo &info);

// Keeps a page's file reads inside the folder its own file came from, and its requests and
// navigations where the browser's site rule lets them go.
class FileReadGuard final : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    FileReadGuard(WebBrowserPage &owner, QObject *parent);
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
    void forget() { m_owner = nullptr; }

private:
    WebBrowserPage *m_owner;
};

class WebBrowserPage final : public BrowserPage
{
public:
    // The store of site data: the shared persistent one, or one of its own (shared only with
    // the windows it opens), deleted after the last page that uses it.
    explicit WebBrowserPage(std::shared_ptr<QWebEngineProfile> profile);
    ~WebBrowserPage() override;

    QUrl url() const override;
    QString title() const override;
    bool isLoading() const override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    void load(const QUrl &url, const QString &readFolder) override;
    void stop() override;
    void reload() override;
    void back() override;
    void forward() override;
    void close() override;
    void runJavaScript(const QString &code, std::function<void(const QVariant &)> done) override;
    void snapshot(std::function<void(const QImage &)> done) override;
    QObject *widget() override;

    QWebEnginePage *page() const { return m_page; }
    const std::shared_ptr<QWebEngineProfile> &profile() const { return m_profile; }
    QString readFolder() const { return m_readFolder; }
    bool fileAllowed(const QUrl &url) const;
    // A load of it ended well: it shows a page of its own.
    bool hasLoaded() const { return m_loaded; }
    // The engine's drawing widget may show nothing of a page that has drawn into it until its
    // size changes (the page loads, the column stays dark; a repaint does not help): after the
    // first load that ends in each drawing widget, and whenever the view comes on screen again
    // after a load, its size changes by a pixel and is put back. `shown`: it just came on screen.
    void renewSurface(bool shown);
    // The address of the page that opened this one, when one did.
    QUrl openerUrl;
    // Called as the page goes, so nothing reaches it afterwards.
    std::function<void()> onGone;

private:
    QPointer<QWebEngineView> m_view;
    QPointer<WebPageDelegate> m_page;
    std::shared_ptr<QWebEngineProfile> m_profile;
    QPointer<FileReadGuard> m_guard;
    bool m_loading = false;
    bool m_interrupted = false;
    bool m_loaded = false;
    bool m_ended = false;
    QPointer<QWidget> m_renewed;
    QString m_readFolder;
};
