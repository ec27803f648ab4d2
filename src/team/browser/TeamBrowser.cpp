#include "team/browser/TeamBrowser.h"

#include "platform/AppLibrary.h"
#include "platform/Defaults.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>

#include <unistd.h>

namespace {

const QString keepsSignInsKey = QStringLiteral("browserKeepsSignIns");
const QString searchKey = QStringLiteral("browserSearchURL");
const QString defaultSearch = QStringLiteral("https://duckduckgo.com/");

BrowserEngine *installedEngine = nullptr;

} // namespace

QPointer<TeamBrowser> TeamBrowser::current;
QSet<QString> TeamBrowser::approvedSites;

QString TeamBrowser::Download::stateName(State state)
{
    switch (state) {
    case State::downloading:
        return QStringLiteral("downloading");
    case State::done:
        return QStringLiteral("done");
    case State::failed:
        return QStringLiteral("failed");
    }
    return {};
}

std::optional<TeamBrowser::Download::State> TeamBrowser::Download::stateNamed(const QString &name)
{
    for (State state : {State::downloading, State::done, State::failed}) {
        if (stateName(state) == name)
            return state;
    }
    return std::nullopt;
}

TeamBrowser::TeamBrowser(const QString &dataFolder, QObject *parent)
    : QObject(parent)
    , m_dataFolder(dataFolder)
    , m_tabs{Tab{QUuid::createUuid(), {}, {}}}
{
    memberActingUntil = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    memberDownloadsUntil = memberActingUntil;
}

TeamBrowser::~TeamBrowser()
{
    // Pages go first: nothing of theirs may call back into a half-destroyed model.
    m_view = nullptr;
    m_popup.reset();
    m_views.clear();
    m_dropped.clear();
}

void TeamBrowser::setShown(bool shown)
{
    if (m_isShown == shown)
        return;
    m_isShown = shown;
    Q_EMIT changed();
}

void TeamBrowser::setAddress(const QString &address)
{
    if (m_address == address)
        return;
    m_address = address;
    Q_EMIT changed();
}

void TeamBrowser::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT changed();
}

void TeamBrowser::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT changed();
}

void TeamBrowser::setHistory(bool back, bool forward)
{
    if (m_canGoBack == back && m_canGoForward == forward)
        return;
    m_canGoBack = back;
    m_canGoForward = forward;
    Q_EMIT changed();
}

void TeamBrowser::showAction(const QString &text)
{
    m_lastAction = text;
    Q_EMIT actionChanged();
    m_actionTimer.start(4000, [this] {
        if (m_lastAction) {
            m_lastAction.reset();
            Q_EMIT actionChanged();
        }
    });
}

QString TeamBrowser::searchURL()
{
    const auto stored = Defaults::suite().string(searchKey);
    return stored && !stored->trimmed().isEmpty() ? stored->trimmed() : defaultSearch;
}

std::optional<QUrl> TeamBrowser::parseAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const auto parsed = [](const QString &t) -> std::optional<QUrl> {
        const QUrl url(t);
        if (!url.isValid() || url.scheme().isEmpty())
            return std::nullopt;
        return url;
    };
    if (trimmed.contains(QStringLiteral("://")))
        return parsed(trimmed);
    if (trimmed.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(trimmed);
    if (trimmed.startsWith(QStringLiteral("localhost")) || trimmed.startsWith(QStringLiteral("127.0.0.1"))
        || trimmed.startsWith(QStringLiteral("0.0.0.0")))
        return parsed(QStringLiteral("http://") + trimmed);
    if (!trimmed.contains(QLatin1Char(' ')) && (trimmed.contains(QLatin1Char('.')) || trimmed.contains(QLatin1Char(':'))))
        return parsed(QStringLiteral("https://") + trimmed);
    QUrl search(searchURL(), QUrl::StrictMode);
    if (!search.isValid() || search.scheme().isEmpty())
        return std::nullopt;
    // Percent-encoded by hand: a "+" in the words must not read as a space.
    search.setQuery(QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(trimmed)));
    return search;
}

void TeamBrowser::load(const QString &text)
{
    const auto url = parseAddress(text);
    if (!url)
        return;
    setShown(true);
    setAddress(url->toString());
    loadCurrent(*url);
}

void TeamBrowser::loadCurrent(const QUrl &url)
{
    // A page view made now loads the address by itself.
    const bool existed = m_view != nullptr;
    BrowserPage *page = currentWebView();
    if (page && existed)
        loadInto(*page, url);
}

void TeamBrowser::loadInto(BrowserPage &page, const QUrl &url)
{
    // A file page reads only inside the folder that holds it.
    if (url.isLocalFile())
        page.load(url, QFileInfo(url.toLocalFile()).absolutePath());
    else
        page.load(url);
}

BrowserPage *TeamBrowser::currentWebView()
{
    if (m_view)
        return m_view;
    current = this;
    if (!m_activeTab) {
        m_activeTab = m_tabs.first().id;
        Q_EMIT tabsChanged();
    }
    std::unique_ptr<BrowserPage> page = engine() ? engine()->makePage(keepsSignIns()) : nullptr;
    if (!page)
        return nullptr;
    wire(*page);
    BrowserPage *made = page.get();
    m_views[*m_activeTab] = std::move(page);
    attach(made);
    const QUrl url(m_address, QUrl::StrictMode);
    if (!m_address.isEmpty() && url.isValid() && !url.scheme().isEmpty())
        loadInto(*made, url);
    return made;
}

void TeamBrowser::wire(BrowserPage &page)
{
    BrowserPage *p = &page;
    page.events.titleChanged = [this, p] {
        if (p != m_view)
            return;
        setTitle(p->title());
        m_tabs[activeIndex()].title = m_title;
        Q_EMIT tabsChanged();
    };
    page.events.urlChanged = [this, p] {
        if (p != m_view)
            return;
        const QUrl url = p->url();
        if (url.isEmpty() || url.toString() == QLatin1String("about:blank"))
            return;
        setAddress(url.toString());
        m_tabs[activeIndex()].address = m_address;
        Q_EMIT tabsChanged();
    };
    page.events.loadingChanged = [this, p] {
        if (p == m_view)
            setLoading(p->isLoading());
    };
    page.events.historyChanged = [this, p] {
        if (p == m_view)
            setHistory(p->canGoBack(), p->canGoForward());
    };
    page.events.loadFinished = [this, p](bool ok, bool interrupted) {
        if (p != m_view)
            return;
        // A load cut off because it became a download answers no one: the waits time out.
        if (ok)
            finishLoadWaiters(true);
        else if (!interrupted)
            finishLoadWaiters(false);
    };
    page.events.navigation = [this](const QUrl &url, bool mainFrame) { return allowsNavigation(url, mainFrame); };
    page.events.newWindow = [this](BrowserPage &opener, bool sized) { return pageWantsWindow(opener, sized); };
    page.events.closeRequested = [this, p] { pageClosed(p); };
    const auto cut = [](const QString &message) { return firstCharacters(message, 120); };
    page.events.alert = [this, cut](const QString &message) { showAction(QStringLiteral("The page says: ") + cut(message)); };
    page.events.confirm = [this, cut](const QString &message) {
        showAction(QStringLiteral("The page asked: ") + cut(message) + QStringLiteral(" \u00b7 OK"));
    };
    page.events.download = [this](const QString &suggested, const QUrl &origin, const QUrl &referrer) {
        return startDownload(suggested, origin, referrer);
    };
    page.events.fileAllowed = &TeamBrowser::fileReadAllowed;
}

void TeamBrowser::attach(BrowserPage *page)
{
    m_view = page;
    setLoading(page->isLoading());
    setHistory(page->canGoBack(), page->canGoForward());
    Q_EMIT viewChanged();
}

int TeamBrowser::activeIndex() const
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_activeTab && m_tabs.at(i).id == *m_activeTab)
            return i;
    }
    return 0;
}

void TeamBrowser::select(const QUuid &id)
{
    m_activeTab = id;
    Tab tab{id, {}, {}};
    for (const Tab &t : m_tabs) {
        if (t.id == id)
            tab = t;
    }
    const auto found = m_views.find(id);
    m_view = found != m_views.end() ? found->second.get() : nullptr;
    setAddress(tab.address);
    setTitle(tab.title);
    if (m_view) {
        attach(m_view);
    } else {
        setLoading(false);
        setHistory(false, false);
        Q_EMIT viewChanged();
    }
    closePopup();
    Q_EMIT tabsChanged();
}

void TeamBrowser::storeActiveTab()
{
    Tab &tab = m_tabs[activeIndex()];
    if (tab.address == m_address && tab.title == m_title)
        return;
    tab.address = m_address;
    tab.title = m_title;
    Q_EMIT tabsChanged();
}

void TeamBrowser::newTab(const std::optional<QString> &address)
{
    storeActiveTab();
    const Tab tab{QUuid::createUuid(), {}, {}};
    m_tabs.append(tab);
    select(tab.id);
    if (address && !address->isEmpty())
        load(*address);
}

BrowserPage *TeamBrowser::pageWantsWindow(BrowserPage &opener, bool sized)
{
    BrowserEngine *maker = engine();
    if (!maker)
        return nullptr;
    if (sized) {
        std::unique_ptr<BrowserPage> window = maker->makePage(keepsSignIns(), &opener);
        if (!window)
            return nullptr;
        wire(*window);
        if (m_popup)
            dropPage(std::move(m_popup));
        m_popup = std::move(window);
        Q_EMIT popupChanged();
        return m_popup.get();
    }
    std::unique_ptr<BrowserPage> page = maker->makePage(keepsSignIns(), &opener);
    if (!page)
        return nullptr;
    storeActiveTab();
    const Tab tab{QUuid::createUuid(), {}, {}};
    m_tabs.append(tab);
    select(tab.id);
    wire(*page);
    BrowserPage *made = page.get();
    m_views[tab.id] = std::move(page);
    attach(made);
    return made;
}

void TeamBrowser::pageClosed(BrowserPage *page)
{
    // Only the page window goes; a tab's page that closes itself stays.
    if (m_popup && m_popup.get() == page)
        closePopup();
}

void TeamBrowser::dropPage(std::unique_ptr<BrowserPage> page)
{
    if (!page)
        return;
    page->close();
    // The page may be the one calling us right now: it is deleted once that call is over.
    m_dropped.push_back(std::move(page));
    QTimer::singleShot(0, this, [this] { m_dropped.clear(); });
}

void TeamBrowser::switchTab(const QUuid &id)
{
    if (m_activeTab == id)
        return;
    if (std::none_of(m_tabs.begin(), m_tabs.end(), [&](const Tab &t) { return t.id == id; }))
        return;
    storeActiveTab();
    select(id);
}

void TeamBrowser::closeTab(const QUuid &id)
{
    const auto at = std::find_if(m_tabs.begin(), m_tabs.end(), [&](const Tab &t) { return t.id == id; });
    if (at == m_tabs.end())
        return;
    const int index = int(at - m_tabs.begin());
    if (const auto found = m_views.find(id); found != m_views.end()) {
        std::unique_ptr<BrowserPage> page = std::move(found->second);
        m_views.erase(found);
        if (m_view == page.get())
            m_view = nullptr;
        dropPage(std::move(page));
    }
    const bool wasActive = m_activeTab == id;
    m_tabs.removeAt(index);
    if (m_tabs.isEmpty())
        m_tabs.append(Tab{QUuid::createUuid(), {}, {}});
    if (!wasActive) {
        Q_EMIT tabsChanged();
        return;
    }
    m_view = nullptr;
    m_activeTab.reset();
    select(m_tabs.at(std::min(index, int(m_tabs.size()) - 1)).id);
}

QString TeamBrowser::tabList()
{
    storeActiveTab();
    QStringList lines;
    for (int i = 0; i < m_tabs.size(); ++i) {
        const Tab &tab = m_tabs.at(i);
        QString line = QString::number(i + 1) + QStringLiteral(". ") + (tab.title.isEmpty() ? QStringLiteral("New tab") : tab.title)
                       + QStringLiteral(" \u2014 ") + (tab.address.isEmpty() ? QStringLiteral("blank") : tab.address);
        if (m_activeTab == tab.id)
            line += QStringLiteral(" (active)");
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

QString TeamBrowser::tabLabel(const Tab &tab)
{
    if (!tab.title.isEmpty())
        return tab.title;
    const QUrl url(tab.address);
    if (url.isValid() && !url.host().isEmpty())
        return url.host();
    if (!tab.address.isEmpty())
        return tab.address;
    return QStringLiteral("New Tab");
}

QString TeamBrowser::firstCharacters(const QString &text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    while (seen < count) {
        if (finder.toNextBoundary() < 0)
            return text;
        ++seen;
    }
    return text.left(finder.position());
}

void TeamBrowser::reload()
{
    if ((!m_view || m_view->url().isEmpty()) && !m_address.isEmpty()) {
        load(m_address);
        return;
    }
    if (m_view)
        m_view->reload();
}

void TeamBrowser::goBack()
{
    if (m_view)
        m_view->back();
}

void TeamBrowser::goForward()
{
    if (m_view)
        m_view->forward();
}

std::optional<QUrl> TeamBrowser::addressToOpen() const
{
    if (m_view && !m_view->url().isEmpty())
        return m_view->url();
    const QUrl url(m_address, QUrl::StrictMode);
    if (m_address.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

void TeamBrowser::signOutEverywhere()
{
    QPointer<TeamBrowser> self(this);
    const auto done = [self] {
        if (!self)
            return;
        self->closeAll();
        self->showAction(QStringLiteral("Signed out everywhere \u00b7 site data cleared"));
    };
    if (BrowserEngine *maker = engine())
        maker->clearSiteData(done);
    else
        done();
}

void TeamBrowser::closePopup()
{
    if (!m_popup)
        return;
    dropPage(std::move(m_popup));
    Q_EMIT popupChanged();
}

void TeamBrowser::closeAll()
{
    if (m_view)
        m_view->stop();
    m_view = nullptr;
    Tab &tab = m_tabs[activeIndex()];
    if (tab.address != m_address || tab.title != m_title) {
        tab.address = m_address;
        tab.title = m_title;
        Q_EMIT tabsChanged();
    }
    for (auto &[id, page] : m_views)
        dropPage(std::move(page));
    m_views.clear();
    closePopup();
    setLoading(false);
    Q_EMIT viewChanged();
    const auto waiters = std::exchange(m_loadWaiters, {});
    for (const auto &waiter : waiters)
        waiter(false);
}

void TeamBrowser::finishLoadWaiters(bool ok)
{
    const auto waiters = std::exchange(m_loadWaiters, {});
    for (const auto &waiter : waiters)
        waiter(ok);
}

void TeamBrowser::addLoadWaiter(std::function<void(bool)> waiter)
{
    m_loadWaiters.append(std::move(waiter));
}

bool TeamBrowser::keepsSignIns()
{
    return Defaults::suite().optionalBoolean(keepsSignInsKey).value_or(true);
}

void TeamBrowser::setKeepsSignIns(bool keep)
{
    Defaults::suite().setBoolean(keepsSignInsKey, keep);
}

BrowserEngine *TeamBrowser::engine()
{
    static bool tried = false;
    if (installedEngine || tried)
        return installedEngine;
    tried = true;
    // As root the engine refuses to start with its sandbox and ends the whole process; the app
    // never switches the sandbox off, so there is no browser for root.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        logLine(QStringLiteral("the browser does not run as root: start the app as a normal user"));
        return nullptr;
    }
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QDir folder = QFileInfo(self).absoluteDir();
    installedEngine = loadEngine({folder.filePath(QLatin1String(browserLibraryName)),
                                  QDir::cleanPath(folder.filePath(QStringLiteral("../lib/ombrel/") + QLatin1String(browserLibraryName)))});
    return installedEngine;
}

void TeamBrowser::setEngine(BrowserEngine *engine)
{
    installedEngine = engine;
}

BrowserEngine *TeamBrowser::loadEngine(const QStringList &candidates)
{
    QString why;
    using Entry = BrowserEngine *(*)();
    if (const auto entry = reinterpret_cast<Entry>(AppLibrary::openEntry(candidates, browserEngineSymbol, &why))) {
        if (BrowserEngine *made = entry())
            return made;
        why = QStringLiteral("the web engine did not start");
    }
    logLine(QStringLiteral("could not load the browser's library %1: %2").arg(QLatin1String(browserLibraryName), why));
    return nullptr;
}
