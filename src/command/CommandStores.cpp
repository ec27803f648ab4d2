#include "command/CommandStores.h"

#include "command/CommandOutput.h"

#include <QDir>
#include <QFileInfo>

namespace {

int folderError(const Workspace &workspace)
{
    return printError(QStringLiteral("Couldn't open the folder of the workspace \"%1\".").arg(workspace.title));
}

} // namespace

std::optional<CommandWorkspace> commandWorkspace(const QString &dataFolder)
{
    const Workspace workspace = currentWorkspace(dataFolder);
    const QString folder = workspaceFolder(dataFolder, workspace.id);
    // A folder not made yet reads as empty; only something else in its place is an error.
    if (folder.isEmpty() || (QFileInfo::exists(folder) && !QFileInfo(folder).isDir())) {
        folderError(workspace);
        return std::nullopt;
    }
    return CommandWorkspace{workspace, folder};
}

bool makeWorkspaceFolder(const CommandWorkspace &place)
{
    if (QDir().mkpath(place.folder))
        return true;
    folderError(place.workspace);
    return false;
}
