#pragma once

#include "platform/Clock.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FolderWatcher;

// Watches the person's own Claude Code sessions: the live-session folder, where every running
// agent keeps a small JSON file saying whether it is busy or waiting, and (read on demand) the
// Claude app's saved sessions with their titles and times. Files are only read. Main thread only.
class ClaudeSessions final
{
public:
    struct Live final
    {
        enum class State { working, needsApproval, needsAnswer, idle };

        QString sessionID;
        QString name;
        QString project;
        State state = State::idle;

        friend bool operator==(const Live &, const Live &) = default;
    };

    struct Saved final
    {
        QString id;
        std::optional<QString> sessionID;
        QString title;
        QString project;
        std::optional<QString> cwd;
        QDateTime lastActivity;
        QDateTime lastFocused;

        friend bool operator==(const Saved &, const Saved &) = default;
    };

    using OnChange = std::function<void(const QList<Live> &)>;

    // Starts nothing.
    explicit ClaudeSessions(OnChange onChange);
    ~ClaudeSessions();
    ClaudeSessions(const ClaudeSessions &) = delete;
    ClaudeSessions &operator=(const ClaudeSessions &) = delete;

    // Rescans, then follows the live folder. While some session works or waits, a sweep rescans
    // every 60 s, so one whose process died without removing its file goes; otherwise no timer
    // runs (an idle session shows nowhere).
    void start();
    // Stops following and empties the list without a change call.
    void stop();
    void rescan();

    const QList<Live> &live() const { return m_live; }
    bool isStarted() const { return m_started; }
    bool isSweeping() const { return m_sweep.isPending(); }

    // "NotchClaudeSessionsDir" (taken as given, no tilde expansion), else ~/.claude/sessions.
    static QString liveFolder();
    // "NotchClaudeSavedDir", else the Claude app's ~/.config/Claude/claude-code-sessions.
    static QString savedFolder();
    // The Assistant's own agent processes, which never count as the person's sessions.
    static QSet<qint32> &ownPIDs();

    static std::optional<Live> readLive(const QString &path);
    // The last component of a working folder; empty for none and for scratch workspaces.
    static QString projectName(const std::optional<QString> &path);
    // The saved sessions whose file and activity are at or after `cutoff`, newest first.
    static QList<Saved> savedSessions(const QDateTime &cutoff);

    static constexpr double latency = 0.25;
    static constexpr qint64 sweepMs = 60'000;

private:
    void updateSweep();

    OnChange m_onChange;
    std::unique_ptr<FolderWatcher> m_watcher;
    ScheduledWork m_sweep;
    QList<Live> m_live;
    bool m_started = false;
};

// Whether a process runs that could have written a file last changed at `fileChanged`: signal 0
// reaches it (or is refused for another user's process), and it started no later than that
// change, so a pid the system handed on to a newer process does not count.
bool processWroteFile(qint32 pid, const QDateTime &fileChanged);
