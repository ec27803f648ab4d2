/*
 * Holds the open waits of members on each other's results and settles them through the asker's
 * driver. waitFor either replies at once (unknown name, idle target, a circle of waits) or stores
 * a Wait with a timer and leaves the tool call open. That call is replied to later by answer, when
 * the result comes, or by timedOut. dropWaitsOf and clear take entries out without a reply,
 * cancelling their timers.
 */
#include "team/TeamWaits.h"

#include "command/NotchToolServer.h"
#include "team/ClaudeMember.h"
#include "team/TeamRoom.h"

TeamWaits::TeamWaits(TeamRoomState &state, TeamRoomParts &parts)
    : m_state(state)
    , m_parts(parts)
{
}

TeamWaits::~TeamWaits()
{
    // The timers hold a plain pointer to this object, so they are cancelled before it goes.
    clear();
}

bool TeamWaits::isWaiting(const QString &asker) const
{
    return std::any_of(m_waits.begin(), m_waits.end(), [&](const Wait &w) { return w.asker == asker; });
}

QSet<QString> TeamWaits::askersOn(const QString &id, const std::optional<QUuid> &handoffID) const
{
    QSet<QString> waiting;
    for (const Wait &w : m_waits) {
        // A wait without a task matches any result of that member. One with a task needs the same
        // id, so an empty handoffID doesn't match it.
        if (w.on == id && (!w.taskID || w.taskID == handoffID))
            waiting.insert(w.asker);
    }
    return waiting;
}

void TeamWaits::waitFor(const QString &askerID, const QString &teammate, const QString &requestID, const std::optional<QJsonValue> &rpcID)
{
    ClaudeMember *driver = m_state.claudeDriver(askerID);
    if (!driver)
        return;
    std::optional<TeamMember> target;
    // Names match without regard to case and the first match wins. The asker is skipped, so nobody
    // can wait on itself.
    for (const TeamMember &m : m_state.members()) {
        if (m.id != askerID && m.name.toLower() == teammate.toLower()) {
            target = m;
            break;
        }
    }
    if (!target) {
        driver->replyTool(requestID, rpcID, mcpToolResult(QStringLiteral("No teammate called ") + teammate + QLatin1Char('.'), true));
        return;
    }
    if (!m_state.isWorking(target->id)) {
        driver->replyTool(requestID, rpcID,
                          mcpToolResult(target->name + QStringLiteral(" isn't working on anything; its last result already came to you."), false));
        return;
    }
    // Follows the open waits from the target to see whether they lead back to the asker. If B
    // waits on C and C waits on A, then A asking for B walks B, C, A and is refused.
    QStringList stack{target->id};
    QSet<QString> visited;
    while (!stack.isEmpty()) {
        const QString x = stack.takeLast();
        if (x == askerID) {
            driver->replyTool(requestID, rpcID,
                              mcpToolResult(QStringLiteral("That would make teammates wait on each other. Finish your current part "
                                                           "first; their result will arrive as a message."),
                                            true));
            return;
        }
        // Several waits can lead to the same member; it is expanded once, which also ends the walk
        // on a loop.
        if (visited.contains(x))
            continue;
        visited.insert(x);
        for (const Wait &w : std::as_const(m_waits)) {
            if (w.asker == x)
                stack.append(w.on);
        }
    }
    driver->setStatus(QStringLiteral("Waiting for ") + target->name);
    Wait wait;
    wait.asker = askerID;
    wait.on = target->id;
    wait.requestID = requestID;
    wait.rpcID = rpcID;
    // Searched from the newest message back, so the wait is tied to the asker's latest unfinished
    // handoff to the target. With none found, taskID stays empty and the target's next result
    // answers the wait.
    const QList<ChatMessage> messages = m_state.conversation().messages;
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        const auto &h = messages.at(i).handoff;
        if (h && h->fromID == askerID && h->toID == target->id && h->state.isUnfinished()) {
            wait.taskID = messages.at(i).id;
            break;
        }
    }
    // The room owns its waits: while it lives, so do they.
    QPointer<ClaudeMember> asker(driver);
    // The room's life is checked before `waits` is touched, and the driver is held weakly because
    // it may be gone by the time the timer fires.
    wait.timer = Clock::instance().schedule(600000, [alive = m_state.alive(), waits = this, asker, requestID, rpcID, name = target->name] {
        if (!alive.expired())
            waits->timedOut(asker, requestID, rpcID, name);
    });
    m_waits.append(wait);
    m_state.tellChanged();
}

void TeamWaits::timedOut(const QPointer<ClaudeMember> &asker, const QString &requestID, const std::optional<QJsonValue> &rpcID,
                         const QString &name)
{
    const qsizetype at = std::find_if(m_waits.cbegin(), m_waits.cend(), [&](const Wait &w) { return w.requestID == requestID; })
        - m_waits.cbegin();
    // No entry with this request means it was already answered or dropped, so there is nothing
    // left to reply to.
    if (at >= m_waits.size())
        return;
    // Taken out before the reply and settle, so code reached from them no longer finds this wait.
    m_waits.removeAt(at);
    if (asker)
        asker->replyTool(requestID, rpcID,
                         mcpToolResult(name + QStringLiteral(" is still working. Call wait_for(") + name
                                           + QStringLiteral(") again to keep waiting."),
                                       false));
    m_state.tellChanged();
    m_parts.room.settle();
}

void TeamWaits::answer(const QString &id, const QString &result, const std::optional<QUuid> &handoffID)
{
    const auto on = m_state.member(id);
    const qsizetype before = m_waits.size();
    // The predicate does the work as it selects: for a match it cancels the timer, replies and
    // then has the entry removed. The match is the same as in askersOn.
    m_waits.removeIf([&](const Wait &w) {
        if (w.on != id || (w.taskID && w.taskID != handoffID))
            return false;
        Clock::instance().cancel(w.timer);
        if (ClaudeMember *driver = m_state.claudeDriver(w.asker)) {
            driver->replyTool(w.requestID, w.rpcID, mcpToolResult(result, false));
            driver->setStatus(on ? QStringLiteral("Checking ") + on->name + QStringLiteral(" work") : QStringLiteral("Checking the work"));
        }
        return true;
    });
    if (m_waits.size() != before)
        m_state.tellChanged();
}

void TeamWaits::dropWaitsOf(const QString &asker)
{
    // Unlike answer, this sends no reply and announces no change.
    m_waits.removeIf([&](const Wait &w) {
        if (w.asker != asker)
            return false;
        Clock::instance().cancel(w.timer);
        return true;
    });
}

void TeamWaits::clear()
{
    for (const Wait &wait : std::as_const(m_waits))
        Clock::instance().cancel(wait.timer);
    m_waits.clear();
}
