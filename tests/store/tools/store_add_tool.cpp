// Adds one to-do to the current workspace of a data folder, as the notch command does:
// store_add_tool <data folder> <title>
#include "platform/Defaults.h"
#include "store/DataFiles.h"
#include "store/TodoStore.h"
#include "store/Workspace.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: store_add_tool <data folder> <title>\n", stderr);
        return 2;
    }
    Defaults::setLaunchArguments({QStringLiteral("-NotchDataDir"), arguments.at(1)});

    // From loading the store to its flush, no other process writes the data folder's files.
    const QString dataFolder = DataDirectory::resolve();
    DataFolderLock::lockFolder(dataFolder);
    DataFolderLock lock;
    const QString folder = workspaceFolder(dataFolder, currentWorkspace(SaveContext::command(), dataFolder).id);
    if (folder.isEmpty())
        return 1;
    TodoStore todos(SaveContext::command(), folder);
    todos.add(arguments.at(2));
    todos.flush();
    return todos.lastDisk() && todos.items().size() > 0 ? 0 : 1;
}
