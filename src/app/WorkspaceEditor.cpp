#include "app/WorkspaceEditor.h"

#include "app/AppModel.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "store/ReminderAlerts.h"
#include "store/SaveWriter.h"

#include <QDir>
#include <QUuid>

#include <algorithm>

WorkspaceEditor::WorkspaceEditor(AppModel &model, Changes changes)
    : m_model(model)
    , m_changes(std::move(changes))
{
}

void WorkspaceEditor::createWorkspace(const QString &title)
{
    const Workspace created{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), title};
    QList<Workspace> list = m_model.workspaces();
    list.append(created);
    m_changes.setList(list);
    m_model.saveWorkspaces();
    // Starting again hooks the new workspace's reminder list.
    m_model.reminderAlerts().start();
    m_model.switchWorkspace(created);
}

void WorkspaceEditor::renameWorkspace(const QString &id, const QString &title)
{
    const auto it = std::find_if(m_model.workspaces().cbegin(), m_model.workspaces().cend(),
                                 [&](const Workspace &w) { return w.id == id; });
    if (it == m_model.workspaces().cend())
        return;
    QList<Workspace> list = m_model.workspaces();
    Workspace &renamed = list[it - m_model.workspaces().cbegin()];
    renamed.title = title;
    const Workspace entry = renamed;
    m_changes.setList(list);
    m_model.saveWorkspaces();
    if (m_model.workspace().id == id)
        m_changes.setCurrent(entry);
}

void WorkspaceEditor::deleteWorkspace(const Workspace &workspace)
{
    if (m_model.workspaces().size() < 2)
        return;
    const auto it = std::find_if(m_model.workspaces().cbegin(), m_model.workspaces().cend(),
                                 [&](const Workspace &w) { return w.id == workspace.id; });
    if (it == m_model.workspaces().cend())
        return;
    const qsizetype index = it - m_model.workspaces().cbegin();
    const Workspace doomed = *it;

    if (m_model.workspace().id == doomed.id)
        m_model.switchWorkspace(m_model.workspaces().at(index == 0 ? 1 : index - 1));
    m_changes.unload(doomed.id);
    QList<Workspace> list = m_model.workspaces();
    list.removeAt(index);
    m_changes.setList(list);
    m_model.saveWorkspaces();
    m_model.reminderAlerts().reschedule();

    // Only a folder inside Workspaces/ is ever trashed: an id that is no folder name has none.
    const QString folder = workspaceFolder(m_model.dataFolder(), doomed.id);
    auto trash = [folder] {
        QString error;
        if (folder.isEmpty()) {
            error = QStringLiteral("the workspace id is not a folder name");
        } else {
            // One that never had a folder sends an empty one, so the Trash always holds it.
            QDir().mkpath(folder);
            if (moveToTrash(folder, &error))
                return;
        }
        logLine(QStringLiteral("could not move workspace folder to the Trash: ") + error);
    };
    // On the app's writer, after the workspace's last saves handed over: the Trash gets what was
    // typed last, and the app's thread waits for no disk.
    if (SaveWriter *writer = m_model.saving().writer())
        writer->perform(std::move(trash), {});
    else
        trash();
}
