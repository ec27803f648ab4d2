/*
 * Turns the reports of two watchers, plus saved sessions, transcripts and Codex threads, into live
 * state, one timed finished mark and two sorted lists. Each watcher callback compares the new
 * state with the old, stores it, signals the change and only then calls markFinished, whose
 * decision reads the stored state of both agents. While a list is visible the callback also
 * refreshes: rebuildLists runs at once on the transcripts last read, then readTranscripts reads
 * them on a worker thread and rebuilds again if they differ. The worker gets copies, and its
 * result is applied on the main thread.
 */
#include "assistant/AgentMonitor.h"

#include "assistant/CodexWatcher.h"
#include "platform/Defaults.h"
#include "platform/SchemeHandlers.h"
#include "store/FolderWatcher.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <QUrl>

#include <algorithm>

namespace {

const QString kEnabledKey = QStringLiteral("codingActivityEnabled");

AgentSession::State sessionState(ClaudeSessions::Live::State state)
{
    switch (state) {
    case ClaudeSessions::Live::State::working: return AgentSession::State::working;
    case ClaudeSessions::Live::State::needsApproval: return AgentSession::State::needsApproval;
    case ClaudeSessions::Live::State::needsAnswer: return AgentSession::State::needsAnswer;
    case ClaudeSessions::Live::State::idle: break;
    }
    return AgentSession::State::idle;
}

// The id is the agent's own text: encoded, so it cannot add to or end the link.
std::optional<QUrl> deepLink(const QString &prefix, const QString &id)
{
    // An id such as "a&b/c" becomes "a%26b%2Fc" and stays a single value. Strict parsing makes a
    // malformed result invalid instead of repairing it, and the session then simply gets no link.
    const QUrl url(prefix + QString::fromLatin1(QUrl::toPercentEncoding(id)), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

// The whole title must match, ignoring case and outer spaces or tabs: " guardian review" counts,
// "Guardian review 2" does not. rebuildLists leaves such threads out of the Codex list.
bool isGuardianReview(const QString &title)
{
    qsizetype start = 0;
    qsizetype end = title.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(title.at(start)))
        ++start;
    while (end > start && blank(title.at(end - 1)))
        --end;
    return QStringView(title).mid(start, end - start).compare(QLatin1String("Guardian review"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The order of the enumerators in AgentSession::State is the order of the groups on screen, so
// reordering them reorders the lists. Within a state the latest activity comes first, and full
// ties keep their incoming order.
void sortByListOrder(QList<AgentSession> &sessions)
{
    std::stable_sort(sessions.begin(), sessions.end(), [](const AgentSession &a, const AgentSession &b) {
        if (a.state != b.state)
            return int(a.state) < int(b.state);
        return a.lastActivity > b.lastActivity;
    });
}

AgentMonitor::AgentMonitor(QObject *parent)
    : QObject(parent)
    , m_isEnabled(Defaults::suite().optionalBoolean(kEnabledKey).value_or(true))
    , m_hasHandler(&hasSchemeHandler)
{
}

// Defined here because the header only forward-declares CodexWatcher, and destroying its
// unique_ptr needs the complete type.
AgentMonitor::~AgentMonitor() = default;

ClaudeSessions &AgentMonitor::claude()
{
    if (!m_claude) {
        // The callback holds a guarded pointer, so a report that arrives after the monitor is gone
        // does nothing.
        QPointer<AgentMonitor> self(this);
        m_claude = std::make_unique<ClaudeSessions>([self](const QList<ClaudeSessions::Live> &live) {
            if (self)
                self->claudeChanged(live);
        });
    }
    return *m_claude;
}

CodexWatcher &AgentMonitor::codex()
{
    if (!m_codex) {
        QPointer<AgentMonitor> self(this);
        m_codex = std::make_unique<CodexWatcher>([self](const QSet<QString> &working) {
            if (self)
                self->codexChanged(working);
        });
    }
    return *m_codex;
}

void AgentMonitor::setEnabled(bool enabled)
{
    const bool old = m_isEnabled;
    m_isEnabled = enabled;
    enabledChanged(old);
}

// Needs the previous value because the member is already overwritten. An unchanged value returns
// early, so the watchers are not started or stopped twice; a changed one is stored before the
// signal, so slots find the setting up to date.
void AgentMonitor::enabledChanged(bool old)
{
    if (m_isEnabled == old)
        return;
    Defaults::suite().setBoolean(kEnabledKey, m_isEnabled);
    Q_EMIT isEnabledChanged();
    if (m_isEnabled)
        startWatching();
    else
        stopWatching();
}

void AgentMonitor::startWatching()
{
    claude().start();
    codex().scanRecent();
    codex().watcher().start();
}

void AgentMonitor::stopWatching()
{
    claude().stop();
    codex().stop();
    m_finishedExpiry.cancel();
    // Noted before the clearing, so that signals go out only for what really held something, and
    // only once both sets are empty.
    const bool liveChanged = !m_claudeLive.isEmpty();
    const bool codexChanged = !m_chatGPTWorkingIDs.isEmpty();
    m_claudeLive.clear();
    m_chatGPTWorkingIDs.clear();
    if (liveChanged)
        Q_EMIT claudeLiveChanged();
    if (codexChanged)
        Q_EMIT chatGPTWorkingIDsChanged();
    const bool hadMark = m_finished.has_value();
    setFinished(std::nullopt);
    // setFinished already emits activityChanged when it removes a mark; this covers the case
    // without one, so listeners hear it once per stop.
    if ((liveChanged || codexChanged) && !hadMark)
        Q_EMIT activityChanged();
}

// The single place that changes the mark. Setting the same value again emits nothing, which lets
// callers clear it without first checking whether it is there.
void AgentMonitor::setFinished(std::optional<Kind> kind)
{
    if (m_finished == kind)
        return;
    m_finished = kind;
    Q_EMIT finishedChanged();
    Q_EMIT activityChanged();
}

QList<AgentSession> AgentMonitor::sessions() const
{
    // Claude sessions come first in the joined list, and as the sort is stable they stay ahead of
    // Codex sessions with equal state and time.
    QList<AgentSession> all = m_claudeList + m_chatGPTList;
    sortByListOrder(all);
    return all;
}

bool AgentMonitor::claudeWorking() const
{
    return std::any_of(m_claudeLive.cbegin(), m_claudeLive.cend(),
                       [](const ClaudeSessions::Live &s) { return s.state == ClaudeSessions::Live::State::working; });
}

std::optional<ClaudeSessions::Live> AgentMonitor::claudeWaiting() const
{
    // The outer loop runs over the states, so an approval outranks a question wherever it stands:
    // with the first session at needsAnswer and the second at needsApproval, the second is
    // returned.
    for (auto state : {ClaudeSessions::Live::State::needsApproval, ClaudeSessions::Live::State::needsAnswer}) {
        for (const ClaudeSessions::Live &session : m_claudeLive) {
            if (session.state == state)
                return session;
        }
    }
    return std::nullopt;
}

bool AgentMonitor::isActive() const
{
    return claudeWorking() || !m_chatGPTWorkingIDs.isEmpty() || claudeNeedsYou() || m_finished.has_value();
}

// Live state beats the finished mark. Claude shows when it works or waits; otherwise working Codex
// sessions hide a leftover Claude mark. showsChatGPT mirrors this, and both are true when both
// agents are busy.
bool AgentMonitor::showsClaude() const
{
    if (claudeWorking() || claudeNeedsYou())
        return true;
    if (!m_chatGPTWorkingIDs.isEmpty())
        return false;
    return m_finished == Kind::claude;
}

bool AgentMonitor::showsChatGPT() const
{
    if (!m_chatGPTWorkingIDs.isEmpty())
        return true;
    if (claudeWorking() || claudeNeedsYou())
        return false;
    return m_finished == Kind::chatGPT;
}

QStringList AgentMonitor::workingClaudeProjects() const
{
    QStringList projects;
    for (const ClaudeSessions::Live &session : m_claudeLive) {
        if (session.state == ClaudeSessions::Live::State::working)
            projects.append(session.project);
    }
    return projects;
}

// Waiting sessions do not count here, only working ones. One session outside ownSessionIDs is
// enough.
bool AgentMonitor::claudeGlows(const QSet<QString> &ownSessionIDs) const
{
    return std::any_of(m_claudeLive.cbegin(), m_claudeLive.cend(), [&](const ClaudeSessions::Live &s) {
        return s.state == ClaudeSessions::Live::State::working && !ownSessionIDs.contains(s.sessionID);
    });
}

bool AgentMonitor::chatGPTGlows(const QSet<QString> &ownSessionIDs) const
{
    return std::any_of(m_chatGPTWorkingIDs.cbegin(), m_chatGPTWorkingIDs.cend(),
                       [&](const QString &id) { return !ownSessionIDs.contains(id); });
}

void AgentMonitor::claudeChanged(const QList<ClaudeSessions::Live> &live)
{
    // Collected before m_claudeLive is replaced, since finishing can only be seen by comparing.
    // Waiting counts as busy, so a session going from needsApproval straight to idle has finished
    // too.
    QSet<QString> busyBefore;
    for (const ClaudeSessions::Live &session : m_claudeLive) {
        if (session.state != ClaudeSessions::Live::State::idle)
            busyBefore.insert(session.sessionID);
    }
    const bool changed = live != m_claudeLive;
    m_claudeLive = live;
    bool justFinished = false;
    for (const QString &id : std::as_const(busyBefore)) {
        const auto it = std::find_if(live.cbegin(), live.cend(),
                                     [&](const ClaudeSessions::Live &s) { return s.sessionID == id; });
        // A session that vanished from the report counts as finished just like one that turned
        // idle.
        if (it == live.cend() || it->state == ClaudeSessions::Live::State::idle)
            justFinished = true;
    }
    if (changed) {
        Q_EMIT claudeLiveChanged();
        Q_EMIT activityChanged();
    }
    markFinished(Kind::claude, justFinished);
    if (m_isListVisible)
        refresh();
}

void AgentMonitor::codexChanged(const QSet<QString> &working)
{
    // Compared before the new set is stored. Going from {a, b} to {b, c}, a has finished, yet
    // markFinished sets no mark because b and c still work.
    bool justFinished = false;
    for (const QString &id : std::as_const(m_chatGPTWorkingIDs)) {
        if (!working.contains(id))
            justFinished = true;
    }
    if (working != m_chatGPTWorkingIDs) {
        m_chatGPTWorkingIDs = working;
        Q_EMIT chatGPTWorkingIDsChanged();
        Q_EMIT activityChanged();
    }
    markFinished(Kind::chatGPT, justFinished);
    if (m_isListVisible)
        refresh();
}

// The mark appears only when nothing works or waits in either agent. If Claude finishes while
// Codex works, no mark is set; when Codex then finishes, the mark names chatGPT. Must run after
// the new live state is stored.
void AgentMonitor::markFinished(Kind kind, bool justFinished)
{
    if (claudeWorking() || !m_chatGPTWorkingIDs.isEmpty() || claudeNeedsYou()) {
        setFinished(std::nullopt);
        return;
    }
    // Nothing is busy but nothing ended either, for instance on a repeated idle report: an
    // existing mark and its running time stay as they are.
    if (!justFinished)
        return;
    m_finishedExpiry.cancel();
    // Set again even when equal: the later finish starts the full time anew.
    setFinished(kind);
    QPointer<AgentMonitor> self(this);
    // 1,800,000 ms is 30 minutes, after which the mark goes by itself.
    m_finishedExpiry.start(finishedMs, [self] {
        if (self)
            self->setFinished(std::nullopt);
    });
}

void AgentMonitor::clearFinished()
{
    if (!m_finished || claudeWorking() || !m_chatGPTWorkingIDs.isEmpty())
        return;
    m_finishedExpiry.cancel();
    setFinished(std::nullopt);
}

void AgentMonitor::refresh()
{
    // The lists are rebuilt first from the transcripts already in memory, so the view does not
    // wait for the disk.
    rebuildLists();
    readTranscripts();
}

void AgentMonitor::readTranscripts()
{
    // Only one reading runs at a time. Requests made meanwhile, however many, are folded into one
    // further reading after the current one.
    if (m_readingTranscripts) {
        m_readAgain = true;
        return;
    }
    m_readingTranscripts = true;
    // 259,200 seconds is three days. The time is fixed here, on the main thread, and handed to the
    // worker by value along with a copy of the known transcripts.
    const QDateTime cutoff = Clock::instance().now().addSecs(-cutoffSeconds);
    QPointer<AgentMonitor> self(this);
    // The monitor may be gone when the reading ends: the result then goes nowhere.
    (void)QtConcurrent::run([self, cutoff, known = m_transcripts] {
        QList<ClaudeProjectSessions::Session> sessions = ClaudeProjectSessions::read(cutoff, threadLimit, known);
        // Queued to the application object, so the result is handled on the main thread; the
        // guarded pointer is tested and members are touched only there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self, sessions = std::move(sessions)] {
                if (!self)
                    return;
                self->m_readingTranscripts = false;
                if (sessions != self->m_transcripts) {
                    self->m_transcripts = sessions;
                    self->rebuildLists();
                }
                // The flag is cleared before the next reading starts, so a request arriving during
                // that one is noted afresh.
                if (std::exchange(self->m_readAgain, false))
                    self->readTranscripts();
            },
            Qt::QueuedConnection);
    });
}

void AgentMonitor::rebuildLists()
{
    const QDateTime now = Clock::instance().now();
    const QDateTime cutoff = now.addSecs(-cutoffSeconds);

    // The map points into m_claudeLive, which must not change while it is in use. If an ID occurs
    // twice, the first entry wins.
    QHash<QString, const ClaudeSessions::Live *> liveByID;
    for (const ClaudeSessions::Live &session : std::as_const(m_claudeLive)) {
        if (!liveByID.contains(session.sessionID))
            liveByID.insert(session.sessionID, &session);
    }

    const bool claudeLinks = m_hasHandler && m_hasHandler(QStringLiteral("claude"));
    QList<AgentSession> claudeList;
    // IDs already listed. The sources run from saved sessions over transcripts to live ones, and a
    // later source skips what an earlier one has supplied, so the saved record with its link wins.
    QSet<QString> seen;
    for (const ClaudeSessions::Saved &saved : ClaudeSessions::savedSessions(cutoff)) {
        const ClaudeSessions::Live *live = nullptr;
        if (saved.sessionID) {
            live = liveByID.value(*saved.sessionID);
            seen.insert(*saved.sessionID);
        }
        AgentSession session;
        session.id = saved.id;
        session.app = AgentSession::App::claude;
        session.title = saved.title;
        session.project = saved.project;
        // A busy live state goes first. Otherwise activity more than two seconds after the last
        // focus means an unread reply: 3000 ms later gives newReply, exactly 2000 ms gives idle.
        if (live && live->state != ClaudeSessions::Live::State::idle)
            session.state = sessionState(live->state);
        else
            session.state = saved.lastActivity.toMSecsSinceEpoch() - saved.lastFocused.toMSecsSinceEpoch() > 2000
                                ? AgentSession::State::newReply
                                : AgentSession::State::idle;
        session.lastActivity = saved.lastActivity;
        if (claudeLinks)
            session.link = deepLink(QStringLiteral("claude://code/continue?session="), saved.id);
        session.resumeID = saved.sessionID;
        session.cwd = saved.cwd;
        claudeList.append(session);
    }
    // Claude Code's own transcripts: every session of this computer, with or without the app.
    for (const ClaudeProjectSessions::Session &transcript : std::as_const(m_transcripts)) {
        // The cutoff is tested again because the transcripts in memory were read earlier and may
        // have aged past it since.
        if (transcript.lastActivity < cutoff || seen.contains(transcript.sessionID))
            continue;
        seen.insert(transcript.sessionID);
        const ClaudeSessions::Live *live = liveByID.value(transcript.sessionID);
        AgentSession session;
        session.id = transcript.sessionID;
        session.app = AgentSession::App::claude;
        session.title = transcript.title;
        session.project = ClaudeSessions::projectName(transcript.cwd);
        session.state = live ? sessionState(live->state) : AgentSession::State::idle;
        session.lastActivity = transcript.lastActivity;
        session.resumeID = transcript.sessionID;
        session.cwd = transcript.cwd;
        claudeList.append(session);
    }
    // What remains are busy sessions with neither a saved record nor a listed transcript; idle
    // ones are not worth a row.
    for (const ClaudeSessions::Live &live : std::as_const(m_claudeLive)) {
        if (seen.contains(live.sessionID) || live.state == ClaudeSessions::Live::State::idle)
            continue;
        AgentSession session;
        session.id = live.sessionID;
        session.app = AgentSession::App::claude;
        session.title = live.name.isEmpty() ? QStringLiteral("Claude Code") : live.name;
        session.project = live.project;
        session.state = sessionState(live.state);
        // The present moment serves as the activity time, which puts the session ahead of older
        // ones in the same state.
        session.lastActivity = Clock::instance().now();
        claudeList.append(session);
    }
    // Done after all three sources, so the rule covers titles from each of them.
    claudeList.removeIf([](const AgentSession &s) {
        return s.title.startsWith(QLatin1String("This session is being continued"));
    });

    const bool codexLinks = m_hasHandler && m_hasHandler(QStringLiteral("codex"));
    QList<AgentSession> codexList;
    for (const CodexWatcher::Thread &thread : CodexWatcher::threads(cutoff, threadLimit)) {
        if (isGuardianReview(thread.title))
            continue;
        AgentSession session;
        session.id = thread.id;
        session.app = AgentSession::App::chatGPT;
        session.title = thread.title;
        session.project = thread.project;
        session.state = m_chatGPTWorkingIDs.contains(thread.id) ? AgentSession::State::working : AgentSession::State::idle;
        session.lastActivity = thread.lastActivity;
        if (codexLinks)
            session.link = deepLink(QStringLiteral("codex://threads/"), thread.id);
        session.resumeID = thread.id;
        session.cwd = thread.cwd;
        codexList.append(session);
    }

    sortByListOrder(claudeList);
    sortByListOrder(codexList);
    // Sorted before comparing, so the same sessions arriving in another order are no change and
    // emit no signal.
    if (claudeList != m_claudeList) {
        m_claudeList = claudeList;
        Q_EMIT claudeListChanged();
    }
    if (codexList != m_chatGPTList) {
        m_chatGPTList = codexList;
        Q_EMIT chatGPTListChanged();
    }
}
