#pragma once

#include "platform/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class FolderWatcher;

// Follows the person's own Codex sessions: which rollout files below the sessions folder show a
// turn in progress (read as text from their heads and tails, never written), and, on demand, the
// recent threads of Codex's own database. Main thread only.
class CodexWatcher final
{
public:
    struct Thread final
    {
        QString id;
        QString title;
        QString project;
        QString cwd;
        QDateTime lastActivity;

        friend bool operator==(const Thread &, const Thread &) = default;
    };

    using OnChange = std::function<void(const QSet<QString> &working)>;

    // Starts nothing.
    explicit CodexWatcher(OnChange onChange);
    ~CodexWatcher();
    CodexWatcher(const CodexWatcher &) = delete;
    CodexWatcher &operator=(const CodexWatcher &) = delete;

    // The rollout files changed in the last `staleAfter` seconds, as one update.
    void scanRecent();
    void update(const QSet<QString> &paths);
    // Drops the sessions whose files went quiet; the stale timer calls it.
    void dropStale();
    // The folder watcher over the sessions folder, made on first use.
    FolderWatcher &watcher();
    // Stops the folder watcher and the stale timer and forgets the working sessions (the
    // sub-agents' files stay known), without a change call.
    void stop();

    QString sessionsRoot() const { return m_sessionsRoot; }
    QSet<QString> workingIDs() const;
    bool hasStaleTimer() const { return m_staleTimer.isPending(); }
    const QSet<QString> &ignoredPaths() const { return m_ignoredPaths; }

    // "NotchCodexRoot" (taken as given), else ~/.codex.
    static QString codexRoot();
    // At most `limit` threads active at or after `cutoff`, newest first; empty when the
    // database cannot be read.
    static QList<Thread> threads(const QDateTime &cutoff, int limit);

    static bool isSubagent(const QString &path);
    static bool hasRunningTask(const QString &path);

    static constexpr double latency = 0.4;
    static constexpr double staleAfter = 600;
    static constexpr qint64 staleTickMs = 30'000;

private:
    void updateStaleTimer();
    void changed();

    QString m_sessionsRoot;
    OnChange m_onChange;
    std::unique_ptr<FolderWatcher> m_watcher;
    QHash<QString, QString> m_working;
    ScheduledWork m_staleTimer;
    QSet<QString> m_ignoredPaths;
};
