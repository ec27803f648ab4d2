#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What a confined run sees of the home: an empty folder laid over it, with only these bound back,
// read-only:
// - the home's own entries whose names do not begin with a dot (not a secret name or place, not
//   a socket or a named pipe); a link among them stays a link;
// - the run's working folder, wherever it lies;
// - the toolchains' programs and libraries (not their settings), the home's folders on the PATH
//   but those below the working folder, and where the links found in those lead when that is a
//   program (a shim into ~/.local/share), never a file of settings or data;
// - no regular file that has another name, which may be a hidden one;
// - ~/.config/user-dirs.dirs, git's ignore and attributes files, and copies of git's and the Rust
//   toolchain manager's settings with only what is named.
// None of them is bound back when it is or lies in a secret place. Outside the home only the
// system's places (SystemView), the working folder and the PATH's programs are there; other
// people's homes, /root, mounted media, mail spools and the journal stay absent even where they
// lie in one of those.
// The same view decides which paths a command may name unasked (SafeCommands) and which the
// agents' own reading tools are denied.
namespace HomeView {

// The toolchain places below the home, relative to it.
const QStringList &toolchainPlaces();

struct Shown final
{
    QStringList places;                  // real files and folders bound back at their own path
    QList<QPair<QString, QString>> links; // a link at the home's top level and the text it holds
    QStringList gitSettings;             // settings files shown only as copies (git's, the toolchains')
    QStringList programs;                // the toolchains' folders, shown without their settings
};

// What is shown of the home (made canonical) for a run from `folder`, with `pathFolders` the
// folders of its PATH and `secretRoots` the private places (SecretPlaces::roots). Reads the
// home's top level and the PATH's folders; writes nothing.
Shown shown(const QString &folder, const QStringList &pathFolders, const QStringList &secretRoots);
Shown shown(const QString &folder, const QStringList &pathFolders);

// Where the home's top-level links lead outside it (canonical folders), bound back with the view;
// never a folder that holds the home, which would show the system and every home.
QStringList linkedOutside(const Shown &view);

// The folders of this process's PATH.
QStringList pathFolders();

// The places outside the home a confined run never sees.
QStringList absentOutside();

// True when the canonical `path` is absent from the view of a run from `folder`: in the home
// and not shown (an ancestor of what is shown, such as ~/.local, counts as absent, since its
// listing would be wrong), or outside the home where nothing is bound back (a folder above what
// is, such as /, is there).
bool hides(const QString &path, const QString &folder);

// Where the confinement keeps its cache and copies (absent from the view itself).
QString cacheFolder();

// The rules that keep Claude Code's reading tools out of what the view does not show of the
// home: each dotfile and dotfolder there now, apart from what is shown, and the toolchains'
// settings inside what is shown of them, in its permission settings' text.
QStringList readDenyRules();

} // namespace HomeView
