#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The team tool bridge: `ombrel team-mcp <inbox> <names>`, which a Codex member starts as its
// tool server. JSON-RPC lines on standard input and output (nothing on standard error); each
// ask or start_chat is appended to the member's inbox file, and the running app answers it in
// an answer file beside it.
namespace TeamToolBridge {

// Serves until standard input ends; then 0.
int serveTools(const QString &inbox, const QStringList &names);
// The reply line for one input line; none for a notification or a line that is no object.
std::optional<QByteArray> bridgeReply(const QByteArray &line, const QString &inbox, const QStringList &names);
QJsonObject askTool(const QStringList &names);
QJsonObject startChatTool();
QJsonObject callTool(const QJsonObject &params, const QString &inbox, const QStringList &names);
// Appends the request to the inbox (never creating it) and waits up to `waitMs` for the answer.
QJsonObject deliver(QJsonObject request, const QString &inbox, int waitMs = 10000);

} // namespace TeamToolBridge
