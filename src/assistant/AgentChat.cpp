#include "assistant/AgentChat.h"

#include "assistant/AgentCommandLines.h"
#include "assistant/AgentReadiness.h"
#include "assistant/AgentTurn.h"
#include "assistant/ChatCarryOn.h"
#include "assistant/ChatFolder.h"

#include "agents/AgentExecutables.h"
#include "agents/AgentProcess.h"
#include "assistant/Dictation.h"
#include "assistant/OmbrelHelper.h"
#include "platform/LaunchHooks.h"
#include "platform/Log.h"
#include "platform/SystemActivity.h"
#include "store/DataFiles.h"
#include "agents/VoiceRecorder.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString kInterruptedReport =
    QStringLiteral("The app closed before a result was received. Check any existing changes before continuing.");

QString trimmedText(const QString &text)
{
    return text.trimmed();
}

} // namespace

const QStringList &AgentChat::greetings()
{
    static const QStringList list{QStringLiteral("How can I help?"), QStringLiteral("What can I do for you?"),
                                  QStringLiteral("What should we sort out on your computer?"),
                                  QStringLiteral("Hi! What can I take off your hands?"),
                                  QStringLiteral("Need something done? Just tell me."),
                                  QStringLiteral("What's on your mind today?")};
    return list;
}

bool AgentChatServices::openSystemTerminal(const QString &script)
{
    for (const QString &name : {QStringLiteral("x-terminal-emulator"), QStringLiteral("gnome-terminal"),
                                QStringLiteral("konsole"), QStringLiteral("xfce4-terminal"), QStringLiteral("xterm")}) {
        const QString terminal = QStandardPaths::findExecutable(name);
        if (terminal.isEmpty())
            continue;
        const QStringList words = name == QStringLiteral("gnome-terminal") ? QStringList{QStringLiteral("--"), script}
                                                                           : QStringList{QStringLiteral("-e"), script};
        if (QProcess::startDetached(terminal, words))
            return true;
    }
    return false;
}

AgentChat::AgentChat(bool isHelper, const QString &dataFolder, AgentChatServices services, QObject *parent)
    : TeamChatObject(parent)
    , m_isHelper(isHelper)
    , m_dataFolder(dataFolder)
    , m_file(isHelper ? QStringLiteral("assistant.json") : QStringLiteral("chat.json"))
    , m_services(std::move(services))
    , m_greeting(greetings().at(QRandomGenerator::global()->bounded(int(greetings().size()))))
    , m_dictation(std::make_unique<Dictation>())
    , m_claudeLatest(AgentModels::savedClaudeLatest())
    , m_spareRoomID(QUuid::createUuid())
{
    QPointer<AgentChat> self(this);
    ChatRoomsHost host;
    host.chat = this;
    host.dataFolder = m_dataFolder;
    host.chatFolder = [folder = m_dataFolder] { return chatFolder(folder); };
    host.busy = [self](const QUuid &id, bool busy) {
        if (self)
            self->roomBusyChanged(id, busy);
    };
    host.approval = [self] {
        if (self && self->onApproval)
            self->onApproval(Provider::team);
    };
    host.event = [self](const TeamRoomEvent &event) {
        if (self && self->onTeamEvent)
            self->onTeamEvent(event);
    };
    host.tidy = [self](const QString &session, const QString &folder,
                       std::function<void(const std::optional<QString> &)> completion) {
        if (self)
            self->tidyTeamSession(session, folder, std::move(completion));
        else
            completion(std::nullopt);
    };
    host.chime = [self] {
        if (self && self->playChime)
            self->playChime();
    };
    host.changed = [self] {
        if (self)
            Q_EMIT self->roomChanged();
    };
    m_rooms = makeTeamRooms(std::move(host));
    m_agents = std::make_unique<AgentReadiness>(*this);
    m_turn = std::make_unique<AgentTurn>(*this);
    m_carryOn = std::make_unique<ChatCarryOn>(*this);
    if (!m_services.openTerminal)
        m_services.openTerminal = &AgentChatServices::openSystemTerminal;
    m_chosenModel.insert(Provider::claude, AgentModels::chosenModel(Provider::claude));
    m_chosenModel.insert(Provider::chatGPT, AgentModels::chosenModel(Provider::chatGPT));
    m_voice = new VoiceRecorder(m_dataFolder, makeSystemAudioRecorder, this);
    connect(m_dictation.get(), &Dictation::listeningChanged, this, [this] { Q_EMIT statusChanged(); });
    load();
    scheduleLaunchHooks();
}

AgentChat::~AgentChat()
{
    for (const Clock::TimerId id : m_hooks)
        Clock::instance().cancel(id);
    if (m_activityHeld && m_services.activity)
        m_services.activity->end();
}

// --- Loading and saving ---------------------------------------------------------------------

void AgentChat::load()
{
    const QString &folder = m_dataFolder;
    const std::optional<ChatSaved> saved = loadJSON<ChatSaved>(m_file, folder);
    auto restoreUsage = [this](const std::optional<ChatSaved> &from) {
        if (!from || !from->usage)
            return;
        for (auto it = from->usage->cbegin(); it != from->usage->cend(); ++it) {
            if (const auto provider = Provider::fromRawValue(it.key()))
                m_usage.insert(*provider, it.value());
        }
    };
    if (m_isHelper) {
        m_provider = Provider::ombrel;
        if (saved && saved->ombrel) {
            m_ombrel = *saved->ombrel;
        } else if (const auto older = loadJSON<ChatSaved>(QStringLiteral("chat.json"), folder); older && older->ombrel) {
            m_ombrel = *older->ombrel;
        }
        restoreUsage(saved);
        Conversation fresh;
        fresh.id = QUuid::createUuid();
        m_teamChats = {fresh};
        m_teamChatID = fresh.id;
        return;
    }
    if (!saved || saved->provider == Provider::assistant || saved->provider == Provider::ombrel) {
        if (AgentExecutables::executable(Provider::claude))
            m_provider = Provider::claude;
        else if (AgentExecutables::executable(Provider::chatGPT))
            m_provider = Provider::chatGPT;
        else
            m_provider = Provider::claude;
    } else {
        m_provider = saved->provider;
    }
    if (saved) {
        m_claude = saved->claude;
        m_chatGPT = saved->chatGPT;
        if (saved->teams)
            m_teamChats = *saved->teams;
        else if (saved->team)
            m_teamChats = {*saved->team};
        m_recentFolders = saved->recentFolders;
    }
    for (Conversation &chat : m_teamChats) {
        if (!chat.id)
            chat.id = QUuid::createUuid();
        for (Message &message : chat.messages) {
            if (message.handoff && message.handoff->state.isUnfinished()) {
                message.handoff->state = HandoffState::interrupted;
                message.handoff->report = kInterruptedReport;
            }
        }
    }
    if (m_teamChats.isEmpty()) {
        Conversation fresh;
        fresh.id = QUuid::createUuid();
        m_teamChats = {fresh};
    }
    const bool known = saved && saved->teamID
        && std::any_of(m_teamChats.begin(), m_teamChats.end(), [&](const Conversation &c) { return c.id == saved->teamID; });
    m_teamChatID = known ? saved->teamID : m_teamChats.first().id;
    restoreUsage(saved);
}

void AgentChat::save()
{
    ChatSaved saved;
    QMap<QString, AgentModels::Usage> usage;
    for (auto it = m_usage.cbegin(); it != m_usage.cend(); ++it)
        usage.insert(it.key().rawValue(), it.value());
    saved.usage = usage;
    if (m_isHelper) {
        saved.provider = Provider::ombrel;
        saved.ombrel = m_ombrel;
    } else {
        saved.provider = m_provider;
        saved.claude = m_claude;
        saved.chatGPT = m_chatGPT;
        saved.teams = m_teamChats;
        saved.teamID = m_teamChatID;
        saved.recentFolders = m_recentFolders;
    }
    saveJSON(saved, m_file, m_dataFolder);
}

// --- Simple members ---------------------------------------------------------------------------

void AgentChat::setProvider(Provider provider)
{
    if (m_provider == provider)
        return;
    m_provider = provider;
    Q_EMIT providerChanged();
    save();
}

void AgentChat::setDraft(const QString &draft)
{
    if (m_draft == draft)
        return;
    m_draft = draft;
    Q_EMIT draftChanged();
}

void AgentChat::setAttachments(const QStringList &files)
{
    m_attachments = files;
    Q_EMIT attachmentsChanged();
}

void AgentChat::setManagingTeam(bool managing)
{
    if (m_isManagingTeam == managing)
        return;
    m_isManagingTeam = managing;
    Q_EMIT managingTeamChanged();
}

void AgentChat::setReplying(std::optional<Provider> replying)
{
    const bool changed = m_replying != replying;
    m_replying = replying;
    if (changed)
        Q_EMIT replyingChanged();
    updateWorkActivity();
}

void AgentChat::setStatus(const std::optional<QString> &status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void AgentChat::setApproval(const std::optional<Approval> &approval)
{
    const bool changed = m_approval != approval;
    m_approval = approval;
    if (changed)
        Q_EMIT approvalChanged();
    updateWorkActivity();
}

void AgentChat::setCompacting(bool compacting)
{
    if (m_compacting == compacting)
        return;
    m_compacting = compacting;
    Q_EMIT compactingChanged();
}

void AgentChat::setReadiness(Provider provider, Readiness readiness)
{
    if (m_readiness.value(provider, Readiness::checking) == readiness && m_readiness.contains(provider))
        return;
    m_readiness.insert(provider, readiness);
    Q_EMIT readinessChanged();
}

void AgentChat::removeNeedsSignIn(Provider provider)
{
    if (m_needsSignIn.remove(provider))
        Q_EMIT needsSignInChanged();
}

void AgentChat::setTeamChats(const QList<Conversation> &chats, const std::optional<QUuid> &current)
{
    if (m_teamChats == chats && m_teamChatID == current)
        return;
    m_teamChats = chats;
    m_teamChatID = current;
    Q_EMIT teamChatsChanged();
}

// --- Conversations ----------------------------------------------------------------------------

AgentChat::Conversation AgentChat::conversation(Provider provider) const
{
    switch (provider) {
    case Provider::assistant: return {};
    case Provider::claude: return m_claude;
    case Provider::chatGPT: return m_chatGPT;
    case Provider::team: return teamChat();
    case Provider::ombrel: return m_ombrel;
    }
    return {};
}

void AgentChat::setConversation(const Conversation &conversation, Provider provider)
{
    Conversation *target = nullptr;
    switch (provider) {
    case Provider::assistant: return;
    case Provider::team: setTeamChat(conversation); return;
    case Provider::claude: target = &m_claude; break;
    case Provider::chatGPT: target = &m_chatGPT; break;
    case Provider::ombrel: target = &m_ombrel; break;
    }
    if (*target == conversation)
        return;
    *target = conversation;
    Q_EMIT conversationsChanged();
}

AgentChat::Conversation AgentChat::teamChat() const
{
    for (const Conversation &chat : m_teamChats) {
        if (chat.id == m_teamChatID)
            return chat;
    }
    return m_teamChats.isEmpty() ? Conversation() : m_teamChats.first();
}

void AgentChat::setTeamChat(Conversation conversation)
{
    if (!conversation.id)
        conversation.id = m_teamChatID ? *m_teamChatID : QUuid::createUuid();
    QList<Conversation> chats = m_teamChats;
    const auto it = std::find_if(chats.begin(), chats.end(), [&](const Conversation &c) { return c.id == conversation.id; });
    if (it == chats.end() || it->messages != conversation.messages)
        conversation.updatedAt = Clock::instance().now();
    if (it != chats.end())
        *it = conversation;
    else
        chats.prepend(conversation);
    setTeamChats(chats, conversation.id);
}

// --- Sending ----------------------------------------------------------------------------------

void AgentChat::send()
{
    const QString text = trimmedText(m_draft);
    if (m_compacting)
        return;
    if (m_provider == Provider::team) {
        if (text.isEmpty())
            return;
        const QUuid current = currentRoomID();
        if (!m_rooms->canDeliver(current, text))
            return;
        setDraft(QString());
        m_rooms->send(current, text, m_rooms->isBusy(current), {});
        return;
    }
    if (text.isEmpty() || m_replying)
        return;
    m_dictating = false;
    m_dictation->stop();
    const Provider provider = m_provider;
    const auto executable = AgentExecutables::executable(provider.cliProvider());
    if (provider == Provider::assistant || !executable)
        return;
    setDraft(QString());
    removeNeedsSignIn(provider);
    Message person = Message::make(ChatRole::user, text);
    const Message reply = Message::make(ChatRole::assistant, QString());
    QString prompt = text;
    if (provider == Provider::ombrel && !m_attachments.isEmpty()) {
        person.files = m_attachments;
        prompt = OmbrelHelper::promptWithFiles(text, m_attachments);
        setAttachments({});
    }
    Conversation c = conversation(provider);
    c.messages.append(person);
    c.messages.append(reply);
    setConversation(c, provider);
    m_turn->begin(reply.id, c.sessionID, prompt);
    setReplying(provider);
    setStatus(QStringLiteral("Thinking"));
    save();
    m_turn->launchTurn(*executable, provider, prompt);
}

void AgentChat::newChat()
{
    if (isReplying(m_provider))
        return;
    const std::optional<QString> folder = conversation(m_provider).folder;
    if (m_provider == Provider::team) {
        newTeamChat(m_rooms->freshMembers(currentRoomID()), folder);
        return;
    }
    Conversation fresh;
    fresh.folder = folder;
    setConversation(fresh, m_provider);
    if (m_isHelper) {
        QStringList others = greetings();
        others.removeAll(m_greeting);
        m_greeting = others.at(QRandomGenerator::global()->bounded(int(others.size())));
        Q_EMIT greetingChanged();
    }
    save();
}

void AgentChat::toggleDictation()
{
    if (m_dictation->isListening()) {
        m_dictation->stop();
        return;
    }
    const QString kept = trimmedText(m_draft);
    m_dictationPrefix = kept.isEmpty() ? QString() : kept + QLatin1Char(' ');
    m_dictating = true;
    QPointer<AgentChat> self(this);
    m_dictation->onText = [self](const QString &text) {
        if (self && self->m_dictating)
            self->setDraft(self->m_dictationPrefix + text);
    };
    m_dictation->begin();
}

// --- Busy state, activity, stopping ---------------------------------------------------------

bool AgentChat::isReplying(Provider provider) const
{
    if (provider == Provider::team)
        return m_rooms->isBusy(currentRoomID());
    return m_replying == provider;
}

bool AgentChat::memberCanRun(const TeamMember &member) const
{
    return m_rooms->canRun(member);
}

bool AgentChat::hasCLI() const
{
    if (m_provider == Provider::team) {
        const QList<TeamMember> members = m_rooms->members(currentRoomID());
        return std::any_of(members.begin(), members.end(), [this](const TeamMember &m) { return memberCanRun(m); });
    }
    return AgentExecutables::executable(m_provider).has_value();
}

SphereMood AgentChat::activity() const
{
    if (m_dictation->isListening())
        return SphereMood::listening;
    if (m_approval)
        return SphereMood::asking;
    if (!m_replying)
        return SphereMood::rest;
    if (m_status)
        return SphereMood::thinking;
    return SphereMood::talking;
}

void AgentChat::updateWorkActivity()
{
    const bool atWork = (m_replying && !m_approval) || !m_roomsBusy.isEmpty();
    if (atWork && !m_activityHeld) {
        m_activityHeld = true;
        if (m_services.activity)
            m_services.activity->begin(QStringLiteral("An AI agent is working"));
    } else if (!atWork && m_activityHeld) {
        m_activityHeld = false;
        if (m_services.activity)
            m_services.activity->end();
    }
}

void AgentChat::stop()
{
    if (m_provider == Provider::team) {
        m_rooms->stop(currentRoomID());
        return;
    }
    m_turn->stop(true);
}

void AgentChat::stopAll()
{
    m_turn->stop(false);
    m_rooms->stopBusy();
}

// --- Rooms and team chats ---------------------------------------------------------------------

TeamRoom &AgentChat::room(const QUuid &id)
{
    return m_rooms->room(id);
}

std::optional<QString> AgentChat::executable(Provider provider) const
{
    return AgentExecutables::executable(provider);
}

bool AgentChat::waitsForSignIn(Provider provider) const
{
    return m_readiness.value(provider, Readiness::ready) == Readiness::signIn;
}

QString AgentChat::teamChatFolder() const
{
    return m_rooms->privateChatFolder();
}

QMap<QString, QString> AgentChat::agentEnvironment() const
{
    return AgentCommandLines::childEnvironment();
}

void AgentChat::setClaudeUsage(const AgentModels::Usage &usage)
{
    m_usage.insert(Provider::claude, usage);
    Q_EMIT usageChanged();
}

void AgentChat::insertTeamChat(const Conversation &conversation)
{
    m_teamChats.prepend(conversation);
    Q_EMIT teamChatsChanged();
    save();
}

QUuid AgentChat::currentRoomID() const
{
    const Conversation current = teamChat();
    if (current.id)
        return *current.id;
    if (m_teamChatID)
        return *m_teamChatID;
    return m_spareRoomID;
}

TeamRoom &AgentChat::currentRoom()
{
    return room(currentRoomID());
}

void AgentChat::roomBusyChanged(const QUuid &id, bool busy)
{
    const bool anyBefore = !m_roomsBusy.isEmpty();
    const bool changed = busy ? !m_roomsBusy.contains(id) : m_roomsBusy.contains(id);
    if (busy)
        m_roomsBusy.insert(id);
    else
        m_roomsBusy.remove(id);
    if (changed)
        Q_EMIT roomsBusyChanged();
    updateWorkActivity();
    if (anyBefore && m_roomsBusy.isEmpty()) {
        save();
        if (onReply)
            onReply(Provider::team);
    }
    if (!busy)
        reportChatResult(id);
}

AgentChat::Conversation AgentChat::teamChatByID(const std::optional<QUuid> &id) const
{
    if (!id)
        return teamChat();
    for (const Conversation &chat : m_teamChats) {
        if (chat.id == id)
            return chat;
    }
    Conversation unknown;
    unknown.id = id;
    return unknown;
}

void AgentChat::storeTeamChat(Conversation conversation, const std::optional<QUuid> &id)
{
    if (!id) {
        setTeamChat(conversation);
        return;
    }
    for (Conversation &stored : m_teamChats) {
        if (stored.id != id)
            continue;
        conversation.id = id;
        // A room stores after every streamed piece: the changed message is nearly always the
        // last one, so the lists are compared from their end and the chat is written in place.
        const bool messagesChanged = stored.messages.size() != conversation.messages.size()
            || !std::equal(stored.messages.crbegin(), stored.messages.crend(), conversation.messages.crbegin());
        if (messagesChanged)
            conversation.updatedAt = Clock::instance().now();
        else if (stored == conversation)
            return;
        stored = std::move(conversation);
        Q_EMIT teamChatsChanged();
        return;
    }
}

void AgentChat::editTeamChat(const std::optional<QUuid> &id, const std::function<bool(Conversation &)> &edit)
{
    for (Conversation &stored : m_teamChats) {
        if (!id || stored.id != id)
            continue;
        if (!edit(stored))
            return;
        stored.updatedAt = Clock::instance().now();
        Q_EMIT teamChatsChanged();
        return;
    }
}

void AgentChat::selectTeamChat(const QUuid &id)
{
    if (m_teamChatID == id)
        return;
    if (std::none_of(m_teamChats.begin(), m_teamChats.end(), [&](const Conversation &c) { return c.id == id; }))
        return;
    setTeamChats(m_teamChats, id);
    save();
}

void AgentChat::setPinned(const QUuid &id, bool pinned)
{
    QList<Conversation> chats = m_teamChats;
    for (Conversation &chat : chats) {
        if (chat.id != id)
            continue;
        chat.pinned = pinned ? std::optional<bool>(true) : std::nullopt;
        setTeamChats(chats, m_teamChatID);
        save();
        return;
    }
}

void AgentChat::deleteTeamChat(const QUuid &id)
{
    if (m_roomsBusy.contains(id))
        return;
    m_rooms->forget(id);
    QList<Conversation> chats = m_teamChats;
    const bool found = chats.removeIf([&](const Conversation &c) { return c.id == id; }) > 0;
    if (!found)
        return;
    if (chats.isEmpty()) {
        // The last chat is gone: a fresh one with the same people, never a room for the old id.
        QList<TeamMember> members;
        for (const TeamMember &member : TeamMember::defaultPair())
            members.append(member.fresh());
        Conversation fresh;
        fresh.id = QUuid::createUuid();
        fresh.members = members;
        chats.append(fresh);
    }
    std::optional<QUuid> current = m_teamChatID;
    if (std::none_of(chats.begin(), chats.end(), [&](const Conversation &c) { return c.id == current; }))
        current = chats.first().id;
    setTeamChats(chats, current);
    save();
}

QList<TeamMember> AgentChat::knownMembers() const
{
    QList<TeamMember> taken;
    QSet<QString> ids;
    for (const Conversation &chat : rankedByUpdate(m_teamChats)) {
        for (const TeamMember &member : chat.membersOrDefault()) {
            if (ids.contains(member.id))
                continue;
            ids.insert(member.id);
            taken.append(member);
        }
    }
    return taken.isEmpty() ? TeamMember::defaultPair() : taken;
}

void AgentChat::newTeamChat(const QList<TeamMember> &members, const std::optional<QString> &folder)
{
    QList<TeamMember> fresh;
    for (const TeamMember &member : members)
        fresh.append(member.fresh());
    Conversation chat;
    chat.id = QUuid::createUuid();
    chat.updatedAt = Clock::instance().now();
    chat.folder = folder;
    chat.members = fresh;
    QList<Conversation> chats = m_teamChats;
    chats.prepend(chat);
    setTeamChats(chats, chat.id);
    m_rooms->addressEveryone(*chat.id);
    save();
}

void AgentChat::setFolder(const std::optional<QString> &folder)
{
    setFolder(folder, m_provider);
}

void AgentChat::setFolder(const std::optional<QString> &folder, Provider provider)
{
    if (isReplying(provider))
        return;
    if (conversation(provider).folder == folder)
        return;
    if (provider == Provider::team) {
        if (m_rooms->isBusy(currentRoomID()))
            return;
        Conversation chat = teamChat();
        chat.folder = folder;
        if (!chat.messages.isEmpty()) {
            QList<TeamMember> members = chat.membersOrDefault();
            for (TeamMember &member : members) {
                member.sessionID.reset();
                member.forkFrom.reset();
            }
            if (chat.members)
                chat.members = members;
            chat.teammateID.reset();
        }
        setTeamChat(chat);
    } else if (provider != Provider::assistant) {
        Conversation fresh;
        fresh.folder = folder;
        setConversation(fresh, provider);
    }
    if (folder) {
        QStringList folders = m_recentFolders;
        folders.removeAll(*folder);
        folders.prepend(*folder);
        if (folders.size() >= 6)
            folders = folders.mid(0, 5);
        if (folders != m_recentFolders) {
            m_recentFolders = folders;
            Q_EMIT recentFoldersChanged();
        }
    }
    save();
}

void AgentChat::postTeamError(const QString &text, std::optional<Provider> provider, const std::optional<QUuid> &chatID)
{
    QString shown = text;
    if (provider && mentionsSignIn(text)) {
        if (!m_needsSignIn.contains(Provider::team)) {
            m_needsSignIn.insert(Provider::team);
            Q_EMIT needsSignInChanged();
        }
        setReadiness(*provider, Readiness::signIn);
        shown = provider->agentName() + QStringLiteral(" on this computer needs you to sign in.");
    }
    if (chatID && std::none_of(m_teamChats.begin(), m_teamChats.end(), [&](const Conversation &c) { return c.id == chatID; }))
        return;
    Conversation chat = teamChatByID(chatID);
    if (!chat.messages.isEmpty() && chat.messages.last().role == ChatRole::error)
        chat.messages.removeLast();
    chat.messages.append(Message::make(ChatRole::error, shown.trimmed()));
    storeTeamChat(chat, chatID ? chatID : chat.id);
}

void AgentChat::reportChatResult(const QUuid &sideChatID)
{
    const auto side = std::find_if(m_teamChats.cbegin(), m_teamChats.cend(),
                                   [&](const Conversation &c) { return c.id == sideChatID; });
    if (side == m_teamChats.cend() || !side->parentID || !side->parentCard)
        return;
    const QUuid parentID = *side->parentID;
    const QUuid card = *side->parentCard;
    if (std::none_of(m_teamChats.begin(), m_teamChats.end(), [&](const Conversation &c) { return c.id == parentID; }))
        return;
    if (!m_rooms->isHandoffOpen(parentID, card))
        return;
    const QList<Message> messages = side->messages;
    qsizetype start = 0;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (messages.at(i).handoff && messages.at(i).handoff->chatID == parentID) {
            start = i;
            break;
        }
    }
    QString report;
    QStringList files;
    bool stopped = false;
    for (qsizetype i = start; i < messages.size(); ++i) {
        const Message &message = messages.at(i);
        if (message.handoff && message.handoff->state == HandoffState::interrupted)
            stopped = true;
        if (message.role != ChatRole::assistant || message.text.isEmpty())
            continue;
        report = message.text;
        for (const QString &file : message.files.value_or(QStringList())) {
            if (!files.contains(file))
                files.append(file);
        }
    }
    files.sort();
    const bool empty = report.isEmpty();
    if (!files.isEmpty() && !report.toLower().contains(QStringLiteral("files:")))
        report += QStringLiteral("\n\nFiles: ") + files.join(QStringLiteral(", "));
    if (empty)
        report = stopped ? QStringLiteral("The chat was stopped before it finished.")
                         : QStringLiteral("They didn't send a result.");
    const bool failed = empty || stopped;
    m_rooms->closeChatHandoff(sideChatID, failed);
    m_rooms->deliverChatResult(parentID, card, report, failed);
}

// --- The collaborators' parts ----------------------------------------------------------------

bool AgentChat::hasToolResult(const QJsonArray &content)
{
    return ClaudeStream::hasToolResult(content);
}

bool AgentChat::mentionsSignIn(const QString &text)
{
    static const QRegularExpression words(
        QStringLiteral(R"(\b(authenticate|log in|login|logged in|sign in|401|unauthorized|oauth)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return words.match(text).hasMatch();
}

bool AgentChat::needsApproval() const
{
    if (m_approval)
        return true;
    return m_rooms->claudeWaitsForApproval();
}

void AgentChat::answerApproval(bool allow)
{
    m_turn->answerApproval(allow);
}

void AgentChat::handleLines(const QList<QByteArray> &lines, Provider provider)
{
    m_turn->handleLines(lines, provider);
}

void AgentChat::handleClaudeEvent(const QString &type, const QJsonObject &event, Provider provider)
{
    m_turn->handleClaudeEvent(type, event, provider);
}

void AgentChat::handleCodexEvent(const QString &type, const QJsonObject &event, Provider provider)
{
    m_turn->handleCodexEvent(type, event, provider);
}

void AgentChat::finishTurn(Provider provider)
{
    m_turn->finishTurn(provider);
}

void AgentChat::postError(const QString &text, Provider provider)
{
    m_turn->postError(text, provider);
}

std::optional<QString> AgentChat::replyText(Provider provider) const
{
    return m_turn->replyText(provider);
}

void AgentChat::checkReadiness()
{
    m_agents->checkReadiness();
}

void AgentChat::openSignIn(std::optional<Provider> provider)
{
    m_agents->openSignIn(provider);
}

void AgentChat::watchSignIn(Provider provider)
{
    m_agents->watchSignIn(provider);
}

bool AgentChat::isWatchingSignIn() const
{
    return m_agents->isWatchingSignIn();
}

void AgentChat::refreshCodexUsage(const std::optional<QString> &sessionID)
{
    m_agents->refreshCodexUsage(sessionID);
}

void AgentChat::storeCodexUsage(const std::optional<AgentModels::Usage> &usage)
{
    m_agents->storeCodexUsage(usage);
}

void AgentChat::chooseModel(const QString &model, Provider provider)
{
    m_agents->chooseModel(model, provider);
}

void AgentChat::refreshClaudeLatest()
{
    m_agents->refreshClaudeLatest();
}

void AgentChat::carryOn(const AgentSession &session, bool asTeam)
{
    m_carryOn->carryOn(session, asTeam);
}

void AgentChat::tidyTeamSession(const QString &sessionID, const QString &folder,
                                std::function<void(const std::optional<QString> &)> completion)
{
    m_carryOn->tidyTeamSession(sessionID, folder, std::move(completion));
}

// --- Launch hooks -------------------------------------------------------------------------------

void AgentChat::scheduleLaunchHooks()
{
    QPointer<AgentChat> self(this);
    auto after = [this](qint64 ms, std::function<void()> work) {
        m_hooks.append(Clock::instance().schedule(ms, std::move(work)));
    };
    if (m_isHelper) {
        if (const auto text = LaunchHooks::assistantSend())
            after(3000, [self, text] {
                if (!self)
                    return;
                self->setDraft(*text);
                self->send();
            });
        if (const auto file = LaunchHooks::dictateFile())
            after(3000, [self, file] {
                if (!self)
                    return;
                self->m_dictating = true;
                QPointer<AgentChat> inner = self;
                self->m_dictation->onText = [inner](const QString &text) {
                    if (!inner || !inner->m_dictating)
                        return;
                    inner->setDraft(text);
                    logLine(QStringLiteral("dictation: ") + text);
                };
                self->m_dictation->start(*file);
            });
        return;
    }
    const auto carryOn = LaunchHooks::chatCarryOn();
    if (const auto text = LaunchHooks::chatSend()) {
        const bool carrying = carryOn.has_value();
        after(carrying ? 10000 : 3000, [self, text, carrying] {
            if (!self)
                return;
            if (!carrying) {
                if (const auto folder = LaunchHooks::chatFolder()) {
                    Conversation fresh;
                    fresh.folder = *folder;
                    if (self->m_provider == Provider::team)
                        fresh.id = self->teamChat().id;
                    self->setConversation(fresh, self->m_provider);
                }
            }
            const auto attach = LaunchHooks::chatAttach();
            if (self->m_provider == Provider::team && attach) {
                self->m_rooms->send(self->currentRoomID(), *text, false, {*attach});
                return;
            }
            self->setDraft(*text);
            self->send();
        });
    }
    if (const auto text = LaunchHooks::chatJumpIn()) {
        const auto seconds = LaunchHooks::chatJumpInAfter();
        const double delay = seconds && seconds->toDouble() > 0 ? seconds->toDouble() : 60.0;
        after(qint64(delay * 1000), [self, text] {
            if (!self)
                return;
            self->setDraft(QString());
            const bool later = LaunchHooks::chatJumpInLater();
            self->m_rooms->send(self->currentRoomID(), *text, later, {});
        });
    }
}
