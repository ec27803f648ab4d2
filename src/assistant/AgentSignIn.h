#pragma once

#include "agents/ChatProvider.h"

#include <QString>

// Asking an agent whether the person is signed in, and the script that signs in.
namespace AgentSignIn {

enum class Status { signedIn, signedOut, undecided };

// Runs the agent's status command (at most 15 s); blocks, so only on a background thread.
Status status(ChatProvider provider, const QString &executable, const QString &workingFolder);
// How the output of a status command reads.
Status readStatus(ChatProvider provider, const QByteArray &output);
// "Sign in to Claude Code.sh" or "Sign in to Codex.sh".
QString scriptName(ChatProvider provider);
QString scriptText(ChatProvider provider, const QString &executable);
// The login words after the executable: "auth login" or "login".
QString loginCommand(ChatProvider provider, const QString &executable);
// Whole-word sign-in talk ("log in", "401", "unauthorized", …).
bool mentionsSignIn(const QString &text);

} // namespace AgentSignIn
