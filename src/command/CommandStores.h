#pragma once

#include "store/DataFiles.h"
#include "store/StoredFile.h"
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

// 1 after printing why the data folder's lock could not be had (nothing is changed then), else 0.
int reportUnlocked(const DataFolderLock &lock);

// A file that is there but could not be read is reported, never listed as empty: 1 after
// printing why, 0 when the file can be used.
int reportUnreadable(const StoredFile &file);
// 1 after printing why when the last save of the file wrote nothing, else 0.
int reportUnsaved(const StoredFile &file);

// A verb that changes one store of the current workspace. With no words it only prints the
// store, and takes no lock (files are replaced whole). Otherwise `change(store, sub, args)` gets the sub-command and the words after it and
// answers 0, after which the store is written and printed, or the exit status of a failure. A
// file that cannot be read fails before any change, a save that fails after it. The
// data folder lock is held from reading the file to writing it, so a concurrent writer never
// loses a change.
template <typename Store, typename Print, typename Change>
int changeWorkspaceStore(const QString &dataFolder, const QStringList &words, Print print, Change change)
{
    std::optional<DataFolderLock> lock;
    if (!words.isEmpty()) {
        lock.emplace();
        if (const int status = reportUnlocked(*lock))
            return status;
    }
    const auto place = commandWorkspace(dataFolder);
    if (!place)
        return 1;
    Store store(SaveContext::command(), place->folder);
    if (const int status = reportUnreadable(store.storedFile()))
        return status;
    if (!words.isEmpty()) {
        if (const int status = change(store, words.first(), words.mid(1)))
            return status;
        store.flush();
        if (const int status = reportUnsaved(store.storedFile()))
            return status;
    }
    print(store);
    return 0;
}
