#include "team/TeamRoom.h"

#include "command/NotchToolServer.h"
#include "team/ClaudeMember.h"
#include "team/CustomMember.h"
#include "team/ScreenTools.h"

#include <QLocale>

TeamRoom::TeamRoom(QObject *parent)
    : QObject(parent)
    , appExecutable(runningExecutablePath())
{
}

TeamRoom::~TeamRoom()
{
    for (const Wait &wait : std::as_const(m_waits))
        Clock::instance().cancel(wait.timer);
}

// --- Conversation and members ----------------------------------------------------------------------

ChatConversation TeamRoom::conversation() const
{
    TeamChat *c = chat();
    return c ? c->teamChatByID(chatID) : ChatConversation{};
}

void TeamRoom::storeConversation(const ChatConversation &conversation)
{
    if (TeamChat *c = chat())
        c->storeTeamChat(conversation, chatID);
}

void TeamRoom::saveChat()
{
    if (TeamChat *c = chat())
        c->save();
}

QString TeamRoom::chatFolder() const
{
    TeamChat *c = chat();
    return c ? c->teamChatFolder() : QString();
}

QString TeamRoom::folder() const
{
    const ChatConversation c = conversation();
    return c.folder && !c.folder->isEmpty() ? *c.folder : chatFolder();
}

QList<TeamMember> TeamRoom::members() const
{
    return conversation().membersOrDefault();
}

std::optional<TeamMember> TeamRoom::member(const std::optional<QString> &id) const
{
    if (!id)
        return std::nullopt;
    for (const TeamMember &m : members()) {
        if (m.id == *id)
            return m;
    }
    return std::nullopt;
}

std::optional<TeamMember> TeamRoom::author(const ChatMessage &message) const
{
    if (const auto found = member(message.memberID))
        return found;
    if (!message.author)
        return std::nullopt;
    const TeamMember::Kind kind = *message.author == ChatProvider::chatGPT ? TeamMember::Kind::codex : TeamMember::Kind::claude;
    for (const TeamMember &m : members()) {
        if (m.kind == kind)
            return m;
    }
    return std::nullopt;
}

QList<TeamMember> TeamRoom::freshMembers() const
{
    QList<TeamMember> fresh;
    for (const TeamMember &m : members())
        fresh.append(m.fresh());
    return fresh;
}

void TeamRoom::storeMembers(const QList<TeamMember> &list)
{
    ChatConversation c = conversation();
    if (c.members == list)
        return;
    c.members = list;
    storeConversation(c);
}

void TeamRoom::addMember(TeamMember::Kind kind, const std::optional<QString> &name, const std::optional<QString> &command)
{
    if (isBusy())
        return;
    QList<TeamMember> list = members();
    list.append(TeamMember::make(kind, list, name, command));
    ChatConversation c = conversation();
    c.members = list;
    storeConversation(c);
    saveChat();
    Q_EMIT changed();
}

void TeamRoom::removeMember(const QString &id)
{
    QList<TeamMember> list = members();
    if (isBusy() || list.size() <= 1)
        return;
    list.removeIf([&](const TeamMember &m) { return m.id == id; });
    ChatConversation c = conversation();
    c.members = list;
    storeConversation(c);
    m_claudes.erase(id);
    m_codexes.erase(id);
    m_customs.erase(id);
    if (m_target == Target{Member{id}})
        setTarget(Everyone{});
    saveChat();
    Q_EMIT changed();
}

void TeamRoom::rename(const QString &id, const QString &name)
{
    if (isBusy())
        return;
    const QString clean = name.trimmed().left(24);
    // A comma or a line break would split the name in the bridge's list of teammates.
    if (clean.isEmpty() || clean.contains(QLatin1Char(',')) || clean.contains(QLatin1Char('\n'))
        || clean.contains(QLatin1Char('\r')))
        return;
    QList<TeamMember> list = members();
    for (const TeamMember &m : list) {
        if (m.id != id && m.name.toLower() == clean.toLower())
            return;
    }
    for (TeamMember &m : list) {
        if (m.id == id) {
            m.name = clean;
            break;
        }
    }
    ChatConversation c = conversation();
    if (c.members != list) {
        c.members = list;
        storeConversation(c);
    }
    saveChat();
    Q_EMIT changed();
}

void TeamRoom::setAvatar(const QString &id, const QString &style, bool night)
{
    QList<TeamMember> list = members();
    for (TeamMember &m : list) {
        if (m.id == id) {
            m.style = style;
            m.ground = night ? QStringLiteral("night") : QStringLiteral("pastel");
            break;
        }
    }
    ChatConversation c = conversation();
    if (c.members != list) {
        c.members = list;
        storeConversation(c);
    }
    saveChat();
    Q_EMIT changed();
}

void TeamRoom::setTarget(const Target &target)
{
    if (m_target == target)
        return;
    m_target = target;
    Q_EMIT targetChanged();
}

// --- Questions ---------------------------------------------------------------------------------------

ClaudeMember *TeamRoom::claudeDriver(const QString &id) const
{
    const auto it = m_claudes.find(id);
    return it == m_claudes.end() ? nullptr : it->second.get();
}

Teammate *TeamRoom::codexDriver(const QString &id) const
{
    const auto it = m_codexes.find(id);
    return it == m_codexes.end() ? nullptr : it->second.get();
}

CustomMember *TeamRoom::customDriver(const QString &id) const
{
    const auto it = m_customs.find(id);
    return it == m_customs.end() ? nullptr : it->second.get();
}

const MemberDriver *TeamRoom::driver(const QString &id) const
{
    if (const MemberDriver *c = claudeDriver(id))
        return c;
    if (const MemberDriver *t = codexDriver(id))
        return t;
    return customDriver(id);
}

bool TeamRoom::isBusy() const
{
    for (const auto &[id, driver] : m_claudes) {
        if (driver->isWorking())
            return true;
    }
    for (const auto &[id, driver] : m_codexes) {
        if (driver->hasProcess())
            return true;
    }
    for (const auto &[id, driver] : m_customs) {
        if (driver->isWorking())
            return true;
    }
    return !m_waits.isEmpty();
}

bool TeamRoom::hasProcess() const
{
    for (const auto &[id, driver] : m_claudes) {
        if (driver->hasProcess())
            return true;
    }
    for (const auto &[id, driver] : m_codexes) {
        if (driver->hasProcess())
            return true;
    }
    for (const auto &[id, driver] : m_customs) {
        if (driver->isWorking())
            return true;
    }
    return false;
}

bool TeamRoom::isWorking(const QString &id) const
{
    if (const ClaudeMember *c = claudeDriver(id))
        return c->isWorking();
    if (const Teammate *t = codexDriver(id))
        return t->hasProcess();
    if (const CustomMember *m = customDriver(id))
        return m->isWorking();
    return false;
}

bool TeamRoom::canRun(const TeamMember &m) const
{
    if (m.kind == TeamMember::Kind::custom)
        return CustomMember::isRunnable(m.command.value_or(QString()));
    TeamChat *c = chat();
    if (!c)
        return false;
    const ChatProvider provider = TeamMember::provider(m.kind);
    return c->executable(provider).has_value() && !c->waitsForSignIn(provider);
}

bool TeamRoom::isOutOfUsage(const QString &id) const
{
    const auto it = m_exhausted.constFind(id);
    return it != m_exhausted.cend() && *it > Clock::instance().now();
}

std::optional<TeamMember> TeamRoom::lead() const
{
    const QList<TeamMember> list = members();
    QList<TeamMember> runnable;
    for (const TeamMember &m : list) {
        if (canRun(m))
            runnable.append(m);
    }
    for (const TeamMember &m : runnable) {
        if (m.kind == TeamMember::Kind::claude && !isOutOfUsage(m.id))
            return m;
    }
    for (const TeamMember &m : runnable) {
        if (!isOutOfUsage(m.id))
            return m;
    }
    if (!runnable.isEmpty())
        return runnable.first();
    return std::nullopt;
}

std::optional<std::pair<TeamMember, ChatApproval>> TeamRoom::pendingApproval() const
{
    for (const TeamMember &m : members()) {
        if (m.kind != TeamMember::Kind::claude)
            continue;
        if (const ClaudeMember *c = claudeDriver(m.id); c && c->approval())
            return std::pair{m, *c->approval()};
    }
    return std::nullopt;
}

std::optional<ChatApproval> TeamRoom::memberApproval(const QString &memberID) const
{
    const ClaudeMember *c = claudeDriver(memberID);
    return c ? c->approval() : std::nullopt;
}

// --- Activity ----------------------------------------------------------------------------------------

std::optional<QString> TeamRoom::statusLine() const
{
    if (const auto pending = pendingApproval())
        return pending->first.name + QStringLiteral(" needs your OK");
    const QList<TeamMember> list = members();
    QList<TeamMember> working;
    for (const TeamMember &m : list) {
        if (isWorking(m.id))
            working.append(m);
    }
    for (const TeamMember &m : list) {
        if (m_tidying.contains(m.id)) {
            if (working.isEmpty())
                return m.name + QStringLiteral(" · tidying up its memory");
            break;
        }
    }
    if (working.size() >= 2)
        return QString::number(working.size()) + QStringLiteral(" working together");
    if (working.size() == 1)
        return working.first().name + QStringLiteral(" · ") + memberStatus(working.first().id).value_or(QStringLiteral("Writing"));
    return std::nullopt;
}

std::optional<QString> TeamRoom::memberStatus(const QString &id) const
{
    if (m_tidying.contains(id))
        return QStringLiteral("Tidying up its memory");
    if (!isWorking(id) && isOutOfUsage(id))
        return QStringLiteral("Out of usage · back ~")
            + QLocale().toString(m_exhausted.value(id).toLocalTime().time(), QLocale::ShortFormat);
    const MemberDriver *d = driver(id);
    return d ? d->status() : std::nullopt;
}

std::optional<QDateTime> TeamRoom::startedAt(const QString &id) const
{
    const MemberDriver *d = driver(id);
    return d ? d->startedAt() : std::nullopt;
}

std::optional<QDateTime> TeamRoom::heardAt(const QString &id) const
{
    const MemberDriver *d = driver(id);
    return d ? d->heardAt() : std::nullopt;
}

QList<TeamRoom::Tint> TeamRoom::glowTints() const
{
    QList<Tint> tints;
    for (const TeamMember &m : members()) {
        if (!isWorking(m.id))
            continue;
        if (m.kind == TeamMember::Kind::claude) {
            if (const ClaudeMember *c = claudeDriver(m.id); c && c->approval())
                continue;
        }
        if (std::any_of(m_waits.begin(), m_waits.end(), [&](const Wait &w) { return w.asker == m.id; }))
            continue;
        const Tint tint = m.kind == TeamMember::Kind::claude ? Tint::claude : Tint::chatGPT;
        if (!tints.contains(tint))
            tints.append(tint);
    }
    return tints;
}

// --- Stop, reset, approvals ----------------------------------------------------------------------------

void TeamRoom::stop()
{
    m_stopping = true;
    m_afterTidy.clear();
    const ChatConversation c = conversation();
    for (const ChatMessage &message : c.messages) {
        if (message.handoff && message.handoff->chatID && !message.handoff->toID
            && message.handoff->state == HandoffState::working) {
            if (TeamChat *owner = chat())
                owner->teamRoom(*message.handoff->chatID).stop();
        }
    }
    for (qsizetype i = 0; i < c.messages.size(); ++i) {
        const ChatMessage &message = c.messages.at(i);
        if (!message.handoff || !message.handoff->state.isUnfinished())
            continue;
        updateHandoff(message.id, [](ChatHandoff &h) {
            h.state = HandoffState::interrupted;
            h.report = QStringLiteral("Stopped. Changes already made are still in the project.");
        });
    }
    m_tasksFor.clear();
    saveChat();
    for (const Wait &wait : std::as_const(m_waits))
        Clock::instance().cancel(wait.timer);
    m_waits.clear();
    for (auto &[id, driver] : m_claudes)
        driver->terminate();
    for (auto &[id, driver] : m_codexes)
        driver->stopRun();
    for (auto &[id, driver] : m_customs)
        driver->terminate();
    Q_EMIT changed();
    if (!hasProcess())
        finishRequest();
}

void TeamRoom::reset()
{
    if (hasProcess())
        return;
    m_closeTimer.cancel();
    for (const Wait &wait : std::as_const(m_waits))
        Clock::instance().cancel(wait.timer);
    m_waits.clear();
    m_claudes.clear();
    m_codexes.clear();
    m_customs.clear();
    m_replyIDs.clear();
    m_turnText.clear();
    m_tasksFor.clear();
    m_codexQueue.clear();
    m_customQueue.clear();
    m_feedback.clear();
    m_seen.clear();
    m_handoffs = 0;
    setTarget(Everyone{});
    Q_EMIT changed();
}

void TeamRoom::answer(const QString &memberID, bool allow)
{
    ClaudeMember *c = claudeDriver(memberID);
    if (!c)
        return;
    if (allow && c->approval() && screenToolName(c->approval()->tool) == QStringLiteral("screen_look"))
        m_screenLookAllowed = true;
    c->answer(allow);
}

void TeamRoom::allowAll()
{
    if (!m_allowsAll) {
        m_allowsAll = true;
        Q_EMIT changed();
    }
    for (auto &[id, driver] : m_claudes) {
        if (driver->approval())
            driver->answer(true);
    }
}

// --- Opened chats ---------------------------------------------------------------------------------------

bool TeamRoom::isHandoffOpen(const QUuid &messageID) const
{
    const auto h = handoff(messageID);
    return h && h->chatID && !h->toID && h->state == HandoffState::working;
}

void TeamRoom::closeChatHandoff(bool failed)
{
    for (const ChatMessage &message : conversation().messages) {
        if (message.handoff && message.handoff->chatID && message.handoff->fromName
            && message.handoff->state == HandoffState::working) {
            updateHandoff(message.id, [failed](ChatHandoff &h) { h.state = failed ? HandoffState::failed : HandoffState::done; });
            saveChat();
            return;
        }
    }
}

void TeamRoom::deliverChatResult(const QUuid &cardID, const QString &report, bool failed)
{
    const auto h = handoff(cardID);
    if (!h)
        return;
    updateHandoff(cardID, [&](ChatHandoff &card) {
        card.state = failed ? HandoffState::failed : HandoffState::done;
        card.report = report;
    });
    saveChat();
    if (m_stopping)
        return;
    const auto opener = member(h->fromID);
    if (!opener)
        return;
    startTurn(*opener,
              QStringLiteral("[") + h->toNames.value_or(QStringLiteral("The new chat"))
                  + (failed ? QStringLiteral(" didn't finish “") : QStringLiteral(" finished “")) + h->title
                  + QStringLiteral("” in their chat]:\n") + report + QStringLiteral("\n\nCheck the work and fit it in where needed."),
              false, std::nullopt);
}

// --- Small shared steps -------------------------------------------------------------------------------------

std::optional<ChatHandoff> TeamRoom::handoff(const QUuid &messageID) const
{
    for (const ChatMessage &message : conversation().messages) {
        if (message.id == messageID)
            return message.handoff;
    }
    return std::nullopt;
}

void TeamRoom::updateHandoff(const QUuid &messageID, const std::function<void(ChatHandoff &)> &change)
{
    ChatConversation c = conversation();
    for (ChatMessage &message : c.messages) {
        if (message.id == messageID && message.handoff) {
            change(*message.handoff);
            storeConversation(c);
            return;
        }
    }
}

void TeamRoom::emitEvent(const Event &event)
{
    if (onEvent)
        onEvent(event);
}

void TeamRoom::postNote(const QString &text)
{
    ChatConversation c = conversation();
    ChatMessage note = ChatMessage::make(ChatRole::error, text);
    note.isNote = true;
    c.messages.append(note);
    storeConversation(c);
    emitEvent({Event::Kind::note, {}, {}, text});
}

void TeamRoom::postError(const QString &text, std::optional<ChatProvider> provider)
{
    if (TeamChat *c = chat())
        c->postTeamError(text, provider, chatID);
}

void TeamRoom::busy(bool value)
{
    if (onBusy)
        onBusy(value);
    Q_EMIT changed();
}
