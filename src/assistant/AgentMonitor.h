#pragma once

#include "assistant/AgentSession.h"
#include "assistant/ClaudeProjectSessions.h"
#include "assistant/ClaudeSessions.h"
#include "platform/Clock.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CodexWatcher;

// What the person's own coding agents do outside the app: which Claude Code sessions work or
// wait, which Codex sessions work, which agent has just finished, and the two lists of recent
// sessions for the agents views. Main thread only.
class AgentMonitor final : public QObject
{
    Q_OBJECT

public:
    enum class Kind { claude, chatGPT };

    // Reads "codingActivityEnabled" (on when unset); starts nothing.
    explicit AgentMonitor(QObject *parent = nullptr);
    ~AgentMonitor() override;

    bool isEnabled() const { return m_isEnabled; }
    // Stores the switch and starts or stops the watchers when it changes.
    void setEnabled(bool enabled);
    // Starts both watchers and rescans, as turning the monitor on does (the launch does this).
    void startWatching();

    const QList<ClaudeSessions::Live> &claudeLive() const { return m_claudeLive; }
    const QSet<QString> &chatGPTWorkingIDs() const { return m_chatGPTWorkingIDs; }
    std::optional<Kind> finished() const { return m_finished; }
    const QList<AgentSession> &claudeList() const { return m_claudeList; }
    const QList<AgentSession> &chatGPTList() const { return m_chatGPTList; }
    // Both lists in list order, as the session cards show them.
    QList<AgentSession> sessions() const;

    // A session list is on screen: while it is, watcher changes rebuild the lists.
    bool isListVisible() const { return m_isListVisible; }
    void setListVisible(bool visible) { m_isListVisible = visible; }

    // Rebuilds both lists, and reads Claude Code's own transcripts again off the main thread;
    // when they differ from the last reading the lists are rebuilt once more.
    void refresh();
    // Claude Code's transcripts as last read.
    const QList<ClaudeProjectSessions::Session> &claudeTranscripts() const { return m_transcripts; }
    // The notch opened: the finished mark goes unless an agent works.
    void clearFinished();

    bool claudeWorking() const;
    std::optional<ClaudeSessions::Live> claudeWaiting() const;
    bool claudeNeedsYou() const { return claudeWaiting().has_value(); }
    bool isActive() const;
    bool showsClaude() const;
    bool showsChatGPT() const;
    QStringList workingClaudeProjects() const;
    // The closed notch's glow: a working session that is none of the app's own team members'.
    bool claudeGlows(const QSet<QString> &ownSessionIDs) const;
    bool chatGPTGlows(const QSet<QString> &ownSessionIDs) const;

    // Whether links of a scheme can open (a desktop app handles them); a session gets no link
    // without. Tests replace the desktop's answer.
    using HandlerCheck = std::function<bool(const QString &scheme)>;
    void setHandlerCheck(HandlerCheck check) { m_hasHandler = std::move(check); }

    // Made on first use.
    ClaudeSessions &claude();
    CodexWatcher &codex();

    static constexpr qint64 finishedMs = 1'800'000;
    static constexpr qint64 cutoffSeconds = 259'200;
    static constexpr int threadLimit = 20;

Q_SIGNALS:
    void isEnabledChanged();
    void claudeLiveChanged();
    void chatGPTWorkingIDsChanged();
    void finishedChanged();
    void claudeListChanged();
    void chatGPTListChanged();
    // Any of the live state changed: the closed notch's marks, glow and width follow it.
    void activityChanged();

private:
    void enabledChanged(bool old);
    void stopWatching();
    void claudeChanged(const QList<ClaudeSessions::Live> &live);
    void codexChanged(const QSet<QString> &working);
    void markFinished(Kind kind, bool justFinished);
    void setFinished(std::optional<Kind> kind);
    void rebuildLists();
    void readTranscripts();

    QList<ClaudeSessions::Live> m_claudeLive;
    QSet<QString> m_chatGPTWorkingIDs;
    std::optional<Kind> m_finished;
    QList<AgentSession> m_claudeList;
    QList<AgentSession> m_chatGPTList;
    bool m_isEnabled = true;
    bool m_isListVisible = false;
    ScheduledWork m_finishedExpiry;
    HandlerCheck m_hasHandler;
    std::unique_ptr<ClaudeSessions> m_claude;
    std::unique_ptr<CodexWatcher> m_codex;
    QList<ClaudeProjectSessions::Session> m_transcripts;
    bool m_readingTranscripts = false;
    bool m_readAgain = false;
};
