#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// How the agents' calls of the notch tool read: which of them reach past the notch to a path.
// The assistant, the Agents-tab chat and the team's members ask the person before those run.
namespace NotchCalls {

// The notch tool as Claude names it; only this server's tool counts, not another's "notch".
inline constexpr char kClaudeToolName[] = "mcp__Ombrel__notch";

// The call's words lower-cased; empty when there are none or one is not text (the server
// refuses those).
QStringList lowerArgs(const QJsonObject &input);

// True for the two verbs that take a path, read as the tool server reads the words (option
// pairs may lead): "tray add" puts files in the tray, "archive export" writes a spreadsheet to a
// folder (Downloads when none is given). Matched on lower-cased words, so a spelling the server
// would refuse counts too.
bool takesPath(const QJsonObject &input);

// For a call that takes a path, what it does in the person's words with the paths as the agent
// wrote them ("Put ~/a.txt in the tray"); none for any other call.
std::optional<QString> pathTitle(const QJsonObject &input);

// The call's words as one line after "notch", each word that is empty or holds white space, a
// quotation mark or a backslash quoted: what the call runs, for the approval card. None
// without a list of words.
std::optional<QString> callLine(const QJsonObject &input);

} // namespace NotchCalls
