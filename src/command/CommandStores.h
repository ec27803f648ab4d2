#pragma once

#include "store/DataFiles.h"
#include "store/Workspace.h"

#include <QString>
#include <QStringList>

#include <optional>

// Where a data verb finds its files: the current workspace (the "-workspace" pair, else the one
// the app last made current, else the first) and that workspace's folder.
struct CommandWorkspace
{
    Workspace workspace;
    QString folder;
};

// Nothing (after printing why) when the workspace's folder cannot be used.
std::optional<CommandWorkspace> commandWorkspace(const QString &dataFolder);
// Creates the workspace's folder before a verb writes there; false after printing why.
bool makeWorkspaceFolder(const CommandWorkspace &place);

// A verb that changes one store of the current workspace. With no words it only prints the
// store. Otherwise `change(store, sub, args)` gets the sub-command and the words after it and
// answers 0, after which the store is written and printed, or the exit status of a failure. The
// data folder lock is held from reading the file to writing it, so a concurrent writer never
// loses a change.
template <typename Store, typename Print, typename Change>
int changeWorkspaceStore(const QString &dataFolder, const QStringList &words, Print print, Change change)
{
    DataFolderLock lock;
    const auto place = commandWorkspace(dataFolder);
    if (!place)
        return 1;
    Store store(place->folder);
    if (!words.isEmpty()) {
        if (!makeWorkspaceFolder(*place))
            return 1;
        if (const int status = change(store, words.first(), words.mid(1)))
            return status;
        if constexpr (requires { store.flush(); })
            store.flush();
        else
            store.list().flush();
    }
    print(store);
    return 0;
}
