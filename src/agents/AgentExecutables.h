#pragma once

#include "agents/ChatProvider.h"

#include <QString>
#include <QStringList>

#include <optional>

// Where the Claude Code and Codex executables are: a fixed list of install places (the
// per-user bin folders, Node version managers, Linuxbrew), not a shell's search path. Cached
// for 20 seconds behind one lock; callable from any thread.
namespace AgentExecutables {

std::optional<QString> executable(ChatProvider provider);
// The search itself, no cache: Claude Code for claude, Codex for every other provider.
std::optional<QString> find(ChatProvider provider);
// Claude Code's path first, then Codex's, leaving out the ones not found.
QStringList agentPaths();
// "runs of digits compare by value": 20.1.0 before 9.11.2, highest first.
QStringList sortedByVersionDescending(QStringList names);
void resetForTesting();

} // namespace AgentExecutables
