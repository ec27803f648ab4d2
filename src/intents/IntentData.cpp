#include "intents/IntentData.h"

#include <QFileInfo>

#include <utility>

IntentData::IntentData(const IntentRequest &request, const QString &dataFolder, Lock lock)
    : m_model(request.model)
    , m_saving(request.savingHere())
    , m_current(request.current)
    , m_folder(m_model ? m_model->dataFolder() : dataFolder)
{
    // On the app's writer the request has the lock before it starts (this shares it); one on the
    // app's own stores without it only tries, and is refused rather than wait.
    if (lock == Lock::Take)
        m_lock.emplace(m_saving);
}

Workspace IntentData::currentWorkspace() const
{
    if (m_model)
        return m_model->currentWorkspace();
    if (m_current)
        return *m_current;
    return ::currentWorkspace(m_saving, m_folder);
}

QList<IntentData::WorkspaceFiles> IntentData::workspacesRead() const
{
    QList<WorkspaceFiles> read;
    for (const auto &loaded : m_loaded)
        read.append({loaded->workspace(), loaded->filesKnown()});
    return read;
}

std::optional<FileBytes> IntentData::timersRead() const
{
    return m_timers ? m_timers->storedFile().known() : std::nullopt;
}

const QList<Workspace> &IntentData::workspaceList()
{
    // In the app the list is only read: its own thread writes nothing, and the app saves the list.
    if (!m_list)
        m_list = m_saving.isApp() ? readWorkspaceList(m_saving, m_folder) : loadWorkspaceList(m_saving, m_folder);
    return *m_list;
}

WorkspaceData *IntentData::dataFor(const Workspace &workspace)
{
    if (m_model) {
        WorkspaceData *space = m_model->space(workspace);
        // The app takes up another process's write only when its watch tells it; a request
        // acts on what is on disk now (a to-do removed a moment ago is gone).
        if (space && !m_fresh.contains(workspace.id)) {
            m_fresh.append(workspace.id);
            space->reloadAll();
        }
        return space;
    }
    for (const auto &loaded : m_loaded) {
        if (loaded->workspace().id == workspace.id)
            return loaded.get();
    }
    auto data = WorkspaceData::open(m_saving, m_folder, workspace);
    if (!data)
        return nullptr;
    m_loaded.push_back(std::move(data));
    return m_loaded.back().get();
}

WorkspaceData *IntentData::resolveWorkspace(const std::optional<QString> &name)
{
    std::optional<Workspace> found;
    if (name)
        found = findWorkspace(*name, workspaceList());
    if (!found)
        found = currentWorkspace();
    return dataFor(*found);
}

QList<WorkspaceData *> IntentData::allWorkspaces()
{
    QList<WorkspaceData *> all;
    for (const Workspace &workspace : workspaceList()) {
        // A workspace without a folder holds nothing: it is not opened (nor its folder made).
        if (!QFileInfo(workspaceFolder(m_folder, workspace.id)).isDir())
            continue;
        if (WorkspaceData *data = dataFor(workspace))
            all.append(data);
    }
    return all;
}

TimerStore &IntentData::timerStore()
{
    if (m_model) {
        if (!std::exchange(m_freshTimers, true))
            m_model->timers().list().reload();
        return m_model->timers();
    }
    if (!m_timers)
        m_timers = std::make_unique<TimerStore>(m_saving, m_folder);
    return *m_timers;
}

QString IntentData::workspaceSuffix(const WorkspaceData &data)
{
    if (workspaceList().size() < 2)
        return {};
    return QStringLiteral(" in ") + data.workspace().title;
}
