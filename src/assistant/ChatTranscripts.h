#pragma once

#include "agents/ChatRecords.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reading the agents' own session files, and the background "/compact" runs. Blocking file and
// process work for background threads; no chat state is touched.
namespace ChatTranscripts {

// A session id taken from another program's files reaches a file path and a command word:
// only letters, digits, "-", "_" and ".", not beginning with "-" or ".".
bool isSafeSessionID(const QString &id);

// The Claude Code transcript of a session: ~/.claude/projects/<folder key>/<id>.jsonl.
QString transcriptPath(const QString &sessionID, const QString &folder);
qint64 transcriptSize(const QString &sessionID, const QString &folder);
QList<ChatMessage> readClaudeTranscript(const QString &sessionID, const std::optional<QString> &folder);
QList<ChatMessage> readCodexTranscript(const QString &sessionID);
void appendTranscriptMessage(const QString &text, bool isAssistant, QList<ChatMessage> &messages);
// The "text" of every content item of type "text", in order.
QStringList textParts(const QJsonArray &content);

// "/compact" of a session: forking it (a new id, or none) or in place (the id to go on with).
std::optional<QString> compactFork(const QString &executable, const QString &sessionID, const QString &folder);
std::optional<QString> compactInPlace(const QString &executable, const QString &sessionID, const QString &folder);

} // namespace ChatTranscripts
