// The web engine behind the agents' browser, in a library of its own that the app opens when the
// browser is first needed: nothing else pays for loading the engine.
#include "ui/team/browser/WebBrowserEngine.h"

#include "ui/team/browser/WebBrowserPage.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>

QT_BEGIN_NAMESPACE
// Qt Gui's own setter of the context every other one shares with (exported, not in its headers).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

// The engine draws through a context shared with the application's. An application usually asks
// for that before it starts, which loads OpenGL at every start; the app that opens this library
// makes it here instead, on first use.
void shareOpenGLContexts()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto *shared = new QOpenGLContext(QCoreApplication::instance());
    shared->setFormat(QSurfaceFormat::defaultFormat());
    shared->create();
    qt_gl_set_global_share_context(shared);
}

// The engine's own user agent, without the word that names the toolkit: sites treat it as the
// Chromium it is.
QString plainUserAgent(const QString &agent)
{
    return QString(agent).remove(QRegularExpression(QStringLiteral("\\s*QtWebEngine/\\S+"))).simplified();
}

// WebRTC reaches other hosts over its own UDP and TCP, past every request the site rule holds
// (a STUN server, a TURN relay): the agents' browser has none of it. The script runs in every
// frame and window before the page's own scripts and fixes the names so a page cannot put them
// back. A fresh frame or window (an empty frame, one opened with no address) starts without
// scripts of ours, so every window of the page's own origin that a page can reach is given the
// same treatment the moment it can: when a node goes in (at once for a script's insertion,
// before the next script for the parser's), when a frame's window or document is read, when a
// window is opened and after document.write. Everything used is taken before the page runs.
const char kNoWebRtc[] = R"JS((() => {
  const apply = Reflect.apply, define = Object.defineProperty, describe = Object.getOwnPropertyDescriptor;
  const listen = EventTarget.prototype.addEventListener;
  const Observer = MutationObserver, observe = MutationObserver.prototype.observe;
  const done = new WeakSet(), has = WeakSet.prototype.has, add = WeakSet.prototype.add;
  const lengthOf = (describe(window, 'length') || describe(Window.prototype, 'length') || {}).get;
  const starts = (name, prefix) => {
    if (name.length < prefix.length)
      return false;
    for (let i = 0; i < prefix.length; ++i)
      if (name[i] !== prefix[i])
        return false;
    return true;
  };
  const names = [];
  const all = Object.getOwnPropertyNames(window);
  for (let i = 0; i < all.length; ++i)
    if (starts(all[i], 'RTC') || starts(all[i], 'webkitRTC'))
      define(names, names.length, {value: all[i], writable: false, enumerable: true, configurable: false});
  const frames = (w) => {
    try {
      return lengthOf ? apply(lengthOf, w, []) : 0;
    } catch (e) {
      return 0;
    }
  };
  let tree;
  const wrapGetter = (w, type, name) => {
    try {
      const proto = w[type] && w[type].prototype;
      const found = proto && describe(proto, name);
      if (!found || !found.get || !found.configurable)
        return;
      const get = found.get;
      define(proto, name, {get: function () { const value = apply(get, this, []); tree(w, 0); return value; },
                           enumerable: found.enumerable, configurable: false});
    } catch (e) {
    }
  };
  const wrapMethod = (holder, name, after) => {
    try {
      const found = holder && describe(holder, name);
      if (!found || typeof found.value !== 'function' || !found.configurable)
        return;
      const method = found.value;
      define(holder, name, {value: function (...words) { const value = apply(method, this, words); after(value); return value; },
                            writable: false, enumerable: found.enumerable, configurable: false});
    } catch (e) {
    }
  };
  const guard = (w) => {
    for (let i = 0; i < names.length; ++i) {
      try {
        define(w, names[i], {value: undefined, writable: false, enumerable: false, configurable: false});
      } catch (e) {
      }
    }
    const again = () => tree(w, 0);
    try {
      apply(listen, w, ['DOMNodeInserted', again, true]);
      apply(observe, new Observer(again), [w.document, {childList: true, subtree: true}]);
    } catch (e) {
    }
    const kinds = ['HTMLIFrameElement', 'HTMLFrameElement', 'HTMLObjectElement'];
    for (let i = 0; i < kinds.length; ++i) {
      wrapGetter(w, kinds[i], 'contentWindow');
      wrapGetter(w, kinds[i], 'contentDocument');
    }
    try {
      wrapMethod(describe(w, 'open') ? w : w.Window.prototype, 'open', (opened) => { if (opened) tree(opened, 0); again(); });
    } catch (e) {
    }
    try {
      wrapMethod(w.Document.prototype, 'write', again);
      wrapMethod(w.Document.prototype, 'writeln', again);
    } catch (e) {
    }
  };
  tree = (w, depth) => {
    try {
      if (!apply(has, done, [w])) {
        apply(add, done, [w]);
        guard(w);
      }
      if (depth < 16) {
        const count = frames(w);
        for (let i = 0; i < count; ++i)
          tree(w[i], depth + 1);
      }
    } catch (e) {
      // A window of another origin: nothing of it can be read, nor reached from here.
    }
  };
  tree(window, 0);
})();)JS";

QWebEngineScript noWebRtcScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("ombrel-no-webrtc"));
    script.setSourceCode(QString::fromLatin1(kNoWebRtc));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

// Read once, when the engine starts: without a proxy, WebRTC may then send no UDP at all.
void limitWebRtcTraffic()
{
    const QByteArray flag = "--force-webrtc-ip-handling-policy=disable_non_proxied_udp";
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("--force-webrtc-ip-handling-policy"))
        return;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.isEmpty() ? flag : flags + ' ' + flag);
}

} // namespace

SiteGuard::SiteGuard(BrowserEngine &engine, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , m_engine(engine)
{
}

void SiteGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
        return;
    if (m_engine.requestAllowed && !m_engine.requestAllowed(browserRequest(info)))
        info.block(true);
}

WebBrowserEngine::WebBrowserEngine() = default;

WebBrowserEngine::~WebBrowserEngine() = default;

QString WebBrowserEngine::storageRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tolvane/Browser");
}

std::shared_ptr<QWebEngineProfile> WebBrowserEngine::persistentProfile()
{
    if (m_persistent)
        return m_persistent;
    // Site data in the XDG data home, in the folder named by "current" (a sign-out everywhere
    // moves to a fresh one); folders left by an earlier sign-out go at the first use.
    const QDir root(storageRoot());
    QFile current(root.filePath(QStringLiteral("current")));
    QString name = current.open(QIODevice::ReadOnly) ? QString::fromUtf8(current.readAll()).trimmed() : QString();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        name = QStringLiteral("Sites");
    if (!m_tidied) {
        m_tidied = true;
        for (const QString &entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (entry != name)
                QDir(root.filePath(entry)).removeRecursively();
        }
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Tolvane/Browser/") + name;
    auto *profile = new QWebEngineProfile(name);
    profile->setPersistentStoragePath(root.filePath(name));
    profile->setCachePath(cache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    m_persistent = adopt(profile);
    return m_persistent;
}

std::shared_ptr<QWebEngineProfile> WebBrowserEngine::adopt(QWebEngineProfile *profile)
{
    profile->setHttpUserAgent(plainUserAgent(profile->httpUserAgent()));
    profile->scripts()->insert(noWebRtcScript());
    profile->settings()->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    profile->setUrlRequestInterceptor(new SiteGuard(*this, profile));
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                     [this](QWebEngineDownloadRequest *request) { startDownload(request); });
    // Deleted a turn later, after the pages that used it (they go the same way, first).
    return std::shared_ptr<QWebEngineProfile>(profile, [](QWebEngineProfile *p) { p->deleteLater(); });
}

std::unique_ptr<BrowserPage> WebBrowserEngine::makePage(bool keepsSignIns, BrowserPage *opener)
{
    std::shared_ptr<QWebEngineProfile> profile;
    if (opener)
        profile = static_cast<WebBrowserPage *>(opener)->profile();
    else if (keepsSignIns)
        profile = persistentProfile();
    else
        profile = adopt(new QWebEngineProfile());
    auto page = std::make_unique<WebBrowserPage>(profile);
    if (opener)
        page->openerUrl = opener->url();
    QWebEnginePage *key = page->page();
    m_pages.insert(key, page.get());
    page->onGone = [this, key] { m_pages.remove(key); };
    return page;
}

void WebBrowserEngine::clearSiteData(std::function<void()> done)
{
    std::shared_ptr<QWebEngineProfile> profile = persistentProfile();
    profile->cookieStore()->deleteAllCookies();
    profile->clearHttpCache();
    profile->clearAllVisitedLinks();
    // The engine has no call for the rest of a site's storage (local storage, databases): the
    // next page gets a fresh store in a folder of its own, and the old folder goes once its last
    // page is gone (or at the next start).
    const QString folder = profile->persistentStoragePath();
    const QString cache = profile->cachePath();
    QObject::connect(profile.get(), &QObject::destroyed, [folder, cache] {
        QDir(folder).removeRecursively();
        QDir(cache).removeRecursively();
    });
    m_persistent.reset();
    QDir().mkpath(storageRoot());
    QSaveFile current(QDir(storageRoot()).filePath(QStringLiteral("current")));
    if (current.open(QIODevice::WriteOnly)) {
        current.write("Sites-" + QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
        current.commit();
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), [done] { done(); }, Qt::QueuedConnection);
}

void WebBrowserEngine::startDownload(QWebEngineDownloadRequest *request)
{
    // Routed to the page that started it; a page that is gone takes its download with it.
    const auto found = m_pages.find(request->page());
    WebBrowserPage *page = found != m_pages.end() ? found.value() : nullptr;
    if (!page || !page->events.download) {
        request->cancel();
        return;
    }
    const QUrl referrer = request->page() ? request->page()->url() : QUrl();
    auto [path, end] = page->events.download(request->suggestedFileName(), request->url(), referrer);
    const QFileInfo target(path);
    request->setDownloadDirectory(target.absolutePath());
    request->setDownloadFileName(target.fileName());
    QPointer<QWebEngineDownloadRequest> watched(request);
    QObject::connect(request, &QWebEngineDownloadRequest::isFinishedChanged, request, [watched, end = std::move(end)] {
        if (!watched || !watched->isFinished())
            return;
        end(watched->state() == QWebEngineDownloadRequest::DownloadCompleted);
    });
    request->accept();
}

extern "C" Q_DECL_EXPORT BrowserEngine *ombrel_browser_engine()
{
    static WebBrowserEngine *engine = nullptr;
    if (!engine && QCoreApplication::instance()) {
        shareOpenGLContexts();
        limitWebRtcTraffic();
        engine = new WebBrowserEngine();
        // Goes with the application, before the engine's own teardown.
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
            delete engine;
            engine = nullptr;
        });
    }
    return engine;
}
