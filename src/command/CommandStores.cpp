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
