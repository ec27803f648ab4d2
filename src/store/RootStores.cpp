/*
 * Reaches the root stores through one list of routes, each pairing a file name with reload and
 * save callbacks, so saving and reloading are loops in routing order.
 */
#include "store/RootStores.h"

RootStores::RootStores(const SaveContext &saving, const QString &dataFolder)
    : m_folder(dataFolder)
    , m_tray(saving, dataFolder)
    , m_quickActions(saving, QStringLiteral("quick-actions.json"), dataFolder)
    , m_timers(saving, dataFolder)
{
    // The callbacks keep a reference to the member store, so this object must outlive their use
    // and cannot be relocated.
    route(TrayStore::fileName, m_tray);
    route(QStringLiteral("quick-actions.json"), m_quickActions);
    // The model routes the clipboard history's list, which needs the clipboard.
    route(TimerStore::fileName, m_timers.list());
}

void RootStores::flush()
{
    for (const Route &r : m_routes)
        r.save(true);
}

void RootStores::saveNow()
{
    for (const Route &r : m_routes)
        r.save(false);
}

bool RootStores::reload(const QString &fileName)
{
    for (const Route &r : m_routes) {
        if (r.fileName == fileName) {
            r.reload();
            return true;
        }
    }
    return false;
}

void RootStores::reloadAll()
{
    for (const Route &r : m_routes)
        r.reload();
}
