#include "team/TeamRoom.h"

#include "agents/MessageText.h"

#include "agents/AgentProcess.h"
#include "command/NotchToolServer.h"
#include "team/ClaudeMember.h"
#include "team/CustomMember.h"
#include "team/ScreenTools.h"
#include "team/TeamFiles.h"
#include "team/TeamHandoffs.h"
#include "team/TeamPrompts.h"
#include "team/TeamReviews.h"
#include "team/TeamRouting.h"
#include "team/TeamTools.h"
#include "team/TeamTurns.h"
#include "team/TeamWaits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QProcess>

TeamRoom::TeamRoom(QObject *parent)
    : QObject(parent)
    , appExecutable(runningExecutablePath())
{
    m_routing = std::make_unique<TeamRouting>(*this);
    m_waits = std::make_unique<TeamWaits>(*this);
    m_handoffs = std::make_unique<TeamHandoffs>(*this);
    m_reviews = std::make_unique<TeamReviews>(*this);
    m_prompts = std::make_unique<TeamPrompts>(*this);
    m_tools = std::make_unique<TeamTools>(*this);
    m_turns = std::make_unique<TeamTurns>(*this);
}

TeamRoom::~TeamRoom()
{
    m_waits->clear();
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
    m_drivers.erase(id);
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
    return dynamic_cast<ClaudeMember *>(m_drivers.contains(id) ? m_drivers.at(id).get() : nullptr);
}

Teammate *TeamRoom::codexDriver(const QString &id) const
{
    return dynamic_cast<Teammate *>(m_drivers.contains(id) ? m_drivers.at(id).get() : nullptr);
}

CustomMember *TeamRoom::customDriver(const QString &id) const
{
    return dynamic_cast<CustomMember *>(m_drivers.contains(id) ? m_drivers.at(id).get() : nullptr);
}

const MemberDriver *TeamRoom::driver(const QString &id) const
{
    const auto it = m_drivers.find(id);
    return it == m_drivers.end() ? nullptr : it->second.get();
}

bool TeamRoom::isBusy() const
{
    return std::any_of(m_drivers.begin(), m_drivers.end(), [](const auto &entry) { return entry.second->isWorking(); })
        || !m_waits->isEmpty();
}

bool TeamRoom::hasProcess() const
{
    return std::any_of(m_drivers.begin(), m_drivers.end(), [](const auto &entry) { return entry.second->hasProcess(); });
}

int TeamRoom::processCount() const
{
    return int(std::count_if(m_drivers.begin(), m_drivers.end(), [](const auto &entry) { return entry.second->hasProcess(); }));
}

bool TeamRoom::isWorking(const QString &id) const
{
    const MemberDriver *d = driver(id);
    return d && d->isWorking();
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
    return m_routing->isOutOfUsage(id);
}

std::optional<TeamMember> TeamRoom::lead() const
{
    return m_routing->lead();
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
            + shortTimeOfDay(m_routing->backAt(id).toLocalTime().time());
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
        if (m_waits->isWaiting(m.id))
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
    m_handoffs->clearTasks();
    saveChat();
    m_waits->clear();
    for (auto &[id, driver] : m_drivers)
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
    m_waits->clear();
    m_drivers.clear();
    m_turns->forget();
    m_handoffs->forget();
    m_prompts->forget();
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
    for (auto &[id, driver] : m_drivers) {
        if (auto *claude = dynamic_cast<ClaudeMember *>(driver.get()); claude && claude->approval())
            claude->answer(true);
    }
}

// --- Opened chats ---------------------------------------------------------------------------------------

bool TeamRoom::isHandoffOpen(const QUuid &messageID) const
{
    return m_handoffs->isOpen(messageID);
}

void TeamRoom::closeChatHandoff(bool failed)
{
    m_handoffs->closeChat(failed);
}

void TeamRoom::deliverChatResult(const QUuid &cardID, const QString &report, bool failed)
{
    m_handoffs->deliverChatResult(cardID, report, failed);
}

void TeamRoom::beginOpenedChat(const QString &task, const QString &title, const QString &openerName, const QUuid &openerChat)
{
    m_handoffs->beginOpenedChat(task, title, openerName, openerChat);
}

// --- The person ---------------------------------------------------------------------------------------

void TeamRoom::send(const QString &text, bool later, const std::optional<Target> &target,
                    const std::optional<QString> &audio, const QStringList &files)
{
    if (!canDeliver(text, target))
        return;
    const QStringList copies = copyAttachments(files);
    m_handoffs->beginRequest();
    m_stopping = false;
    m_reviews->beginRequest();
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
    if (const auto *one = std::get_if<Member>(&effective)) {
        if (const auto found = member(one->id)) {
            message.memberID = found->id;
            message.author = TeamMember::provider(found->kind);
        }
    }
    const bool queued = later && isBusy();
    if (queued)
        message.queued = true;
    storeMembers(members());
    ChatConversation c = conversation();
    c.members = members();
    c.messages.append(message);
    storeConversation(c);
    busy(true);
    if (!queued)
        m_routing->deliver(deliveryText(text, copies), effective);
    saveChat();
}

void TeamRoom::deliverQueued(const QUuid &messageID)
{
    ChatConversation c = conversation();
    for (ChatMessage &message : c.messages) {
        if (message.id != messageID)
            continue;
        if (!message.queued.value_or(false))
            return;
        message.queued.reset();
        const ChatMessage copy = message;
        storeConversation(c);
        busy(true);
        const Target target = copy.memberID ? Target{Member{*copy.memberID}} : Target{Everyone{}};
        m_routing->deliver(deliveryText(copy.text, copy.files.value_or(QStringList{})), target);
        saveChat();
        return;
    }
}

void TeamRoom::dropQueued(const QUuid &messageID)
{
    ChatConversation c = conversation();
    c.messages.removeIf([&](const ChatMessage &m) { return m.id == messageID && m.queued.value_or(false); });
    storeConversation(c);
    saveChat();
    settle();
}

void TeamRoom::react(const QUuid &messageID, const QString &emoji)
{
    ChatConversation c = conversation();
    for (ChatMessage &message : c.messages) {
        if (message.id != messageID)
            continue;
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
        const QString note = TeamPrompts::reactionNote(emoji, copy.text);
        ClaudeMember *driver = writer->kind == TeamMember::Kind::claude ? claudeDriver(writer->id) : nullptr;
        if (driver && driver->isWorking())
            driver->send(note);
        else
            m_prompts->addFeedback(writer->id, note);
        return;
    }
}

void TeamRoom::screenEscaped(const QString &name)
{
    if (!isBusy())
        return;
    ChatConversation c = conversation();
    ChatMessage note = ChatMessage::make(ChatRole::assistant, QStringLiteral("You pressed Esc · ") + name
                                                                  + QStringLiteral(" stopped using your screen"));
    note.isNote = true;
    c.messages.append(note);
    storeConversation(c);
    stop();
}

QStringList TeamRoom::copyAttachments(const QStringList &paths) const
{
    if (paths.isEmpty())
        return {};
    const QString base = chatFolder() + QStringLiteral("/Attachments");
    const QString target = base + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QStringList result;
    for (const QString &path : paths) {
        if (path.startsWith(base + QLatin1Char('/'))) {
            result.append(path);
            continue;
        }
        const QString copy = target + QLatin1Char('/') + QFileInfo(path).fileName();
        bool copied = false;
        if (QDir().mkpath(target) && !QFileInfo::exists(copy)) {
            if (QFileInfo(path).isDir())
                copied = QProcess::execute(QStringLiteral("/bin/cp"), {QStringLiteral("-R"), QStringLiteral("--"), path, copy}) == 0;
            else
                copied = QFile::copy(path, copy);
        }
        result.append(copied ? copy : path);
    }
    return result;
}

std::optional<QString> TeamRoom::savePastedImage(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    const QString folder = chatFolder() + QStringLiteral("/Attachments/Pasted");
    QDir().mkpath(folder);
    QString stamp = Clock::instance().now().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    stamp.replace(QLatin1Char(':'), QLatin1Char('.'));
    // Two pictures in one second keep both: the second is numbered.
    QString path = folder + QStringLiteral("/Pasted ") + stamp + QStringLiteral(".png");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + QStringLiteral("/Pasted ") + stamp + QLatin1Char(' ') + QString::number(n) + QStringLiteral(".png");
    if (!image.save(path, "PNG"))
        return std::nullopt;
    return path;
}

void TeamRoom::logEnd(const QString &name, const std::optional<QString> &error) const
{
    const QString folder = chatFolder();
    if (folder.isEmpty())
        return;
    const QString stamp = Clock::instance().now().toUTC().toString(Qt::ISODate);
    const QByteArray entry = (QStringLiteral("--- ") + stamp + QLatin1Char(' ') + name + QStringLiteral(" ended without answering\n")
                              + error.value_or(QString()) + QLatin1Char('\n'))
                                 .toUtf8();
    TeamFiles::appendToLog(folder + QStringLiteral("/agent-errors.log"), entry);
}

// --- The request's end --------------------------------------------------------------------------------

void TeamRoom::settle()
{
    m_closeTimer.cancel();
    if (isBusy())
        return;
    if (!m_stopping) {
        for (const ChatMessage &message : conversation().messages) {
            if (message.queued.value_or(false)) {
                deliverQueued(message.id);
                return;
            }
        }
    }
    if (std::none_of(m_drivers.begin(), m_drivers.end(), [](const auto &entry) {
            const auto *claude = dynamic_cast<const ClaudeMember *>(entry.second.get());
            return claude && claude->hasProcess();
        })) {
        finishRequest();
        return;
    }
    QPointer<TeamRoom> self(this);
    m_closeTimer.start(1500, [self] {
        if (self)
            self->closeIdle();
    });
}

void TeamRoom::finishRequest()
{
    if (hasProcess())
        return;
    emitEvent({Event::Kind::done, {}, {}, {}});
    if (!m_stopping) {
        const ChatConversation c = conversation();
        if ((c.messages.isEmpty() || c.messages.last().role != ChatRole::user) && chime)
            chime();
    }
    m_stopping = false;
    m_turns->dropQueues();
    busy(false);
    saveChat();
    tidy();
}

void TeamRoom::closeIdle()
{
    if (isBusy())
        return;
    for (auto &[id, driver] : m_drivers) {
        auto *claude = dynamic_cast<ClaudeMember *>(driver.get());
        if (!claude)
            continue;
        claude->closeInput();
        if (AgentProcess *process = claude->process()) {
            QPointer<ClaudeMember> member(claude);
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
        if (m.kind != TeamMember::Kind::claude || m_tidying.contains(m.id) || !m_memory.contains(m.id)
            || m_memory.value(m.id) <= 0.6 || !m.sessionID)
            continue;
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
    m_tidying.remove(id);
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
        if (claudeDriver(id))
            m_drivers.erase(id);
        m_memory.insert(id, 0.1);
    }
    Q_EMIT changed();
    saveChat();
    const QList<std::function<void()>> actions = m_afterTidy.take(id);
    for (const auto &action : actions)
        action();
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

// --- Routing, hand-offs, prompts and tools: the parts' own ---------------------------------------------

std::optional<TeamRoom::Target> TeamRoom::mentions(const QString &text) const
{
    return m_routing->mentions(text);
}

bool TeamRoom::canDeliver(const QString &text, const std::optional<Target> &target) const
{
    return m_routing->canDeliver(text, target);
}

std::optional<TeamMember> TeamRoom::backupMember(const TeamMember &member) const
{
    return m_routing->backupMember(member);
}

TeamRoom::Answer TeamRoom::ask(const QString &askerID, const QString &teammate, const QString &title, const QString &task)
{
    return m_handoffs->ask(askerID, teammate, title, task);
}

TeamRoom::Answer TeamRoom::startChat(const QString &openerID, const QString &title, const QStringList &people, const QString &task)
{
    return m_handoffs->startChat(openerID, title, people, task);
}

bool TeamRoom::isUsageLimit(const QString &text)
{
    return TeamHandoffs::isUsageLimit(text);
}

std::optional<TeamMember::Kind> TeamRoom::newTeammateKind(const QString &text)
{
    return TeamHandoffs::newTeammateKind(text);
}

QString TeamRoom::joinNames(const QStringList &names)
{
    return TeamHandoffs::joinNames(names);
}

QString TeamRoom::resultReport(const QString &name, bool failed, const QStringList &titles, const QString &report,
                               const QStringList &files)
{
    return TeamHandoffs::resultReport(name, failed, titles, report, files);
}

bool TeamRoom::verdictPasses(const QString &verdict)
{
    return TeamReviews::verdictPasses(verdict);
}

QString TeamRoom::claudeSystemPrompt(const TeamMember &member) const
{
    return m_prompts->claudeSystemPrompt(member);
}

QString TeamRoom::customPrompt(const TeamMember &member, const QString &text) const
{
    return m_prompts->customPrompt(member, text);
}

QString TeamRoom::attachmentNote(const QString &text, const QStringList &paths)
{
    return TeamPrompts::attachmentNote(text, paths);
}

QString TeamRoom::deliveryText(const QString &text, const QStringList &files) const
{
    return m_prompts->deliveryText(text, files);
}

QString TeamRoom::catchUp(const TeamMember &member)
{
    return m_prompts->catchUp(member);
}

QString TeamRoom::catchUpContext(const TeamMember &member)
{
    return m_prompts->catchUpContext(member);
}

QString TeamRoom::editingNotice(const QString &id) const
{
    return m_prompts->editingNotice(id);
}

QJsonArray TeamRoom::toolList(const QString &memberID) const
{
    return m_tools->toolList(memberID);
}

void TeamRoom::handleTool(const QString &memberID, const QString &requestID, const QJsonObject &message)
{
    m_tools->handleTool(memberID, requestID, message);
}
