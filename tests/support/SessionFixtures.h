/*
 * Puts sample session data on disk under the folders that ClaudeSessions and CodexWatcher name:
 * JSON files for live and saved sessions, and an SQLite table of threads. The builders live and
 * saved only return an object, which operator+ can extend before writeLive or writeSaved hands it
 * to writeBytes. The rollout helpers likewise give just a path and single lines, which the caller
 * joins and writes. The writers report failure through gtest and return nothing, so a test runs on
 * after a failed write unless it checks for one.
 */
#pragma once

// Files of the outside agents as they write them, made inside a test's own home.

#include "assistant/ClaudeSessions.h"
#include "assistant/CodexWatcher.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace sessionfixtures {

// The first object's fields with the second's laid over them.
inline QJsonObject operator+(QJsonObject base, const QJsonObject &over)
{
    // insert replaces the value of a key already there: {a:1, b:2} + {b:3} gives {a:1, b:3}.
    for (auto it = over.begin(); it != over.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Makes the parent folders first, since opening a file does not create them, and replaces earlier
// content. ASSERT_TRUE leaves only this function, and compiles only because it returns void.
inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// setFileTime needs an open file; ReadWrite opens it without emptying it, as WriteOnly alone
// would.
inline void setModified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

inline qint32 ownPid()
{
    return qint32(QCoreApplication::applicationPid());
}

// The pid of a child that has ended and been reaped.
inline qint32 deadPid()
{
    QProcess child;
    child.start(QStringLiteral("true"), {});
    EXPECT_TRUE(child.waitForStarted());
    // Read while QProcess still holds the child, because processId() is 0 after it has finished.
    const qint32 pid = qint32(child.processId());
    EXPECT_TRUE(child.waitForFinished());
    return pid;
}

// One live-session file of a running Claude Code.
inline void writeLive(const QString &name, const QJsonObject &fields)
{
    writeBytes(ClaudeSessions::liveFolder() + QLatin1Char('/') + name, QJsonDocument(fields).toJson());
}

// An empty status or cwd leaves its key out altogether, rather than writing an empty string.
inline QJsonObject live(const QString &id, qint32 pid, const QString &status = {}, const QString &cwd = {})
{
    QJsonObject object{{"sessionId", id}, {"pid", pid}};
    if (!status.isEmpty())
        object.insert("status", status);
    if (!cwd.isEmpty())
        object.insert("cwd", cwd);
    return object;
}

// One saved session of the Claude app; times as milliseconds since 1970.
inline void writeSaved(const QString &relative, const QJsonObject &fields)
{
    writeBytes(ClaudeSessions::savedFolder() + QLatin1Char('/') + relative, QJsonDocument(fields).toJson());
}

// Times go in as double, JSON's number type here, which holds present-day milliseconds exactly.
// Without `focused` the key is absent, not zero.
inline QJsonObject saved(const QString &id, const QDateTime &activity, const std::optional<QDateTime> &focused,
                         const QString &cli = {}, const QString &title = {})
{
    QJsonObject object{{"sessionId", id}, {"lastActivityAt", double(activity.toMSecsSinceEpoch())}};
    if (focused)
        object.insert("lastFocusedAt", double(focused->toMSecsSinceEpoch()));
    if (!cli.isEmpty())
        object.insert("cliSessionId", cli);
    if (!title.isEmpty())
        object.insert("title", title);
    return object;
}

// `day` changes only the folders; the time in the file name stays the same.
inline QString rolloutPath(const QString &id, const QString &day = QStringLiteral("2025/03/04"))
{
    return CodexWatcher::codexRoot() + QStringLiteral("/sessions/") + day + QStringLiteral("/rollout-2025-03-04T09-00-00-")
           + id + QStringLiteral(".jsonl");
}

// Neither form ends in a newline, nor does event(), so the caller adds the separators.
inline QByteArray sessionHead(bool subagent = false)
{
    return subagent ? R"({"type":"session_meta","payload":{"source":{"subagent":"review"}}})"
                    : R"({"type":"session_meta","payload":{"source":"cli"}})";
}

inline QByteArray event(const char *type)
{
    return QByteArray(R"({"timestamp":"2025-03-04T09:00:00Z","type":"event_msg","payload":{"type":")") + type
           + "\"}}";
}

struct ThreadRow
{
    QString id;
    QString name;
    QString title;
    QString cwd;
    int archived = 0;
    QString source = QStringLiteral("cli");
    qint64 recencyMs = 0;
};

// Codex's threads database with the given rows.
inline void writeThreads(const QList<ThreadRow> &rows, const QString &root = CodexWatcher::codexRoot())
{
    QDir().mkpath(root);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open((root + "/state_5.sqlite").toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "CREATE TABLE threads (id TEXT PRIMARY KEY, name TEXT, title TEXT, cwd TEXT, archived INTEGER, "
                 "source TEXT, recency_at_ms INTEGER, updated_at_ms INTEGER, updated_at INTEGER)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    // The fixed NULL is updated_at_ms, so the eighth parameter fills updated_at, in whole seconds:
    // a recencyMs of 1999 is stored as 1.
    sqlite3_prepare_v2(db, "INSERT INTO threads VALUES (?, ?, ?, ?, ?, ?, ?, NULL, ?)", -1, &insert, nullptr);
    for (const ThreadRow &row : rows) {
        const QByteArray id = row.id.toUtf8(), name = row.name.toUtf8(), title = row.title.toUtf8(),
                         cwd = row.cwd.toUtf8(), source = row.source.toUtf8();
        sqlite3_bind_text(insert, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, title.constData(), -1, SQLITE_TRANSIENT);
        // A null QString, the field's default, becomes SQL NULL, while an empty but non-null one
        // is stored as empty text.
        if (row.cwd.isNull())
            sqlite3_bind_null(insert, 4);
        else
            sqlite3_bind_text(insert, 4, cwd.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 5, row.archived);
        sqlite3_bind_text(insert, 6, source.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 7, row.recencyMs);
        sqlite3_bind_int64(insert, 8, row.recencyMs / 1000);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // A stepped statement must be reset before new values can be bound for the next row.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// Pads n with zeros to twelve decimal digits, so 42 ends in 000000000042.
inline QString uuidLike(int n)
{
    return QStringLiteral("0199a000-0000-7000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

} // namespace sessionfixtures
