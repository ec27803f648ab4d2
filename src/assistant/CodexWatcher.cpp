/*
 * Tells which Codex sessions have a task running, judged from the end of their rollout files, and
 * lists recent threads from Codex's SQLite database. Paths come from the folder watcher or from
 * scanRecent, and both go to update, which adds ids to m_working or removes them. While that map
 * holds anything, a timer calls dropStale, since a file that falls silent causes no change event.
 * The owner hears of it through changed, when ids were added or removed. threads stands apart: it
 * opens the database anew at each call and does not touch m_working.
 */
#include "assistant/CodexWatcher.h"

#include "agents/AgentModels.h"
#include "assistant/AgentFiles.h"
#include "store/ArchiveExport.h"
#include "store/FolderWatcher.h"
#include "platform/SystemLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <QUrl>

#include <sqlite3.h>

#include <memory>

namespace {

constexpr qint64 kHeadBytes = 65'536;
// A file of exactly this size is still read whole; one byte more and only its tail is read.
constexpr qint64 kTailBytes = 131'072;
// Longer lines are passed over by hasRunningTask without being searched.
constexpr qsizetype kLongestLine = 16'383;

bool isRollout(const QFileInfo &info)
{
    return info.suffix() == QLatin1String("jsonl") && info.fileName().startsWith(QLatin1String("rollout-"));
}

// A file that has been deleted gets distantPast and so counts as stale, which lets update and
// dropStale remove its session.
QDateTime modificationDate(const QString &path)
{
    const QFileInfo info(path);
    const QDateTime modified = info.lastModified();
    return modified.isValid() ? modified : distantPast();
}

// Negative for a date in the future, which therefore counts as recent.
double secondsSince(const QDateTime &date)
{
    return date.msecsTo(Clock::instance().now()) / 1000.0;
}

// SQLite is opened at the first read of a Codex database: most people have none.
struct Sqlite final
{
    // The types are taken from the declarations in sqlite3.h, so a pointer cannot differ from the
    // real signature.
    decltype(&sqlite3_open_v2) open;
    decltype(&sqlite3_busy_timeout) busyTimeout;
    decltype(&sqlite3_prepare_v2) prepare;
    decltype(&sqlite3_bind_int64) bindInt64;
    decltype(&sqlite3_bind_int) bindInt;
    decltype(&sqlite3_step) step;
    decltype(&sqlite3_column_text) columnText;
    decltype(&sqlite3_column_bytes) columnBytes;
    decltype(&sqlite3_column_int64) columnInt64;
    decltype(&sqlite3_finalize) finalize;
    decltype(&sqlite3_close) close;

    // Null when the library or one of its functions is missing.
    static const Sqlite *library()
    {
        static constexpr char so[] = "libsqlite3.so.0";
        // Filled by position: the entries must keep the order of the members above.
        static const Sqlite calls{
            OMBREL_SYSTEM_FUNCTION(so, sqlite3_open_v2),     OMBREL_SYSTEM_FUNCTION(so, sqlite3_busy_timeout),
            OMBREL_SYSTEM_FUNCTION(so, sqlite3_prepare_v2),  OMBREL_SYSTEM_FUNCTION(so, sqlite3_bind_int64),
            OMBREL_SYSTEM_FUNCTION(so, sqlite3_bind_int),    OMBREL_SYSTEM_FUNCTION(so, sqlite3_step),
            OMBREL_SYSTEM_FUNCTION(so, sqlite3_column_text), OMBREL_SYSTEM_FUNCTION(so, sqlite3_column_bytes),
            OMBREL_SYSTEM_FUNCTION(so, sqlite3_column_int64), OMBREL_SYSTEM_FUNCTION(so, sqlite3_finalize),
            OMBREL_SYSTEM_FUNCTION(so, sqlite3_close)};
        // All are checked here, so code holding a library pointer may call any of them without a
        // test.
        const bool complete = calls.open && calls.busyTimeout && calls.prepare && calls.bindInt64 && calls.bindInt
                              && calls.step && calls.columnText && calls.columnBytes && calls.columnInt64
                              && calls.finalize && calls.close;
        return complete ? &calls : nullptr;
    }
};

// Closes the connection on each way out of threads. SQLite can hand back a handle even when
// opening fails, and closing a null one does nothing.
struct Database final
{
    const Sqlite &sqlite;
    sqlite3 *handle = nullptr;
    ~Database() { sqlite.close(handle); }
};

// Must be declared after its Database so that it is destroyed first: sqlite3_close refuses to
// close a connection that still has an unfinalized statement.
struct Statement final
{
    const Sqlite &sqlite;
    sqlite3_stmt *handle = nullptr;
    ~Statement() { sqlite.finalize(handle); }
};

QString columnText(const Sqlite &sqlite, sqlite3_stmt *statement, int column)
{
    // The text is asked for before its length, since that call may convert the value and change
    // its size. The bytes belong to SQLite and last only until the next step, so they are copied
    // into the QString. A NULL column gives a null string.
    const auto *text = reinterpret_cast<const char *>(sqlite.columnText(statement, column));
    return text ? QString::fromUtf8(text, sqlite.columnBytes(statement, column)) : QString();
}

} // namespace

CodexWatcher::CodexWatcher(OnChange onChange)
    : m_sessionsRoot(codexRoot() + QStringLiteral("/sessions"))
    , m_onChange(std::move(onChange))
{
}

CodexWatcher::~CodexWatcher() = default;

QString CodexWatcher::codexRoot()
{
    return AgentModels::codexRoot();
}

QSet<QString> CodexWatcher::workingIDs() const
{
    QSet<QString> ids;
    for (auto it = m_working.cbegin(); it != m_working.cend(); ++it)
        ids.insert(it.key());
    return ids;
}

FolderWatcher &CodexWatcher::watcher()
{
    if (!m_watcher) {
        m_watcher = std::make_unique<FolderWatcher>(QStringList{m_sessionsRoot}, latency, [this](const QSet<QString> &paths) {
            QSet<QString> rollouts;
            for (const QString &path : paths) {
                // Only a first sieve by name ending; update tests the rest of the name.
                if (path.endsWith(QLatin1String(".jsonl")))
                    rollouts.insert(path);
            }
            update(rollouts);
        });
    }
    return *m_watcher;
}

// Clears the sessions without a change call. The ignored paths stay, so known subagent files are
// not read again after a restart.
void CodexWatcher::stop()
{
    if (m_watcher)
        m_watcher->stop();
    m_staleTimer.cancel();
    m_working.clear();
}

// Picks up sessions that were already running, for which no change event may come. It passes on
// recent files only, so older entries of m_working are left to dropStale.
void CodexWatcher::scanRecent()
{
    QSet<QString> recent;
    for (const QFileInfo &info : visibleFilesBelow(m_sessionsRoot)) {
        if (info.suffix() != QLatin1String("jsonl"))
            continue;
        const QDateTime modified = info.lastModified();
        if (secondsSince(modified.isValid() ? modified : distantPast()) < staleAfter)
            recent.insert(info.filePath());
    }
    update(recent);
}

void CodexWatcher::update(const QSet<QString> &paths)
{
    bool changedSet = false;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!isRollout(info) || m_ignoredPaths.contains(path))
            continue;
        // Only a yes is remembered. A file that is still empty answers no and is looked at again
        // at its next change.
        if (isSubagent(path)) {
            m_ignoredPaths.insert(path);
            continue;
        }
        // The id is the last 36 characters, the length of a UUID in text: a base name of 64
        // characters loses its first 28. A shorter name is used whole.
        const QString id = info.completeBaseName().size() >= 36 ? info.completeBaseName().right(36)
                                                                : info.completeBaseName();
        // The age is tested first, so a stale file is not opened for its tail.
        if (secondsSince(modificationDate(path)) < staleAfter && hasRunningTask(path)) {
            if (!m_working.contains(id))
                changedSet = true;
            m_working.insert(id, path);
        } else if (m_working.remove(id) > 0) {
            changedSet = true;
        }
    }
    // Comes before the change call, after which nothing may be touched, as the owner may have
    // stopped this watcher.
    updateStaleTimer();
    if (changedSet)
        changed();
}

void CodexWatcher::dropStale()
{
    // The loop only removes, so comparing sizes is enough to notice a change.
    const qsizetype before = m_working.size();
    for (auto it = m_working.begin(); it != m_working.end();) {
        if (secondsSince(modificationDate(it.value())) < staleAfter)
            ++it;
        else
            it = m_working.erase(it);
    }
    updateStaleTimer();
    if (m_working.size() != before)
        changed();
}

void CodexWatcher::changed()
{
    if (m_onChange)
        m_onChange(workingIDs()); // last: the owner may stop this watcher
}

void CodexWatcher::updateStaleTimer()
{
    if (m_working.isEmpty()) {
        m_staleTimer.cancel();
        return;
    }
    // A pending tick is not restarted; otherwise steady file changes could keep dropStale from
    // ever running.
    if (!m_staleTimer.isPending())
        m_staleTimer.start(staleTickMs, [this] { dropStale(); });
}

bool CodexWatcher::isSubagent(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(kHeadBytes);
    if (head.isEmpty() || !isWholeUtf8(head))
        return false;
    qsizetype start = 0;
    while (start < head.size() && head.at(start) == '\n')
        ++start;
    // With no line end in the head, because the first line is longer or still being written,
    // whatever was read is searched.
    const qsizetype end = head.indexOf('\n', start);
    const QByteArrayView first = end < 0 ? QByteArrayView(head).sliced(start) : QByteArrayView(head).sliced(start, end - start);
    // Compares raw bytes without parsing, so the record must be written just so, with no spaces
    // around the colons.
    return first.contains("\"source\":{\"subagent\"");
}

bool CodexWatcher::hasRunningTask(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const bool large = size > kTailBytes;
    // For a file of 200,000 bytes, reading starts at 68,928.
    if (large)
        file.seek(size - kTailBytes);
    const QByteArray tail = file.readAll();
    if (tail.isEmpty())
        return false;
    // The views point into tail and hold no copy, so tail must stay unchanged while they are used.
    QList<QByteArrayView> lines;
    for (qsizetype start = 0; start < tail.size();) {
        qsizetype end = tail.indexOf('\n', start);
        if (end < 0)
            end = tail.size();
        if (end > start)
            lines.append(QByteArrayView(tail).sliced(start, end - start));
        start = end + 1;
    }
    if (large && !lines.isEmpty())
        lines.removeFirst(); // it may begin inside a record
    // Goes from the newest line back, and the first task event met decides: started, complete,
    // started means running. A small file without such an event is not running.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QByteArrayView line = lines.at(i);
        // The cheap tests come first, so that UTF-8 is checked only on lines that may matter.
        if (line.size() > kLongestLine || !line.contains("\"event_msg\"") || !isWholeUtf8(line))
            continue;
        if (line.contains("\"type\":\"task_started\""))
            return true;
        if (line.contains("\"type\":\"task_complete\"") || line.contains("\"type\":\"turn_aborted\""))
            return false;
    }
    // A long turn may have pushed its start out of the tail.
    return large;
}

QList<CodexWatcher::Thread> CodexWatcher::threads(const QDateTime &cutoff, int limit)
{
    // The path goes into a URI: "?", "#" and "%" in a folder name must not end or change it.
    const QString file = codexRoot() + QStringLiteral("/state_5.sqlite");
    // The file is looked for first, so the library is not loaded where there is no database.
    const Sqlite *sqlite = QFileInfo::exists(file) ? Sqlite::library() : nullptr;
    if (!sqlite)
        return {};
    // The slashes are kept and the rest is encoded: a folder "a#b" becomes "a%23b".
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(file, "/") + "?mode=ro";
    Database db{*sqlite};
    // SQLITE_OPEN_URI is what makes SQLite read "file:" and "mode=ro" as a URI and not as a plain
    // file name.
    if (sqlite->open(uri.constData(), &db.handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
        return {};
    // Waits up to 200 ms for a lock held by another connection before giving up.
    sqlite->busyTimeout(db.handle, 200);
    // A thread's time is the later of two, with seconds turned into milliseconds when
    // updated_at_ms is NULL: recency 5000 and updated_at 7 give 7000. An empty name falls back to
    // the title. ORDER BY 4 means the fourth column, that same time.
    static const char sql[] =
        "SELECT id, COALESCE(NULLIF(name, ''), title), cwd, MAX(recency_at_ms, COALESCE(updated_at_ms, updated_at * 1000))\n"
        "FROM threads\n"
        "WHERE archived = 0 AND source NOT LIKE '%subagent%'\n"
        "  AND MAX(recency_at_ms, COALESCE(updated_at_ms, updated_at * 1000)) >= ?\n"
        "ORDER BY 4 DESC LIMIT ?";
    Statement statement{*sqlite};
    // Also fails when a table or column named in the query does not exist; the caller then gets an
    // empty list.
    if (sqlite->prepare(db.handle, sql, -1, &statement.handle, nullptr) != SQLITE_OK)
        return {};
    // Parameters are counted from 1, the columns read below from 0.
    sqlite->bindInt64(statement.handle, 1, cutoff.toMSecsSinceEpoch());
    sqlite->bindInt(statement.handle, 2, limit);
    QList<Thread> rows;
    // Any result other than a row ends the loop, so after an error midway the rows read so far are
    // returned.
    while (sqlite->step(statement.handle) == SQLITE_ROW) {
        Thread thread;
        thread.id = columnText(*sqlite, statement.handle, 0);
        thread.title = columnText(*sqlite, statement.handle, 1);
        thread.cwd = columnText(*sqlite, statement.handle, 2);
        thread.project = thread.cwd.isEmpty() ? QString() : QUrl::fromLocalFile(thread.cwd).fileName();
        thread.lastActivity = QDateTime::fromMSecsSinceEpoch(sqlite->columnInt64(statement.handle, 3), QTimeZone::utc());
        rows.append(thread);
    }
    return rows;
}
