/*
 * Wraps one web engine view, its page and a request guard behind the browser's page interface.
 * What the engine asks or reports reaches WebPageDelegate, FileReadGuard or the lambdas wired in
 * the constructor, and these pass it on to the handlers in events, each tested before it is
 * called. The delegate judges a navigation before it starts, the guard judges requests as they go
 * out, and both ask fileAllowed about local files. The view and page can outlive the
 * WebBrowserPage until the event loop deletes them, so its destructor cuts their way back to it
 * first.
 */
#include "ui/team/browser/WebBrowserPage.h"

#include <QEvent>
#include <QFileDialog>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineView>

namespace {

// Chromium's code for a load cut off on purpose: a link that became a download.
constexpr int abortedLoad = -3;

} // namespace

// The owner is held as a plain pointer, so it must call forget() before it dies; from then on the
// methods here find null and leave the owner alone.
WebPageDelegate::WebPageDelegate(QWebEngineProfile *profile, WebBrowserPage &owner)
    : QWebEnginePage(profile)
    , m_owner(&owner)
{
}

bool WebPageDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // Only the Show of the owner's own view counts. The event is watched, not taken: the base
    // class still decides what becomes of it.
    if (event->type() == QEvent::Show && m_owner && watched == m_owner->widget())
        renewSoon(true);
    return QWebEnginePage::eventFilter(watched, event);
}

void WebPageDelegate::renewSoon(bool shown)
{
    // After the engine's call and the layout: the page may be gone by then.
    QPointer<WebPageDelegate> self(this);
    QTimer::singleShot(0, this, [self, shown] {
        if (self && self->m_owner)
            self->m_owner->renewSurface(shown);
    });
}

bool WebPageDelegate::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!m_owner)
        return false;
    // Local files are judged in every frame, before anything else is recorded or asked.
    if (url.isLocalFile() && !m_owner->fileAllowed(url))
        return false;
    // The flag outlives this call. An address loaded sets it to true, a redirect leaves it alone
    // and so still counts as the browser's, and a clicked link sets it to false.
    if (isMainFrame) {
        // Who started it, as the request guard will see it: the browser (an address loaded, back,
        // forward, reload and their redirects) or the page (its opener's, for a new window).
        if (type == NavigationTypeTyped || type == NavigationTypeBackForward || type == NavigationTypeReload)
            m_browserStarted = true;
        else if (type != NavigationTypeRedirect)
            m_browserStarted = false;
        // A window a page opened may already name the address it was opened for: until a page
        // of its own has loaded, what starts its navigations is the page that opened it.
        const QUrl here = m_owner->url();
        const bool own = m_owner->hasLoaded() && !here.isEmpty() && here != QUrl(QStringLiteral("about:blank"));
        // In a window opened from another page this is openerUrl until a first load has ended
        // well, and after that the page's own address unless it is empty or blank. With no
        // openerUrl it is the page's address throughout.
        const QUrl from = own || m_owner->openerUrl.isEmpty() ? here : m_owner->openerUrl;
        // Refused here, the page never shows the address at all.
        if (m_owner->events.request && !m_owner->events.request({url, QUrl(), m_browserStarted ? QUrl() : from, true}))
            return false;
    }
    // Subframe navigations get here without the site rule above. Without a handler the navigation
    // goes ahead.
    return !m_owner->events.navigation || m_owner->events.navigation(url, isMainFrame);
}

QWebEnginePage *WebPageDelegate::createWindow(WebWindowType type)
{
    if (!m_owner || !m_owner->events.newWindow)
        return nullptr;
    // A window the page asked a size for (a sign-in window) is a dialog; the rest are tabs.
    BrowserPage *made = m_owner->events.newWindow(*m_owner, type == WebDialog);
    // The cast holds only while the newWindow handler hands back pages of this class. A null
    // result opens no window.
    return made ? static_cast<WebBrowserPage *>(made)->page() : nullptr;
}

void WebPageDelegate::javaScriptAlert(const QUrl &, const QString &msg)
{
    if (m_owner && m_owner->events.alert)
        m_owner->events.alert(msg);
}

bool WebPageDelegate::javaScriptConfirm(const QUrl &, const QString &msg)
{
    // The handler is merely told of the question: the script gets its yes without waiting for an
    // answer.
    if (m_owner && m_owner->events.confirm)
        m_owner->events.confirm(msg);
    return true;
}

bool WebPageDelegate::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    // Cancelled: the page reads null.
    return false;
}

QStringList WebPageDelegate::chooseFiles(FileSelectionMode mode, const QStringList &, const QStringList &)
{
    QWidget *window = m_owner ? qobject_cast<QWidget *>(m_owner->widget()) : nullptr;
    // With no visible window to hold the dialog, the script gets the same empty list as when the
    // user cancels.
    if (!window || !window->window()->isVisible())
        return {};
    window = window->window();
    switch (mode) {
    case FileSelectOpenMultiple:
        return QFileDialog::getOpenFileNames(window);
    case FileSelectUploadFolder: {
        const QString folder = QFileDialog::getExistingDirectory(window);
        return folder.isEmpty() ? QStringList() : QStringList{folder};
    }
    case FileSelectOpen:
    default: {
        const QString file = QFileDialog::getOpenFileName(window);
        return file.isEmpty() ? QStringList() : QStringList{file};
    }
    }
}

FileReadGuard::FileReadGuard(WebBrowserPage &owner, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , m_owner(&owner)
{
}

BrowserRequest browserRequest(const QWebEngineUrlRequestInfo &info)
{
    return {info.requestUrl(), info.firstPartyUrl(), info.initiator(), info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame};
}

void FileReadGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // The page may still send requests between its owner's end and its own deletion; none of them
    // can be judged, so all are blocked.
    if (!m_owner) {
        info.block(true);
        return;
    }
    if (info.requestUrl().isLocalFile() && !m_owner->fileAllowed(info.requestUrl())) {
        info.block(true);
        return;
    }
    // Reached by local files that passed the test above and by all other addresses; with no
    // handler set, the request goes through.
    if (m_owner->events.request && !m_owner->events.request(browserRequest(info)))
        info.block(true);
}

WebBrowserPage::WebBrowserPage(std::shared_ptr<QWebEngineProfile> profile)
    : m_profile(std::move(profile))
{
    m_view = new QWebEngineView();
    m_page = new WebPageDelegate(m_profile.get(), *this);
    // The page was built as the profile's child. Under the view instead, it and the guard, its own
    // child, go when the view is deleted.
    m_page->setParent(m_view);
    m_guard = new FileReadGuard(*this, m_page);
    m_page->setUrlRequestInterceptor(m_guard);
    m_page->setBackgroundColor(Qt::transparent);
    m_page->settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    m_view->setPage(m_page);
    m_view->installEventFilter(m_page);

    // The lambdas in this constructor that capture this are connected with m_page as their
    // context, which lets the destructor drop them with a single disconnect.
    QObject::connect(m_page, &QWebEnginePage::titleChanged, m_page, [this] {
        if (events.titleChanged)
            events.titleChanged();
    });
    QObject::connect(m_page, &QWebEnginePage::urlChanged, m_page, [this] {
        if (events.urlChanged)
            events.urlChanged();
        if (events.historyChanged)
            events.historyChanged();
    });
    QObject::connect(m_page, &QWebEnginePage::loadingChanged, m_page, [this](const QWebEngineLoadingInfo &info) {
        const bool loading = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            m_interrupted = false;
        // Noted for loadFinished, which reports it as its second argument: a link that turned into
        // a download ends as (false, true), an ordinary failure as (false, false).
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            m_interrupted = info.errorCode() == abortedLoad;
        // Both this signal and loadFinished may end the loading state. Each compares with
        // m_loading first, so the handler hears of a change once.
        if (loading != m_loading) {
            m_loading = loading;
            if (events.loadingChanged)
                events.loadingChanged();
        }
    });
    QObject::connect(m_page, &QWebEnginePage::loadFinished, m_page, [this](bool ok) {
        // Set for failed loads too, since an error page also needs its surface renewed; m_loaded
        // below is set only by a good load and never cleared.
        m_ended = true;
        m_page->renewSoon(false);
        if (ok)
            m_loaded = true;
        if (m_loading) {
            m_loading = false;
            if (events.loadingChanged)
                events.loadingChanged();
        }
        if (events.historyChanged)
            events.historyChanged();
        if (events.loadFinished)
            events.loadFinished(ok, !ok && m_interrupted);
    });
    QObject::connect(m_page, &QWebEnginePage::windowCloseRequested, m_page, [this] {
        if (events.closeRequested)
            events.closeRequested();
    });
    // Camera, microphone, the screen and every other feature: denied without asking.
    QWebEnginePage *page = m_page;
    QObject::connect(m_page, &QWebEnginePage::featurePermissionRequested, m_page,
                     [page](const QUrl &origin, QWebEnginePage::Feature feature) {
                         page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                     });
}

WebBrowserPage::~WebBrowserPage()
{
    // Runs first, while the page and view are still in place for whoever listens.
    if (onGone)
        onGone();
    if (m_page) {
        m_page->forget();
        // The lambdas hold a bare this, so they must be gone before the members are, as the page
        // lives on until the event loop deletes the view.
        QObject::disconnect(m_page, nullptr, m_page, nullptr);
    }
    if (m_guard)
        m_guard->forget();
    if (m_view) {
        m_view->hide();
        m_view->setParent(nullptr);
        // The page goes with its view, then its store of site data when no other page uses it.
        auto profile = m_profile;
        // m_profile goes with this object; the copy in the lambda keeps the store alive until the
        // view reports its destruction.
        QObject::connect(m_view, &QObject::destroyed, [profile]() mutable { profile.reset(); });
        m_view->deleteLater();
    }
}

void WebBrowserPage::renewSurface(bool shown)
{
    if (!m_view || !m_view->isVisible() || !m_ended)
        return;
    QWidget *drawer = m_view->focusProxy();
    // After a load, a drawing widget already renewed is left alone, while coming on screen renews
    // it every time. An empty one has no size to change.
    if (!drawer || drawer->size().isEmpty() || (!shown && drawer == m_renewed))
        return;
    m_renewed = drawer;
    // Made afresh by a change of size, put back a moment later.
    const QSize size = drawer->size();
    // An 800 by 600 widget becomes 800 by 599 and gets its 600 back after 50 ms. If a layout has
    // given it some other size by then, that size stays.
    drawer->resize(size.width(), size.height() - 1);
    QPointer<QWidget> watched(drawer);
    QTimer::singleShot(50, m_page, [watched, size] {
        if (watched && watched->size() == QSize(size.width(), size.height() - 1))
            watched->resize(size);
    });
}

QUrl WebBrowserPage::url() const
{
    return m_page ? m_page->url() : QUrl();
}

QString WebBrowserPage::title() const
{
    if (!m_page)
        return {};
    // The engine gives a page without a title its address as the title.
    const QString title = m_page->title();
    // RemoveScheme leaves the two slashes in front of the host, and mid(2) takes them off, so an
    // address shown with or without its scheme counts as no title.
    return title == m_page->url().toString() || title == m_page->url().toString(QUrl::RemoveScheme).mid(2) ? QString() : title;
}

bool WebBrowserPage::isLoading() const
{
    return m_loading;
}

bool WebBrowserPage::canGoBack() const
{
    return m_page && m_page->history()->canGoBack();
}

bool WebBrowserPage::canGoForward() const
{
    return m_page && m_page->history()->canGoForward();
}

void WebBrowserPage::load(const QUrl &url, const QString &readFolder)
{
    if (!m_page)
        return;
    // Must precede the load: fileAllowed passes this folder on when the new address is judged.
    m_readFolder = readFolder;
    m_page->load(url);
}

void WebBrowserPage::stop()
{
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Stop);
}

void WebBrowserPage::reload()
{
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Reload);
}

void WebBrowserPage::back()
{
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Back);
}

void WebBrowserPage::forward()
{
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Forward);
}

void WebBrowserPage::close()
{
    stop();
    if (m_view)
        m_view->hide();
}

void WebBrowserPage::runJavaScript(const QString &code, std::function<void(const QVariant &)> done)
{
    if (!m_page)
        return;
    // The result may come after the page has gone; done is then dropped, so callers can't count on
    // being called.
    QPointer<WebPageDelegate> page = m_page;
    m_page->runJavaScript(code, [page, done](const QVariant &result) {
        if (page)
            done(result);
    });
}

void WebBrowserPage::snapshot(std::function<void(const QImage &)> done)
{
    // Unlike runJavaScript, this calls done in every case, before returning, with a null image
    // when there is nothing on screen to grab.
    if (!m_view || !m_view->isVisible() || m_view->size().isEmpty()) {
        done(QImage());
        return;
    }
    done(m_view->grab().toImage());
}

QObject *WebBrowserPage::widget()
{
    return m_view;
}

bool WebBrowserPage::fileAllowed(const QUrl &url) const
{
    // Without a handler every local file is allowed; otherwise the handler decides from the
    // address and the folder given to load().
    return !events.fileAllowed || events.fileAllowed(url, m_readFolder);
}
