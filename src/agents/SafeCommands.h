#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Which shell commands and reading tools an agent may use without asking.
namespace SafeCommands {

// True only when the command line is a plain sequence or pipeline of commands from the table of
// read-only commands, each with options the table allows (parsed as that program parses them),
// and no path in it is or holds a secret. `extraCommands` names further entries of the same table
// (the assistant's system commands); build and test commands count only when `allowsBuildAndTest`.
// Relative paths are taken from `folder`, the folder the command runs in (empty: the home folder).
bool isSafeCommand(const QString &command, const QStringList &extraCommands, bool allowsBuildAndTest,
                   const QString &folder = {});

// True when a reading tool (Read, Glob, Grep, LS, NotebookRead) would read or list a secret
// place through its path or pattern, or search a whole home or a folder holding secrets.
bool toolReadsSecret(const QString &tool, const QJsonObject &input, const QString &folder = {});

// The path as the system would find it: "~" and $HOME expanded, relative to `folder` (empty: the
// home folder), ".", ".." and repeated slashes taken away, symbolic links that exist resolved.
QString canonicalPath(const QString &path, const QString &folder = {});

// True when the path (made canonical first) is a place whose contents are secrets: keys, tokens,
// credentials, shell histories, key rings, browser profiles, environment files, other processes'
// environments and command lines, this app's own data. A path holding a glob character counts.
bool namesSecretPlace(const QString &path, const QString &folder = {});

} // namespace SafeCommands
