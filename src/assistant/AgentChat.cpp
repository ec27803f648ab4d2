/*
 * Runs the chats of one AgentChat, which is either the helper with its single conversation or the
 * main chat with its provider conversations and team chats. The conversations live in ChatState,
 * whose signals are passed on to this object's listeners. A send takes the draft, adds the
 * question with an empty reply and hands the turn to AgentTurn, while team messages go to the
 * rooms, which report back through the ChatRoomsHost callbacks. load() reads the whole set from
 * one JSON file and mends it so that a team chat is selected; save() writes it back.
 */
#include "assistant/AgentChat.h"

#include "assistant/AgentCommandLines.h"
#include "assistant/AgentReadiness.h"
#include "assistant/AgentSignIn.h"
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
#include <QStandardPaths>

#include <algorithm>

namespace {

// An edit of a stored chat that moves its `updatedAt` when it changed something.
std::function<bool(ChatConversation &)> stamped(const std::function<bool(ChatConversation &)> &edit)
{
    // The lambda borrows `edit` by reference, so the result may only be used while the caller's
    // function object lives, as in a call that passes it straight on. An edit that returns false
    // leaves the time alone, so the chat keeps its place when chats are ranked by update.
    return [&edit](ChatConversation &stored) {
        if (!edit(stored))
            return false;
        stored.updatedAt = Clock::instance().now();
        return true;
    };
}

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

// Tries the terminals in this order and stops at the first that starts. Returns false when none is
// installed or none could be started.
bool AgentChatServices::openSystemTerminal(const QString &script)
{
    for (const QString &name : {QStringLiteral("x-terminal-emulator"), QStringLiteral("gnome-terminal"),
                                QStringLiteral("konsole"), QStringLiteral("xfce4-terminal"), QStringLiteral("xterm")}) {
        const QString terminal = QStandardPaths::findExecutable(name);
        if (terminal.isEmpty())
            continue;
        // gnome-terminal takes the command after "--", the others after "-e". The script stays one
        // argument here, so spaces in its path do not split it.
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
{
    passOnSignals();
    m_state.setClaudeLatest(AgentModels::savedClaudeLatest());
    // The rooms call back through a QPointer, so a callback that comes after this chat is gone
    // does nothing instead of touching a dead object.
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
        // The completion is called even when the chat is gone, with no result, so whoever waits
        // for the tidying is not left hanging.
        if (self)
            self->m_carryOn->tidyTeamSession(session, folder, std::move(completion));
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
    // Has to come before AgentReadiness is built, which is given the opener below. A caller that
    // supplies its own opener keeps it.
    if (!m_services.openTerminal)
        m_services.openTerminal = &AgentChatServices::openSystemTerminal;
    const ChatOwner owner{this, m_isHelper, m_dataFolder, [this] { save(); }};
    m_agents = std::make_unique<AgentReadiness>(m_state, owner, m_services.openTerminal);
    AgentTurn::Listeners listeners;
    listeners.replied = [this](Provider provider) {
        if (onReply)
            onReply(provider);
    };
    listeners.approvalRaised = [this](Provider provider) {
        if (onApproval)
            onApproval(provider);
    };
    // The order of construction matters: the turn is given the readiness object and the carry-on
    // the rooms, and both are dereferenced here, so they must exist already.
    m_turn = std::make_unique<AgentTurn>(m_state, *m_agents, owner, std::move(listeners));
    m_carryOn = std::make_unique<ChatCarryOn>(m_state, *m_rooms, owner, [this](Provider provider) { setProvider(provider); });
    m_state.setChosenModel(Provider::claude, AgentModels::chosenModel(Provider::claude));
    m_state.setChosenModel(Provider::chatGPT, AgentModels::chosenModel(Provider::chatGPT));
    m_voice = new VoiceRecorder(m_dataFolder, makeSystemAudioRecorder, this);
    // Listening is part of what activity() works out, so a change of it is announced as a status
    // change.
    connect(m_dictation.get(), &Dictation::listeningChanged, this, [this] { Q_EMIT statusChanged(); });
    load();
    scheduleLaunchHooks();
}

AgentChat::~AgentChat()
{
    // The hooks are timers on the shared clock, which outlives this object. Cancelling them here
    // keeps their work from running later.
    for (const Clock::TimerId id : m_hooks)
        Clock::instance().cancel(id);
    // Ends an activity still held, so that the begin() in updateWorkActivity() gets its matching
    // end() even when the chat goes away in the middle of a turn.
    if (m_activityHeld && m_services.activity)
        m_services.activity->end();
}

void AgentChat::passOnSignals()
{
    connect(&m_state, &ChatState::conversationsChanged, this, &AgentChat::conversationsChanged);
    connect(&m_state, &ChatState::replyGrew, this, &AgentChat::replyGrew);
    connect(&m_state, &ChatState::teamChatsChanged, this, &AgentChat::teamChatsChanged);
    connect(&m_state, &ChatState::replyingChanged, this, &AgentChat::replyingChanged);
    connect(&m_state, &ChatState::statusChanged, this, &AgentChat::statusChanged);
    connect(&m_state, &ChatState::approvalChanged, this, &AgentChat::approvalChanged);
    connect(&m_state, &ChatState::compactingChanged, this, &AgentChat::compactingChanged);
    connect(&m_state, &ChatState::readinessChanged, this, &AgentChat::readinessChanged);
    connect(&m_state, &ChatState::needsSignInChanged, this, &AgentChat::needsSignInChanged);
    connect(&m_state, &ChatState::usageChanged, this, &AgentChat::usageChanged);
    connect(&m_state, &ChatState::chosenModelChanged, this, &AgentChat::chosenModelChanged);
    connect(&m_state, &ChatState::claudeLatestChanged, this, &AgentChat::claudeLatestChanged);
    // The work activity follows the turn, after the views have heard of it.
    connect(&m_state, &ChatState::replyingChanged, this, &AgentChat::updateWorkActivity);
    connect(&m_state, &ChatState::approvalChanged, this, &AgentChat::updateWorkActivity);
}

// --- Loading and saving ---------------------------------------------------------------------

void AgentChat::load()
{
    const QString &folder = m_dataFolder;
    const std::optional<ChatSaved> saved = loadJSON<ChatSaved>(m_file, folder);
    auto restoreUsage = [this](const std::optional<ChatSaved> &from) {
        if (!from || !from->usage)
            return;
        // Usage is keyed by the provider's raw value, as save() writes it. A key that names no
        // known provider is skipped.
        for (auto it = from->usage->cbegin(); it != from->usage->cend(); ++it) {
            if (const auto provider = Provider::fromRawValue(it.key()))
                m_state.setUsage(*provider, it.value());
        }
    };
    if (m_isHelper) {
        m_provider = Provider::ombrel;
        // When assistant.json holds no helper conversation, one found in chat.json is used
        // instead. The next save() writes it to assistant.json, which is then found first.
        if (saved && saved->ombrel) {
            m_state.setConversation(*saved->ombrel, Provider::ombrel);
        } else if (const auto older = loadJSON<ChatSaved>(QStringLiteral("chat.json"), folder); older && older->ombrel) {
            m_state.setConversation(*older->ombrel, Provider::ombrel);
        }
        restoreUsage(saved);
        // The helper also gets one empty team chat, so the state has a selected chat with an id.
        // It never reaches the file, since save() writes only the helper's own conversation and
        // usage.
        Conversation fresh;
        fresh.id = QUuid::createUuid();
        m_state.setTeamChats({fresh}, fresh.id);
        return;
    }
    // With nothing saved, or a provider that is not one of this chat's own, the installed agent
    // decides, Claude first. If only ChatGPT's executable is found, that is chosen; if neither is,
    // Claude.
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
    QList<Conversation> teamChats;
    if (saved) {
        m_state.setConversation(saved->claude, Provider::claude);
        m_state.setConversation(saved->chatGPT, Provider::chatGPT);
        // A file may hold a list of team chats or a single one. The single one counts only when
        // there is no list.
        if (saved->teams)
            teamChats = *saved->teams;
        else if (saved->team)
            teamChats = {*saved->team};
        m_recentFolders = saved->recentFolders;
    }
    for (Conversation &chat : teamChats) {
        // Rooms, selection and edits find a team chat by its id, so one saved without an id gets
        // one before anything can refer to it.
        if (!chat.id)
            chat.id = QUuid::createUuid();
        for (Message &message : chat.messages) {
            // No handoff can still be running right after loading, so an unfinished one would wait
            // for ever. Marked interrupted, it also makes reportChatResult() treat the side chat
            // as stopped.
            if (message.handoff && message.handoff->state.isUnfinished()) {
                message.handoff->state = HandoffState::interrupted;
                message.handoff->report = kInterruptedReport;
            }
        }
    }
    // There is at least one team chat from here on; the call to first() below depends on it.
    if (teamChats.isEmpty()) {
        Conversation fresh;
        fresh.id = QUuid::createUuid();
        teamChats = {fresh};
    }
    // The saved selection holds only if a loaded chat has that id. With chats A and B and a saved
    // id that matches neither, A is selected.
    const bool known = saved && saved->teamID
        && std::any_of(teamChats.begin(), teamChats.end(), [&](const Conversation &c) { return c.id == saved->teamID; });
    m_state.setTeamChats(teamChats, known ? saved->teamID : teamChats.first().id);
    restoreUsage(saved);
}

void AgentChat::save()
{
    ChatSaved saved;
    QMap<QString, AgentModels::Usage> usage;
    for (auto it = m_state.usage().cbegin(); it != m_state.usage().cend(); ++it)
        usage.insert(it.key().rawValue(), it.value());
    saved.usage = usage;
    // Each kind of chat fills only its own fields, and the others keep their defaults. A new field
    // has to be added both here and in load(), or it is lost at the next start.
    if (m_isHelper) {
        saved.provider = Provider::ombrel;
        saved.ombrel = m_state.conversation(Provider::ombrel);
    } else {
        saved.provider = m_provider;
        saved.claude = m_state.conversation(Provider::claude);
        saved.chatGPT = m_state.conversation(Provider::chatGPT);
        saved.teams = m_state.teamChats();
        saved.teamID = m_state.teamChatID();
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

// The draft is not among the fields save() writes, so it lasts only as long as this object.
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

// --- Sending ----------------------------------------------------------------------------------

void AgentChat::send()
{
    const QString text = trimmedText(m_draft);
    // Compacting blocks sending for every provider, the team included. The draft is kept, so the
    // text can be sent afterwards.
    if (m_state.compacting())
        return;
    if (m_provider == Provider::team) {
        if (text.isEmpty())
            return;
        const QUuid current = currentRoomID();
        // Asked before the draft is cleared, so a text the room cannot take stays in the field.
        if (!m_rooms->canDeliver(current, text))
            return;
        setDraft(QString());
        // The third argument is the flag that the jump-in launch hook calls `later`. It is true
        // when the room is already busy and false when it is idle.
        m_rooms->send(current, text, m_rooms->isBusy(current), {});
        return;
    }
    if (text.isEmpty() || m_state.replying())
        return;
    // Cleared before dictation stops, because onText checks it: a last piece of recognised text
    // arriving after this cannot refill the draft that is about to be sent.
    m_dictating = false;
    m_dictation->stop();
    const Provider provider = m_provider;
    const auto executable = AgentExecutables::executable(provider.cliProvider());
    // Without an executable nothing has changed yet apart from dictation: the draft, the
    // attachments and the conversation are still as they were.
    if (provider == Provider::assistant || !executable)
        return;
    setDraft(QString());
    m_state.removeNeedsSignIn(provider);
    Message person = Message::make(ChatRole::user, text);
    // The reply starts empty and is stored together with the question. Its id goes to the turn,
    // which uses it to know the message it is answering into.
    const Message reply = Message::make(ChatRole::assistant, QString());
    QString prompt = text;
    // Only the helper uses attachments. The stored message keeps the typed text and lists the
    // files separately, while the prompt for the agent is built from both. Clearing the list keeps
    // the files out of the next message.
    if (provider == Provider::ombrel && !m_attachments.isEmpty()) {
        person.files = m_attachments;
        prompt = OmbrelHelper::promptWithFiles(text, m_attachments);
        setAttachments({});
    }
    Conversation c = m_state.conversation(provider);
    c.messages.append(person);
    c.messages.append(reply);
    m_state.setConversation(c, provider);
    // The turn is set up before setReplying() tells the listeners, who may ask about it at once.
    // The question is also handed to save() before the agent is launched.
    m_turn->begin(reply.id, c.sessionID, prompt);
    m_state.setReplying(provider);
    m_state.setStatus(QStringLiteral("Thinking"));
    save();
    m_turn->launchTurn(*executable, provider, prompt);
}

void AgentChat::newChat()
{
    if (isReplying(m_provider))
        return;
    // The new chat keeps the folder of the one it follows; messages and session do not carry over.
    const std::optional<QString> folder = m_state.conversation(m_provider).folder;
    if (m_provider == Provider::team) {
        newTeamChat(m_rooms->freshMembers(currentRoomID()), folder);
        return;
    }
    Conversation fresh;
    fresh.folder = folder;
    // This replaces the provider's only conversation, so the earlier messages are gone with the
    // next save. Team chats are different: newTeamChat() adds one and keeps the rest.
    m_state.setConversation(fresh, m_provider);
    if (m_isHelper) {
        // Taking the current greeting out of the choice makes sure a different one appears: with
        // six greetings, one of the other five is picked. The list must therefore hold at least
        // two different ones.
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
        // m_dictating stays set here, so text that arrives after stopping still reaches the draft.
        // Only send() shuts it out.
        m_dictation->stop();
        return;
    }
    const QString kept = trimmedText(m_draft);
    // Each recognised text replaces the draft with this prefix plus the text, so the prefix has to
    // hold what was typed before. With "Buy milk " in the draft, "and eggs" gives "Buy milk and
    // eggs"; an empty draft gets no leading space.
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
    // The state holds at most one replying provider, so this is false for a provider while another
    // one replies. send() still refuses in that case, since it asks whether there is any reply at
    // all.
    return m_state.replying() == provider;
}

bool AgentChat::memberCanRun(const TeamMember &member) const
{
    return m_rooms->canRun(member);
}

bool AgentChat::hasCLI() const
{
    if (m_provider == Provider::team) {
        const QList<TeamMember> members = m_rooms->members(currentRoomID());
        // One member that can run is enough; a room without members counts as having no agent.
        return std::any_of(members.begin(), members.end(), [this](const TeamMember &m) { return memberCanRun(m); });
    }
    return AgentExecutables::executable(m_provider).has_value();
}

// The first match wins, so the order is the priority: an open approval shows as asking although
// the turn still counts as replying. send() sets a status, so a turn begins as thinking and turns
// to talking once the status is cleared.
SphereMood AgentChat::activity() const
{
    if (m_dictation->isListening())
        return SphereMood::listening;
    if (m_state.approval())
        return SphereMood::asking;
    if (!m_state.replying())
        return SphereMood::rest;
    if (m_state.status())
        return SphereMood::thinking;
    return SphereMood::talking;
}

void AgentChat::updateWorkActivity()
{
    // A turn that waits for an approval is not work, but a busy room is, whatever the turn does.
    // With no busy room, raising an approval ends the activity and answering it begins a new one.
    // The held flag keeps begin() and end() in strict pairs when several signals arrive for the
    // same state.
    const bool atWork = (m_state.replying() && !m_state.approval()) || !m_roomsBusy.isEmpty();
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

// Ends the running turn and the busy rooms alike, whereas stop() only reaches what the selected
// provider is doing.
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
    // A provider whose readiness has not been recorded counts as ready, so nobody is asked to sign
    // in before a check has said so.
    return m_state.readiness().value(provider, Readiness::ready) == Readiness::signIn;
}

QString AgentChat::teamChatFolder() const
{
    return m_rooms->privateChatFolder();
}

QMap<QString, QString> AgentChat::agentEnvironment() const
{
    return AgentCommandLines::childEnvironment();
}

// Changes the state only. The usage reaches the file with the next save() made for some other
// reason.
void AgentChat::setClaudeUsage(const AgentModels::Usage &usage)
{
    m_state.setUsage(Provider::claude, usage);
}

void AgentChat::insertTeamChat(const Conversation &conversation)
{
    m_state.insertTeamChat(conversation);
    save();
}

QUuid AgentChat::currentRoomID() const
{
    return m_state.currentRoomID();
}

TeamRoom &AgentChat::currentRoom()
{
    return room(currentRoomID());
}

void AgentChat::roomBusyChanged(const QUuid &id, bool busy)
{
    const bool anyBefore = !m_roomsBusy.isEmpty();
    // Compared before the set is updated, so a room that reports the same state twice causes no
    // second signal.
    const bool changed = busy ? !m_roomsBusy.contains(id) : m_roomsBusy.contains(id);
    if (busy)
        m_roomsBusy.insert(id);
    else
        m_roomsBusy.remove(id);
    if (changed)
        Q_EMIT roomsBusyChanged();
    updateWorkActivity();
    // Saving and the reply callback wait for the last busy room. If A and B are busy, A finishing
    // does neither; B finishing then does both, once.
    if (anyBefore && m_roomsBusy.isEmpty()) {
        save();
        if (onReply)
            onReply(Provider::team);
    }
    // Each room that stops reports for itself, even while others still work. It comes last, so the
    // busy set is already up to date when the result reaches the parent chat.
    if (!busy)
        reportChatResult(id);
}

AgentChat::Conversation AgentChat::teamChatByID(const std::optional<QUuid> &id) const
{
    if (!id)
        return m_state.teamChat();
    for (const Conversation &chat : m_state.teamChats()) {
        if (chat.id == id)
            return chat;
    }
    // An id that no chat has, such as that of a deleted one, reads as an empty conversation
    // carrying that id. Callers that must not write to such a chat have to check for it first, as
    // postTeamError() does.
    Conversation unknown;
    unknown.id = id;
    return unknown;
}

void AgentChat::storeTeamChat(Conversation conversation, const std::optional<QUuid> &id)
{
    // Without an id the selected chat is written as given, and its time is not moved.
    if (!id) {
        m_state.setTeamChat(conversation);
        return;
    }
    m_state.editTeamChat(*id, [&](Conversation &stored) {
        conversation.id = id;
        // A room stores after every streamed piece: the changed message is nearly always the
        // last one, so the lists are compared from their end and the chat is written in place.
        const bool messagesChanged = stored.messages.size() != conversation.messages.size()
            || !std::equal(stored.messages.crbegin(), stored.messages.crend(), conversation.messages.crbegin());
        // Only changed messages move the time. Another difference, such as a new folder, is stored
        // with the time the caller passed in, and an identical chat returns false to report no
        // change. The sizes are compared first because this form of std::equal expects the second
        // list to be at least as long as the first.
        if (messagesChanged)
            conversation.updatedAt = Clock::instance().now();
        else if (stored == conversation)
            return false;
        stored = std::move(conversation);
        return true;
    }, true);
}

void AgentChat::editTeamChat(const std::optional<QUuid> &id, const std::function<bool(Conversation &)> &edit)
{
    // Without an id the edit is dropped, unlike in storeTeamChat(), which falls back to the
    // selected chat.
    if (id)
        m_state.editTeamChat(*id, stamped(edit), true);
}

void AgentChat::growTeamReply(const std::optional<QUuid> &id, const std::function<bool(Conversation &)> &edit)
{
    if (id)
        m_state.editTeamChat(*id, stamped(edit), false);
}

void AgentChat::selectTeamChat(const QUuid &id)
{
    if (m_state.teamChatID() == id)
        return;
    const QList<Conversation> &chats = m_state.teamChats();
    // An unknown id is ignored, so the selection keeps naming a chat that exists.
    if (std::none_of(chats.begin(), chats.end(), [&](const Conversation &c) { return c.id == id; }))
        return;
    m_state.setTeamChats(chats, id);
    save();
}

void AgentChat::setPinned(const QUuid &id, bool pinned)
{
    QList<Conversation> chats = m_state.teamChats();
    for (Conversation &chat : chats) {
        if (chat.id != id)
            continue;
        // Unpinned is stored as no value rather than false, so a chat that was pinned once equals
        // one that never was. The update time stays as it is.
        chat.pinned = pinned ? std::optional<bool>(true) : std::nullopt;
        m_state.setTeamChats(chats, m_state.teamChatID());
        save();
        return;
    }
}

void AgentChat::deleteTeamChat(const QUuid &id)
{
    // A chat whose room is working cannot be deleted; it has to be stopped first.
    if (m_roomsBusy.contains(id))
        return;
    m_rooms->forget(id);
    QList<Conversation> chats = m_state.teamChats();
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
    // The selection moves only if its chat is gone. With A, B and C and B selected, deleting C
    // keeps B, while deleting B selects A.
    std::optional<QUuid> current = m_state.teamChatID();
    if (std::none_of(chats.begin(), chats.end(), [&](const Conversation &c) { return c.id == current; }))
        current = chats.first().id;
    m_state.setTeamChats(chats, current);
    save();
}

QList<TeamMember> AgentChat::knownMembers() const
{
    QList<TeamMember> taken;
    QSet<QString> ids;
    // The same person can appear in several chats. The first chat in the ranking supplies the
    // entry for an id, and later ones with that id are skipped.
    for (const Conversation &chat : rankedByUpdate(m_state.teamChats())) {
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
    QList<Conversation> chats = m_state.teamChats();
    chats.prepend(chat);
    m_state.setTeamChats(chats, chat.id);
    // Called once the chat is in the state and selected, so the room is addressed by an id that
    // can already be found there.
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
    // Choosing the same folder again must stop here, because going on would empty a provider's
    // conversation or drop the team's sessions.
    if (m_state.conversation(provider).folder == folder)
        return;
    if (provider == Provider::team) {
        if (m_rooms->isBusy(currentRoomID()))
            return;
        Conversation chat = m_state.teamChat();
        chat.folder = folder;
        if (!chat.messages.isEmpty()) {
            QList<TeamMember> members = chat.membersOrDefault();
            // The team's messages stay, but sessions and forks begun under the old folder are
            // dropped, so the next turns do not take them up in the new one.
            for (TeamMember &member : members) {
                member.sessionID.reset();
                member.forkFrom.reset();
            }
            // The list is written back only if the chat has its own. A chat on the default members
            // stays that way.
            if (chat.members)
                chat.members = members;
            chat.teammateID.reset();
        }
        m_state.setTeamChat(chat);
    } else if (provider != Provider::assistant) {
        // Outside the team, a new folder means a new conversation: the messages and the session id
        // are both dropped.
        Conversation fresh;
        fresh.folder = folder;
        m_state.setConversation(fresh, provider);
    }
    if (folder) {
        // The folder moves to the front without a duplicate, and at most five are kept. With a, b,
        // c, d, e, choosing f gives f, a, b, c, d, and choosing c gives c, a, b, d, e. Clearing
        // the folder leaves the list as it is.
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
    // A sign-in failure is shown as a plain sentence instead of the agent's own text. The marks
    // set here are what waitsForSignIn() reads, and they stay even if the chat turns out to be
    // gone below.
    if (provider && AgentSignIn::mentionsSignIn(text)) {
        m_state.addNeedsSignIn(Provider::team);
        m_state.setReadiness(*provider, Readiness::signIn);
        shown = provider->agentName() + QStringLiteral(" on this computer needs you to sign in.");
    }
    const QList<Conversation> &chats = m_state.teamChats();
    // An error for a deleted chat is dropped here; teamChatByID() would otherwise return an empty
    // conversation for it.
    if (chatID && std::none_of(chats.begin(), chats.end(), [&](const Conversation &c) { return c.id == chatID; }))
        return;
    Conversation chat = teamChatByID(chatID);
    // A new error replaces one that is still last, so repeated failures show a single line. An
    // error followed by another message stays.
    if (!chat.messages.isEmpty() && chat.messages.last().role == ChatRole::error)
        chat.messages.removeLast();
    chat.messages.append(Message::make(ChatRole::error, shown.trimmed()));
    storeTeamChat(chat, chatID ? chatID : chat.id);
}

void AgentChat::reportChatResult(const QUuid &sideChatID)
{
    const QList<Conversation> &chats = m_state.teamChats();
    const auto side = std::find_if(chats.cbegin(), chats.cend(), [&](const Conversation &c) { return c.id == sideChatID; });
    // Only a side chat, one that knows both its parent and the parent's card, has a result to pass
    // on. For other chats the call ends here.
    if (side == chats.cend() || !side->parentID || !side->parentCard)
        return;
    // Copied out because closing the handoff below may change the stored chats, after which `side`
    // might no longer be valid.
    const QUuid parentID = *side->parentID;
    const QUuid card = *side->parentCard;
    if (std::none_of(chats.begin(), chats.end(), [&](const Conversation &c) { return c.id == parentID; }))
        return;
    if (!m_rooms->isHandoffOpen(parentID, card))
        return;
    const QList<Message> messages = side->messages;
    // The report covers the part from the parent's first handoff on, so anything before it is left
    // out. If no such handoff is found, all messages count.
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
    // The last reply with text becomes the report, while files are gathered from every reply with
    // text. "Looking" with a.txt and then "Done" with b.txt gives "Done", a blank line and "Files:
    // a.txt, b.txt".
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
    // A report that already has "files:" in it, in whatever case, is taken to list them itself and
    // gets no second list.
    if (!files.isEmpty() && !report.toLower().contains(QStringLiteral("files:")))
        report += QStringLiteral("\n\nFiles: ") + files.join(QStringLiteral(", "));
    if (empty)
        report = stopped ? QStringLiteral("The chat was stopped before it finished.")
                         : QStringLiteral("They didn't send a result.");
    // A stopped chat counts as failed even if it wrote something; the partial text is still
    // delivered.
    const bool failed = empty || stopped;
    m_rooms->closeChatHandoff(sideChatID, failed);
    m_rooms->deliverChatResult(parentID, card, report, failed);
}

// --- Approvals -------------------------------------------------------------------------------

bool AgentChat::needsApproval() const
{
    if (m_state.approval())
        return true;
    return m_rooms->claudeWaitsForApproval();
}

// --- Launch hooks -------------------------------------------------------------------------------

void AgentChat::scheduleLaunchHooks()
{
    QPointer<AgentChat> self(this);
    // Each timer id is kept so that the destructor can cancel it.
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
        // Unlike toggleDictation(), this sets the draft to the recognised text alone, without
        // keeping what was typed, and also writes the text to the log.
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
        // The helper stops here, so the chat hooks below run only for the main chat.
        return;
    }
    const auto carryOn = LaunchHooks::chatCarryOn();
    if (const auto text = LaunchHooks::chatSend()) {
        const bool carrying = carryOn.has_value();
        // With a carry-on hook set, the message waits ten seconds instead of three and the
        // conversation is left as it is, so it is sent into the chat being carried on.
        after(carrying ? 10000 : 3000, [self, text, carrying] {
            if (!self)
                return;
            if (!carrying) {
                if (const auto folder = LaunchHooks::chatFolder()) {
                    // The message starts in an empty conversation in the given folder. For the
                    // team the id is kept, so the chat still belongs to the current room.
                    Conversation fresh;
                    fresh.folder = *folder;
                    if (self->m_provider == Provider::team)
                        fresh.id = self->state().teamChat().id;
                    self->state().setConversation(fresh, self->m_provider);
                }
            }
            const auto attach = LaunchHooks::chatAttach();
            // send() passes no files to a room, so a team message with an attachment goes to the
            // room directly and leaves the draft alone. For other providers the attachment is not
            // used.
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
