#pragma once

#include "agents/ChatRecords.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The words, environment and labels of an agent turn.
namespace AgentCommandLines {

QString notchSystemPrompt();
// {"mcpServers": {"Ombrel": {"command": …, "args": […]}}}, compact, slashes unescaped.
QString mcpConfig();
QStringList arguments(ChatProvider provider, const ChatConversation &conversation);

// The whole environment of an agent process: never the app's own, only HOME, USER, LOGNAME,
// LANG, PATH, SHELL and, when the app has them, TMPDIR and SSH_AUTH_SOCK.
QMap<QString, QString> childEnvironment();
QStringList childEnvironmentList();

// The activity line for a tool that is about to run.
QString activityLabel(const std::optional<QString> &tool);

} // namespace AgentCommandLines
