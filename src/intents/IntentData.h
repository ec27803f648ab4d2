#pragma once

#include "intents/IntentModel.h"
#include "store/DataFiles.h"
#include "store/TimerStore.h"
#include "store/Workspace.h"
#include "store/WorkspaceData.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// How one request (an intent, a query, a search) reaches the data: the running app's own stores
// when its request names the model (with what another process wrote taken up first), else stores
// loaded from `dataFolder` for the life of this object, saving as the request says. A request
// that writes holds the data-folder lock from loading to the last flush, so that a command or the
// app writing at the same time never loses a change and no write comes between a change and its
// flush: this object takes it (Lock::Take) as the request's stores do (waiting as bounded, or in
// the app's own stores only tried); a request on the app's writer has it before it starts, and
// this shares it. Reads need no lock. One object per request; nothing is kept.
class IntentData final
{
public:
    enum class Lock { None, Take };
    IntentData(const IntentRequest &request, const QString &dataFolder, Lock lock = Lock::Take);
    IntentData(const IntentData &) = delete;
    IntentData &operator=(const IntentData &) = delete;

    bool hasRunningModel() const { return m_model != nullptr; }
    const QString &dataFolder() const { return m_folder; }
    IntentModel *model() const { return m_model.get(); }
    // The lock this request took; null when it took none.
    const DataFolderLock *lock() const { return m_lock ? &*m_lock : nullptr; }

    // The app's current workspace, else the one the files name.
    Workspace currentWorkspace() const;
    // What this request read from the files rather than from the app's stores, with the files'
    // bytes as it left them, for the app's stores to take up afterwards without reading them.
    struct WorkspaceFiles
    {
        Workspace workspace;
        QList<FileBytes> files;
    };
    QList<WorkspaceFiles> workspacesRead() const;
    // The timers' file, when it was read and could be.
    std::optional<FileBytes> timersRead() const;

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
    SaveContext m_saving;
    std::optional<Workspace> m_current;
    QString m_folder;
    std::optional<DataFolderLock> m_lock;
    // The app's workspaces whose files were read again for this request.
    QStringList m_fresh;
    bool m_freshTimers = false;
    std::optional<QList<Workspace>> m_list;
    std::vector<std::unique_ptr<WorkspaceData>> m_loaded;
    std::unique_ptr<TimerStore> m_timers;
};
