#pragma once

#include "store/SaveContext.h"
#include "store/SaveWriter.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One area of the person's life with its own note, to-dos, routines, reminders and countdowns.
// The id names the workspace's folder Workspaces/<id>/ in the data folder. Every function here
// that touches the disk takes the data folder its caller was handed.
struct Workspace final
{
    QString id;
    QString title;

    friend bool operator==(const Workspace &, const Workspace &) = default;
};

bool fromJson(const QJsonValue &value, Workspace &workspace, QString &error);

// An id is used as a folder name, so it must be exactly one path component: not empty, no "/",
// no NUL, not "." or "..".
bool isValidWorkspaceId(const QString &id);

// Workspaces/<id> in the data folder; it creates nothing (the first save does). Empty for an id
// that is not a single folder name: callers must check before touching the disk.
QString workspaceFolder(const QString &dataFolder, const QString &id);

// workspaces.json with keys in field order ("id", then "title"), pretty-printed. Written
// atomically under the data-folder lock; a failure leaves the old file and is not reported.
// Each of these that takes the lock takes it as `saving` says.
QByteArray encodeWorkspaceList(const QList<Workspace> &list);
void saveWorkspaceList(const SaveContext &saving, const QString &dataFolder, const QList<Workspace> &list);
// The app's save of the list: it alone writes the list, so the job writes over what the file
// holds (unless it cannot be read).
QString workspaceListPath(const QString &dataFolder);
SaveJob workspaceListJob(const QString &dataFolder, const QList<Workspace> &list);

// One workspace per folder in Workspaces (sorted, id = title = folder name), or the built-in
// "Personal" when there is none; saved, then returned. Never empty.
QList<Workspace> rebuildWorkspaceList(const SaveContext &saving, const QString &dataFolder);

// The most workspaces a list holds. The app opens every workspace's folder and five files (the
// reminders of all of them are watched), and the settings and the menus show each one, so a
// longer list would stall it.
inline constexpr qsizetype maxWorkspaces = 1000;

// workspaces.json, or the rebuilt list when it is missing, empty or undecodable (an undecodable
// file is copied aside first). Entries whose id is not a folder name are dropped. Only the first
// maxWorkspaces are taken; a longer file is copied aside first, since the next save of the list
// writes only those. Never empty.
QList<Workspace> loadWorkspaceList(const SaveContext &saving, const QString &dataFolder);
// The same list without writing a rebuilt one (the app's own thread writes nothing): `rebuilt`
// says the file should get it.
QList<Workspace> readWorkspaceList(const SaveContext &saving, const QString &dataFolder, bool *rebuilt = nullptr);

// Trimmed of spaces and tabs, compared without case: ids first, then titles.
std::optional<Workspace> findWorkspace(const QString &name, const QList<Workspace> &list);

// The workspace named by the "workspace" default, else the first of the list.
Workspace currentWorkspace(const SaveContext &saving, const QString &dataFolder);
Workspace currentWorkspaceIn(const QList<Workspace> &list);

// The workspace whose folder holds the path.
std::optional<Workspace> workspaceOwning(const QString &dataFolder, const QString &path,
                                         const QList<Workspace> &list);

// Moves the files from before workspaces (note, to-dos, routines, reminders in the data folder's
// root) into the first workspace, keeping a copy in Backups/before-workspaces-<stamp>/.
void migrateIntoWorkspaces(const SaveContext &saving, const QString &dataFolder);
