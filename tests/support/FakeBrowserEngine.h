/*
 * Replaces the web engine with pages that do nothing by themselves. The app's calls are recorded
 * or counted, and the test moves a page on with `arrive` and `finish`, which change its state and
 * then call the handlers in `events`. The engine lists its living pages in `made`, which is how a
 * test reaches a page that the app owns.
 */
#pragma once

#include "team/browser/BrowserPage.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <utility>

// A page view without a web engine: it records what it was asked to load and run, and the test
// plays the page's side (its address, title, loads, script values, windows, downloads).
class FakeBrowserPage final : public BrowserPage
{
public:
    struct Load
    {
        QUrl url;
        QString readFolder;
    };

    ~FakeBrowserPage() override
    {
        if (onDeleted)
            onDeleted();
    }

    QUrl url() const override { return m_url; }
    QString title() const override { return m_title; }
    bool isLoading() const override { return m_loading; }
    bool canGoBack() const override { return backward; }
    bool canGoForward() const override { return forwardable; }

    // Only the loading flag changes: `url()` keeps the old address until `arrive`, and the page
    // goes on loading until `finish`.
    void load(const QUrl &url, const QString &readFolder) override
    {
        loads.append({url, readFolder});
        m_loading = true;
        if (events.loadingChanged)
            events.loadingChanged();
    }
    // Only counted: the page still reports loading until the test calls `finish`.
    void stop() override { ++stops; }
    void reload() override { ++reloads; }
    void back() override {}
    void forward() override {}
    void close() override { closed = true; }
    // `done` runs before this returns, unlike with a real engine's later answer. Without a
    // `scriptAnswer` it receives an invalid QVariant.
    void runJavaScript(const QString &code, std::function<void(const QVariant &)> done) override
    {
        scripts.append(code);
        done(scriptAnswer ? scriptAnswer(code) : QVariant());
    }
    void snapshot(std::function<void(const QImage &)> done) override { done(picture); }
    QObject *widget() override { return &m_widget; }

    // The page's side.
    void arrive(const QUrl &url, const QString &title = QString())
    {
        // The address is told before the title is set, so a `urlChanged` handler still sees the
        // old title.
        m_url = url;
        if (events.urlChanged)
            events.urlChanged();
        m_title = title;
        if (events.titleChanged)
            events.titleChanged();
    }
    void finish(bool ok, bool interrupted = false)
    {
        // Cleared before both handlers, so `isLoading()` is already false when `loadFinished`
        // runs.
        m_loading = false;
        if (events.loadingChanged)
            events.loadingChanged();
        if (events.loadFinished)
            events.loadFinished(ok, interrupted);
    }

    QList<Load> loads;
    QStringList scripts;
    std::function<QVariant(const QString &code)> scriptAnswer;
    QImage picture;
    int stops = 0;
    int reloads = 0;
    bool closed = false;
    bool backward = false;
    bool forwardable = false;
    bool keepsSignIns = true;
    FakeBrowserPage *opener = nullptr;
    std::function<void()> onDeleted;

private:
    QUrl m_url;
    QString m_title;
    bool m_loading = false;
    QObject m_widget;
};

class FakeBrowserEngine final : public BrowserEngine
{
public:
    std::unique_ptr<BrowserPage> makePage(bool keepsSignIns, BrowserPage *opener) override
    {
        auto page = std::make_unique<FakeBrowserPage>();
        page->keepsSignIns = keepsSignIns;
        // The cast is unchecked: an opener must be null or a page made by this kind of engine.
        page->opener = static_cast<FakeBrowserPage *>(opener);
        made.append(page.get());
        FakeBrowserPage *raw = page.get();
        // The page strikes itself from `made` as it is destroyed, so the list holds no dangling
        // pointers. The handler keeps `this`, so the engine must outlive its pages.
        page->onDeleted = [this, raw] { made.removeAll(raw); };
        return page;
    }
    // Counts the request and reports it done at once, within the call.
    void clearSiteData(std::function<void()> done) override
    {
        ++clears;
        done();
    }

    // The pages alive now, in the order they were made.
    QList<FakeBrowserPage *> made;
    int clears = 0;
};
