// The person's messages, the members' turns and what their drivers report back.

#include "team/TeamRoom.h"

#include "agents/AgentProcess.h"
#include "team/ClaudeMember.h"
#include "team/CustomMember.h"
#include "team/ScreenTools.h"
#include "team/browser/TeamBrowser.h"

#include <QRegularExpression>

namespace {

// Goes before a member's stored context in the first prompt of a new session. startTurn closes
// that part with "Now:", so the agent can tell earlier talk from the message it has to act on.
const QString kContextLead = QStringLiteral("What's been said in this work so far:\n\n");

QString lastChars(const QString &text, qsizetype count)
{
    // Keeps the end of the text, where the newest chat lines are. Nothing marks the cut, so the
    // first line kept may begin in the middle of a word.
    return text.size() > count ? text.right(count) : text;
}

QString cut(const QString &text, qsizetype count)
{
    // Keeps the beginning. The ellipsis comes on top of the count: 501 characters cut at 500 give
    // 501 again, the last one being the ellipsis.
    return text.size() > count ? text.left(count) + QStringLiteral("…") : text;
}

} // namespace

// --- Routing -------------------------------------------------------------------------------------------

std::optional<TeamRoom::Target> TeamRoom::mentions(const QString &text) const
{
    QList<TeamMember> sorted = members();
    // Longer names come first because a regular expression takes the first alternative that fits.
    // With members "Claude" and "Claude Two" in that order, "@Claude Two" would match just
    // "Claude", as the space after it already ends a name.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TeamMember &a, const TeamMember &b) { return a.name.size() > b.name.size(); });
    QStringList names;
    for (const TeamMember &m : sorted) {
        // An empty name would add an empty alternative that matches a bare "@". Escaping keeps
        // dots and brackets in a name from acting as pattern signs.
        if (!m.name.isEmpty())
            names.append(QRegularExpression::escape(m.name));
    }
    if (names.isEmpty())
        return std::nullopt;
    // The look-behind keeps mail-like text out: "ann@claude" is no mention, "(@claude)" is one.
    // The look-ahead stops "@Claudette" from counting as "Claude".
    const QRegularExpression pattern(QStringLiteral("(?<![\\p{L}\\p{N}_@])@(") + names.join(QLatin1Char('|'))
                                         + QStringLiteral(")(?![\\p{L}\\p{N}_])"),
                                     QRegularExpression::CaseInsensitiveOption);
    if (!pattern.isValid())
        return std::nullopt;
    QStringList ids;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        // The captured text has the person's own casing, so it is matched to a member without
        // regard to case. If two members share a name, the stable sort has kept their order and
        // the earlier one is taken.
        for (const TeamMember &m : sorted) {
            if (m.name.compare(name, Qt::CaseInsensitive) == 0) {
                if (!ids.contains(m.id))
                    ids.append(m.id);
                break;
            }
        }
    }
    if (ids.isEmpty())
        return std::nullopt;
    // Repeated mentions of one member are still one id. Two or more different members turn into
    // everyone, so "@A @B look at this" is handled by the lead and whoever is working, not by A
    // and B alone.
    if (ids.size() == 1)
        return Target{Member{ids.first()}};
    return Target{Everyone{}};
}

bool TeamRoom::canDeliver(const QString &text, const std::optional<Target> &target) const
{
    TeamChat *c = chat();
    if (c && c->compacting())
        return false;
    // A mention in the text wins over the target passed in, and that wins over the room's current
    // target. send() works out its target with the same expression; if the two differ, a message
    // could be checked for one member and handed to another.
    const Target effective = mentions(text).value_or(target.value_or(m_target));
    if (const auto *one = std::get_if<Member>(&effective)) {
        const auto found = member(one->id);
        return found && canRun(*found);
    }
    // For everyone it is enough that there is a lead, since deliver() starts with the lead.
    return lead().has_value();
}

QString TeamRoom::deliveryText(const QString &text, const QStringList &files) const
{
    const QString note = attachmentNote(text, files);
    // The hook gets the person's own text, without the attachment note, and what it returns goes
    // last.
    const auto pointed = pointedAt ? pointedAt(text, folder()) : std::nullopt;
    return pointed ? note + QStringLiteral("\n\n") + *pointed : note;
}

void TeamRoom::send(const QString &text, bool later, const std::optional<Target> &target,
                    const std::optional<QString> &audio, const QStringList &files)
{
    // A refused message returns before anything is touched: no attachment is copied, no counter
    // reset, nothing stored.
    if (!canDeliver(text, target))
        return;
    const QStringList copies = copyAttachments(files);
    // These counts and flags belong to one request of the person and start over with each message
    // accepted here, also one sent while members work or one that is queued. Clearing m_stopping
    // lets settle() hand on queued messages again.
    m_handoffs = 0;
    m_recruited = 0;
    m_opened = 0;
    m_stopping = false;
    m_checkedThisRound.clear();
    // "Allow everything" holds for one request of the person.
    if (m_allowsAll) {
        m_allowsAll = false;
        Q_EMIT changed();
    }
    m_voiceSession = audio.has_value();
    const Target effective = mentions(text).value_or(target.value_or(m_target));
    ChatMessage message = ChatMessage::make(ChatRole::user, text);
    if (!copies.isEmpty())
        message.files = copies;
    message.audio = audio;
    // A message to one member carries that member's id; one to everyone has none. deliverQueued()
    // and catchUpContext() rely on this difference to tell whom it was for.
    if (const auto *one = std::get_if<Member>(&effective)) {
        if (const auto found = member(one->id)) {
            message.memberID = found->id;
            message.author = TeamMember::provider(found->kind);
        }
    }
    // Asking for later delivery matters just while someone is busy; in an idle room the message
    // goes out at once.
    const bool queued = later && isBusy();
    if (queued)
        message.queued = true;
    storeMembers(members());
    // Read after storeMembers(), because the whole copy is written back below and an older one
    // would undo that store.
    ChatConversation c = conversation();
    c.members = members();
    c.messages.append(message);
    storeConversation(c);
    busy(true);
    // A queued message is stored and nothing more. settle() finds it by its flag once the room is
    // idle, and deliverQueued() hands it on.
    if (!queued)
        deliver(deliveryText(text, copies), effective);
    saveChat();
}

void TeamRoom::deliver(const QString &text, const Target &target)
{
    if (const auto *one = std::get_if<Member>(&target)) {
        const auto addressed = member(one->id);
        if (!addressed)
            return;
        TeamMember taker = *addressed;
        // The backup gets the text, while the stored message keeps the id of the member the person
        // chose; the note tells the person about the switch. Without a backup the chosen member
        // gets the message all the same.
        if (isOutOfUsage(addressed->id)) {
            if (const auto backup = backupMember(*addressed)) {
                postNote(addressed->name + QStringLiteral(" is out of usage · ") + backup->name + QStringLiteral(" takes this"));
                taker = *backup;
            }
        }
        QString delivered = text;
        // Codex members get the label whether they work or not.
        if (taker.kind == TeamMember::Kind::codex)
            delivered = QStringLiteral("[The person]: ") + text;
        else if (isWorking(addressed->id))
            delivered = QStringLiteral("[The person, while you work]: ") + text;
        startTurn(taker, delivered, true, std::nullopt);
        return;
    }
    const auto leader = lead();
    if (!leader)
        return;
    // Who works is read before the lead starts, so the lead's own start does not count.
    QList<TeamMember> working;
    for (const TeamMember &m : members()) {
        if (m.id != leader->id && isWorking(m.id))
            working.append(m);
    }
    // The lead gets the message in any case, the others just if they are in the middle of work.
    // With lead A, B working and C idle, A and B hear it now, and C is not woken but finds it in
    // the chat lines of its next prompt.
    startTurn(*leader, isWorking(leader->id) ? QStringLiteral("[The person, while you work]: ") + text : text, true, std::nullopt);
    for (const TeamMember &m : working)
        startTurn(m, QStringLiteral("[The person, to everyone]: ") + text, true, std::nullopt);
}

void TeamRoom::startTurn(const TeamMember &m, const QString &text, bool interrupt, const std::optional<QUuid> &handoffID)
{
    const QString where = folder();
    // The first start is kept. Text sent into a running turn and time spent waiting for tidying
    // count toward the same stretch of work, until recordWorkTime() takes the entry out.
    if (!m_turnStart.contains(m.id))
        m_turnStart.insert(m.id, Clock::instance().now());
    // While its session is being tidied the member must not start on the old one, so the turn is
    // parked and tidied() runs it.
    if (m_tidying.contains(m.id)) {
        QPointer<TeamRoom> self(this);
        const QString id = m.id;
        // Holds the member's id, not the member: the session id may be a new one by the time this
        // runs, and the lookup below fetches the current entry. A member removed in the meantime
        // gets no turn.
        m_afterTidy[m.id].append([self, id, text, interrupt, handoffID] {
            if (!self)
                return;
            if (const auto current = self->member(id))
                self->startTurn(*current, text, interrupt, handoffID);
        });
        return;
    }
    busy(true);
    TeamChat *owner = chat();
    const QMap<QString, QString> environment = owner ? owner->agentEnvironment() : QMap<QString, QString>{};
    QStringList others;
    QList<TeamMember> otherMembers;
    for (const TeamMember &o : members()) {
        if (o.id != m.id) {
            others.append(o.name);
            otherMembers.append(o);
        }
    }
    // Stored context is meant for one new session. If it stayed in the list, the next start
    // without a session id would tell the member the same history again.
    const auto clearContext = [this, &m] {
        QList<TeamMember> list = members();
        for (TeamMember &entry : list) {
            if (entry.id == m.id)
                entry.context.reset();
        }
        storeMembers(list);
    };

    switch (m.kind) {
    case TeamMember::Kind::codex: {
        Teammate &driver = codexMember(m);
        // A running Codex process is not started a second time. The text either breaks into its
        // turn or waits in m_codexQueue until codexDone() starts a turn with it. Both ways skip
        // catchUp(), so collected reactions stay for the next real start.
        if (driver.hasProcess()) {
            if (interrupt)
                driver.interrupt(text);
            else
                m_codexQueue[m.id].append(text);
            return;
        }
        QString prompt = catchUp(m) + text;
        // A new session is told, in this order, who is on the team, the stored context, what
        // happened in the chat, and then the text. A resumed session knows the first two already
        // and gets the rest.
        const bool fresh = !m.sessionID;
        if (fresh) {
            const QString prefix = m.context ? kContextLead + *m.context + QStringLiteral("\n\nNow:\n") : QString();
            prompt = Teammate::teamPrompt(where, m.name, otherMembers) + prefix + prompt;
            if (m.context)
                clearContext();
        }
        // Forking applies to a member without a session of its own; once noteSession() has stored
        // one, forkFrom is gone.
        const std::optional<QString> fork = fresh ? m.forkFrom : std::nullopt;
        if (!driver.start(prompt, where, m.sessionID, fork, handoffID, others, environment)) {
            const QString error = QStringLiteral("Codex couldn't start on this computer.");
            // The hand-off is marked failed right here, so it does not stay open for a turn that
            // never began. settle() then lets the request end if nobody else works.
            if (handoffID && handoff(*handoffID)) {
                updateHandoff(*handoffID, [&](ChatHandoff &h) {
                    h.state = HandoffState::failed;
                    h.report = error;
                });
            }
            postError(error, std::nullopt);
            settle();
        }
        return;
    }
    case TeamMember::Kind::custom: {
        CustomMember &driver = customMember(m);
        // A custom member's command takes no text while it runs, so the text waits until
        // customDone().
        if (driver.isWorking()) {
            m_customQueue[m.id].append(text);
            return;
        }
        // customPrompt() repeats the recent chat instead of using catchUp(), so the collected
        // reactions are dropped here rather than piling up.
        m_feedback.remove(m.id);
        driver.run(customPrompt(m, text), m.command.value_or(QString()), where, environment);
        return;
    }
    case TeamMember::Kind::claude: {
        // Kept so that claudeExited() can try the same text once more. The catch-up part is left
        // out, since a new attempt builds its own.
        m_lastSaid.insert(m.id, text);
        const QString pre = catchUp(m);
        ClaudeMember &driver = claudeMember(m);
        // A live process takes the text even in the middle of a turn. The interrupt flag plays no
        // part for Claude members; it decides something for Codex alone.
        if (driver.hasProcess()) {
            driver.send(pre + text);
            return;
        }
        QString prompt = pre + text;
        std::optional<QString> fork;
        // A fork already brings its history along, so stored context is used just when there is
        // nothing to fork from. In that case it stays in the list untouched.
        if (!m.sessionID) {
            if (m.forkFrom) {
                fork = m.forkFrom;
            } else if (m.context) {
                prompt = kContextLead + *m.context + QStringLiteral("\n\nNow:\n") + prompt;
                clearContext();
            }
        }
        if (!driver.launch(prompt, where, m.sessionID, fork, claudeSystemPrompt(m), environment)) {
            postError(QStringLiteral("Claude Code isn't on this computer."), std::nullopt);
            // Reported as a failed result, so the hand-offs this member had are closed and whoever
            // asked hears of it.
            reportResult(m.id, QStringLiteral("Claude Code couldn't start."), true, {});
            settle();
        }
        return;
    }
    }
}

// --- Drivers -----------------------------------------------------------------------------------------------

ClaudeMember &TeamRoom::claudeMember(const TeamMember &m)
{
    // A member keeps one driver across its turns, along with any process still running in it.
    // tidied() takes it away when the session changes.
    if (ClaudeMember *existing = claudeDriver(m.id))
        return *existing;
    auto driver = std::make_unique<ClaudeMember>(m.id);
    // The callbacks below hold a guarded pointer and the id. The room may be gone when a driver
    // reports, and the member's entry may have changed since, so both are looked up at the time of
    // the call.
    QPointer<TeamRoom> self(this);
    const QString id = m.id;
    driver->onTurnBegin = [self, id] { if (self) self->turnBegan(id); };
    driver->onText = [self, id](const QString &text, bool newBlock) { if (self) self->appendText(id, text, newBlock); };
    driver->onSession = [self, id](const QString &session) { if (self) self->noteSession(id, session); };
    // With the room gone the answer is false, so nothing is allowed without asking on its behalf.
    driver->autoAllow = [self](const QString &tool) { return self && self->autoAllows(tool); };
    driver->browserCanRun = &TeamBrowser::canRunWithoutAsking;
    driver->browserQuestion = &TeamBrowser::approvalText;
    driver->browserAllowed = &TeamBrowser::rememberApproval;
    driver->onApproval = [self, id] { if (self) self->memberNeedsApproval(id); };
    driver->onTool = [self, id](const QString &request, const QJsonObject &message) {
        if (self)
            self->handleTool(id, request, message);
    };
    driver->onTurnEnd = [self, id](const QString &text, bool isError) { if (self) self->claudeTurnEnded(id, text, isError); };
    driver->onEdit = [self, id](const QString &path) { if (self) self->noteEdit(id, path); };
    driver->onContext = [self, id](double fraction) { if (self) self->noteContext(id, fraction); };
    driver->onUsage = [self](const AgentModels::Usage &usage) { if (self) self->noteUsage(usage); };
    driver->onExit = [self, id](bool wasWorking, const std::optional<QString> &line) {
        if (self)
            self->claudeExited(id, wasWorking, line);
    };
    connect(driver.get(), &ClaudeMember::changed, this, &TeamRoom::changed);
    ClaudeMember &ref = *driver;
    m_claudes.emplace(m.id, std::move(driver));
    Q_EMIT changed();
    return ref;
}

Teammate &TeamRoom::codexMember(const TeamMember &m)
{
    if (Teammate *existing = codexDriver(m.id))
        return *existing;
    auto driver = std::make_unique<Teammate>(m.id, chatFolder());
    driver->bridgeExecutable = appExecutable;
    QPointer<TeamRoom> self(this);
    const QString id = m.id;
    driver->onThread = [self, id](const QString &thread) { if (self) self->noteSession(id, thread); };
    driver->onMessage = [self, id](const QString &text) { if (self) self->postCodexMessage(id, text); };
    driver->onEdit = [self, id](const QString &path) { if (self) self->noteEdit(id, path); };
    // This callback and the next have to return an answer, so when the room is gone they give a
    // fixed text in place of a result. The others can just do nothing.
    driver->onAsk = [self, id](const QString &teammate, const QString &title, const QString &task) {
        return self ? self->ask(id, teammate, title, task) : Answer{QStringLiteral("The chat closed."), true};
    };
    driver->onStartChat = [self, id](const QString &title, const QStringList &people, const QString &task) {
        return self ? self->startChat(id, title, people, task) : Answer{QStringLiteral("The chat was stopped."), true};
    };
    driver->onDone = [self, id](const Teammate::Outcome &outcome) { if (self) self->codexDone(id, outcome); };
    connect(driver.get(), &Teammate::changed, this, &TeamRoom::changed);
    Teammate &ref = *driver;
    m_codexes.emplace(m.id, std::move(driver));
    Q_EMIT changed();
    return ref;
}

CustomMember &TeamRoom::customMember(const TeamMember &m)
{
    if (CustomMember *existing = customDriver(m.id))
        return *existing;
    auto driver = std::make_unique<CustomMember>(m.id);
    QPointer<TeamRoom> self(this);
    const QString id = m.id;
    // The one report a custom member makes comes at its end. There is no session, streamed text or
    // edited file to follow, which is why customDone() stores the whole reply itself.
    driver->onDone = [self, id](const QString &text, bool failed) { if (self) self->customDone(id, text, failed); };
    connect(driver.get(), &CustomMember::changed, this, &TeamRoom::changed);
    CustomMember &ref = *driver;
    m_customs.emplace(m.id, std::move(driver));
    Q_EMIT changed();
    return ref;
}

// --- What the drivers report -----------------------------------------------------------------------------

void TeamRoom::turnBegan(const QString &id)
{
    // A close planned by settle() must not come due in the middle of the turn that begins here.
    m_closeTimer.cancel();
    // Filled in here for a turn that began without startTurn() having noted a time.
    if (!m_turnStart.contains(id))
        m_turnStart.insert(id, Clock::instance().now());
    m_turnText.insert(id, QString());
    ChatConversation c = conversation();
    // The reply is stored while still empty, so that appendText() has a bubble to write into. If
    // no text comes, dropEmptyReply() takes it out again.
    ChatMessage reply = ChatMessage::make(ChatRole::assistant, QString());
    reply.author = ChatProvider::claude;
    reply.memberID = id;
    c.messages.append(reply);
    storeConversation(c);
    m_replyIDs.insert(id, reply.id);
}

void TeamRoom::appendText(const QString &id, const QString &text, bool newBlock)
{
    TeamChat *owner = chat();
    // Text that arrives before any turn of this member began has no bubble and is dropped.
    if (!owner || !m_replyIDs.contains(id))
        return;
    // Every streamed piece lands here: the bubble is changed in place in the chat.
    owner->editTeamChat(chatID, [&](ChatConversation &c) {
        const QUuid replyID = m_replyIDs.value(id);
        qsizetype i = -1;
        // Searched from the end, since the running reply is among the newest messages and this
        // happens for each streamed piece.
        for (qsizetype k = c.messages.size() - 1; k >= 0; --k) {
            if (c.messages.at(k).id == replyID) {
                i = k;
                break;
            }
        }
        // The bubble is no longer in the chat, so the piece is left out and false says that
        // nothing changed.
        if (i < 0)
            return false;
        bool changed = false;
        if (i != c.messages.size() - 1) {
            // Someone wrote since: the text goes on below, in a new bubble unless the old one is empty.
            if (!c.messages.at(i).text.isEmpty()) {
                // If the chat holds A's "Hi" and then a message of B, A's next piece opens a third
                // bubble, so the chat reads in the order things were said. m_replyIDs moves to the
                // new bubble, and later pieces follow it there.
                ChatMessage reply = ChatMessage::make(ChatRole::assistant, QString());
                reply.author = ChatProvider::claude;
                reply.memberID = id;
                c.messages.append(reply);
                m_replyIDs.insert(id, reply.id);
            } else {
                // An empty bubble moves to the end instead of staying behind as a gap. It keeps
                // its id, so m_replyIDs still fits.
                c.messages.append(c.messages.takeAt(i));
            }
            changed = true;
            i = c.messages.size() - 1;
        }
        // A blank line separates blocks just when there is text before it, so a reply never starts
        // with one. Returning `changed` still reports a bubble that was moved to the end above.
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

bool TeamRoom::autoAllows(const QString &tool) const
{
    // Allowing everything covers any tool. Otherwise looking at the screen is the one action that
    // can be allowed ahead, through its own flag, and other tools have to ask.
    if (m_allowsAll)
        return true;
    if (screenToolName(tool) == QStringLiteral("screen_look"))
        return m_screenLookAllowed;
    return false;
}

void TeamRoom::memberNeedsApproval(const QString &id)
{
    ClaudeMember *driver = claudeDriver(id);
    // With everything allowed, a question that still gets here is answered yes at once, without
    // the hook or the event.
    if (m_allowsAll) {
        if (driver)
            driver->answer(true);
        return;
    }
    const QString name = member(id) ? member(id)->name : QStringLiteral("Claude");
    if (onApproval)
        onApproval(name);
    // The event needs the title of the pending question, so it is left out if there is none; the
    // hook above has been called either way.
    if (driver && driver->approval())
        emitEvent({Event::Kind::approval, id, name, driver->approval()->title});
}

void TeamRoom::settle()
{
    // Run after each turn end, so it may be called many times in one request. Cancelling first
    // means a close planned earlier is replaced, not added to.
    m_closeTimer.cancel();
    // Whoever is still working calls settle() again at the end of the turn.
    if (isBusy())
        return;
    if (!m_stopping) {
        // Takes the oldest queued message and returns. The next one waits until that delivery is
        // over and the room is idle again, so queued messages go out one by one in their order.
        for (const ChatMessage &message : conversation().messages) {
            if (message.queued.value_or(false)) {
                deliverQueued(message.id);
                return;
            }
        }
    }
    // Without a live Claude process the request can end now. Otherwise the processes get 1500 ms,
    // in which a new turn can still use them, before closeIdle() closes them. Their exit comes
    // back through claudeExited(), which settles again.
    if (std::none_of(m_claudes.begin(), m_claudes.end(), [](const auto &entry) { return entry.second->hasProcess(); })) {
        finishRequest();
        return;
    }
    QPointer<TeamRoom> self(this);
    m_closeTimer.start(1500, [self] {
        if (self)
            self->closeIdle();
    });
}

void TeamRoom::deliverQueued(const QUuid &messageID)
{
    ChatConversation c = conversation();
    for (ChatMessage &message : c.messages) {
        if (message.id != messageID)
            continue;
        if (!message.queued.value_or(false))
            return;
        // The flag is cleared and stored before the delivery, so a settle() that runs during it
        // does not hand the same message on twice.
        message.queued.reset();
        const ChatMessage copy = message;
        storeConversation(c);
        busy(true);
        // The target was decided when the message was sent and is read from its member id, so the
        // text is not searched for mentions again.
        const Target target = copy.memberID ? Target{Member{*copy.memberID}} : Target{Everyone{}};
        deliver(deliveryText(copy.text, copy.files.value_or(QStringList{})), target);
        saveChat();
        return;
    }
}

void TeamRoom::dropQueued(const QUuid &messageID)
{
    ChatConversation c = conversation();
    // Removes the message just while it is still queued. One that was handed on in the meantime
    // stays in the chat.
    c.messages.removeIf([&](const ChatMessage &m) { return m.id == messageID && m.queued.value_or(false); });
    storeConversation(c);
    saveChat();
    settle();
}

void TeamRoom::finishRequest()
{
    // A process that is still alive puts off the end of the request; its exit leads back here.
    if (hasProcess())
        return;
    emitEvent({Event::Kind::done, {}, {}, {}});
    if (!m_stopping) {
        const ChatConversation c = conversation();
        // No chime after a stop, nor when the person's own message is the last one, which means
        // that nobody has answered it.
        if ((c.messages.isEmpty() || c.messages.last().role != ChatRole::user) && chime)
            chime();
    }
    // Reset after the check above, which still needs it. Texts left in the queues go too, or they
    // would turn up in the next request.
    m_stopping = false;
    m_codexQueue.clear();
    m_customQueue.clear();
    busy(false);
    saveChat();
    // Comes last, when nobody works, because a member cannot start a turn while its session is
    // being tidied.
    tidy();
}

void TeamRoom::react(const QUuid &messageID, const QString &emoji)
{
    ChatConversation c = conversation();
    for (ChatMessage &message : c.messages) {
        if (message.id != messageID)
            continue;
        // The same emoji a second time takes the reaction back, and the member is not told. A
        // different one replaces it, so a message has one reaction at most.
        if (message.reactions && message.reactions->contains(emoji)) {
            message.reactions.reset();
            storeConversation(c);
            saveChat();
            return;
        }
        message.reactions = QStringList{emoji};
        const ChatMessage copy = message;
        storeConversation(c);
        saveChat();
        if (copy.role != ChatRole::assistant)
            return;
        const auto writer = author(copy);
        if (!writer)
            return;
        // Quotes up to 160 characters, so the member can tell which of its messages is meant.
        const QString note = QStringLiteral("[The person reacted ") + emoji + QStringLiteral(" to your message: “")
            + cut(copy.text, 160) + QStringLiteral("”]");
        ClaudeMember *driver = writer->kind == TeamMember::Kind::claude ? claudeDriver(writer->id) : nullptr;
        // A Claude member at work hears of it at once. For the others the note waits in m_feedback
        // until catchUp() puts it into their next prompt, so a reaction alone starts no turn.
        if (driver && driver->isWorking())
            driver->send(note);
        else
            m_feedback[writer->id].append(note);
        return;
    }
}

void TeamRoom::closeIdle()
{
    // Checked again because a turn may have started in the time the timer ran.
    if (isBusy())
        return;
    for (auto &[id, driver] : m_claudes) {
        // Closing the input lets the agent end by itself. If it is still there after 10 seconds it
        // is stopped.
        driver->closeInput();
        if (AgentProcess *process = driver->process()) {
            QPointer<ClaudeMember> member(driver.get());
            // Tied to this one process: if it has been deleted by then, the pointer is null and a
            // newer process of the same member is left alone.
            QPointer<AgentProcess> watched(process);
            Clock::instance().schedule(10000, [member, watched] {
                if (member && watched)
                    member->stop(watched);
            });
        }
    }
}

void TeamRoom::tidy()
{
    if (!tidyHook)
        return;
    const QString where = folder();
    for (const TeamMember &m : members()) {
        // Picks Claude members with a known session whose last reported fraction is above 0.6:
        // 0.61 is tidied, exactly 0.6 is not. A member that never reported one is passed over.
        if (m.kind != TeamMember::Kind::claude || m_tidying.contains(m.id) || !m_memory.contains(m.id)
            || m_memory.value(m.id) <= 0.6 || !m.sessionID)
            continue;
        // Marked before the hook is called, because the hook may answer at once. Marking
        // afterwards would put the member back after tidied() had removed it, and its turns would
        // stay parked.
        m_tidying.insert(m.id);
        Q_EMIT changed();
        QPointer<TeamRoom> self(this);
        const QString id = m.id;
        tidyHook(*m.sessionID, where, [self, id](const std::optional<QString> &session) {
            if (self)
                self->tidied(session, id);
        });
    }
}

void TeamRoom::tidied(const std::optional<QString> &session, const QString &id)
{
    // Has to come before the parked turns run, or startTurn() would park them again.
    m_tidying.remove(id);
    // No session means the tidying gave nothing to go on with. The old session, driver and memory
    // value are then kept, and the parked turns still run.
    if (session) {
        const auto current = member(id);
        if (!current || current->sessionID != session) {
            QList<TeamMember> list = members();
            for (TeamMember &m : list) {
                if (m.id == id) {
                    m.sessionID = session;
                    break;
                }
            }
            ChatConversation c = conversation();
            if (!c.members || *c.members != list) {
                c.members = list;
                storeConversation(c);
            }
        }
        // The driver belongs to the old session. Without it the next turn makes a new one and
        // launches it with the session id stored above.
        m_claudes.erase(id);
        // Stands in until the member reports a new value through noteContext(), and is low enough
        // that tidy() does not pick the same member again right away.
        m_memory.insert(id, 0.1);
    }
    Q_EMIT changed();
    saveChat();
    // Taken out before running, so each parked turn runs once even if one of them leads to more
    // tidying.
    const QList<std::function<void()>> actions = m_afterTidy.take(id);
    for (const auto &action : actions)
        action();
}

void TeamRoom::screenEscaped(const QString &name)
{
    if (!isBusy())
        return;
    ChatConversation c = conversation();
    // The note has neither author nor member id, so catchUpContext() finds no speaker and leaves
    // it out of the members' prompts. It is stored first, ahead of whatever stop() may write.
    ChatMessage note = ChatMessage::make(ChatRole::assistant, QStringLiteral("You pressed Esc · ") + name
                                                                  + QStringLiteral(" stopped using your screen"));
    note.isNote = true;
    c.messages.append(note);
    storeConversation(c);
    stop();
}

// --- Progress --------------------------------------------------------------------------------------------------

void TeamRoom::noteSession(const QString &id, const QString &session)
{
    // A session id that is already known needs no store and no save.
    const auto current = member(id);
    if (current && current->sessionID == session)
        return;
    QList<TeamMember> list = members();
    bool found = false;
    for (TeamMember &m : list) {
        if (m.id == id) {
            m.sessionID = session;
            // The member now has a session of its own, so there is nothing left to fork from.
            m.forkFrom.reset();
            found = true;
            break;
        }
    }
    if (found)
        storeMembers(list);
    saveChat();
}

void TeamRoom::postCodexMessage(const QString &id, const QString &text)
{
    ChatConversation c = conversation();
    // Codex text arrives as whole messages, so each one becomes a bubble of its own and is saved
    // at once, unlike the streamed pieces in appendText().
    ChatMessage message = ChatMessage::make(ChatRole::assistant, text);
    message.author = ChatProvider::chatGPT;
    message.memberID = id;
    c.messages.append(message);
    storeConversation(c);
    saveChat();
}

void TeamRoom::noteContext(const QString &id, double fraction)
{
    // Just noted here; tidy() reads it once the request has ended.
    m_memory.insert(id, fraction);
    Q_EMIT changed();
}

void TeamRoom::noteUsage(const AgentModels::Usage &usage)
{
    if (TeamChat *c = chat()) {
        c->setClaudeUsage(usage);
        c->save();
    }
}

void TeamRoom::noteEdit(const QString &id, const QString &given)
{
    const QString where = folder();
    const auto self = member(id);
    if (!self)
        return;
    // The slash at the end keeps a neighbour folder out: with root "/work/app/", the file
    // "/work/app2/x" stays as it is, while "/work/app/src/a.cpp" becomes "src/a.cpp". Edits by
    // different members are compared in this form.
    const QString root = where.endsWith(QLatin1Char('/')) ? where : where + QLatin1Char('/');
    const QString path = given.startsWith(root) ? given.mid(root.size()) : given;
    QSet<QString> &mine = m_editing[id];
    // The first edit of a file in a turn counts and later ones return here, so the same clash is
    // not announced at every save.
    if (mine.contains(path))
        return;
    mine.insert(path);
    for (const TeamMember &other : members()) {
        // Just members still at work can clash. If A has changed a file and B changes it next, B's
        // edit finds A, and both are told; A's further edits of that file return above.
        if (other.id == id || !isWorking(other.id) || !m_editing.value(other.id).contains(path))
            continue;
        postNote(self->name + QStringLiteral(" and ") + other.name + QStringLiteral(" both changed ") + path);
        const QString headsUp = QStringLiteral("[Heads-up: ") + self->name + QStringLiteral(" and ") + other.name
            + QStringLiteral(" both just changed ") + path
            + QStringLiteral(". Check it still has both changes, and settle who owns it before going on.]");
        tellNow(other, headsUp);
        tellNow(*self, headsUp);
    }
}

void TeamRoom::tellNow(const TeamMember &m, const QString &text)
{
    // Reaches members that have a driver and starts nobody. A running command cannot be spoken to,
    // so a custom member gets the text with its next turn.
    switch (m.kind) {
    case TeamMember::Kind::claude:
        if (ClaudeMember *driver = claudeDriver(m.id))
            driver->send(text);
        break;
    case TeamMember::Kind::codex:
        if (Teammate *driver = codexDriver(m.id))
            driver->interrupt(text);
        break;
    case TeamMember::Kind::custom:
        m_customQueue[m.id].append(text);
        break;
    }
}

// --- Prompts and catch-up ------------------------------------------------------------------------------------------

QString TeamRoom::claudeSystemPrompt(const TeamMember &m) const
{
    QList<TeamMember> others;
    for (const TeamMember &o : members()) {
        if (o.id != m.id)
            others.append(o);
    }
    const auto leader = lead();
    // Decided when the prompt is written. A process already running keeps the role it was told at
    // its launch.
    const bool leads = leader && leader->id == m.id;
    QString prompt = QStringLiteral(
        "The person is chatting with you from their computer's notch (Ombrel). Keep answers short and plainly formatted. "
        "Their notch (quick note, this week's to-dos, monthly routines, reminders, timers, file tray) is yours to read "
        "and change with the Ombrel `notch` tool whenever they mention any of these.\n\nYou're ");
    prompt += m.name;
    prompt += QStringLiteral(", one of the coding agents in a group chat in the notch. In the chat with you: ");
    prompt += TeamMember::describe(others);
    // The label "[The person, while you work]" is the one deliver() puts before a message, so the
    // two wordings have to change together.
    prompt += QStringLiteral(
        ". You all work in this project folder at the same time, each on the person's own subscription; the person "
        "watches and may chime in. Messages are labelled with who they're from ([The person, while you work], [Name asks "
        "you], [Name finished …]).\n");
    prompt += leads ? QStringLiteral("When the person writes to everyone, you coordinate: decide who does what.")
                    : QStringLiteral("The person may write to you directly, or a teammate may hand you a task.");
    prompt += QStringLiteral(
        "\nSplit the work by who's better at it, and work in parallel where you won't touch the same files. Codex agents "
        "can generate images and visual assets (you can't) and are fast at self-contained coding, scripts and tests. You "
        "know your own strengths. Tools: ask(teammate, title, task) hands one a task (a complete brief: the goal, the "
        "files they own, sizes and formats, what not to touch) and returns at once; wait_for(teammate) gets their "
        "result. Like a lead with a real team: when the work splits into independent parts and everyone is busy, bring "
        "people in with ask(teammate: \"");
    // The agent sends these words back as the teammate argument of ask, so they have to match what
    // ask() accepts.
    prompt += QStringLiteral("new Claude Code") + QStringLiteral("\" or \"") + QStringLiteral("new Codex");
    prompt += QStringLiteral("\", …) — they join this chat and take that part (up to ") + QStringLiteral("3");
    prompt += QStringLiteral(
        " new people; only when it truly saves time). For a big, separate part (a whole screen, the tests, a set of "
        "images) you may instead open a chat of its own with start_chat(title, people, task): new people work on it "
        "there at the same time and their result comes back to you. You can also use the person's computer itself: "
        "screen_look (a picture of the screen), screen_click, screen_type, screen_key, screen_scroll and screen_open (a "
        "site, file or app). Only when the person asks for it or the job needs an app outside the project; look first, "
        "open a blank document before typing, never type passwords. Each action asks the person. ");
    // Described just when the room was given browser tools, or the agent would try to call tools
    // it does not have.
    if (!browserTools.isEmpty())
        prompt += QStringLiteral(
            "A browser panel sits beside the chat, where the person sees it: browser_open, browser_look (a screenshot "
            "and the page's text), browser_click, browser_type, browser_js and browser_tabs (list, new, switch, close) — "
            "use it to check web work (localhost) as a person would, and to do things for the person on sites they are "
            "signed in to there (find what they made, press Download: the file lands in the project's downloads folder, "
            "browser_downloads says when and where). If a site asks for a sign-in, tell the person to sign in in the "
            "panel; never type a password yourself. ");
    prompt += QStringLiteral(
        "To show the person a picture (one you made, found or screenshotted), put it in your message as Markdown: "
        "![short description](<absolute path or https URL>); it appears in the chat. Don't hand trivial things over, "
        "and don't bounce work back and forth. Before you finish, make sure the parts fit together; in your last "
        "message say briefly who did what.\nThe person may react to a message: 👍 yes / go on, 👎 no / not that, ❤️ "
        "love it, 😂 funny, ‼️ important, ❓ explain. Take it into account without making a fuss about it.\nSkills are "
        "off here: if the project keeps some in .claude/skills, read the SKILL.md that fits yourself.");
    return prompt;
}

QString TeamRoom::customPrompt(const TeamMember &m, const QString &text) const
{
    QList<TeamMember> others;
    for (const TeamMember &o : members()) {
        if (o.id != m.id)
            others.append(o);
    }
    const QList<ChatMessage> messages = conversation().messages;
    QStringList lines;
    // The command keeps no session between runs, so each prompt repeats the last 14 messages. The
    // lower bound covers short chats: with 5 messages the start would be -9 and becomes 0.
    for (qsizetype i = std::max<qsizetype>(0, messages.size() - 14); i < messages.size(); ++i) {
        const ChatMessage &message = messages.at(i);
        QString line;
        if (message.role == ChatRole::user) {
            line = QStringLiteral("The person: ") + message.text;
        } else if (message.role == ChatRole::assistant) {
            const auto writer = author(message);
            if (!writer)
                continue;
            line = writer->name + QStringLiteral(": ") + message.text;
        } else if (message.role == ChatRole::handoff && message.handoff) {
            const auto from = member(message.handoff->fromID);
            const auto to = member(message.handoff->toID);
            line = (from ? from->name : QStringLiteral("Someone")) + QStringLiteral(" asked ")
                + (to ? to->name : QStringLiteral("someone")) + QStringLiteral(": ") + message.handoff->title;
        } else {
            // Errors and notes with the error role are left out, as are assistant messages whose
            // writer cannot be found.
            continue;
        }
        lines.append(cut(line, 500));
    }
    // The "@Name: the task" form asked for here is what customDone() looks for in the reply.
    // Changing one without the other would end hand-offs by custom members.
    return QStringLiteral("You're ") + m.name
        + QStringLiteral(", one of the coding agents in a group chat in the person's notch, working in this project ")
        + QStringLiteral("folder. In the chat with you: ") + TeamMember::describe(others)
        + QStringLiteral(". Keep your reply short. To hand one of them a task, put a ")
        + QStringLiteral("line on its own: \"@Name: the task\" (one line each).\n\nThe chat so far:\n") + lines.join(QLatin1Char('\n'))
        + QStringLiteral("\n\nNow, for you:\n") + text;
}

QString TeamRoom::attachmentNote(const QString &text, const QStringList &paths)
{
    if (paths.isEmpty())
        return text;
    // Without text the note stands alone, with no blank lines before it: a single a.png gives
    // "[The person attached: a.png — open them to see.]".
    return text + (text.isEmpty() ? QString() : QStringLiteral("\n\n")) + QStringLiteral("[The person attached: ")
        + paths.join(QStringLiteral(", ")) + QStringLiteral(" — open them to see.]");
}

QString TeamRoom::catchUp(const TeamMember &m)
{
    // Takes the notes out, and catchUpContext() moves the member's mark forward. Calling this uses
    // both up, so the result has to go into a prompt that is really sent.
    const QStringList notes = m_feedback.take(m.id);
    const QString context = catchUpContext(m);
    const QString current = editingNotice(m.id);
    QString result;
    if (!context.isEmpty())
        result += context + QStringLiteral("\n\n");
    if (!current.isEmpty())
        result += current + QStringLiteral("\n\n");
    if (!notes.isEmpty())
        result += notes.join(QLatin1Char('\n')) + QStringLiteral("\n\n");
    return result;
}

QString TeamRoom::catchUpContext(const TeamMember &m)
{
    const QList<ChatMessage> messages = conversation().messages;
    // A member that has heard nothing yet gets the last 8 messages, and so does one whose marked
    // message is no longer in the chat. Otherwise it starts right after the mark: with 20 messages
    // and the 15th marked, it gets 16 to 20.
    qsizetype start = std::max<qsizetype>(0, messages.size() - 8);
    if (m_seen.contains(m.id)) {
        const QUuid seen = m_seen.value(m.id);
        for (qsizetype i = 0; i < messages.size(); ++i) {
            if (messages.at(i).id == seen) {
                start = i + 1;
                break;
            }
        }
    }
    // The mark goes to the newest message, also past those skipped below, so the next prompt does
    // not repeat what this one covered.
    if (messages.isEmpty())
        m_seen.remove(m.id);
    else
        m_seen.insert(m.id, messages.last().id);
    const auto leader = lead();
    const QList<TeamMember> list = members();
    const auto firstOfKind = [&](TeamMember::Kind kind) -> std::optional<TeamMember> {
        for (const TeamMember &o : list) {
            if (o.kind == kind)
                return o;
        }
        return std::nullopt;
    };
    QStringList lines;
    for (qsizetype i = start; i < messages.size(); ++i) {
        const ChatMessage &message = messages.at(i);
        QString line;
        if (message.role == ChatRole::handoff) {
            // A task handed to this member reaches it as its own text, so it is not told again as
            // news.
            if (!message.handoff || message.handoff->toID == m.id)
                continue;
            const auto from = member(message.handoff->fromID);
            QString fromName = from ? from->name : QStringLiteral("Someone");
            if (fromName == m.name)
                fromName = QStringLiteral("You");
            const auto to = member(message.handoff->toID);
            line = fromName + QStringLiteral(" asked ") + (to ? to->name : QStringLiteral("someone")) + QStringLiteral(": ") + message.text;
        } else if (message.role == ChatRole::assistant) {
            std::optional<TeamMember> speaker = member(message.memberID);
            // Messages without a known member are credited to the first member of the provider's
            // kind, as in author().
            if (!speaker && message.author)
                speaker = firstOfKind(*message.author == ChatProvider::chatGPT ? TeamMember::Kind::codex : TeamMember::Kind::claude);
            if (!speaker || speaker->id == m.id)
                continue;
            line = speaker->name + QStringLiteral(": ") + message.text;
        } else if (message.role == ChatRole::user) {
            // Not handed on to anyone yet, so it is no news for the team.
            if (message.queued.value_or(false))
                continue;
            if (message.memberID) {
                const auto to = member(message.memberID);
                // What the person wrote to this member comes as the text of the turn itself. A
                // message to someone no longer on the team is left out as well.
                if (!to || to->id == m.id)
                    continue;
                line = QStringLiteral("The person (to ") + to->name + QStringLiteral("): ") + message.text;
            } else {
                // The lead gets messages to everyone directly from deliver(), so repeating them
                // here would double them.
                if (leader && leader->id == m.id)
                    continue;
                line = QStringLiteral("The person (to everyone): ") + message.text;
            }
        } else {
            continue;
        }
        lines.append(cut(line, 600));
    }
    if (lines.isEmpty())
        return {};
    // Cut from the front, so the newest lines stay. Ten lines at full length make about 6,000
    // characters, of which the last four lines and most of a fifth are kept.
    return QStringLiteral("[In the chat since you last heard, for context]\n") + lastChars(lines.join(QLatin1Char('\n')), 3000);
}

QString TeamRoom::editingNotice(const QString &id) const
{
    QStringList parts;
    for (const TeamMember &m : members()) {
        if (m.id == id || !isWorking(m.id))
            continue;
        QStringList paths(m_editing.value(m.id).begin(), m_editing.value(m.id).end());
        if (paths.isEmpty())
            continue;
        // A set has no fixed order, so sorting gives the same notice for the same files. At most 8
        // paths per member are named, which keeps the prompt short.
        std::sort(paths.begin(), paths.end());
        parts.append(m.name + QStringLiteral(" is changing ") + paths.mid(0, 8).join(QStringLiteral(", ")));
    }
    if (parts.isEmpty())
        return {};
    return QStringLiteral("[Right now: ") + parts.join(QStringLiteral("; ")) + QStringLiteral(" — leave those to them.]");
}

// --- Turn ends ------------------------------------------------------------------------------------------------------

QString TeamRoom::resultReport(const QString &name, bool failed, const QStringList &titles, const QString &report,
                               const QStringList &files)
{
    // A result of Ada for the task Tests starts with "[Ada returned a result “Tests”]:" and the
    // report follows on the next line. Several titles are listed in the same brackets.
    QString text = QStringLiteral("[") + name + (failed ? QStringLiteral(" didn't finish") : QStringLiteral(" returned a result"));
    if (!titles.isEmpty())
        text += QStringLiteral(" “") + titles.join(QStringLiteral("”, “")) + QStringLiteral("”");
    text += QStringLiteral("]");
    if (!report.isEmpty())
        text += QStringLiteral(":\n") + report;
    // A report that already has its own "files:" part, in any casing, gets no second list.
    if (!files.isEmpty() && !report.toLower().contains(QStringLiteral("files:")))
        text += QStringLiteral("\n\nFiles: ") + files.join(QStringLiteral(", "));
    return text;
}

void TeamRoom::recordWorkTime(const QString &id)
{
    if (!m_turnStart.contains(id))
        return;
    // Taken out, so a second call for the same turn does nothing and the next turn starts with a
    // fresh time.
    const QDateTime start = m_turnStart.take(id);
    ChatConversation c = conversation();
    // The time goes on the member's newest reply. If it has none, the time is dropped.
    for (qsizetype i = c.messages.size() - 1; i >= 0; --i) {
        ChatMessage &message = c.messages[i];
        if (message.role == ChatRole::assistant && message.memberID == id) {
            message.workedMs = start.msecsTo(Clock::instance().now());
            storeConversation(c);
            return;
        }
    }
}

void TeamRoom::dropEmptyReply(const QString &id)
{
    if (!m_replyIDs.contains(id))
        return;
    const QUuid reply = m_replyIDs.value(id);
    ChatConversation c = conversation();
    // Removes the reply just if no text ever reached it, and stores the chat just if something was
    // removed.
    if (c.messages.removeIf([&](const ChatMessage &m) { return m.id == reply && m.text.isEmpty(); }) > 0)
        storeConversation(c);
}

void TeamRoom::dropWaitsOf(const QString &asker)
{
    m_waits.removeIf([&](const Wait &w) {
        if (w.asker != asker)
            return false;
        // The timer goes together with its wait, so that it does not fire for a wait that has
        // already been removed.
        Clock::instance().cancel(w.timer);
        return true;
    });
}

void TeamRoom::claudeTurnEnded(const QString &id, const QString &text, bool isError)
{
    // Comes before recordWorkTime(), which would otherwise put the time on the empty bubble that
    // is about to go.
    dropEmptyReply(id);
    recordWorkTime(id);
    QStringList files(m_editing.value(id).begin(), m_editing.value(id).end());
    std::sort(files.begin(), files.end());
    // The turn is over, so these files no longer count as being changed when others edit them. The
    // list is kept above for the report and the cross-check.
    m_editing.remove(id);
    // The usage limit can also arrive as ordinary text with isError false, so the text is searched
    // as well. If takeOver() returns true, the tasks are cleared here without being reported as
    // failed.
    if ((isError || text.toLower().contains(QStringLiteral("usage limit reached"))) && takeOver(id, text, m_tasksFor.value(id))) {
        m_tasksFor.remove(id);
        saveChat();
        settle();
        return;
    }
    const auto self = member(id);
    if (isError)
        postError(text.isEmpty() ? (self ? self->name : QStringLiteral("Claude")) + QStringLiteral(" couldn't answer.") : text,
                  ChatProvider::claude);
    const QString streamed = m_turnText.value(id);
    // What was streamed in this turn comes first; the text given at the end is used just if
    // nothing was streamed.
    const QString final = streamed.isEmpty() ? text : streamed;
    // Copied before reportResult(), which empties m_tasksFor, because crossCheck() still needs the
    // tasks.
    const QList<QUuid> tasks = m_tasksFor.value(id);
    if (!isError && !final.isEmpty() && self)
        emitEvent({Event::Kind::said, self->name, {}, final});
    reportResult(id, final.trimmed(), isError, files);
    if (!isError)
        crossCheck(id, files, tasks, final);
    saveChat();
    if (isError)
        failQueued(id, text);
    else
        startNextHandoff(id);
    // Comes after the next hand-off has had its chance to start, so the request does not end
    // between two tasks.
    settle();
}

void TeamRoom::claudeExited(const QString &id, bool wasWorking, const std::optional<QString> &line)
{
    // Runs for each exit, also the quiet one that follows closeIdle(). What is shown or tried
    // again below depends on wasWorking.
    dropEmptyReply(id);
    if (line && wasWorking && takeOver(id, *line, m_tasksFor.value(id))) {
        m_tasksFor.remove(id);
        dropWaitsOf(id);
        saveChat();
        settle();
        return;
    }
    // Waits set up by this process have nobody left to answer to.
    dropWaitsOf(id);
    const auto self = member(id);
    if (wasWorking && !m_stopping && self) {
        logEnd(self->name, line);
        const auto said = m_lastSaid.constFind(id);
        // One new try for the same text. If "fix the tests" breaks off, it is started again and
        // remembered in m_retried; if it breaks off a second time the two are equal, and the
        // failure is reported below.
        if (said != m_lastSaid.cend() && m_retried.value(id) != *said) {
            m_retried.insert(id, *said);
            postNote(self->name + QStringLiteral(" stopped without answering")
                     + (line ? QStringLiteral(" (") + line->left(200) + QStringLiteral(")") : QString()) + QStringLiteral(" · trying again"));
            // Returns before reportResult(), so the hand-offs in m_tasksFor stay open and the new
            // attempt can still answer them.
            startTurn(*self, *said, false, std::nullopt);
            saveChat();
            return;
        }
    }
    reportResult(id, line.value_or(QStringLiteral("The process stopped before returning a result.")), true, {});
    // The person sees an error just if the member broke off in the middle of work and nobody had
    // asked it to stop.
    if (wasWorking && !m_stopping) {
        failQueued(id, line.value_or(QStringLiteral("The agent stopped before returning a result.")));
        const QString name = self ? self->name : QStringLiteral("Claude");
        postError(line ? name + QStringLiteral(" stopped: ") + *line : name + QStringLiteral(" stopped before it finished."),
                  ChatProvider::claude);
    }
    saveChat();
    settle();
}

void TeamRoom::codexDone(const QString &id, const Teammate::Outcome &outcome)
{
    m_editing.remove(id);
    recordWorkTime(id);
    const auto self = member(id);
    // Codex drivers report no context while they work, so the value is asked for by session id
    // after each turn.
    if (self && self->sessionID && codexMemory) {
        if (const auto fraction = codexMemory(*self->sessionID)) {
            m_memory.insert(id, *fraction);
            Q_EMIT changed();
        }
    }
    QList<QUuid> tasks;
    if (outcome.handoffID)
        tasks.append(*outcome.handoffID);
    // Checked before anything is posted, so a turn that someone else takes over leaves no error
    // and no failed hand-off behind. Texts waiting for this member are dropped with it.
    if (outcome.failed && takeOver(id, outcome.report, tasks)) {
        m_codexQueue.remove(id);
        saveChat();
        settle();
        return;
    }
    if (!outcome.files.isEmpty()) {
        ChatConversation c = conversation();
        // The files go on the member's newest reply. If it posted none, they still reach the asker
        // through the report below.
        for (qsizetype i = c.messages.size() - 1; i >= 0; --i) {
            if (c.messages.at(i).role == ChatRole::assistant && c.messages.at(i).memberID == id) {
                c.messages[i].files = outcome.files;
                storeConversation(c);
                break;
            }
        }
    }
    if (outcome.failed && !m_stopping)
        postError(outcome.report, ChatProvider::chatGPT);
    // While stopping, the hand-off keeps the state it already has instead of being marked by a
    // turn that was cut short.
    if (outcome.handoffID && !m_stopping) {
        updateHandoff(*outcome.handoffID, [&](ChatHandoff &h) {
            h.state = outcome.failed ? HandoffState::failed : HandoffState::done;
            h.report = outcome.report;
            h.files = outcome.files;
        });
    }
    QStringList titles;
    if (outcome.handoffID) {
        if (const auto h = handoff(*outcome.handoffID))
            titles.append(h->title);
    }
    deliverResult(id, resultReport(self ? self->name : QStringLiteral("Teammate"), outcome.failed, titles, outcome.report, outcome.files),
                  outcome.handoffID);
    if (!outcome.failed && self)
        emitEvent({Event::Kind::said, self->name, {}, outcome.report});
    if (!outcome.failed)
        crossCheck(id, outcome.files, tasks, outcome.report);
    saveChat();
    if (outcome.failed) {
        m_codexQueue.remove(id);
        failQueued(id, outcome.report);
    } else if (!m_stopping && !m_codexQueue.value(id).isEmpty() && member(id)) {
        // All waiting texts become one turn: "a" and "b" are sent as "a", a blank line, then "b".
        // They go ahead of the next hand-off, and settle() is left to the end of that turn.
        const QStringList texts = m_codexQueue.take(id);
        startTurn(*member(id), texts.join(QStringLiteral("\n\n")), false, std::nullopt);
        return;
    } else {
        startNextHandoff(id);
    }
    settle();
}

void TeamRoom::customDone(const QString &id, const QString &text, bool failed)
{
    m_editing.remove(id);
    recordWorkTime(id);
    // As for the other kinds, a takeover comes before the error message, and the tasks are cleared
    // without a failed result.
    if (failed && takeOver(id, text, m_tasksFor.value(id))) {
        m_tasksFor.remove(id);
        m_customQueue.remove(id);
        saveChat();
        settle();
        return;
    }
    const auto self = member(id);
    ChatConversation c = conversation();
    // A failure is stored as an error with the name in its text and no member id, so it is not
    // repeated in the members' prompts as something that was said.
    ChatMessage message = ChatMessage::make(failed ? ChatRole::error : ChatRole::assistant,
                                            failed ? (self ? self->name : QStringLiteral("It")) + QStringLiteral(": ") + text : text);
    if (!failed)
        message.memberID = id;
    c.messages.append(message);
    storeConversation(c);
    if (!failed) {
        for (const QString &raw : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QString line = raw;
            while (!line.isEmpty() && (line.front() == QLatin1Char(' ') || line.front() == QLatin1Char('\t')))
                line.remove(0, 1);
            while (!line.isEmpty() && (line.back() == QLatin1Char(' ') || line.back() == QLatin1Char('\t')))
                line.chop(1);
            // The first colon splits the line: "  @Ada: fix the tests" is trimmed, the colon is at
            // 4, the name is "Ada" and the task "fix the tests". Lines without a leading "@" or
            // without a colon are plain text.
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (!line.startsWith(QLatin1Char('@')) || colon < 0)
                continue;
            const QString name = line.mid(1, colon - 1).trimmed();
            const QString task = line.mid(colon + 1).trimmed();
            const QList<TeamMember> list = members();
            // The name must belong to another member, in any casing. An unknown name or the
            // member's own starts nothing, so a line that just looks like a hand-off does no harm
            // to the reply.
            const bool known = std::any_of(list.begin(), list.end(), [&](const TeamMember &m) {
                return m.id != id && m.name.toLower() == name.toLower();
            });
            // The first 48 characters serve as the title, while the whole task is passed on as the
            // text.
            if (known && !task.isEmpty())
                ask(id, name, task.left(48), task);
        }
        if (self)
            emitEvent({Event::Kind::said, self->name, {}, text});
    }
    reportResult(id, text, failed, {});
    saveChat();
    if (failed) {
        m_customQueue.remove(id);
        failQueued(id, text);
    } else if (!m_stopping && !m_customQueue.value(id).isEmpty() && member(id)) {
        // The same joining as in codexDone(): what came in during the run is sent as a single
        // turn, and that turn's end settles.
        const QStringList texts = m_customQueue.take(id);
        startTurn(*member(id), texts.join(QStringLiteral("\n\n")), false, std::nullopt);
        return;
    } else {
        startNextHandoff(id);
    }
    settle();
}

void TeamRoom::reportResult(const QString &id, const QString &report, bool failed, const QStringList &files)
{
    // Taken out, so each task is answered once even if another end is reported for the member
    // afterwards.
    const QList<QUuid> tasks = m_tasksFor.take(id);
    for (const QUuid &task : tasks) {
        updateHandoff(task, [&](ChatHandoff &h) {
            h.state = failed ? HandoffState::failed : HandoffState::done;
            h.report = report;
        });
    }
    QStringList titles;
    for (const QUuid &task : tasks) {
        // Read back from the chat, so a hand-off that is no longer there adds no title.
        if (const auto h = handoff(task))
            titles.append(h->title);
    }
    const auto self = member(id);
    const QString text = resultReport(self ? self->name : QStringLiteral("Teammate"), failed, titles, report, files);
    // With no hand-off to answer, the result can still be what someone is waiting for, so it goes
    // to the waits alone.
    if (tasks.isEmpty()) {
        answerWaits(id, text, std::nullopt);
        return;
    }
    // Each task gets its own delivery with the same text. If two tasks were worked on in one turn,
    // both askers receive a report that names both titles.
    for (const QUuid &task : tasks)
        deliverResult(id, text, task);
}
