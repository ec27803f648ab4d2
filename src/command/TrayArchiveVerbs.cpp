// `notch tray` (shared by all workspaces) and `notch archive`.

#include "command/TrayArchiveVerbs.h"

#include "store/ArchiveExport.h"
#include "command/CommandListings.h"
#include "command/CommandOutput.h"
#include "command/CommandStores.h"
#include "command/CommandWords.h"
#include "store/LocaleDates.h"
#include "platform/Paths.h"
#include "store/DataFiles.h"
#include "store/ReminderStore.h"
#include "store/TodoStore.h"
#include "store/TrayStore.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// A typed path with "~" expanded, made absolute from the current folder; empty stays empty.
QString typedPath(const QString &word)
{
    // Relative words depend on the folder the command is run in: from /home/me/docs, "../a.txt"
    // becomes /home/me/a.txt. Whether the path exists is left to the caller.
    if (word.isEmpty())
        return QString();
    return QDir::cleanPath(QDir::current().absoluteFilePath(expandTilde(word)));
}

// Prints one heading with its entries under week labels. The entries must come ordered by time,
// because a label is printed only where it differs from the one before: weeks A, A, B give two
// labels, but A, B, A would give three.
void printArchiveSection(const QString &heading, const QList<ArchiveEntry> &entries)
{
    printLine(heading);
    if (entries.isEmpty())
        printLine(QStringLiteral("(none)"));
    QString previous;
    for (const ArchiveEntry &entry : entries) {
        const QString label = weekLabel(entry.finishedAt);
        if (label != previous)
            printLine(QStringLiteral("  ") + label);
        previous = label;
        printLine(QStringLiteral("    ") + weekdayDayMonthText(entry.finishedAt.toLocalTime().date())
                  + QStringLiteral(" — ") + entry.title);
    }
    printLine();
}

// Reads the current workspace's to-dos and reminders (no lock: files are replaced whole) and hands
// them to `use`, which answers the exit status.
template<class Use>
int withArchiveStores(const QString &dataFolder, Use use)
{
    // Without a workspace there is nothing to read, and the callback is not run.
    const auto place = commandWorkspace(dataFolder);
    if (!place)
        return 1;
    const TodoStore todos(SaveContext::command(), place->folder);
    const ReminderStore reminders(SaveContext::command(), place->folder);
    // The single | is deliberate: unlike || it evaluates both sides, so when both files are
    // unreadable both are reported before the command fails.
    if (reportUnreadable(todos.storedFile()) | reportUnreadable(reminders.storedFile()))
        return 1;
    // The stores live only until this returns, so `use` must not keep the references it is given.
    return use(*place, todos, reminders);
}

} // namespace

int trayCommand(const QString &dataFolder, const QStringList &words)
{
    // Changing the tray needs the data folder lock, listing it does not. The lock is taken before
    // the store is built, so the change starts from what was read under it, and the optional holds
    // it until the function returns, past the flush.
    std::optional<DataFolderLock> lock;
    if (!words.isEmpty()) {
        lock.emplace();
        if (const int status = reportUnlocked(*lock))
            return status;
    }
    TrayStore tray(SaveContext::command(), dataFolder);
    if (const int status = reportUnreadable(tray.storedFile()))
        return status;
    if (words.isEmpty()) {
        printTrayList(tray);
        return 0;
    }

    const QString &sub = words.first();
    if (sub == QLatin1String("add")) {
        // Adding is all or nothing: the paths are sorted into found and not found first, and a
        // single missing one refuses the whole command with the missing ones named. With no paths
        // at all nothing is added and the list is just printed.
        QList<QUrl> files;
        QStringList notFound;
        for (const QString &word : words.mid(1)) {
            const QString path = typedPath(word);
            // An empty word names no file (made absolute it would be the current folder).
            if (path.isEmpty() || !QFileInfo::exists(path))
                notFound.append(path.isEmpty() ? QStringLiteral("\"\"") : path);
            else
                files.append(QUrl::fromLocalFile(path));
        }
        if (!notFound.isEmpty())
            return printError(QStringLiteral("Not found: ") + notFound.join(QStringLiteral(", ")));
        if (!files.isEmpty())
            tray.add(files, false);
    } else if (sub == QLatin1String("remove")) {
        // Numbers count from 1: with three items "3" removes index 2, while "0" and "4" get the
        // usage line.
        const auto n = wholeNumber(words.value(1));
        if (!n || *n < 1 || *n > tray.items().size())
            return printError(QStringLiteral("Usage: notch tray remove <number>"));
        // The file itself stays where it is.
        tray.remove({tray.items().at(static_cast<qsizetype>(*n - 1)).id}, false);
    } else {
        return printUnknown(QStringLiteral("Unknown: notch tray "), sub);
    }

    // The flush must come before the check below, which reports whether the file was saved; the
    // list is printed only after that.
    tray.flush();
    if (const int status = reportUnsaved(tray.storedFile()))
        return status;
    printTrayList(tray);
    return 0;
}

// Both stores are read before the first line is printed, so an unreadable file gives an error and
// no half listing.
int archiveCommand(const QString &dataFolder)
{
    return withArchiveStores(dataFolder, [](const CommandWorkspace &, const TodoStore &todos, const ReminderStore &reminders) {
        printArchiveSection(QStringLiteral("ARCHIVED TO-DOS"), archivedTodoEntries(todos));
        printArchiveSection(QStringLiteral("ARCHIVED REMINDERS"), archivedReminderEntries(reminders));
        return 0;
    });
}

int archiveExportCommand(const QString &dataFolder, const std::optional<QString> &folder)
{
    // An empty folder word means no folder, not the current one.
    std::optional<QString> target;
    // `target` stays unset without a folder word, which leaves the choice of folder to
    // exportArchive; a relative word is taken from the current folder.
    if (folder && !folder->isEmpty())
        target = typedPath(*folder);

    return withArchiveStores(dataFolder, [&target](const CommandWorkspace &place, const TodoStore &todos,
                                       const ReminderStore &reminders) {
        QString error;
        // `error` is filled in by the export and matters only when no path comes back.
        const auto path = exportArchive(todos, reminders, place.workspace, target, error);
        if (!path)
            return printError(QStringLiteral("Couldn't save the archive: ") + error);
        printLine(*path);
        return 0;
    });
}
