#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

// A request the engine is about to send: a navigation, or anything a page or its workers fetch.
struct BrowserRequest
{
    QUrl url;
    // The top-level page the request is for; empty when it belongs to no page.
    QUrl firstParty;
    // The origin of the document that started it; empty when the browser itself did (an
    // address loaded, back, forward, reload).
    QUrl initiator;
    // A navigation of a page's main frame.
    bool mainFrame = false;
};

// One page view of the agents' browser, as the browser model sees it. The web engine lives in a
// library of its own that the app loads when the browser is first needed; it implements these
// two interfaces. They are header-only and talk back through plain callbacks, so the library
// needs none of our symbols and the core and its tests never link the engine.
class BrowserPage
{
public:
    // What the page tells its owner. Every callback may be unset.
    struct Events
    {
        std::function<void()> titleChanged;
        std::function<void()> urlChanged;
        std::function<void()> loadingChanged;
        std::function<void()> historyChanged;
        // A load of the page ended; `interrupted` when it was cut off (it became a download).
        std::function<void(bool ok, bool interrupted)> loadFinished;
        // A navigation to decide: false stops it.
        std::function<bool(const QUrl &url, bool mainFrame)> navigation;
        // The page opens a window: a sized one (a sign-in window) or a plain one (a new tab).
        // The answer, which the engine loads into, or nothing to open none.
        std::function<BrowserPage *(BrowserPage &opener, bool sized)> newWindow;
        // The page closed its window (window.close()).
        std::function<void()> closeRequested;
        std::function<void(const QString &message)> alert;
        std::function<void(const QString &message)> confirm;
        // A download starts: its destination and what to call when it ends.
        std::function<std::pair<QString, std::function<void(bool ok)>>(const QString &suggestedName, const QUrl &origin,
                                                                        const QUrl &referrer)>
            download;
        // A request of this page or a navigation of its main frame: false refuses it.
        std::function<bool(const BrowserRequest &request)> request;
        // Whether the page may read this file URL at all (a file page stays inside its folder).
        std::function<bool(const QUrl &url, const QString &readFolder)> fileAllowed;
    };

    virtual ~BrowserPage() = default;

    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    virtual bool isLoading() const = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;

    // A load; a file URL may read only inside `readFolder` (its own folder when empty).
    virtual void load(const QUrl &url, const QString &readFolder = QString()) = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    // Stops loading and takes the page off the screen; it is about to be deleted.
    virtual void close() = 0;
    // Runs a script; the answer is the script's value as the engine converts it.
    virtual void runJavaScript(const QString &code, std::function<void(const QVariant &result)> done) = 0;
    // What the page shows; a null image when it cannot be taken.
    virtual void snapshot(std::function<void(const QImage &image)> done) = 0;
    // The widget that shows the page, for the panel to place.
    virtual QObject *widget() = 0;

    Events events;
};

class BrowserEngine
{
public:
    virtual ~BrowserEngine() = default;

    // A new page view: with `keepsSignIns` all share one persistent store of site data, else
    // each gets a store of its own that ends with it. A page opened by another shares its
    // opener's store (the engine keeps a page and the windows it opens together).
    virtual std::unique_ptr<BrowserPage> makePage(bool keepsSignIns, BrowserPage *opener = nullptr) = 0;
    // Clears the persistent store's cookies, cache and site data; `done` runs on the main thread.
    virtual void clearSiteData(std::function<void()> done) = 0;

    // Whether any request of any page or worker may go (asked before the page's own `request`);
    // unset lets every request go.
    std::function<bool(const BrowserRequest &request)> requestAllowed;
};

// The library's entry point: `BrowserEngine *ombrel_browser_engine()`, one engine per process.
inline constexpr char browserEngineSymbol[] = "ombrel_browser_engine";
inline constexpr char browserLibraryName[] = "libombrel-browser.so";
