#pragma once

#include "intents/IntentModel.h"
#include "store/DataFiles.h"
#include "store/TimerStore.h"
#include "store/Workspace.h"
#include "store/WorkspaceData.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// How one request (an intent, a query, a search) reaches the data: the running app's own stores
// when its model is up, else stores loaded from `dataFolder` for the life of this object. Either
// way the data-folder lock is held for the whole request, from loading (or taking up what another
// process wrote) to the last flush, so that a command or the app writing at the same time never
// loses a change and no write comes between a change and its flush. One object per request;
// nothing is kept.
class IntentData final
{
public:
    explicit IntentData(const QString &dataFolder);
    IntentData(const IntentData &) = delete;
    IntentData &operator=(const IntentData &) = delete;

    bool hasRunningModel() const { return m_model != nullptr; }
    const QString &dataFolder() const { return m_folder; }
    IntentModel *model() const { return m_model.get(); }

    // workspaces.json, read once per request (rebuilt from the folders when unusable).
    const QList<Workspace> &workspaceList();
    // The workspace of that id or title, else the current one. Null only when its folder cannot
    // be used.
    WorkspaceData *resolveWorkspace(const std::optional<QString> &name = std::nullopt);
    // One per workspace, in list order.
    QList<WorkspaceData *> allWorkspaces();
    TimerStore &timerStore();
    // " in <title>" when two or more workspaces exist, else "".
    QString workspaceSuffix(const WorkspaceData &data);

private:
    WorkspaceData *dataFor(const Workspace &workspace);

    std::shared_ptr<IntentModel> m_model;
    QString m_folder;
    DataFolderLock m_lock;
    std::optional<QList<Workspace>> m_list;
    std::vector<std::unique_ptr<WorkspaceData>> m_loaded;
    std::unique_ptr<TimerStore> m_timers;
};
