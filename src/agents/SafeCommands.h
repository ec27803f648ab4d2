#pragma once

#include <QString>
#include <QStringList>

// Which shell commands an agent may run without asking.
namespace SafeCommands {

// True only when every piece of the command is a read-only command whose options, per
// command, can neither write, run code nor wait forever, and nothing in it names a place
// that holds secrets. `extraPrefixes` are further read-only commands; build and test
// commands count only when `allowsBuildAndTest`.
bool isSafeCommand(const QString &command, const QStringList &extraPrefixes, bool allowsBuildAndTest);
// Paths whose contents are secrets: keys, key rings, browser profiles, cloud credentials,
// environment files and other processes' environments.
bool namesSecretPlace(const QString &text);

} // namespace SafeCommands
