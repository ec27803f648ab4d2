#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <ctime>
#include <optional>

// A build writes into a copy-on-write layer over its folder, and when it has ended its changes
// are carried into the folder only where they are its work (BuildRules says what is not). What
// the folder holds afterwards is judged, not the names it held when the build started: a rename,
// a new repository or a link changes nothing of that.
namespace BuildLayer {

// The folders the overlay keeps one build's writes in, under the app's cache folder, and the
// lock held while it is in use (a layer whose lock is free was left by a run that ended without
// taking it away).
struct Layer final
{
    QByteArray root;
    QByteArray upper;
    QByteArray work;
    int lock = -1;
    // When it was made, on the file system's clock.
    timespec made{};
};

// A fresh layer, after taking away those that runs left behind. Nothing, with the reason in
// `why`, when it can't be made.
std::optional<Layer> make(QString &why);

// Takes the layer away whatever it holds, and lets go of its lock. Uses only system calls, so
// it can run in a forked process.
void remove(Layer &layer);

// Why a change was not carried.
enum class Why {
    repository, // inside what git treats as a repository
    settings,   // a tool's project settings
    named,      // a file that git's settings name
    linked,     // a write to a file with other links, which may lie outside the folder
    changed,    // the folder's own file changed meanwhile, outside the build
    kind,       // neither a file, a folder nor a link
    failed,     // the carrying itself failed
};

struct Left final
{
    QByteArray path; // relative to the folder
    Why why;
    QString detail;
};

struct Carried final
{
    qint64 carried = 0;
    QList<Left> left;
};

// Carries the changes of the upper layer `upper` into `folder`: new and changed files, links and
// folders, and deletions (whiteouts, opaque folders), except what is inside a repository (judged
// on what the folder would hold), a tool's settings, one of the `named` places, a file with
// other links, or changed in the folder since `since`. What is carried is moved out of the layer.
Carried carry(const QByteArray &upper, const QByteArray &folder, const QList<QByteArray> &named, const timespec &since);

// The one line that says what was not carried; empty when everything was.
QString line(const Carried &carried);

// At the end of a build in `folder`: its changes carried, judged against the settings that name
// files there, the layer taken away. Answers the line of what was not carried; `failed` when
// some of it could not be.
QString finish(Layer &layer, const QString &folder, bool &failed);

} // namespace BuildLayer
