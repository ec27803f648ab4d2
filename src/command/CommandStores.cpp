#include "command/CommandStores.h"

#include "command/CommandOutput.h"

#include <QFileInfo>

std::optional<CommandWorkspace> commandWorkspace(const QString &dataFolder)
{
    // What cannot be read is never listed as empty.
    if (const auto problem = dataFolderProblem(dataFolder)) {
        printError(QStringLiteral("Couldn't open the data folder %1: %2.").arg(dataFolder, *problem));
        return std::nullopt;
    }
    const Workspace workspace = currentWorkspace(SaveContext::command(), dataFolder);
    const QString folder = workspaceFolder(dataFolder, workspace.id);
    // A folder not made yet reads as empty (the first save makes it); only something else in
    // its place is an error.
    if (folder.isEmpty() || (QFileInfo::exists(folder) && !QFileInfo(folder).isDir())) {
        printError(QStringLiteral("Couldn't open the folder of the workspace \"%1\".").arg(workspace.title));
        return std::nullopt;
    }
    return CommandWorkspace{workspace, folder};
}

int reportUnlocked(const DataFolderLock &lock)
{
    if (lock.held())
        return 0;
    return printError(QStringLiteral("Couldn't change anything: %1. Nothing was changed.").arg(lock.failure()));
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
