#include "command/CommandStores.h"

#include "command/CommandOutput.h"

#include <QFileInfo>

std::optional<CommandWorkspace> commandWorkspace()
{
    const Workspace workspace = currentWorkspace();
    const QString folder = workspaceFolder(workspace.id);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        printError(QStringLiteral("Couldn't open the folder of the workspace \"%1\".").arg(workspace.title));
        return std::nullopt;
    }
    return CommandWorkspace{workspace, folder};
}

int reportUnreadable(const StoredFile &file)
{
    if (file.problem().isEmpty())
        return 0;
    return printError(QStringLiteral("Couldn't read %1: %2.").arg(file.path(), file.problem()));
}

int reportUnsaved(const StoredFile &file)
{
    if (file.saveError().isEmpty())
        return 0;
    return printError(QStringLiteral("Couldn't save %1: %2. Nothing was changed.").arg(file.path(), file.saveError()));
}
