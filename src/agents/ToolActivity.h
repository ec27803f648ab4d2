#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The activity line of an agent's tool call, shared by the chat and the team's members.
namespace ToolActivity {

// A coarse label from the tool name alone.
QString activityLabel(const std::optional<QString> &tool);
// The detailed description from the name and the input.
QString describeTool(const QString &tool, const QJsonObject &input);
// White space collapsed to single spaces; cut to `limit` characters with "…".
QString shorten(const QString &text, int limit);

} // namespace ToolActivity

// The display form of a command Codex ran: without its login-shell wrapper ("bash -lc …") and
// one pair of outer quotes.
QString unwrapShellCommand(const QString &command);
