#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// What the agent drivers share about a Claude Code tool call: the few words of the activity
// line, and whether a shell command may run without asking. Pure functions.
namespace ClaudeMember {

// A coarse label from the tool name alone.
QString activityLabel(const std::optional<QString> &tool);
// The detailed description from the name and the input.
QString describeTool(const QString &tool, const QJsonObject &input);
// White space collapsed to single spaces; cut to `limit` characters with "…".
QString shorten(const QString &text, int limit);

// True only when every piece of the command is a read-only command whose options, per command,
// can neither write nor run code, and nothing in it names a place that holds secrets.
// `extraPrefixes` are further read-only commands; build and test commands count only when
// `allowsBuildAndTest`.
bool isSafeCommand(const QString &command, const QStringList &extraPrefixes, bool allowsBuildAndTest);

// Paths whose contents are secrets: keys, key rings, browser profiles, cloud credentials,
// environment files and other processes' environments.
bool namesSecretPlace(const QString &text);

} // namespace ClaudeMember
