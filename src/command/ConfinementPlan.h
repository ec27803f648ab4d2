#pragma once

#include "command/ConfinementLimits.h"
#include "command/HomeView.h"
#include "command/SecretPlaces.h"
#include "command/SystemView.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <variant>

// One confined run's sandbox as data: what is bound where and whether it may be written, what
// is covered, which folders are private and how big, the environment and the working folder.
// Made from small functions that read what they must of the file system and decide nothing
// else; rendered to bubblewrap's arguments once.
namespace ConfinementPlan {

// `source` seen at `place`, read-only unless said otherwise.
struct Bind final
{
    QString source;
    QString place;
    bool readOnly = true;
};

// A build's folder `source` seen at `place` under its copy-on-write layer: what the build
// writes goes to `upper` (`work` is the overlay's own folder beside it), never into the folder.
struct Overlay final
{
    QString source;
    QString upper;
    QString work;
    QString place;
};

// An empty read-only folder over `place`: a secret folder, or a place a run never sees.
struct EmptyFolder final
{
    QString place;
};

// The plan's cover file over `place`, a hidden file or a socket.
struct EmptyFile final
{
    QString place;
};

// A folder of the run's own, empty at the start and at most `size` bytes.
struct PrivateFolder final
{
    QString place;
    qint64 size = 0;
};

// A link at `place` that holds `target`.
struct Link final
{
    QString target;
    QString place;
};

// `place` and all below it made read-only once everything inside it is in place.
struct ReadOnlyAgain final
{
    QString place;
};

using Step = std::variant<Bind, Overlay, EmptyFolder, EmptyFile, PrivateFolder, Link, ReadOnlyAgain>;

struct Plan final
{
    // In the order they are laid: a later step stands over an earlier one.
    QList<Step> steps;
    // The empty regular file every EmptyFile step binds.
    QString coverFile;
    // Each entry NAME=value, all the run gets.
    QStringList environment;
    QString folder;
    QStringList command;

    QList<PrivateFolder> privateFolders() const;
};

// bubblewrap's arguments for a plan, the environment aside (it goes to bubblewrap as its own).
QStringList render(const Plan &plan);

// The home as a run sees it: what HomeView shows, the copies that stand in for git's settings
// files (each copy and the path it stands at), the settings no copy could be made of, and
// `problem`, the step that could not be done and why, when the run must not start.
struct Home final
{
    HomeView::Shown shown;
    QList<QPair<QString, QString>> copies;
    QStringList uncopied;
    QString coverFile;
    QString problem;
};

// The home with what `shown` shows, hiding `hidden`; writes the copies and the cover file it needs
// in `cache`.
Home homeFor(const HomeView::Shown &shown, const SecretPlaces::Present &hidden, const QString &cache);

// The folders whose secret names a run from `folder` must have covered: what the view shows,
// the working and writable folders, and where the home's top-level links lead outside it.
QStringList scannedFolders(const HomeView::Shown &shown, const QString &folder, const QString &writable);

// The environment of a run: this process's, without what it must not get, with the private
// temporary folder and, for a build, caches kept in the run's own folder.
QStringList environment(bool build);

// Where the watcher of late secrets finds the cover file inside a run; empty when the system
// has no place for it.
QString lateCoverPlace();

// The pieces of a plan, each from the facts it needs.
struct Facts final
{
    QString home;        // made canonical
    QString folder;      // the working folder, canonical
    QString writable;    // the folder a build may write, or empty
    QString runtime;     // the session's runtime folder, canonical, or empty
    QStringList absent;  // the places outside the home a run never sees (HomeView::absentOutside)
    QString upper;       // a build's layer: where its writes go, and the overlay's work folder
    QString work;
    ConfinementLimits::Caps caps;
    QList<SystemView::Place> system; // the system's places bound back (SystemView::places)
    QList<SystemView::Mount> mounts; // every mount (SystemView::mounts)
    QStringList pathFolders;         // the PATH's folders, as written
    QString homeWritten;             // the home as HOME names it, cleaned
    QStringList linked;              // where the home's links lead (HomeView::linkedOutside)
};
QList<Step> privateFolders(const Facts &facts);
// The root is empty: the system's places come back read-only, a link as a link.
QList<Step> systemPlaces(const Facts &facts);
// The working folder outside the home, read-only, where nothing else shows it.
QList<Step> workingFolder(const Facts &facts);
// The PATH's programs that nothing else shows, and a PATH folder reached through a link there.
QList<Step> pathPrograms(const Facts &facts, const Home &home);
// Where the home's own links lead outside it, which the scan covers like the view.
QList<Step> linkedFolders(const Facts &facts);
// The first link on the way to `written` (a home at /home/u with /home → var/home), where
// nothing shown holds it, so that the place is found under the name it is known by.
QList<Step> wayTo(const Facts &facts, const QString &written);
// The places never seen that lie in what is shown outside the home.
QList<Step> absentPlaces(const Facts &facts);
// The mounts in what is shown that show the same files as a place not shown (the home again).
QList<Step> otherMounts(const Facts &facts);
QList<Step> homeView(const Facts &facts, const Home &home);
// The writable folder under its layer; without a layer, as it is, read-only.
QList<Step> buildFolder(const Facts &facts);
QList<Step> hiddenPlaces(const Facts &facts, const SecretPlaces::Present &hidden, const Home &home);

// The whole plan for `command`.
Plan plan(const Facts &facts, const QStringList &command, const SecretPlaces::Present &hidden, const Home &home);

} // namespace ConfinementPlan
