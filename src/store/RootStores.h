#pragma once

#include "store/DownloadsStore.h"
#include "store/QuickAction.h"
#include "store/StoredList.h"
#include "store/TimerStore.h"
#include "store/TrayStore.h"

#include <QList>
#include <QString>

#include <functional>

// The stores on the data folder's root files, shared by every workspace; the twin of
// `WorkspaceData`. A new root store is a member here plus one `route` line in the constructor:
// the model's reloading and saving then reach it with no edit of their own.
class RootStores final
{
public:
    RootStores(const SaveContext &saving, const QString &dataFolder);

    RootStores(const RootStores &) = delete;
    RootStores &operator=(const RootStores &) = delete;

    const QString &folder() const { return m_folder; }
    TrayStore &tray() { return m_tray; }
    // quick-actions.json: the list the quick actions change and show.
    StoredList<QuickAction> &quickActions() { return m_quickActions; }
    const TrayStore &tray() const { return m_tray; }
    TimerStore &timers() { return m_timers; }
    const TimerStore &timers() const { return m_timers; }
    DownloadsStore &downloads() { return m_downloads; }

    // Writes every store's pending save now, in the order the stores were routed.
    void flush();
    // The same without waiting for the writes (see StoredValue::saveNow).
    void saveNow();
    // A root file whose store lives outside the data stores (the clipboard history, which needs
    // the clipboard): routed after the others. `save` flushes when told to wait, else saves now.
    void addRoute(const QString &fileName, std::function<void()> reload, std::function<void(bool wait)> save)
    {
        m_routes.append(Route{fileName, std::move(reload), std::move(save)});
    }
    // Hands a changed root file to its store, by exact file name; false for a name no root
    // store owns.
    bool reload(const QString &fileName);
    // Takes up what another process did to every root file (the folder removed, say).
    void reloadAll();

private:
    struct Route
    {
        QString fileName;
        std::function<void()> reload;
        std::function<void(bool wait)> save;
    };

    // `store` has reload(), flush() and saveNow().
    template<class Store>
    void route(const QString &fileName, Store &store)
    {
        m_routes.append(Route{fileName, [&store] { store.reload(); },
                              [&store](bool wait) { wait ? store.flush() : store.saveNow(); }});
    }

    QString m_folder;
    TrayStore m_tray;
    StoredList<QuickAction> m_quickActions;
    TimerStore m_timers;
    // Lists the downloads folder; it writes no file of ours.
    DownloadsStore m_downloads;
    QList<Route> m_routes;
};
