// The members' turns: starting them and what their drivers report until each ends.

#include "team/TeamTurns.h"

#include "team/TeamRoom.h"

#include "team/ClaudeMember.h"
#include "team/CustomMember.h"
#include "team/ScreenTools.h"
#include "team/TeamHandoffs.h"
#include "team/TeamPrompts.h"
#include "team/TeamReviews.h"
#include "team/TeamRouting.h"
#include "team/TeamTools.h"
#include "team/TeamWaits.h"
#include "team/browser/TeamBrowser.h"

// Runs each member through one of three drivers, picked by the member's kind, and turns what the
// driver reports into chat messages, events and handoff results. A turn goes in through start();
// the driver's callbacks then carry it along until claudeTurnEnded(), claudeExited(), codexDone()
// or customDone() closes it. Text that reaches a busy Codex or custom member can wait in a queue
// here, and the closing method starts the next turn from it. The room's state and its other parts
// are held by reference, so both must outlive this object and the callbacks it hands out.
TeamTurns::TeamTurns(TeamRoomState &state, TeamRoomParts &parts)
    : m_state(state)
    , m_parts(parts)
{
}

// Texts still waiting for a busy Codex or custom member are discarded unsent. Claude members have
// no queue here, because start() passes their text straight to a running process.
void TeamTurns::dropQueues()
{
    m_codexQueue.clear();
    m_customQueue.clear();
}

// With the reply IDs gone, appendText() returns early for a member until its next turnBegan(), so
// late pieces of text can't land in a bubble from before.
void TeamTurns::forget()
{
    m_replyIDs.clear();
    m_turnText.clear();
    dropQueues();
}

// Depending on the member's kind and whether its driver is busy, the text starts a process, goes
// to the running one, or waits in a queue. The handoff is used only when a Codex process is
// started here; the other branches leave it aside.
void TeamTurns::start(const TeamMember &m, const QString &text, bool interrupt, const std::optional<QUuid> &handoffID)
{
    const QString where = m_state.folder();
    // A start time already there is kept, so a second text sent during a turn doesn't shorten the
    // measured time. recordWorkTime() takes it out again when the turn ends.
    if (!m_turnStart.contains(m.id))
        m_turnStart.insert(m.id, Clock::instance().now());
    // While the member is being tidied nothing may start, so the whole call is put off. The
    // closure keeps the ID rather than the member, and looks it up again when it runs, because the
    // member may have changed or left by then.
    if (m_state.tidying.contains(m.id)) {
        const QString id = m.id;
        m_state.afterTidy[m.id].append([this, alive = m_state.alive(), id, text, interrupt, handoffID] {
            if (alive.expired())
                return;
            if (const auto current = m_state.member(id))
                start(*current, text, interrupt, handoffID);
        });
        return;
    }
    m_state.busy(true);
    TeamChat *owner = m_state.chat();
    const QMap<QString, QString> environment = owner ? owner->agentEnvironment() : QMap<QString, QString>{};
    QStringList others;
    QList<TeamMember> otherMembers;
    for (const TeamMember &o : m_state.members()) {
        if (o.id != m.id) {
            others.append(o.name);
            otherMembers.append(o);
        }
    }
    // The context is a lead for the first prompt only. It is cleared on the stored member once it
    // has gone into a prompt, or the next fresh session would get it again.
    const auto clearContext = [this, &m] {
        QList<TeamMember> list = m_state.members();
        for (TeamMember &entry : list) {
            if (entry.id == m.id)
                entry.context.reset();
        }
        m_state.storeMembers(list);
    };

    switch (m.kind) {
    case TeamMember::Kind::codex: {
        Teammate &driver = codexMember(m);
        // A Codex process works on one prompt at a time here. An interrupting text goes to it now;
        // another one waits until codexDone() joins everything queued into one prompt: "a" and "b"
        // become "a", a blank line, "b".
        if (driver.hasProcess()) {
            if (interrupt)
                driver.interrupt(text);
            else
                m_codexQueue[m.id].append(text);
            return;
        }
        QString prompt = m_parts.prompts->catchUp(m) + text;
        // Without a session ID the member has no earlier thread to resume, so the prompt is built
        // up in front: team introduction, then context lead, then catch-up, then the text. A
        // resumed session gets just the catch-up and the text.
        const bool fresh = !m.sessionID;
        if (fresh) {
            const QString prefix = m.context ? TeamPrompts::contextLead(*m.context) : QString();
            prompt = Teammate::teamPrompt(where, m.name, otherMembers) + prefix + prompt;
            if (m.context)
                clearContext();
        }
        // A fork only makes sense for a first session; once the member has its own ID, that one is
        // resumed instead.
        const std::optional<QString> fork = fresh ? m.forkFrom : std::nullopt;
        if (!driver.start(prompt, where, m.sessionID, fork, handoffID, others, environment)) {
            const QString error = QStringLiteral("Codex couldn't start on this computer.");
            // The handoff this turn was meant to carry out is closed as failed here, so it doesn't
            // stay open for a turn that didn't start.
            if (handoffID && m_state.handoff(*handoffID)) {
                m_state.updateHandoff(*handoffID, [&](ChatHandoff &h) {
                    h.state = HandoffState::failed;
                    h.report = error;
                });
            }
            m_state.postError(error, std::nullopt);
            m_parts.room.settle();
        }
        return;
    }
    case TeamMember::Kind::custom: {
        CustomMember &driver = customMember(m);
        // A custom member can't take text in mid-run, so it waits for customDone() whatever the
        // interrupt flag says.
        if (driver.isWorking()) {
            m_customQueue[m.id].append(text);
            return;
        }
        m_parts.prompts->dropFeedback(m.id);
        driver.run(m_parts.prompts->customPrompt(m, text), m.command.value_or(QString()), where, environment);
        return;
    }
    case TeamMember::Kind::claude: {
        // Kept without the catch-up, because claudeExited() may pass it to start() again, which
        // puts a new catch-up in front.
        m_lastSaid.insert(m.id, text);
        const QString pre = m_parts.prompts->catchUp(m);
        ClaudeMember &driver = claudeMember(m);
        // A Claude process can outlive a turn, so one that is still there gets the text directly.
        // The session, fork and system prompt matter only for a launch.
        if (driver.hasProcess()) {
            driver.send(pre + text);
            return;
        }
        QString prompt = pre + text;
        std::optional<QString> fork;
        if (!m.sessionID) {
            // A fork wins over a context here: with both set, the fork is used and the context
            // stays stored. This differs from the Codex branch, which can use both at once.
            if (m.forkFrom) {
                fork = m.forkFrom;
            } else if (m.context) {
                prompt = TeamPrompts::contextLead(*m.context) + prompt;
                clearContext();
            }
        }
        if (!driver.launch(prompt, where, m.sessionID, fork, m_parts.prompts->claudeSystemPrompt(m), environment)) {
            m_state.postError(QStringLiteral("Claude Code isn't on this computer."), std::nullopt);
            // The launch failed, so the failure is reported as this member's result from here, and
            // the room is settled at once.
            m_parts.handoffs->reportResult(m.id, QStringLiteral("Claude Code couldn't start."), true, {});
            m_parts.room.settle();
        }
        return;
    }
    }
}

// Returns the member's driver, making and wiring it on first use, so the callbacks are set once
// per driver. They hold the member's ID by value, since the reference passed in may not last as
// long as they do. Each callback that uses this object first checks the weak alive token, as the
// driver may still report after the room has gone.
ClaudeMember &TeamTurns::claudeMember(const TeamMember &m)
{
    if (ClaudeMember *existing = m_state.claudeDriver(m.id))
        return *existing;
    auto driver = std::make_unique<ClaudeMember>(m.id);
    const std::weak_ptr<bool> alive = m_state.alive();
    const QString id = m.id;
    driver->onTurnBegin = [this, alive, id] { if (!alive.expired()) turnBegan(id); };
    driver->onText = [this, alive, id](const QString &text, bool newBlock) { if (!alive.expired()) appendText(id, text, newBlock); };
    driver->onSession = [this, alive, id](const QString &session) { if (!alive.expired()) noteSession(id, session); };
    // Once the room has gone the answer is no, so nothing is allowed on its behalf.
    driver->autoAllow = [this, alive](const QString &tool) { return !alive.expired() && autoAllows(tool); };
    driver->browserCanRun = &TeamBrowser::canRunWithoutAsking;
    driver->browserQuestion = &TeamBrowser::approvalText;
    driver->browserAllowed = &TeamBrowser::rememberApproval;
    driver->onApproval = [this, alive, id] { if (!alive.expired()) memberNeedsApproval(id); };
    driver->onTool = [this, alive, id](const QString &request, const QJsonObject &message) {
        if (!alive.expired())
            m_parts.tools->handleTool(id, request, message);
    };
    driver->onTurnEnd = [this, alive, id](const QString &text, bool isError) { if (!alive.expired()) claudeTurnEnded(id, text, isError); };
    driver->onEdit = [this, alive, id](const QString &path) { if (!alive.expired()) noteEdit(id, path); };
    driver->onContext = [this, alive, id](double fraction) { if (!alive.expired()) noteContext(id, fraction); };
    driver->onUsage = [this, alive](const AgentModels::Usage &usage) { if (!alive.expired()) noteUsage(usage); };
    driver->onExit = [this, alive, id](bool wasWorking, const std::optional<QString> &line) {
        if (!alive.expired())
            claudeExited(id, wasWorking, line);
    };
    // The state takes ownership of the driver; the reference returned is good for as long as the
    // state keeps it.
    return m_state.addDriver(m.id, std::move(driver));
}

// Same pattern as claudeMember(): look for a driver first, otherwise make one with guarded
// callbacks. A Codex thread plays the part of the session, so both kinds end up in noteSession().
Teammate &TeamTurns::codexMember(const TeamMember &m)
{
    if (Teammate *existing = m_state.codexDriver(m.id))
        return *existing;
    auto driver = std::make_unique<Teammate>(m.id, m_state.chatFolder());
    driver->bridgeExecutable = m_state.hooks.appExecutable;
    const std::weak_ptr<bool> alive = m_state.alive();
    const QString id = m.id;
    driver->onThread = [this, alive, id](const QString &thread) { if (!alive.expired()) noteSession(id, thread); };
    driver->onMessage = [this, alive, id](const QString &text) { if (!alive.expired()) postCodexMessage(id, text); };
    driver->onEdit = [this, alive, id](const QString &path) { if (!alive.expired()) noteEdit(id, path); };
    // This callback has to return an answer even when the room has gone, so a fixed one takes the
    // place of a call through a dangling pointer.
    driver->onAsk = [this, alive, id](const QString &teammate, const QString &title, const QString &task) {
        return !alive.expired() ? m_parts.handoffs->ask(id, teammate, title, task) : TeamRoom::Answer{QStringLiteral("The chat closed."), true};
    };
    driver->onStartChat = [this, alive, id](const QString &title, const QStringList &people, const QString &task) {
        return !alive.expired() ? m_parts.handoffs->startChat(id, title, people, task) : TeamRoom::Answer{QStringLiteral("The chat was stopped."), true};
    };
    driver->onDone = [this, alive, id](const Teammate::Outcome &outcome) { if (!alive.expired()) codexDone(id, outcome); };
    return m_state.addDriver(m.id, std::move(driver));
}

CustomMember &TeamTurns::customMember(const TeamMember &m)
{
    if (CustomMember *existing = m_state.customDriver(m.id))
        return *existing;
    auto driver = std::make_unique<CustomMember>(m.id);
    const std::weak_ptr<bool> alive = m_state.alive();
    const QString id = m.id;
    driver->onDone = [this, alive, id](const QString &text, bool failed) { if (!alive.expired()) customDone(id, text, failed); };
    return m_state.addDriver(m.id, std::move(driver));
}

// Opens the turn with an empty Claude reply and remembers its ID, which is what appendText() fills
// and dropEmptyReply() removes if nothing came.
void TeamTurns::turnBegan(const QString &id)
{
    m_state.closeTimer.cancel();
    // Normally start() has recorded the time already; this covers a turn that begins without it.
    if (!m_turnStart.contains(id))
        m_turnStart.insert(id, Clock::instance().now());
    // Emptied for every turn, because claudeTurnEnded() takes this as the whole answer and would
    // otherwise repeat text from the turn before.
    m_turnText.insert(id, QString());
    ChatConversation c = m_state.conversation();
    ChatMessage reply = ChatMessage::make(ChatRole::assistant, QString());
    reply.author = ChatProvider::claude;
    reply.memberID = id;
    c.messages.append(reply);
    m_state.storeConversation(c);
    m_replyIDs.insert(id, reply.id);
}

// Adds one streamed piece to the member's current reply. Text without a known reply is ignored. A
// call with newBlock set only adds the blank line between blocks and doesn't use its text.
void TeamTurns::appendText(const QString &id, const QString &text, bool newBlock)
{
    TeamChat *owner = m_state.chat();
    if (!owner || !m_replyIDs.contains(id))
        return;
    const QUuid grown = m_replyIDs.value(id);
    // Every streamed piece lands here: the bubble is changed in place in the chat.
    const auto edit = [&](ChatConversation &c) {
        const QUuid replyID = m_replyIDs.value(id);
        // Searched from the end, as the reply is usually among the last messages. If it has been
        // removed, the edit reports no change and the piece is dropped.
        qsizetype i = -1;
        for (qsizetype k = c.messages.size() - 1; k >= 0; --k) {
            if (c.messages.at(k).id == replyID) {
                i = k;
                break;
            }
        }
        if (i < 0)
            return false;
        bool changed = false;
        // With "Hi" as the reply, then "Wait" from someone else, the piece " there" goes into a
        // third message, and the remembered ID moves to it so that later pieces follow. An empty
        // reply is instead moved below "Wait", which leaves no blank bubble behind.
        if (i != c.messages.size() - 1) {
            // Someone wrote since: the text goes on below, in a new bubble unless the old one is empty.
            if (!c.messages.at(i).text.isEmpty()) {
                ChatMessage reply = ChatMessage::make(ChatRole::assistant, QString());
                reply.author = ChatProvider::claude;
                reply.memberID = id;
                c.messages.append(reply);
                m_replyIDs.insert(id, reply.id);
            } else {
                c.messages.append(c.messages.takeAt(i));
            }
            changed = true;
            i = c.messages.size() - 1;
        }
        if (newBlock) {
            // An empty bubble gets no leading blank line. The result still tells whether the
            // bubble was moved just above, since that alone changes the list.
            if (c.messages.at(i).text.isEmpty())
                return changed;
            c.messages[i].text += QStringLiteral("\n\n");
            return true;
        }
        // Collected apart from the bubbles, because one turn's text can be spread over several of
        // them.
        m_turnText[id] += text;
        c.messages[i].text += text;
        return true;
    };
    // Only the reply grows while it is the last message; else it moves below or a new one
    // starts, which changes the list.
    const QList<ChatMessage> messages = m_state.conversation().messages;
    if (!messages.isEmpty() && messages.last().id == grown)
        m_state.growReply(grown, edit);
    else
        owner->editTeamChat(m_state.hooks.chatID, edit);
}

// Decides without asking: everything when the room allows all, otherwise only looking at the
// screen, and that only if it was granted. Any other tool gets false.
bool TeamTurns::autoAllows(const QString &tool) const
{
    if (m_state.allowsAll)
        return true;
    if (screenToolName(tool) == QStringLiteral("screen_look"))
        return m_state.screenLookAllowed;
    return false;
}

void TeamTurns::memberNeedsApproval(const QString &id)
{
    ClaudeMember *driver = m_state.claudeDriver(id);
    // The room may allow everything by the time a request arrives, so it is answered here and
    // nobody is told.
    if (m_state.allowsAll) {
        if (driver)
            driver->answer(true);
        return;
    }
    const QString name = m_state.member(id) ? m_state.member(id)->name : QStringLiteral("Claude");
    if (m_state.hooks.onApproval)
        m_state.hooks.onApproval(name);
    // The event needs the title of the pending request, so it is sent only while the driver still
    // holds one.
    if (driver && driver->approval())
        m_state.emitEvent({TeamRoomEvent::Kind::approval, id, name, driver->approval()->title});
}

// Stores the session that the next start() resumes. A session already stored returns early, which
// spares a save when a driver reports the same ID again.
void TeamTurns::noteSession(const QString &id, const QString &session)
{
    const auto current = m_state.member(id);
    if (current && current->sessionID == session)
        return;
    QList<TeamMember> list = m_state.members();
    bool found = false;
    for (TeamMember &m : list) {
        if (m.id == id) {
            m.sessionID = session;
            // The fork has served its purpose once the member has a session of its own.
            m.forkFrom.reset();
            found = true;
            break;
        }
    }
    if (found)
        m_state.storeMembers(list);
    m_state.saveChat();
}

// Codex text arrives here as whole messages, so each one becomes its own bubble, with no reply ID
// to track as for Claude's streamed text.
void TeamTurns::postCodexMessage(const QString &id, const QString &text)
{
    ChatConversation c = m_state.conversation();
    ChatMessage message = ChatMessage::make(ChatRole::assistant, text);
    message.author = ChatProvider::chatGPT;
    message.memberID = id;
    c.messages.append(message);
    m_state.storeConversation(c);
    m_state.saveChat();
}

void TeamTurns::noteContext(const QString &id, double fraction)
{
    m_state.memory.insert(id, fraction);
    m_state.tellChanged();
}

void TeamTurns::noteUsage(const AgentModels::Usage &usage)
{
    if (TeamChat *c = m_state.chat()) {
        c->setClaudeUsage(usage);
        c->save();
    }
}

// Notes which files a member touches during its turn, and warns both sides when another working
// member has touched the same one. The sets are emptied when a turn ends, so only overlapping
// turns count.
void TeamTurns::noteEdit(const QString &id, const QString &given)
{
    const QString where = m_state.folder();
    const auto self = m_state.member(id);
    if (!self)
        return;
    // The slash matters: with the folder "/work/app", "/work/app/src/a.cpp" becomes "src/a.cpp",
    // while "/work/app2/a.cpp" keeps its full path. Both members' paths must be cut the same way,
    // or the comparison below would miss a match.
    const QString root = where.endsWith(QLatin1Char('/')) ? where : where + QLatin1Char('/');
    const QString path = given.startsWith(root) ? given.mid(root.size()) : given;
    QSet<QString> &mine = m_editing[id];
    // Only the first edit of a file in a turn goes on, so repeated saves don't repeat the warning.
    if (mine.contains(path))
        return;
    mine.insert(path);
    for (const TeamMember &other : m_state.members()) {
        if (other.id == id || !m_state.isWorking(other.id) || !m_editing.value(other.id).contains(path))
            continue;
        m_state.postNote(self->name + QStringLiteral(" and ") + other.name + QStringLiteral(" both changed ") + path);
        const QString headsUp = QStringLiteral("[Heads-up: ") + self->name + QStringLiteral(" and ") + other.name
            + QStringLiteral(" both just changed ") + path
            + QStringLiteral(". Check it still has both changes, and settle who owns it before going on.]");
        tellNow(other, headsUp);
        tellNow(*self, headsUp);
    }
}

// Reaches a member in the middle of its work, past start() and its bookkeeping. Only a driver that
// already exists is used, so a Claude or Codex member without one gets nothing. A custom member's
// text waits in its queue until customDone().
void TeamTurns::tellNow(const TeamMember &m, const QString &text)
{
    switch (m.kind) {
    case TeamMember::Kind::claude:
        if (ClaudeMember *driver = m_state.claudeDriver(m.id))
            driver->send(text);
        break;
    case TeamMember::Kind::codex:
        if (Teammate *driver = m_state.codexDriver(m.id))
            driver->interrupt(text);
        break;
    case TeamMember::Kind::custom:
        m_customQueue[m.id].append(text);
        break;
    }
}

// Puts the time since the turn's start on the member's latest assistant message: a start at
// 10:00:00.000 read at 10:00:02.500 gives 2500. The start time is taken out even if no such
// message exists, so the next turn measures from its own beginning.
void TeamTurns::recordWorkTime(const QString &id)
{
    if (!m_turnStart.contains(id))
        return;
    const QDateTime start = m_turnStart.take(id);
    ChatConversation c = m_state.conversation();
    for (qsizetype i = c.messages.size() - 1; i >= 0; --i) {
        ChatMessage &message = c.messages[i];
        if (message.role == ChatRole::assistant && message.memberID == id) {
            message.workedMs = start.msecsTo(Clock::instance().now());
            m_state.storeConversation(c);
            return;
        }
    }
}

// A turn can end without any text, for example when it fails at once, and would leave a blank
// bubble in the chat. A reply with text in it stays.
void TeamTurns::dropEmptyReply(const QString &id)
{
    if (!m_replyIDs.contains(id))
        return;
    const QUuid reply = m_replyIDs.value(id);
    ChatConversation c = m_state.conversation();
    if (c.messages.removeIf([&](const ChatMessage &m) { return m.id == reply && m.text.isEmpty(); }) > 0)
        m_state.storeConversation(c);
}

// Closes a Claude turn. If a takeover succeeds, the tasks are dropped and the method returns
// before any error or result is reported; otherwise it reports, has the work checked, and moves on
// to what is queued.
void TeamTurns::claudeTurnEnded(const QString &id, const QString &text, bool isError)
{
    // Goes before recordWorkTime(), which would otherwise write the time on the blank reply that
    // is about to be removed.
    dropEmptyReply(id);
    recordWorkTime(id);
    // Copied before the member's entry is removed, and sorted because a set has no fixed order.
    const QSet<QString> edited = m_editing.value(id);
    QStringList files(edited.begin(), edited.end());
    std::sort(files.begin(), files.end());
    m_editing.remove(id);
    // A usage limit can come as ordinary text with no error flag, so the wording is checked as
    // well.
    if ((isError || text.toLower().contains(QStringLiteral("usage limit reached"))) && m_parts.handoffs->takeOver(id, text, m_parts.handoffs->tasksOf(id))) {
        m_parts.handoffs->dropTasks(id);
        m_state.saveChat();
        m_parts.room.settle();
        return;
    }
    const auto self = m_state.member(id);
    if (isError)
        m_state.postError(text.isEmpty() ? (self ? self->name : QStringLiteral("Claude")) + QStringLiteral(" couldn't answer.") : text,
                  ChatProvider::claude);
    const QString streamed = m_turnText.value(id);
    // The streamed text is preferred, as it covers the turn's pieces; the driver's closing text is
    // the fallback when nothing was streamed.
    const QString final = streamed.isEmpty() ? text : streamed;
    // Read before reportResult(), so that crossCheck() gets the tasks as they stood when the turn
    // ended.
    const QList<QUuid> tasks = m_parts.handoffs->tasksOf(id);
    if (!isError && !final.isEmpty() && self)
        m_state.emitEvent({TeamRoomEvent::Kind::said, self->name, {}, final});
    m_parts.handoffs->reportResult(id, final.trimmed(), isError, files);
    if (!isError)
        m_parts.reviews->crossCheck(id, files, tasks, final);
    m_state.saveChat();
    if (isError)
        m_parts.handoffs->failQueued(id, text);
    else
        m_parts.handoffs->startNext(id);
    m_parts.room.settle();
}

// Handles the end of the process itself, with or without a turn under way. A broken-off turn is
// offered for takeover first, then tried again once, and only then reported as failed.
void TeamTurns::claudeExited(const QString &id, bool wasWorking, const std::optional<QString> &line)
{
    dropEmptyReply(id);
    if (line && wasWorking && m_parts.handoffs->takeOver(id, *line, m_parts.handoffs->tasksOf(id))) {
        m_parts.handoffs->dropTasks(id);
        m_parts.waits->dropWaitsOf(id);
        m_state.saveChat();
        m_parts.room.settle();
        return;
    }
    m_parts.waits->dropWaitsOf(id);
    const auto self = m_state.member(id);
    if (wasWorking && !m_state.stopping && self) {
        m_state.logEnd(self->name, line);
        const auto said = m_lastSaid.constFind(id);
        // One retry per text: after a first stop on "T" nothing matches, so "T" is noted and
        // started again; if it stops on "T" once more, the two are equal and the failure below is
        // reported. An empty text equals the default value and isn't retried.
        if (said != m_lastSaid.cend() && m_retried.value(id) != *said) {
            m_retried.insert(id, *said);
            m_state.postNote(self->name + QStringLiteral(" stopped without answering")
                     + (line ? QStringLiteral(" (") + line->left(200) + QStringLiteral(")") : QString()) + QStringLiteral(" · trying again"));
            // The tasks aren't reported or dropped on this path, so the repeated turn can still
            // deliver their result.
            start(*self, *said, false, std::nullopt);
            m_state.saveChat();
            return;
        }
    }
    m_parts.handoffs->reportResult(id, line.value_or(QStringLiteral("The process stopped before returning a result.")), true, {});
    // An idle process that exits, or one ended by stopping the room, gets no error message in the
    // chat.
    if (wasWorking && !m_state.stopping) {
        m_parts.handoffs->failQueued(id, line.value_or(QStringLiteral("The agent stopped before returning a result.")));
        const QString name = self ? self->name : QStringLiteral("Claude");
        m_state.postError(line ? name + QStringLiteral(" stopped: ") + *line : name + QStringLiteral(" stopped before it finished."),
                  ChatProvider::claude);
    }
    m_state.saveChat();
    m_parts.room.settle();
}

// Closes a Codex turn. The outcome names at most one handoff, and that is the task used for the
// takeover and the check, unlike Claude and custom members, whose tasks come from tasksOf().
void TeamTurns::codexDone(const QString &id, const Teammate::Outcome &outcome)
{
    m_editing.remove(id);
    recordWorkTime(id);
    const auto self = m_state.member(id);
    // Codex has no context callback as Claude has, so the fill level is asked for by session ID at
    // the end of the turn.
    if (self && self->sessionID && m_state.hooks.codexMemory) {
        if (const auto fraction = m_state.hooks.codexMemory(*self->sessionID)) {
            m_state.memory.insert(id, *fraction);
            m_state.tellChanged();
        }
    }
    QList<QUuid> tasks;
    if (outcome.handoffID)
        tasks.append(*outcome.handoffID);
    if (outcome.failed && m_parts.handoffs->takeOver(id, outcome.report, tasks)) {
        // The texts queued for this member go as well, since it won't be the one to carry on.
        m_codexQueue.remove(id);
        m_state.saveChat();
        m_parts.room.settle();
        return;
    }
    if (!outcome.files.isEmpty()) {
        ChatConversation c = m_state.conversation();
        // The changed files are shown on the member's latest message, which came in earlier
        // through postCodexMessage().
        for (qsizetype i = c.messages.size() - 1; i >= 0; --i) {
            if (c.messages.at(i).role == ChatRole::assistant && c.messages.at(i).memberID == id) {
                c.messages[i].files = outcome.files;
                m_state.storeConversation(c);
                break;
            }
        }
    }
    if (outcome.failed && !m_state.stopping)
        m_state.postError(outcome.report, ChatProvider::chatGPT);
    if (outcome.handoffID && !m_state.stopping) {
        m_state.updateHandoff(*outcome.handoffID, [&](ChatHandoff &h) {
            h.state = outcome.failed ? HandoffState::failed : HandoffState::done;
            h.report = outcome.report;
            h.files = outcome.files;
        });
    }
    QStringList titles;
    if (outcome.handoffID) {
        if (const auto h = m_state.handoff(*outcome.handoffID))
            titles.append(h->title);
    }
    m_parts.handoffs->deliverResult(id, TeamHandoffs::resultReport(self ? self->name : QStringLiteral("Teammate"), outcome.failed, titles, outcome.report, outcome.files),
                  outcome.handoffID);
    if (!outcome.failed && self)
        m_state.emitEvent({TeamRoomEvent::Kind::said, self->name, {}, outcome.report});
    if (!outcome.failed)
        m_parts.reviews->crossCheck(id, outcome.files, tasks, outcome.report);
    m_state.saveChat();
    if (outcome.failed) {
        // After a failure the waiting texts are dropped rather than sent to a member that has just
        // failed.
        m_codexQueue.remove(id);
        m_parts.handoffs->failQueued(id, outcome.report);
    } else if (!m_state.stopping && !m_codexQueue.value(id).isEmpty() && m_state.member(id)) {
        const QStringList texts = m_codexQueue.take(id);
        // Everything that waited becomes one turn, with no handoff, because the one just finished
        // is already closed. Returning here skips settle(), as the member is working again.
        start(*m_state.member(id), texts.join(QStringLiteral("\n\n")), false, std::nullopt);
        return;
    } else {
        m_parts.handoffs->startNext(id);
    }
    m_parts.room.settle();
}

// Closes a custom member's run. Its whole output arrives at once, so the message is made here, and
// the output is also read for tasks addressed to teammates.
void TeamTurns::customDone(const QString &id, const QString &text, bool failed)
{
    m_editing.remove(id);
    recordWorkTime(id);
    if (failed && m_parts.handoffs->takeOver(id, text, m_parts.handoffs->tasksOf(id))) {
        m_parts.handoffs->dropTasks(id);
        m_customQueue.remove(id);
        m_state.saveChat();
        m_parts.room.settle();
        return;
    }
    const auto self = m_state.member(id);
    ChatConversation c = m_state.conversation();
    ChatMessage message = ChatMessage::make(failed ? ChatRole::error : ChatRole::assistant,
                                            failed ? (self ? self->name : QStringLiteral("It")) + QStringLiteral(": ") + text : text);
    // An error message carries no member ID, so it isn't counted as something the member said.
    if (!failed)
        message.memberID = id;
    c.messages.append(message);
    m_state.storeConversation(c);
    if (!failed) {
        // A line such as "  @Reviewer: check the tests" asks Reviewer to "check the tests". The
        // "@" must come first after spaces and tabs, and the first colon ends the name, so the
        // task itself may contain colons. Other lines are plain text.
        for (const QString &raw : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QString line = raw;
            while (!line.isEmpty() && (line.front() == QLatin1Char(' ') || line.front() == QLatin1Char('\t')))
                line.remove(0, 1);
            while (!line.isEmpty() && (line.back() == QLatin1Char(' ') || line.back() == QLatin1Char('\t')))
                line.chop(1);
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (!line.startsWith(QLatin1Char('@')) || colon < 0)
                continue;
            const QString name = line.mid(1, colon - 1).trimmed();
            const QString task = line.mid(colon + 1).trimmed();
            const QList<TeamMember> list = m_state.members();
            // Names match regardless of case. The member's own name doesn't count, so it can't
            // hand a task to itself, and an unknown name leaves the line as mere text.
            const bool known = std::any_of(list.begin(), list.end(), [&](const TeamMember &m) {
                return m.id != id && m.name.toLower() == name.toLower();
            });
            if (known && !task.isEmpty())
                m_parts.handoffs->ask(id, name, task.left(48), task);
        }
        if (self)
            m_state.emitEvent({TeamRoomEvent::Kind::said, self->name, {}, text});
    }
    m_parts.handoffs->reportResult(id, text, failed, {});
    m_state.saveChat();
    if (failed) {
        m_customQueue.remove(id);
        m_parts.handoffs->failQueued(id, text);
    } else if (!m_state.stopping && !m_customQueue.value(id).isEmpty() && m_state.member(id)) {
        const QStringList texts = m_customQueue.take(id);
        start(*m_state.member(id), texts.join(QStringLiteral("\n\n")), false, std::nullopt);
        return;
    } else {
        m_parts.handoffs->startNext(id);
    }
    m_parts.room.settle();
}
