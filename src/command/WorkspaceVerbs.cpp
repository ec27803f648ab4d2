// `notch workspace` and `notch open`.

#include "command/WorkspaceVerbs.h"

#include "command/CommandOutput.h"
#include "platform/Defaults.h"
#include "platform/StartApp.h"
#include "store/DataFiles.h"
#include "store/Workspace.h"

int workspaceCommand(const QString &dataFolder, const QStringList &words)
{
    // Workspaces are made, renamed and deleted only by the app: a running app takes up a list
    // written by another process only at its next launch, and would write its own over it.
    if (!words.isEmpty())
        return printError(QStringLiteral("notch workspace only lists the workspaces; nothing was changed. Create, "
                                         "rename or delete a workspace in the app's settings (New Workspace)."));
    // Reading the list may rebuild and write workspaces.json, under a lock of its own.
    const auto name = Defaults::standard().string(QStringLiteral("workspace"));
    if (name && !name->trimmed().isEmpty() && !findWorkspace(*name, loadWorkspaceList(SaveContext::command(), dataFolder)))
        return printError(QStringLiteral("No workspace called ") + *name + QLatin1Char('.'));

    const QList<Workspace> list = loadWorkspaceList(SaveContext::command(), dataFolder);
    const Workspace current = currentWorkspace(SaveContext::command(), dataFolder);
    for (const Workspace &workspace : list)
        printLine((workspace.id == current.id ? QStringLiteral("*") : QStringLiteral(" ")) + QLatin1Char(' ')
                  + workspace.title);
    printLine(QStringLiteral("(* = the one commands use; pick another with notch -workspace \"<name>\" …)"));
    return 0;
}

int openCommand()
{
    // Started without a command word the executable is the app; a running app takes this as a
    // reopen and shows the notch. Whatever happens, the command itself succeeded.
    startAppDetached();
    return 0;
}
