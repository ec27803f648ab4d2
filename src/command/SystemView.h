#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What a confined run sees outside the home: nothing but the system's programs, libraries and
// settings, the package stores toolchains live in, and the programs the PATH names elsewhere.
// Everything here reads the file system and decides nothing about a particular run.
namespace SystemView {

// A place of the system, seen at `path`. When `path` is a link (/bin → usr/bin), `link` holds
// its text and `target` where it leads, made canonical; otherwise `target` is `path` itself.
struct Place final
{
    QString path;
    QString link;
    QString target;
};

// The system's places that exist here: /usr, /bin, /sbin, the /lib folders, /etc, /opt, and the
// package stores (/nix/store, /gnu/store).
QList<Place> places();

// True when `path` lies in one of `system` (at its own path or where it leads) or in one of `kept`.
bool seen(const QString &path, const QList<Place> &system, const QStringList &kept);

// One mount as the kernel lists it: the files of `device` below `root` seen at `point`.
struct Mount final
{
    QString point;
    QString device;
    QString root;
};

// The mounts of this process's mount namespace.
QList<Mount> mounts();
// The mounts a mountinfo text lists.
QList<Mount> parseMounts(const QByteArray &text);

// Where else the files seen at the mount point of `mount` stand: for each other mount of the
// same device whose root holds them, the path they have there.
QStringList otherPaths(const QList<Mount> &all, const Mount &mount);
// The same for the files at any `path` (canonical).
QStringList otherPathsOf(const QList<Mount> &all, const QString &path);

// What a PATH folder (canonical) brings when nothing else shows it: the folder itself when it
// holds only programs, else each program in it; each as (what is bound, where it stands). A link
// to a program is bound where it leads when the folder is bound whole, at its own name otherwise.
QList<QPair<QString, QString>> programsOf(const QString &folder);

// The private folders a run gets empty, and the ones that are its own (/dev, /proc).
const QStringList &freshFolders();
const QStringList &ownFolders();

} // namespace SystemView
