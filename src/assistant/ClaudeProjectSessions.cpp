#include "assistant/ClaudeProjectSessions.h"

#include "assistant/ChatTranscripts.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace ClaudeProjectSessions {

namespace {

// The text of a person's record, or nothing for tool results, commands and other records the
// agent writes in the person's name.
std::optional<QString> personText(const QJsonObject &record)
{
    if (record.value(QLatin1String("type")).toString() != QLatin1String("user")
        || record.value(QLatin1String("isSidechain")).toBool() || record.value(QLatin1String("isMeta")).toBool())
        return std::nullopt;
    const QJsonValue content = record.value(QLatin1String("message")).toObject().value(QLatin1String("content"));
    QString text;
    if (content.isString())
        text = content.toString();
    else if (content.isArray())
        text = ChatTranscripts::textParts(content.toArray()).join(QStringLiteral("\n\n"));
    text = text.trimmed();
    // Slash commands and hook output come wrapped in tags.
    if (text.isEmpty() || text.startsWith(QLatin1Char('<')))
        return std::nullopt;
    return text;
}

QString firstLine(const QString &text)
{
    QString line = text.section(QLatin1Char('\n'), 0, 0).simplified();
    if (line.size() > titleLength)
        line = line.left(titleLength - 1) + QStringLiteral("…");
    return line;
}

} // namespace

QString root()
{
    return homeDir() + QStringLiteral("/.claude/projects");
}

std::optional<Session> readTranscript(const QString &path)
{
    const QFileInfo info(path);
    const QString id = info.completeBaseName();
    if (info.suffix() != QLatin1String("jsonl") || !ChatTranscripts::isSafeSessionID(id))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(headBytes);
    Session session;
    session.sessionID = id;
    session.lastActivity = info.lastModified();
    const QList<QByteArray> lines = head.split('\n');
    // The head's last line may be cut off: it is read only when the file ends there.
    const qsizetype whole = file.atEnd() ? lines.size() : lines.size() - 1;
    for (qsizetype i = 0; i < whole && (session.title.isEmpty() || !session.cwd); ++i) {
        const QJsonDocument document = QJsonDocument::fromJson(lines.at(i));
        if (!document.isObject())
            continue;
        const QJsonObject record = document.object();
        if (!session.cwd) {
            const QJsonValue cwd = record.value(QLatin1String("cwd"));
            if (cwd.isString() && QDir::isAbsolutePath(cwd.toString()))
                session.cwd = cwd.toString();
        }
        if (session.title.isEmpty()) {
            if (const auto text = personText(record))
                session.title = firstLine(*text);
        }
    }
    if (session.title.isEmpty())
        return std::nullopt;
    return session;
}

QList<Session> read(const QDateTime &cutoff, int limit, const QList<Session> &known)
{
    QHash<QString, const Session *> earlier;
    for (const Session &session : known)
        earlier.insert(session.sessionID, &session);
    QList<QFileInfo> candidates;
    const QDir projects(root());
    for (const QFileInfo &folder : projects.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QDir dir(folder.filePath());
        for (const QFileInfo &file : dir.entryInfoList({QStringLiteral("*.jsonl")}, QDir::Files | QDir::NoSymLinks)) {
            if (file.lastModified().isValid() && file.lastModified() >= cutoff)
                candidates.append(file);
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() > b.lastModified(); });
    QList<Session> sessions;
    // Transcripts without a line of the person's are passed over, but only so many are opened.
    qsizetype opened = 0;
    for (const QFileInfo &file : std::as_const(candidates)) {
        if (sessions.size() >= limit || opened >= qsizetype(limit) * 4)
            break;
        // Claude Code only appends to a transcript: the head, where its title and folder are, stays
        // as it was read, and only the time of its last change moves.
        if (const Session *same = earlier.value(file.completeBaseName())) {
            Session session = *same;
            session.lastActivity = file.lastModified();
            sessions.append(session);
            continue;
        }
        ++opened;
        if (auto session = readTranscript(file.filePath()))
            sessions.append(*session);
    }
    return sessions;
}

} // namespace ClaudeProjectSessions
