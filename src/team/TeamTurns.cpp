// The members' turns: starting them and what their drivers report until each ends.

#include "team/TeamTurns.h"

#include "team/ClaudeMember.h"
#include "team/CustomMember.h"
#include "team/ScreenTools.h"
#include "team/TeamHandoffs.h"
#include "team/TeamPrompts.h"
#include "team/TeamReviews.h"
#include "team/TeamRouting.h"
#include "team/TeamWaits.h"
#include "team/browser/TeamBrowser.h"

TeamTurns::TeamTurns(TeamRoom &room)
    : m_room(room)
{
}

void TeamTurns::dropQueues()
{
    m_codexQueue.clear();
    m_customQueue.clear();
}

void TeamTurns::forget()
{
    m_replyIDs.clear();
    m_turnText.clear();
    dropQueues();
}

void TeamTurns::start(const TeamMember &m, const QString &text, bool interrupt, const std::optional<QUuid> &handoffID)
{
    const QString where = m_room.folder();
    if (!m_turnStart.contains(m.id))
        m_turnStart.insert(m.id, Clock::instance().now());
    if (m_room.m_tidying.contains(m.id)) {
        QPointer<TeamRoom> self(&m_room);
        const QString id = m.id;
        m_room.m_afterTidy[m.id].append([self, id, text, interrupt, handoffID] {
            if (!self)
                return;
            if (const auto current = self->member(id))
                self->m_turns->start(*current, text, interrupt, handoffID);
        });
        return;
    }
    m_room.busy(true);
    TeamChat *owner = m_room.chat();
    const QMap<QString, QString> environment = owner ? owner->agentEnvironment() : QMap<QString, QString>{};
    QStringList others;
    QList<TeamMember> otherMembers;
    for (const TeamMember &o : m_room.members()) {
        if (o.id != m.id) {
            others.append(o.name);
            otherMembers.append(o);
        }
    }
    const auto clearContext = [this, &m] {
        QList<TeamMember> list = m_room.members();
        for (TeamMember &entry : list) {
            if (entry.id == m.id)
                entry.context.reset();
        }
        m_room.storeMembers(list);
    };

    switch (m.kind) {
    case TeamMember::Kind::codex: {
        Teammate &driver = codexMember(m);
        if (driver.hasProcess()) {
            if (interrupt)
                driver.interrupt(text);
            else
                m_codexQueue[m.id].append(text);
            return;
        }
        QString prompt = m_room.m_prompts->catchUp(m) + text;
        const bool fresh = !m.sessionID;
        if (fresh) {
            const QString prefix = m.context ? TeamPrompts::contextLead(*m.context) : QString();
            prompt = Teammate::teamPrompt(where, m.name, otherMembers) + prefix + prompt;
            if (m.context)
                clearContext();
        }
        const std::optional<QString> fork = fresh ? m.forkFrom : std::nullopt;
        if (!driver.start(prompt, where, m.sessionID, fork, handoffID, others, environment)) {
            const QString error = QStringLiteral("Codex couldn't start on this computer.");
            if (handoffID && m_room.handoff(*handoffID)) {
                m_room.updateHandoff(*handoffID, [&](ChatHandoff &h) {
                    h.state = HandoffState::failed;
                    h.report = error;
                });
            }
            m_room.postError(error, std::nullopt);
            m_room.settle();
        }
        return;
    }
    case TeamMember::Kind::custom: {
        CustomMember &driver = customMember(m);
        if (driver.isWorking()) {
            m_customQueue[m.id].append(text);
            return;
        }
        m_room.m_prompts->dropFeedback(m.id);
        driver.run(m_room.m_prompts->customPrompt(m, text), m.command.value_or(QString()), where, environment);
        return;
    }
    case TeamMember::Kind::claude: {
        m_lastSaid.insert(m.id, text);
        const QString pre = m_room.m_prompts->catchUp(m);
        ClaudeMember &driver = claudeMember(m);
        if (driver.hasProcess()) {
            driver.send(pre + text);
            return;
        }
        QString prompt = pre + text;
        std::optional<QString> fork;
        if (!m.sessionID) {
            if (m.forkFrom) {
                fork = m.forkFrom;
            } else if (m.context) {
                prompt = TeamPrompts::contextLead(*m.context) + prompt;
                clearContext();
            }
        }
        if (!driver.launch(prompt, where, m.sessionID, fork, m_room.m_prompts->claudeSystemPrompt(m), environment)) {
            m_room.postError(QStringLiteral("Claude Code isn't on this computer."), std::nullopt);
            m_room.m_handoffs->reportResult(m.id, QStringLiteral("Claude Code couldn't start."), true, {});
            m_room.settle();
        }
        return;
    }
    }
}

ClaudeMember &TeamTurns::claudeMember(const TeamMember &m)
{
    if (ClaudeMember *existing = m_room.claudeDriver(m.id))
        return *existing;
    auto driver = std::make_unique<ClaudeMember>(m.id);
    QPointer<TeamRoom> self(&m_room);
    const QString id = m.id;
    driver->onTurnBegin = [self, id] { if (self) self->m_turns->turnBegan(id); };
    driver->onText = [self, id](const QString &text, bool newBlock) { if (self) self->m_turns->appendText(id, text, newBlock); };
    driver->onSession = [self, id](const QString &session) { if (self) self->m_turns->noteSession(id, session); };
    driver->autoAllow = [self](const QString &tool) { return self && self->m_turns->autoAllows(tool); };
    driver->browserCanRun = &TeamBrowser::canRunWithoutAsking;
    driver->browserQuestion = &TeamBrowser::approvalText;
    driver->browserAllowed = &TeamBrowser::rememberApproval;
    driver->onApproval = [self, id] { if (self) self->m_turns->memberNeedsApproval(id); };
    driver->onTool = [self, id](const QString &request, const QJsonObject &message) {
        if (self)
            self->handleTool(id, request, message);
    };
    driver->onTurnEnd = [self, id](const QString &text, bool isError) { if (self) self->m_turns->claudeTurnEnded(id, text, isError); };
    driver->onEdit = [self, id](const QString &path) { if (self) self->m_turns->noteEdit(id, path); };
    driver->onContext = [self, id](double fraction) { if (self) self->m_turns->noteContext(id, fraction); };
    driver->onUsage = [self](const AgentModels::Usage &usage) { if (self) self->m_turns->noteUsage(usage); };
    driver->onExit = [self, id](bool wasWorking, const std::optional<QString> &line) {
        if (self)
            self->m_turns->claudeExited(id, wasWorking, line);
    };
    QObject::connect(driver.get(), &ClaudeMember::changed, &m_room, &TeamRoom::changed);
    ClaudeMember &ref = *driver;
    m_room.m_drivers.insert_or_assign(m.id, std::move(driver));
    Q_EMIT m_room.changed();
    return ref;
}

Teammate &TeamTurns::codexMember(const TeamMember &m)
{
    if (Teammate *existing = m_room.codexDriver(m.id))
        return *existing;
    auto driver = std::make_unique<Teammate>(m.id, m_room.chatFolder());
    driver->bridgeExecutable = m_room.appExecutable;
    QPointer<TeamRoom> self(&m_room);
    const QString id = m.id;
    driver->onThread = [self, id](const QString &thread) { if (self) self->m_turns->noteSession(id, thread); };
    driver->onMessage = [self, id](const QString &text) { if (self) self->m_turns->postCodexMessage(id, text); };
    driver->onEdit = [self, id](const QString &path) { if (self) self->m_turns->noteEdit(id, path); };
    driver->onAsk = [self, id](const QString &teammate, const QString &title, const QString &task) {
        return self ? self->ask(id, teammate, title, task) : TeamRoom::Answer{QStringLiteral("The chat closed."), true};
    };
    driver->onStartChat = [self, id](const QString &title, const QStringList &people, const QString &task) {
        return self ? self->startChat(id, title, people, task) : TeamRoom::Answer{QStringLiteral("The chat was stopped."), true};
    };
    driver->onDone = [self, id](const Teammate::Outcome &outcome) { if (self) self->m_turns->codexDone(id, outcome); };
    QObject::connect(driver.get(), &Teammate::changed, &m_room, &TeamRoom::changed);
    Teammate &ref = *driver;
    m_room.m_drivers.insert_or_assign(m.id, std::move(driver));
    Q_EMIT m_room.changed();
    return ref;
}

CustomMember &TeamTurns::customMember(const TeamMember &m)
{
    if (CustomMember *existing = m_room.customDriver(m.id))
        return *existing;
    auto driver = std::make_unique<CustomMember>(m.id);
    QPointer<TeamRoom> self(&m_room);
    const QString id = m.id;
    driver->onDone = [self, id](const QString &text, bool failed) { if (self) self->m_turns->customDone(id, text, failed); };
    QObject::connect(driver.get(), &CustomMember::changed, &m_room, &TeamRoom::changed);
    CustomMember &ref = *driver;
    m_room.m_drivers.insert_or_assign(m.id, std::move(driver));
    Q_EMIT m_room.changed();
    return ref;
}

void TeamTurns::turnBegan(const QString &id)
{
    m_room.m_closeTimer.cancel();
    if (!m_turnStart.contains(id))
        m_turnStart.insert(id, Clock::instance().now());
    m_turnText.insert(id, QString());
    ChatConversation c = m_room.conversation();
    ChatMessage reply = ChatMessage::make(ChatRole::assistant, QString());
    reply.author = ChatProvider::claude;
    reply.memberID = id;
    c.messages.append(reply);
    m_room.storeConversation(c);
    m_replyIDs.insert(id, reply.id);
}

void TeamTurns::appendText(const QString &id, const QString &text, bool newBlock)
{
    TeamChat *owner = m_room.chat();
    if (!owner || !m_replyIDs.contains(id))
        return;
    // Every streamed piece lands here: the bubble is changed in place in the chat.
    owner->editTeamChat(m_room.chatID, [&](ChatConversation &c) {
        const QUuid replyID = m_replyIDs.value(id);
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
            if (c.messages.at(i).text.isEmpty())
                return changed;
            c.messages[i].text += QStringLiteral("\n\n");
            return true;
        }
        m_turnText[id] += text;
        c.messages[i].text += text;
        return true;
    });
}

bool TeamTurns::autoAllows(const QString &tool) const
{
    if (m_room.m_allowsAll)
        return true;
    if (screenToolName(tool) == QStringLiteral("screen_look"))
        return m_room.m_screenLookAllowed;
    return false;
}

void TeamTurns::memberNeedsApproval(const QString &id)
{
    ClaudeMember *driver = m_room.claudeDriver(id);
    if (m_room.m_allowsAll) {
        if (driver)
            driver->answer(true);
        return;
    }
    const QString name = m_room.member(id) ? m_room.member(id)->name : QStringLiteral("Claude");
    if (m_room.onApproval)
        m_room.onApproval(name);
    if (driver && driver->approval())
        m_room.emitEvent({TeamRoomEvent::Kind::approval, id, name, driver->approval()->title});
}

void TeamTurns::noteSession(const QString &id, const QString &session)
{
    const auto current = m_room.member(id);
    if (current && current->sessionID == session)
        return;
    QList<TeamMember> list = m_room.members();
    bool found = false;
    for (TeamMember &m : list) {
        if (m.id == id) {
            m.sessionID = session;
            m.forkFrom.reset();
            found = true;
            break;
        }
    }
    if (found)
        m_room.storeMembers(list);
    m_room.saveChat();
}

void TeamTurns::postCodexMessage(const QString &id, const QString &text)
{
    ChatConversation c = m_room.conversation();
    ChatMessage message = ChatMessage::make(ChatRole::assistant, text);
    message.author = ChatProvider::chatGPT;
    message.memberID = id;
    c.messages.append(message);
    m_room.storeConversation(c);
    m_room.saveChat();
}

void TeamTurns::noteContext(const QString &id, double fraction)
{
    m_room.m_memory.insert(id, fraction);
    Q_EMIT m_room.changed();
}

void TeamTurns::noteUsage(const AgentModels::Usage &usage)
{
    if (TeamChat *c = m_room.chat()) {
        c->setClaudeUsage(usage);
        c->save();
    }
}

void TeamTurns::noteEdit(const QString &id, const QString &given)
{
    const QString where = m_room.folder();
    const auto self = m_room.member(id);
    if (!self)
        return;
    const QString root = where.endsWith(QLatin1Char('/')) ? where : where + QLatin1Char('/');
    const QString path = given.startsWith(root) ? given.mid(root.size()) : given;
    QSet<QString> &mine = m_editing[id];
    if (mine.contains(path))
        return;
    mine.insert(path);
    for (const TeamMember &other : m_room.members()) {
        if (other.id == id || !m_room.isWorking(other.id) || !m_editing.value(other.id).contains(path))
            continue;
        m_room.postNote(self->name + QStringLiteral(" and ") + other.name + QStringLiteral(" both changed ") + path);
        const QString headsUp = QStringLiteral("[Heads-up: ") + self->name + QStringLiteral(" and ") + other.name
            + QStringLiteral(" both just changed ") + path
            + QStringLiteral(". Check it still has both changes, and settle who owns it before going on.]");
        tellNow(other, headsUp);
        tellNow(*self, headsUp);
    }
}

void TeamTurns::tellNow(const TeamMember &m, const QString &text)
{
    switch (m.kind) {
    case TeamMember::Kind::claude:
        if (ClaudeMember *driver = m_room.claudeDriver(m.id))
            driver->send(text);
        break;
    case TeamMember::Kind::codex:
        if (Teammate *driver = m_room.codexDriver(m.id))
            driver->interrupt(text);
        break;
    case TeamMember::Kind::custom:
        m_customQueue[m.id].append(text);
        break;
    }
}

void TeamTurns::recordWorkTime(const QString &id)
{
    if (!m_turnStart.contains(id))
        return;
    const QDateTime start = m_turnStart.take(id);
    ChatConversation c = m_room.conversation();
    for (qsizetype i = c.messages.size() - 1; i >= 0; --i) {
        ChatMessage &message = c.messages[i];
        if (message.role == ChatRole::assistant && message.memberID == id) {
            message.workedMs = start.msecsTo(Clock::instance().now());
            m_room.storeConversation(c);
            return;
        }
    }
}

void TeamTurns::dropEmptyReply(const QString &id)
{
    if (!m_replyIDs.contains(id))
        return;
    const QUuid reply = m_replyIDs.value(id);
    ChatConversation c = m_room.conversation();
    if (c.messages.removeIf([&](const ChatMessage &m) { return m.id == reply && m.text.isEmpty(); }) > 0)
        m_room.storeConversation(c);
}

void TeamTurns::claudeTurnEnded(const QString &id, const QString &text, bool isError)
{
    dropEmptyReply(id);
    recordWorkTime(id);
    const QSet<QString> edited = m_editing.value(id);
    QStringList files(edited.begin(), edited.end());
    std::sort(files.begin(), files.end());
    m_editing.remove(id);
    if ((isError || text.toLower().contains(QStringLiteral("usage limit reached"))) && m_room.m_handoffs->takeOver(id, text, m_room.m_handoffs->tasksOf(id))) {
        m_room.m_handoffs->dropTasks(id);
        m_room.saveChat();
        m_room.settle();
        return;
    }
    const auto self = m_room.member(id);
    if (isError)
        m_room.postError(text.isEmpty() ? (self ? self->name : QStringLiteral("Claude")) + QStringLiteral(" couldn't answer.") : text,
                  ChatProvider::claude);
    const QString streamed = m_turnText.value(id);
    const QString final = streamed.isEmpty() ? text : streamed;
    const QList<QUuid> tasks = m_room.m_handoffs->tasksOf(id);
    if (!isError && !final.isEmpty() && self)
        m_room.emitEvent({TeamRoomEvent::Kind::said, self->name, {}, final});
    m_room.m_handoffs->reportResult(id, final.trimmed(), isError, files);
    if (!isError)
        m_room.m_reviews->crossCheck(id, files, tasks, final);
    m_room.saveChat();
    if (isError)
        m_room.m_handoffs->failQueued(id, text);
    else
        m_room.m_handoffs->startNext(id);
    m_room.settle();
}

void TeamTurns::claudeExited(const QString &id, bool wasWorking, const std::optional<QString> &line)
{
    dropEmptyReply(id);
    if (line && wasWorking && m_room.m_handoffs->takeOver(id, *line, m_room.m_handoffs->tasksOf(id))) {
        m_room.m_handoffs->dropTasks(id);
        m_room.m_waits->dropWaitsOf(id);
        m_room.saveChat();
        m_room.settle();
        return;
    }
    m_room.m_waits->dropWaitsOf(id);
    const auto self = m_room.member(id);
    if (wasWorking && !m_room.m_stopping && self) {
        m_room.logEnd(self->name, line);
        const auto said = m_lastSaid.constFind(id);
        if (said != m_lastSaid.cend() && m_retried.value(id) != *said) {
            m_retried.insert(id, *said);
            m_room.postNote(self->name + QStringLiteral(" stopped without answering")
                     + (line ? QStringLiteral(" (") + line->left(200) + QStringLiteral(")") : QString()) + QStringLiteral(" · trying again"));
            start(*self, *said, false, std::nullopt);
            m_room.saveChat();
            return;
        }
    }
    m_room.m_handoffs->reportResult(id, line.value_or(QStringLiteral("The process stopped before returning a result.")), true, {});
    if (wasWorking && !m_room.m_stopping) {
        m_room.m_handoffs->failQueued(id, line.value_or(QStringLiteral("The agent stopped before returning a result.")));
        const QString name = self ? self->name : QStringLiteral("Claude");
        m_room.postError(line ? name + QStringLiteral(" stopped: ") + *line : name + QStringLiteral(" stopped before it finished."),
                  ChatProvider::claude);
    }
    m_room.saveChat();
    m_room.settle();
}

void TeamTurns::codexDone(const QString &id, const Teammate::Outcome &outcome)
{
    m_editing.remove(id);
    recordWorkTime(id);
    const auto self = m_room.member(id);
    if (self && self->sessionID && m_room.codexMemory) {
        if (const auto fraction = m_room.codexMemory(*self->sessionID)) {
            m_room.m_memory.insert(id, *fraction);
            Q_EMIT m_room.changed();
        }
    }
    QList<QUuid> tasks;
    if (outcome.handoffID)
        tasks.append(*outcome.handoffID);
    if (outcome.failed && m_room.m_handoffs->takeOver(id, outcome.report, tasks)) {
        m_codexQueue.remove(id);
        m_room.saveChat();
        m_room.settle();
        return;
    }
    if (!outcome.files.isEmpty()) {
        ChatConversation c = m_room.conversation();
        for (qsizetype i = c.messages.size() - 1; i >= 0; --i) {
            if (c.messages.at(i).role == ChatRole::assistant && c.messages.at(i).memberID == id) {
                c.messages[i].files = outcome.files;
                m_room.storeConversation(c);
                break;
            }
        }
    }
    if (outcome.failed && !m_room.m_stopping)
        m_room.postError(outcome.report, ChatProvider::chatGPT);
    if (outcome.handoffID && !m_room.m_stopping) {
        m_room.updateHandoff(*outcome.handoffID, [&](ChatHandoff &h) {
            h.state = outcome.failed ? HandoffState::failed : HandoffState::done;
            h.report = outcome.report;
            h.files = outcome.files;
        });
    }
    QStringList titles;
    if (outcome.handoffID) {
        if (const auto h = m_room.handoff(*outcome.handoffID))
            titles.append(h->title);
    }
    m_room.m_handoffs->deliverResult(id, TeamHandoffs::resultReport(self ? self->name : QStringLiteral("Teammate"), outcome.failed, titles, outcome.report, outcome.files),
                  outcome.handoffID);
    if (!outcome.failed && self)
        m_room.emitEvent({TeamRoomEvent::Kind::said, self->name, {}, outcome.report});
    if (!outcome.failed)
        m_room.m_reviews->crossCheck(id, outcome.files, tasks, outcome.report);
    m_room.saveChat();
    if (outcome.failed) {
        m_codexQueue.remove(id);
        m_room.m_handoffs->failQueued(id, outcome.report);
    } else if (!m_room.m_stopping && !m_codexQueue.value(id).isEmpty() && m_room.member(id)) {
        const QStringList texts = m_codexQueue.take(id);
        start(*m_room.member(id), texts.join(QStringLiteral("\n\n")), false, std::nullopt);
        return;
    } else {
        m_room.m_handoffs->startNext(id);
    }
    m_room.settle();
}

void TeamTurns::customDone(const QString &id, const QString &text, bool failed)
{
    m_editing.remove(id);
    recordWorkTime(id);
    if (failed && m_room.m_handoffs->takeOver(id, text, m_room.m_handoffs->tasksOf(id))) {
        m_room.m_handoffs->dropTasks(id);
        m_customQueue.remove(id);
        m_room.saveChat();
        m_room.settle();
        return;
    }
    const auto self = m_room.member(id);
    ChatConversation c = m_room.conversation();
    ChatMessage message = ChatMessage::make(failed ? ChatRole::error : ChatRole::assistant,
                                            failed ? (self ? self->name : QStringLiteral("It")) + QStringLiteral(": ") + text : text);
    if (!failed)
        message.memberID = id;
    c.messages.append(message);
    m_room.storeConversation(c);
    if (!failed) {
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
            const QList<TeamMember> list = m_room.members();
            const bool known = std::any_of(list.begin(), list.end(), [&](const TeamMember &m) {
                return m.id != id && m.name.toLower() == name.toLower();
            });
            if (known && !task.isEmpty())
                m_room.m_handoffs->ask(id, name, task.left(48), task);
        }
        if (self)
            m_room.emitEvent({TeamRoomEvent::Kind::said, self->name, {}, text});
    }
    m_room.m_handoffs->reportResult(id, text, failed, {});
    m_room.saveChat();
    if (failed) {
        m_customQueue.remove(id);
        m_room.m_handoffs->failQueued(id, text);
    } else if (!m_room.m_stopping && !m_customQueue.value(id).isEmpty() && m_room.member(id)) {
        const QStringList texts = m_customQueue.take(id);
        start(*m_room.member(id), texts.join(QStringLiteral("\n\n")), false, std::nullopt);
        return;
    } else {
        m_room.m_handoffs->startNext(id);
    }
    m_room.settle();
}
