#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The person's Claude Code sessions as Claude Code itself keeps them: one transcript per session
// under ~/.claude/projects/<folder key>/<session id>.jsonl. Only the head of each file is read,
// so a long transcript costs no more than a short one. Files are only read; any thread.
namespace ClaudeProjectSessions {

struct Session final
{
    QString sessionID; // the file's name: what `--resume` takes
    QString title;     // the person's first line
    std::optional<QString> cwd;
    QDateTime lastActivity;

    friend bool operator==(const Session &, const Session &) = default;
};

// ~/.claude/projects
QString root();
// One transcript; none when it holds no line the person wrote.
std::optional<Session> readTranscript(const QString &path);
// The transcripts changed at or after `cutoff`, newest first, at most `limit` of them. A session
// of `known` is taken as it is, with its file's new time, without opening the file again.
QList<Session> read(const QDateTime &cutoff, int limit, const QList<Session> &known = {});

// How much of a transcript's head is read for its title and folder.
inline constexpr qint64 headBytes = 256 * 1024;
inline constexpr int titleLength = 120;

} // namespace ClaudeProjectSessions
