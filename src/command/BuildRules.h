#pragma once

#include <QByteArray>
#include <QList>

// What a build may not leave in its folder, because something runs it later without anyone
// asking: a repository's own files, the settings of tools that run things by themselves, and
// the files that any repository's settings name. Paths are bytes, as the file system has them.
namespace BuildRules {

// True for a name that makes its folder a repository's: ".git" (a folder or a "gitdir:" file),
// in any letter case.
bool isRepositoryName(const QByteArray &name);

// True when a folder holding these names is a repository itself, as git finds one by content:
// "HEAD" with "objects", "refs" or "commondir" (a linked worktree's own folder).
bool makesRepository(bool head, bool objects, bool refs, bool commondir);
// The names that count for it, in any letter case: 1 HEAD, 2 objects, 3 refs, 4 commondir, else 0.
int repositoryPart(const QByteArray &name);

// True for a name whose file or folder holds the project settings of a tool that runs things by
// itself: git's and the hook managers', the package managers', the environment loaders', the
// editors' and the coding agents'. Judged on one name, in any letter case.
bool isToolSettings(const QByteArray &name);

// True for a folder whose contents are other projects fetched whole (a package manager's
// dependencies): their own settings are no tool's settings for this project.
bool holdsDependencies(const QByteArray &name);

// The places inside `folder` that the settings of git name (hooks, included files, programs
// and files any key points at), from the person's own settings, from the repository that holds
// `folder` and from every repository inside it, at any depth. Absolute, without a trailing '/'.
QList<QByteArray> namedInside(const QByteArray &folder);

// The words of one settings value that may be paths: every word with a '/' or starting with
// '.' or '~', and the first word when `pathKey` (the key names a file or a program).
QList<QByteArray> pathWords(const QByteArray &value, bool pathKey);

// True for a key (its last part, lower case) whose value is a path or a program to run.
bool isPathKey(const QByteArray &key);

// The values of a settings text, each with its key ("section.key", lower case, the subsection
// dropped): continued lines joined, quotes and escapes read, comments dropped.
QList<QPair<QByteArray, QByteArray>> settingsValues(const QByteArray &text);

// True when `path` is one of `places` or lies in one.
bool lies(const QByteArray &path, const QList<QByteArray> &places);

} // namespace BuildRules
