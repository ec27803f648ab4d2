/*
 * Passes work between the members of a team chat, or to a newly opened chat, and brings the
 * results back. A task is a handoff card stored as a chat message: ask() queues one and
 * startNext() begins it, while startChat() opens another room whose beginOpenedChat() starts its
 * lead. Results come in through reportResult(), failQueued() or deliverChatResult(), which update
 * the card and, where needed, start a new turn for the asker. The counters in this object limit
 * one room; the shared Request limits the rooms opened from the same message together.
 */
#include "team/TeamHandoffs.h"

#include "team/TeamRoom.h"

#include "team/TeamReviews.h"
#include "team/TeamRouting.h"
#include "team/TeamTurns.h"
#include "team/TeamWaits.h"

namespace {

const QString kEnoughHandoffs = QStringLiteral("That's enough handoffs for now: finish it yourself.");
const QString kNoTask = QStringLiteral("Give them the task: its goal and the files they own.");

QString kindName(TeamMember::Kind kind)
{
    return kind == TeamMember::Kind::codex ? QStringLiteral("Codex") : QStringLiteral("Claude Code");
}

QStringList namesOf(const QList<TeamMember> &members)
{
    QStringList names;
    for (const TeamMember &m : members)
        names.append(m.name);
    return names;
}

} // namespace

// A Request exists from construction on, so the other methods read m_request without a null check.
// beginOpenedChat() keeps this true by taking over a Request only when it isn't null.
TeamHandoffs::TeamHandoffs(TeamRoomState &state, TeamRoomParts &parts)
    : m_state(state)
    , m_parts(parts)
    , m_request(std::make_shared<Request>())
{
    m_request->rooms.append(&m_parts.room);
}

// The title doubles as the message text; the whole record, with task, state and IDs, sits in
// message.handoff.
ChatMessage TeamHandoffs::handoffMessage(const ChatHandoff &handoff)
{
    ChatMessage message = ChatMessage::make(ChatRole::handoff, handoff.title);
    message.handoff = handoff;
    return message;
}

// Puts a new Request in place instead of clearing the old one, because rooms opened for the
// earlier message may still share that one and must keep their counts. The room lists itself first
// so that its own processes are counted by agentsRunning().
void TeamHandoffs::beginRequest()
{
    m_handoffs = 0;
    m_recruited = 0;
    m_opened = 0;
    m_request = std::make_shared<Request>();
    m_request->rooms.append(&m_parts.room);
}

int TeamHandoffs::agentsRunning() const
{
    int running = 0;
    // The list holds guarded pointers: a room that has been destroyed reads as null and adds
    // nothing.
    for (const QPointer<TeamRoom> &room : m_request->rooms) {
        if (room)
            running += room->state().processCount();
    }
    return running;
}

// Gives a refusal when `joining` more agents would pass the limit, and nothing when they fit.
// Reaching agentsAtOnce exactly is still allowed. Callers ask before they create members or cards,
// so a refusal leaves the conversation without half-made entries.
std::optional<TeamHandoffs::Answer> TeamHandoffs::overAgents(qsizetype joining)
{
    const int running = agentsRunning();
    if (running + joining <= agentsAtOnce)
        return std::nullopt;
    // The flag sits in the shared Request, so the person reads this note once per message, in the
    // room that first meets the limit. The agent gets the refusal text every time.
    if (!m_request->toldAgents) {
        m_request->toldAgents = true;
        m_state.postNote(QStringLiteral("Nobody new joins while %1 agents work on this message at once").arg(agentsAtOnce));
    }
    return Answer{QStringLiteral("%1 agents already work on this message, the most that run at once. Ask a teammate "
                                 "who's here, or finish it yourself.")
                      .arg(running),
                  true};
}

// Drops the open Claude Code tasks and the handoff count. Cards in the conversation keep their
// state, and a report that arrives afterwards finds no tasks to close.
void TeamHandoffs::forget()
{
    m_tasksFor.clear();
    m_handoffs = 0;
}

// Looks for the phrases anywhere in the lowercased text, so "You've hit your limit" counts.
// takeOver() relies on this to tell a spent allowance from other failures.
bool TeamHandoffs::isUsageLimit(const QString &text)
{
    static const QStringList phrases{QStringLiteral("usage limit"),   QStringLiteral("rate limit"),
                                     QStringLiteral("rate-limit"),    QStringLiteral("limit reached"),
                                     QStringLiteral("hit your limit"), QStringLiteral("reached your limit"),
                                     QStringLiteral("quota"),         QStringLiteral("too many requests"),
                                     QStringLiteral("credit balance"), QStringLiteral("out of credits"),
                                     QStringLiteral("exceeded your")};
    const QString lower = text.toLower();
    return std::any_of(phrases.begin(), phrases.end(), [&](const QString &p) { return lower.contains(p); });
}

// Needs "new" as well as a kind, so that a mistyped teammate name doesn't bring somebody in: "new
// Codex" gives codex, plain "Codex" gives nothing. Codex is tested first and wins when both kinds
// are named.
std::optional<TeamMember::Kind> TeamHandoffs::newTeammateKind(const QString &text)
{
    const QString t = text.toLower();
    if (!t.contains(QStringLiteral("new")))
        return std::nullopt;
    if (t.contains(QStringLiteral("codex")) || t.contains(QStringLiteral("chatgpt")) || t.contains(QStringLiteral("gpt")))
        return TeamMember::Kind::codex;
    if (t.contains(QStringLiteral("claude")))
        return TeamMember::Kind::claude;
    return std::nullopt;
}

// No names give an empty string, one gives itself, three give "Ann, Bo & Cy".
QString TeamHandoffs::joinNames(const QStringList &names)
{
    if (names.size() <= 1)
        return names.value(0);
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" & ") + names.last();
}

// For Ann with the tasks Login and Tests the text begins "[Ann returned a result “Login”,
// “Tests”]:" and the report follows on the next line. Without a report the colon is left out too.
QString TeamHandoffs::resultReport(const QString &name, bool failed, const QStringList &titles, const QString &report,
                               const QStringList &files)
{
    QString text = QStringLiteral("[") + name + (failed ? QStringLiteral(" didn't finish") : QStringLiteral(" returned a result"));
    if (!titles.isEmpty())
        text += QStringLiteral(" “") + titles.join(QStringLiteral("”, “")) + QStringLiteral("”");
    text += QStringLiteral("]");
    if (!report.isEmpty())
        text += QStringLiteral(":\n") + report;
    // A report that already has "files:" in it, in any case, gets no second list.
    if (!files.isEmpty() && !report.toLower().contains(QStringLiteral("files:")))
        text += QStringLiteral("\n\nFiles: ") + files.join(QStringLiteral(", "));
    return text;
}

// Finds or recruits the teammate, stores a queued card and lets startNext() begin it if the
// teammate is free. The second field of the Answer is true when the request was refused or
// couldn't start. The text is written for the asking agent, so refusals also say what it can do
// instead.
TeamHandoffs::Answer TeamHandoffs::ask(const QString &askerID, const QString &teammate, const QString &title, const QString &task)
{
    const auto asker = m_state.member(askerID);
    if (m_state.stopping || !asker)
        return {QStringLiteral("The chat was stopped."), true};
    QList<TeamMember> others;
    // The asker is left out of the search, so a member can't hand a task to itself.
    for (const TeamMember &m : m_state.members()) {
        if (m.id != askerID)
            others.append(m);
    }
    std::optional<TeamMember> target;
    for (const TeamMember &m : others) {
        if (m.name.toLower() == teammate.toLower()) {
            target = m;
            break;
        }
    }
    bool recruited = false;
    if (!target) {
        const auto kind = newTeammateKind(teammate);
        if (!kind)
            return {QStringLiteral("No teammate called ") + teammate + QStringLiteral(". In the chat: ")
                        + namesOf(others).join(QStringLiteral(", ")) + QStringLiteral(". Or bring in new Claude Code or new Codex."),
                    true};
        // Tested before recruiting as well as below: otherwise somebody could join the chat for a
        // task that is then refused.
        if (m_handoffs > 11)
            return {kEnoughHandoffs, true};
        const QList<TeamMember> list = m_state.members();
        // Three recruits per request, and nobody joins a chat that already has six members.
        if (m_recruited > 2 || list.size() > 5)
            return {QStringLiteral("The chat has enough people for now (") + QString::number(list.size())
                        + QStringLiteral("). Hand it to someone already in it: ") + namesOf(others).join(QStringLiteral(", "))
                        + QLatin1Char('.'),
                    true};
        TeamChat *owner = m_state.chat();
        if (!owner || !owner->executable(TeamMember::provider(*kind)))
            return {kindName(*kind) + QStringLiteral(" isn't on this computer. Hand it to someone in the chat."), true};
        if (const auto refused = overAgents(1))
            return *refused;
        const TeamMember made = TeamMember::make(*kind, list);
        ChatConversation c = m_state.conversation();
        c.members = list + QList<TeamMember>{made};
        m_state.storeConversation(c);
        ++m_recruited;
        m_state.postNote(asker->name + QStringLiteral(" added ") + made.name + QStringLiteral(" to the chat"));
        target = made;
        recruited = true;
        m_state.tellChanged();
    }
    // The count goes up after this test, so twelve handoffs pass and the thirteenth is refused.
    // Here the person is told as well, since the work stops moving between existing members.
    if (m_handoffs > 11) {
        m_state.postError(QStringLiteral("Stopped passing work around after 12 handoffs. Tell them how to go on."), std::nullopt);
        return {kEnoughHandoffs, true};
    }
    if (!m_state.canRun(*target))
        return {target->name + QStringLiteral(" isn't connected. Ask another teammate or ask the person to connect it."), true};
    const QString brief = task.trimmed();
    if (brief.isEmpty())
        return {kNoTask, true};
    // Requests refused above don't use up the count; from here the handoff counts even if its
    // start fails.
    ++m_handoffs;
    ChatHandoff record;
    record.title = title.trimmed().isEmpty() ? QStringLiteral("A task") : title;
    record.task = brief;
    record.state = HandoffState::queued;
    record.from = TeamMember::provider(asker->kind);
    record.to = TeamMember::provider(target->kind);
    record.fromID = asker->id;
    record.toID = target->id;
    const ChatMessage message = handoffMessage(record);
    m_state.emitEvent({TeamRoomEvent::Kind::handoff, asker->name, target->name, record.title});
    // Read afresh, because a recruit was stored in the meantime and this copy replaces the whole
    // conversation.
    ChatConversation c = m_state.conversation();
    c.messages.append(message);
    m_state.storeConversation(c);
    // Starts the oldest queued card of the target, which may be an earlier one than this. If the
    // target is working, nothing starts and the card stays queued.
    startNext(target->id);
    m_state.saveChat();
    // Looked up again because startNext() changes the stored card, not `record` or `message`. Its
    // state now picks the answer: failed, still queued, or accepted.
    const auto stored = m_state.handoff(message.id);
    if (stored && stored->state == HandoffState::failed)
        return {target->name + QStringLiteral(" couldn't start the task. Check the Team chat before trying again."), true};
    if (recruited)
        return {target->name + QStringLiteral(" (") + kindName(target->kind) + QStringLiteral(") joined the chat and took “")
                    + record.title + QStringLiteral("”. Call them ") + target->name + QStringLiteral(" from now on; the result returns to you."),
                false};
    if (stored && stored->state == HandoffState::queued)
        return {QStringLiteral("Accepted in ") + target->name + QStringLiteral("'s queue: “") + record.title
                    + QStringLiteral("”. It starts after their current turn. Its result will return to you."),
                false};
    return {target->name + QStringLiteral(" accepted “") + record.title
                + QStringLiteral("”. Work in other files meanwhile; the result returns to you for review."),
            false};
}

// Opens a separate chat in the same folder, staffed with new members, and returns without waiting
// for its work. Everything that can refuse comes before the first change, so a refused call leaves
// no card, chat or raised counter. The card kept here is closed later by deliverChatResult().
TeamHandoffs::Answer TeamHandoffs::startChat(const QString &openerID, const QString &title, const QStringList &people, const QString &task)
{
    const auto opener = m_state.member(openerID);
    if (m_state.stopping || !opener)
        return {QStringLiteral("The chat was stopped."), true};
    const QString where = m_state.folder();
    TeamChat *owner = m_state.chat();
    if (!owner || !m_state.hooks.chatID)
        return {QStringLiteral("There's no project folder to open a chat in."), true};
    const QString brief = task.trimmed();
    if (brief.isEmpty())
        return {kNoTask, true};
    if (m_handoffs > 11)
        return {kEnoughHandoffs, true};
    // Two limits apply: this one counts the chats opened from this room, the next one those of
    // every room that shares the Request. A chat opened by an opened chat therefore still counts
    // toward the same message.
    if (m_opened > 1)
        return {QStringLiteral("Two new chats are enough for one request. Ask a teammate here instead."), true};
    if (m_request->opened >= chatsPerMessage) {
        if (!m_request->toldChats) {
            m_request->toldChats = true;
            m_state.postNote(QStringLiteral("No more new chats: one message opens %1 at most").arg(chatsPerMessage));
        }
        return {QStringLiteral("This message has opened %1 chats already, the most it may. Ask a teammate here instead.")
                    .arg(chatsPerMessage),
                true};
    }
    QList<TeamMember::Kind> kinds;
    // Looks at the first three entries and skips those that name neither kind: "Codex", "Bob",
    // "Claude", "Codex" gives one Codex and one Claude Code.
    for (const QString &person : people.mid(0, 3)) {
        const QString p = person.toLower();
        if (p.contains(QStringLiteral("codex")) || p.contains(QStringLiteral("gpt")))
            kinds.append(TeamMember::Kind::codex);
        else if (p.contains(QStringLiteral("claude")))
            kinds.append(TeamMember::Kind::claude);
    }
    if (kinds.isEmpty())
        return {QStringLiteral("Say who joins it: \"Claude Code\" or \"Codex\" (1 to 3)."), true};
    // Checks every kind before any member is made, so a chat doesn't open with part of its people.
    for (const TeamMember::Kind kind : kinds) {
        if (!owner->executable(TeamMember::provider(kind)))
            return {kindName(kind) + QStringLiteral(" isn't on this computer. Open it with the other kind, or ask a teammate here."), true};
    }
    if (const auto refused = overAgents(kinds.size()))
        return *refused;
    QList<TeamMember> fresh;
    const QList<TeamMember> current = m_state.members();
    // Passes the members made so far along with the current ones, so that make() is given the
    // whole group as it grows.
    for (const TeamMember::Kind kind : kinds)
        fresh.append(TeamMember::make(kind, current + fresh));
    const QString name = title.trimmed().isEmpty() ? QStringLiteral("Part of the work") : title.trimmed();
    ++m_handoffs;
    ++m_opened;
    ++m_request->opened;
    ChatHandoff record;
    record.title = name;
    record.task = brief;
    // The card starts as working, since no queue is involved. It has toNames but no toID, because
    // a whole chat receives the task; isOpen() recognises it by that.
    record.state = HandoffState::working;
    record.from = TeamMember::provider(opener->kind);
    record.to = TeamMember::provider(fresh.first().kind);
    record.fromID = opener->id;
    record.toNames = joinNames(namesOf(fresh));
    const ChatMessage message = handoffMessage(record);
    ChatConversation c = m_state.conversation();
    c.messages.append(message);
    m_state.storeConversation(c);
    // The two chats point at each other: the new one holds this chat and its card as parent, and
    // the card gets the new chat's ID once that chat has been inserted.
    ChatConversation opened;
    opened.folder = where;
    opened.members = fresh;
    opened.id = QUuid::createUuid();
    opened.updatedAt = Clock::instance().now();
    opened.subject = name;
    opened.parentID = m_state.hooks.chatID;
    opened.parentCard = message.id;
    owner->insertTeamChat(opened);
    m_state.updateHandoff(message.id, [&](ChatHandoff &h) { h.chatID = opened.id; });
    m_state.emitEvent({TeamRoomEvent::Kind::handoff, opener->name, *record.toNames, name});
    m_state.saveChat();
    // Hands over the shared Request itself, so that the new room's agents and chats count together
    // with those here.
    owner->teamRoom(*opened.id).handoffs().beginOpenedChat(brief, name, opener->name, *m_state.hooks.chatID, m_request);
    return {QStringLiteral("Opened the chat “") + name + QStringLiteral("” with ") + *record.toNames
                + QStringLiteral(". They work on it now, alongside you; their result comes back to you as a message when "
                                 "they're done (no need to wait_for). Carry on with your part."),
            false};
}

// Runs in the new chat's own room. It stores a card that shows where the work came from, then
// gives the brief to the lead, who is told about the others and asked to end with the result for
// the opener.
void TeamHandoffs::beginOpenedChat(const QString &task, const QString &title, const QString &openerName, const QUuid &openerChat,
                                   std::shared_ptr<Request> request)
{
    beginRequest();
    // Its own counters start again, but what it opens still counts for the message behind it.
    if (request) {
        m_request = std::move(request);
        // Without this entry agentsRunning() would miss the agents of this room, and the limit
        // would not cover them.
        m_request->rooms.append(&m_parts.room);
    }
    // While `stopping` is set, ask(), startChat() and startNext() refuse to do anything, so it is
    // cleared before the lead starts.
    m_state.stopping = false;
    const auto leader = m_parts.routing->lead();
    if (!leader) {
        m_state.postError(QStringLiteral("Nobody here can start."), std::nullopt);
        return;
    }
    ChatHandoff record;
    record.title = title;
    record.task = task;
    record.state = HandoffState::working;
    // This is the mirror of the opener's card: it has a toID and a fromName, and its chatID points
    // back to the opener's chat. closeChat() finds it by the fromName, and isOpen() is false for
    // it because of the toID.
    record.to = TeamMember::provider(leader->kind);
    record.toID = leader->id;
    record.chatID = openerChat;
    record.fromName = openerName;
    ChatConversation c = m_state.conversation();
    c.messages.append(handoffMessage(record));
    m_state.storeConversation(c);
    m_state.saveChat();
    QStringList others;
    for (const TeamMember &m : m_state.members()) {
        if (m.id != leader->id)
            others.append(m.name);
    }
    // When the lead is alone, the " and …" part and the advice to split the work drop out.
    const QString brief = QStringLiteral("[") + openerName + QStringLiteral(", working in another chat of this project, opened this chat for you")
        + (others.isEmpty() ? QString() : QStringLiteral(" and ") + joinNames(others)) + QStringLiteral("] ") + title
        + QStringLiteral("\n\n") + task + QStringLiteral("\n\n")
        + (others.isEmpty() ? QString() : QStringLiteral("Split it between you as you see fit (ask hands one a part). "))
        + openerName + QStringLiteral("'s chat works in the same folder at the same time: stay inside the files this is about. When it's all done, ")
        + QStringLiteral("your last message is the result for ") + openerName
        + QStringLiteral(": what was done, what you checked, the files changed.");
    m_parts.turns->start(*leader, brief, false, std::nullopt);
}

// True for the opener's card while the chat it opened is at work. Cards made by ask() have no
// chatID, and the one inside the opened chat has a toID.
bool TeamHandoffs::isOpen(const QUuid &messageID) const
{
    const auto h = m_state.handoff(messageID);
    return h && h->chatID && !h->toID && h->state == HandoffState::working;
}

// Settles the card that beginOpenedChat() stored in this chat. It changes the first one still
// working and stops there; with none, nothing is changed or saved.
void TeamHandoffs::closeChat(bool failed)
{
    for (const ChatMessage &message : m_state.conversation().messages) {
        if (message.handoff && message.handoff->chatID && message.handoff->fromName
            && message.handoff->state == HandoffState::working) {
            m_state.updateHandoff(message.id, [failed](ChatHandoff &h) { h.state = failed ? HandoffState::failed : HandoffState::done; });
            m_state.saveChat();
            return;
        }
    }
}

// Runs in the opener's room, with the ID of the card that startChat() stored there. The outcome is
// saved even while the room is stopping or when the opener has left; in those cases just the new
// turn is skipped.
void TeamHandoffs::deliverChatResult(const QUuid &cardID, const QString &report, bool failed)
{
    const auto h = m_state.handoff(cardID);
    if (!h)
        return;
    m_state.updateHandoff(cardID, [&](ChatHandoff &card) {
        card.state = failed ? HandoffState::failed : HandoffState::done;
        card.report = report;
    });
    m_state.saveChat();
    if (m_state.stopping)
        return;
    const auto opener = m_state.member(h->fromID);
    if (!opener)
        return;
    m_parts.turns->start(*opener,
              QStringLiteral("[") + h->toNames.value_or(QStringLiteral("The new chat"))
                  + (failed ? QStringLiteral(" didn't finish “") : QStringLiteral(" finished “")) + h->title
                  + QStringLiteral("” in their chat]:\n") + report + QStringLiteral("\n\nCheck the work and fit it in where needed."),
              false, std::nullopt);
}

// Begins at most one task, and only for a member who is free. With Login and Tests queued in that
// order, one call starts Login and Tests waits for another call.
void TeamHandoffs::startNext(const QString &id)
{
    const auto target = m_state.member(id);
    if (m_state.stopping || m_state.isWorking(id) || !target)
        return;
    for (const ChatMessage &message : m_state.conversation().messages) {
        if (!message.handoff || message.handoff->toID != id || message.handoff->state != HandoffState::queued)
            continue;
        const auto asker = m_state.member(message.handoff->fromID);
        const QString askerName = asker ? asker->name : QStringLiteral("A teammate");
        // The card leaves the queued state before the turn starts, so a further startNext() can't
        // pick it a second time.
        m_state.updateHandoff(message.id, [](ChatHandoff &h) { h.state = HandoffState::working; });
        QString text = QStringLiteral("[") + askerName + QStringLiteral(" asks you] ") + message.handoff->title + QStringLiteral("\n\n")
            + message.handoff->task;
        // The two kinds track their task differently. A Codex turn carries the card's ID itself;
        // for Claude Code the ID is kept in m_tasksFor until reportResult() takes it out, and the
        // brief says whom the result is for.
        if (target->kind == TeamMember::Kind::codex) {
            m_parts.turns->start(*target, text, false, message.id);
        } else {
            m_tasksFor.insert(id, {message.id});
            text += QStringLiteral("\n\nReturn your result to ") + askerName
                + QStringLiteral(", including what you checked and anything still unfinished.");
            m_parts.turns->start(*target, text, false, std::nullopt);
        }
        m_state.saveChat();
        return;
    }
}

// Brings one finished result to whoever needs it. Reviews go to the review part and end there.
// Otherwise waiting members get their answer, and an asker who wasn't waiting gets a new turn with
// the result.
void TeamHandoffs::deliverResult(const QString &id, const QString &result, const std::optional<QUuid> &handoffID)
{
    const auto h = handoffID ? m_state.handoff(*handoffID) : std::nullopt;
    if (h && h->isReview.value_or(false)) {
        m_parts.reviews->verdict(*handoffID, id, result);
        return;
    }
    // Read before answer(), so that it shows who was waiting when the result arrived. An asker
    // among them has the result from the wait and would otherwise receive it twice.
    const QSet<QString> waiting = m_parts.waits->askersOn(id, handoffID);
    m_parts.waits->answer(id, result, handoffID);
    // Without a card, or with one that has no fromID, there is no asker to start; the waits have
    // been answered by then.
    if (m_state.stopping || !h || !h->fromID || waiting.contains(*h->fromID))
        return;
    if (const auto asker = m_state.member(h->fromID))
        m_parts.turns->start(*asker, result + QStringLiteral("\n\nCheck the work and fit it in where needed."), false, std::nullopt);
}

// Fails the tasks the member hasn't begun; a card already working is left alone. The IDs are
// collected first, so the updates run outside the walk over the messages.
void TeamHandoffs::failQueued(const QString &id, const QString &reason)
{
    QList<QUuid> ids;
    for (const ChatMessage &message : m_state.conversation().messages) {
        if (message.handoff && message.handoff->toID == id && message.handoff->state == HandoffState::queued)
            ids.append(message.id);
    }
    // Every card is failed before the first result goes out. A delivery can start a turn, and
    // startNext() must not find one of these still queued then.
    for (const QUuid &task : ids) {
        m_state.updateHandoff(task, [&](ChatHandoff &h) {
            h.state = HandoffState::failed;
            h.report = QStringLiteral("Didn't start: ") + reason;
        });
    }
    const auto self = m_state.member(id);
    for (const QUuid &task : ids) {
        const auto h = m_state.handoff(task);
        // With the reason "no network" the asker reads "[Ann didn't finish “Login”]:" and the
        // reason on the next line.
        const QString text = QStringLiteral("[") + (self ? self->name : QStringLiteral("Teammate")) + QStringLiteral(" didn't finish")
            + (h ? QStringLiteral(" “") + h->title + QStringLiteral("”") : QString()) + QStringLiteral("]")
            + (reason.isEmpty() ? QString() : QStringLiteral(":\n") + reason);
        deliverResult(id, text, task);
    }
    m_state.saveChat();
}

// Closes the tasks recorded for the member in m_tasksFor and sends one text, with all their
// titles, to the asker of each.
void TeamHandoffs::reportResult(const QString &id, const QString &report, bool failed, const QStringList &files)
{
    // take() also removes the entry, so a later report by the same member doesn't close these
    // cards again.
    const QList<QUuid> tasks = m_tasksFor.take(id);
    for (const QUuid &task : tasks) {
        m_state.updateHandoff(task, [&](ChatHandoff &h) {
            h.state = failed ? HandoffState::failed : HandoffState::done;
            h.report = report;
        });
    }
    QStringList titles;
    for (const QUuid &task : tasks) {
        if (const auto h = m_state.handoff(task))
            titles.append(h->title);
    }
    const auto self = m_state.member(id);
    const QString text = resultReport(self ? self->name : QStringLiteral("Teammate"), failed, titles, report, files);
    // A turn without a recorded task has no card to update or asker to start, but somebody may
    // still be waiting for this member.
    if (tasks.isEmpty()) {
        m_parts.waits->answer(id, text, std::nullopt);
        return;
    }
    for (const QUuid &task : tasks)
        deliverResult(id, text, task);
}

// Moves the work of a member who ran out of usage to a backup member and starts that one with a
// brief. `tasks` are the cards the member was working on. False means that nobody took over, so
// the cards stay with the member and the failure is still the caller's to handle.
bool TeamHandoffs::takeOver(const QString &id, const QString &text, const QList<QUuid> &tasks)
{
    const auto out = m_state.member(id);
    if (m_state.stopping || !isUsageLimit(text) || !out)
        return false;
    // The mark stays even when no backup is found, and listeners are told of it either way.
    m_parts.routing->markOutOfUsage(id);
    m_state.tellChanged();
    const auto taker = m_parts.routing->backupMember(*out);
    if (!taker)
        return false;
    // Queued cards change their receiver together with the running ones, but they stay queued and
    // are left out of the brief. They begin through startNext() for the new member.
    QList<QUuid> moving = tasks;
    for (const ChatMessage &message : m_state.conversation().messages) {
        if (message.handoff && message.handoff->toID == id && message.handoff->state == HandoffState::queued)
            moving.append(message.id);
    }
    for (const QUuid &task : moving)
        m_state.updateHandoff(task, [&](ChatHandoff &h) { h.toID = taker->id; });
    m_state.postNote(out->name + QStringLiteral(" hit its usage limit · ") + taker->name + QStringLiteral(" is taking over"));
    QString brief = QStringLiteral("[") + out->name + QStringLiteral(" ran out of usage and stopped mid-work. Take over and finish it.]");
    QString taskText;
    for (const QUuid &task : tasks) {
        if (const auto h = m_state.handoff(task))
            taskText += QStringLiteral("\n\nTask “") + h->title + QStringLiteral("”: ") + h->task;
    }
    const QList<ChatMessage> messages = m_state.conversation().messages;
    // With no card to describe, the member was answering the person, so the latest user message
    // stands in for the task. Messages still queued are passed over, since the member hadn't been
    // given them.
    if (taskText.isEmpty()) {
        for (qsizetype i = messages.size() - 1; i >= 0; --i) {
            if (messages.at(i).role == ChatRole::user && !messages.at(i).queued.value_or(false)) {
                taskText = QStringLiteral("\n\nWhat the person asked: ") + messages.at(i).text;
                break;
            }
        }
    }
    brief += taskText;
    // The text of the current turn comes first; if it is blank, the member's latest message in the
    // chat is used.
    QString said = m_parts.turns->turnText(id).trimmed();
    if (said.isEmpty()) {
        for (qsizetype i = messages.size() - 1; i >= 0; --i) {
            if (messages.at(i).role == ChatRole::assistant && messages.at(i).memberID == id) {
                said = messages.at(i).text;
                break;
            }
        }
    }
    // Keeps the end, where the work broke off: of 4000 characters the last 1500 go into the brief.
    if (!said.isEmpty())
        brief += QStringLiteral("\n\nWhat ") + out->name + QStringLiteral(" had said so far: ") + said.right(1500);
    brief += QStringLiteral("\n\nCheck what it already changed (git status / git diff, or look at the files) before you go on; don't redo finished parts.");
    // Follows the split in startNext(): a card ID with the turn for Codex, m_tasksFor for Claude
    // Code. The += keeps tasks the new member already holds, and reportResult() then closes them
    // together.
    if (taker->kind == TeamMember::Kind::codex) {
        m_parts.turns->start(*taker, brief, false, tasks.isEmpty() ? std::nullopt : std::optional<QUuid>(tasks.first()));
    } else {
        m_tasksFor[taker->id] += tasks;
        m_parts.turns->start(*taker, brief, false, std::nullopt);
    }
    return true;
}
