/*
 * Reads the agents' own session files into chat messages and has Claude compact a session. Both
 * readers take a file line by line as JSON, keep the text of the person and the agent, pass it
 * through appendTranscriptMessage and cut the list with lastMessages. Both compactions go through
 * runCompact, which waits for the process, so they belong on a background thread. Nothing is kept
 * between calls, and failures come back as an empty list, zero or no id.
 */
#include "assistant/ChatTranscripts.h"

#include "agents/AgentModels.h"
#include "assistant/AgentCommandLines.h"
#include "platform/Paths.h"
#include "platform/ProcessRunner.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <limits>

namespace ChatTranscripts {

namespace {

// The tail is in bytes of the file; the text limit below is in characters of one piece of text.
constexpr qint64 kTranscriptTail = 2000000;
constexpr int kKeptMessages = 12;
constexpr int kTextLimit = 1200;

// Keeps the newest: of 15 messages, the first 3 go.
QList<ChatMessage> lastMessages(QList<ChatMessage> messages)
{
    if (messages.size() > kKeptMessages)
        messages = messages.mid(messages.size() - kKeptMessages);
    return messages;
}

// Gives the id of the compacted session. `fallback` is used only when the run succeeded but its
// output names no session; a failed run, a reported error or an id that isn't a plain name gives
// nothing.
std::optional<QString> runCompact(const QString &executable, const QStringList &arguments, const QString &folder,
                                  const std::optional<QString> &fallback)
{
    ProcessOptions options;
    options.environment = AgentCommandLines::childEnvironmentList();
    // Claude keeps its sessions by project folder, so it has to run in the session's folder to
    // find it.
    options.workingFolder = folder;
    options.outputOnly = true;
    const ProcessResult result =
        ProcessRunner::run(executable, arguments, std::numeric_limits<double>::infinity(), options).result();
    if (result.status != 0)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(result.output.toUtf8());
    const QJsonObject object = doc.object();
    // Checked apart from the exit status, as the JSON can report an error after a run that ended
    // with 0. Output that isn't JSON gives an empty object and passes on to the fallback.
    if (object.value(QStringLiteral("is_error")).toBool(false))
        return std::nullopt;
    const QJsonValue id = object.value(QStringLiteral("session_id"));
    if (doc.isObject() && id.isString())
        return isSafeSessionID(id.toString()) ? std::optional<QString>(id.toString()) : std::nullopt;
    return fallback;
}

} // namespace

bool isSafeSessionID(const QString &id)
{
    // The first character can't be '-', which would read as an option, or '.', and '/' is not
    // allowed at all, so "../x" can't leave the folder. "abc-1.2" passes; "-p" and an empty id
    // fail.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]*$"));
    return safe.match(id).hasMatch();
}

// Characters other than letters and digits become '-': "/home/me/my.app" gives "-home-me-my-app".
// The id goes in unchanged, so callers check it with isSafeSessionID first.
QString transcriptPath(const QString &sessionID, const QString &folder)
{
    QString key = folder;
    for (QChar &c : key) {
        if (!c.isLetterOrNumber())
            c = QLatin1Char('-');
    }
    return homeDir() + QStringLiteral("/.claude/projects/") + key + QLatin1Char('/') + sessionID + QStringLiteral(".jsonl");
}

// Zero stands for an id that was refused and for a missing file, so neither counts as long.
qint64 transcriptSize(const QString &sessionID, const QString &folder)
{
    if (!isSafeSessionID(sessionID))
        return 0;
    const QFileInfo info(transcriptPath(sessionID, folder));
    return info.exists() ? info.size() : 0;
}

QStringList textParts(const QJsonArray &content)
{
    QStringList parts;
    for (const QJsonValue &item : content) {
        const QJsonObject object = item.toObject();
        // Other kinds of content, such as tool calls, have another type and are left out.
        if (object.value(QStringLiteral("type")).toString() == QStringLiteral("text")
            && object.value(QStringLiteral("text")).isString())
            parts.append(object.value(QStringLiteral("text")).toString());
    }
    return parts;
}

void appendTranscriptMessage(const QString &text, bool isAssistant, QList<ChatMessage> &messages)
{
    QString trimmed = text.trimmed();
    // Text that opens with a tag is not shown as something the person or agent said.
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('<')))
        return;
    // A text of 1,500 characters becomes 1,200 and the ellipsis.
    if (trimmed.size() > kTextLimit)
        trimmed = trimmed.left(kTextLimit) + QStringLiteral("…");
    // An agent's turn is often written as several records, so replies in a row become one message.
    // The limit holds for each piece, so a joined message can be longer. Skipped records add
    // nothing and don't break up the row.
    if (isAssistant && !messages.isEmpty() && messages.last().role == ChatRole::assistant) {
        messages.last().text += QStringLiteral("\n\n") + trimmed;
        return;
    }
    messages.append(ChatMessage::make(isAssistant ? ChatRole::assistant : ChatRole::user, trimmed));
}

QList<ChatMessage> readClaudeTranscript(const QString &sessionID, const std::optional<QString> &folder)
{
    QList<ChatMessage> messages;
    if (!folder || !isSafeSessionID(sessionID))
        return messages;
    QFile file(transcriptPath(sessionID, *folder));
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QByteArray bytes;
    // The tail most likely begins inside a line, so everything up to the first line break is
    // dropped: a file of 5,000,000 bytes is read from 3,000,000 on, starting with the next whole
    // line. With no break the tail is part of a single record, and nothing is left.
    if (file.size() > kTranscriptTail) {
        file.seek(file.size() - kTranscriptTail);
        bytes = file.readAll();
        const qsizetype firstBreak = bytes.indexOf('\n');
        bytes = firstBreak < 0 ? QByteArray() : bytes.mid(firstBreak + 1);
    } else {
        bytes = file.readAll();
    }
    for (const QString &line : QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A line that doesn't parse gives an empty object, whose empty type is skipped below.
        const QJsonObject record = QJsonDocument::fromJson(line.toUtf8()).object();
        const QString type = record.value(QStringLiteral("type")).toString();
        if (type != QStringLiteral("user") && type != QStringLiteral("assistant"))
            continue;
        // Side chains are a subagent's work and meta records were not typed by the person, so
        // neither belongs in the dialogue.
        if (record.value(QStringLiteral("isSidechain")).toBool(false) || record.value(QStringLiteral("isMeta")).toBool(false))
            continue;
        const QJsonValue message = record.value(QStringLiteral("message"));
        if (!message.isObject())
            continue;
        const QJsonValue content = message.toObject().value(QStringLiteral("content"));
        QString text;
        // Content comes as a plain string or as a list of parts; with anything else the text stays
        // empty and is dropped when appended.
        if (content.isString())
            text = content.toString();
        else if (content.isArray())
            text = textParts(content.toArray()).join(QStringLiteral("\n\n"));
        appendTranscriptMessage(text, type == QStringLiteral("assistant"), messages);
    }
    return lastMessages(messages);
}

QList<ChatMessage> readCodexTranscript(const QString &sessionID)
{
    QList<ChatMessage> messages;
    if (!isSafeSessionID(sessionID))
        return messages;
    const QString suffix = sessionID + QStringLiteral(".jsonl");
    QString log;
    QDirIterator it(AgentModels::codexRoot() + QStringLiteral("/sessions"), QDir::AllEntries | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The log's folder isn't known from the id, so the whole tree is searched for a name that
        // ends in it; the first match is taken.
        if (it.fileName().endsWith(suffix)) {
            log = path;
            break;
        }
    }
    if (log.isEmpty())
        return messages;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonObject record = QJsonDocument::fromJson(line.toUtf8()).object();
        if (record.value(QStringLiteral("type")).toString() != QStringLiteral("response_item"))
            continue;
        const QJsonObject payload = record.value(QStringLiteral("payload")).toObject();
        const QString role = payload.value(QStringLiteral("role")).toString();
        // Only messages of these two roles count; other items and other roles, such as
        // instructions, are passed over.
        if (payload.value(QStringLiteral("type")).toString() != QStringLiteral("message")
            || (role != QStringLiteral("user") && role != QStringLiteral("assistant"))
            || !payload.value(QStringLiteral("content")).isArray())
            continue;
        QStringList texts;
        for (const QJsonValue &item : payload.value(QStringLiteral("content")).toArray()) {
            // Unlike textParts, this takes any item with a text string, whatever its type.
            const QJsonValue text = item.toObject().value(QStringLiteral("text"));
            if (text.isString())
                texts.append(text.toString());
        }
        if (texts.isEmpty())
            continue;
        appendTranscriptMessage(texts.join(QStringLiteral("\n\n")), role == QStringLiteral("assistant"), messages);
    }
    return lastMessages(messages);
}

// The fork leaves the person's own session as it was. There is no fallback: giving back the id
// passed in would make the chat continue in that session itself.
std::optional<QString> compactFork(const QString &executable, const QString &sessionID, const QString &folder)
{
    if (!isSafeSessionID(sessionID))
        return std::nullopt;
    return runCompact(executable,
                      {QStringLiteral("-p"), QStringLiteral("/compact"), QStringLiteral("--resume"), sessionID,
                       QStringLiteral("--fork-session"), QStringLiteral("--output-format"), QStringLiteral("json"),
                       QStringLiteral("--strict-mcp-config")},
                      folder, std::nullopt);
}

std::optional<QString> compactInPlace(const QString &executable, const QString &sessionID, const QString &folder)
{
    if (!isSafeSessionID(sessionID))
        return std::nullopt;
    QStringList words = AgentModels::modelArguments(ChatProvider::claude);
    words << QStringLiteral("-p") << QStringLiteral("/compact") << QStringLiteral("--resume") << sessionID
          << QStringLiteral("--output-format") << QStringLiteral("json") << QStringLiteral("--strict-mcp-config");
    // Without a fork the session keeps its id, so the id passed in still holds when the output
    // names none.
    return runCompact(executable, words, folder, sessionID);
}

} // namespace ChatTranscripts
