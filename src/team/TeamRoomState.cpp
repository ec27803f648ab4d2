/*
 * Reads and writes one room's conversation through the chat that owns it, and answers questions
 * about the room's members and their drivers. No copy of the conversation is kept here: a read
 * fetches it by the hooks' chat id, and an edit changes that fetched copy and stores the whole of
 * it, so a copy held across another store would write older messages back. Streamed text takes its
 * own path, which edits in place and tells just that a reply grew. Once the chat object is gone,
 * reads give empty values and stores do nothing.
 */
#include "team/TeamRoomState.h"

#include "team/ClaudeMember.h"
#include "team/CustomMember.h"
#include "team/TeamFiles.h"
#include "team/Teammate.h"


#include <algorithm>

TeamRoomState::TeamRoomState(const TeamRoomHooks &hooks)
    : hooks(hooks)
{
}

TeamRoomState::~TeamRoomState()
{
    // Work scheduled for later tests alive() first, so the flag expires before anything else is
    // taken down.
    m_alive.reset();
    // The drivers go first, while what they report to is still there; nobody is told.
    notices = {};
    // A driver that emits changed() while it is being destroyed still runs the lambda connected in
    // addDriver, which then finds the notices empty.
    drivers.clear();
}

// --- The conversation ------------------------------------------------------------------------

ChatConversation TeamRoomState::conversation() const
{
    TeamChat *c = chat();
    return c ? c->teamChatByID(hooks.chatID) : ChatConversation{};
}

void TeamRoomState::storeConversation(const ChatConversation &conversation)
{
    if (TeamChat *c = chat())
        c->storeTeamChat(conversation, hooks.chatID);
}

void TeamRoomState::growReply(const QUuid &messageID, const std::function<bool(ChatConversation &)> &edit)
{
    TeamChat *c = chat();
    if (!c)
        return;
    // Set from inside the chat's call. If the chat never runs the edit, it stays false and nobody
    // is told; if it does, the notice waits until growTeamReply has returned.
    bool changed = false;
    c->growTeamReply(hooks.chatID, [&](ChatConversation &conversation) {
        changed = edit(conversation);
        return changed;
    });
    if (changed && notices.replyGrew)
        notices.replyGrew(messageID);
}

void TeamRoomState::saveChat()
{
    if (TeamChat *c = chat())
        c->save();
}

QString TeamRoomState::chatFolder() const
{
    TeamChat *c = chat();
    return c ? c->teamChatFolder() : QString();
}

QString TeamRoomState::folder() const
{
    const ChatConversation c = conversation();
    // An empty folder string counts as no folder.
    return c.folder && !c.folder->isEmpty() ? *c.folder : chatFolder();
}

std::optional<ChatHandoff> TeamRoomState::handoff(const QUuid &messageID) const
{
    for (const ChatMessage &message : conversation().messages) {
        if (message.id == messageID)
            return message.handoff;
    }
    return std::nullopt;
}

// Stores once, after the first message that has this id and a hand-off; without a match nothing is
// written. The change must not store the conversation itself, since the copy taken here is written
// over it afterwards.
void TeamRoomState::updateHandoff(const QUuid &messageID, const std::function<void(ChatHandoff &)> &change)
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

void TeamRoomState::emitEvent(const TeamRoomEvent &event)
{
    if (hooks.onEvent)
        hooks.onEvent(event);
}

void TeamRoomState::postNote(const QString &text)
{
    ChatConversation c = conversation();
    // A note has the error role and is told from a real error by isNote alone. It is stored before
    // the event goes out, so a listener that reads the chat finds it there.
    ChatMessage note = ChatMessage::make(ChatRole::error, text);
    note.isNote = true;
    c.messages.append(note);
    storeConversation(c);
    emitEvent({TeamRoomEvent::Kind::note, {}, {}, text});
}

void TeamRoomState::postError(const QString &text, std::optional<ChatProvider> provider)
{
    if (TeamChat *c = chat())
        c->postTeamError(text, provider, hooks.chatID);
}

void TeamRoomState::logEnd(const QString &name, const std::optional<QString> &error) const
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

// --- Members -----------------------------------------------------------------------------------

QList<TeamMember> TeamRoomState::members() const
{
    return conversation().membersOrDefault();
}

std::optional<TeamMember> TeamRoomState::member(const std::optional<QString> &id) const
{
    if (!id)
        return std::nullopt;
    for (const TeamMember &m : members()) {
        if (m.id == *id)
            return m;
    }
    return std::nullopt;
}

// A message whose member id is missing or no longer in the list falls back to its provider: a
// chatGPT message goes to the first Codex member, one from another provider to the first Claude
// member. Custom members are found by id alone.
std::optional<TeamMember> TeamRoomState::author(const ChatMessage &message) const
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

void TeamRoomState::storeMembers(const QList<TeamMember> &list)
{
    ChatConversation c = conversation();
    // An unchanged list is not written, which spares the chat a store.
    if (c.members == list)
        return;
    c.members = list;
    storeConversation(c);
}

bool TeamRoomState::canRun(const TeamMember &m) const
{
    // A custom member needs a command that can run. The others need the chat, their provider's
    // executable and a finished sign-in.
    if (m.kind == TeamMember::Kind::custom)
        return CustomMember::isRunnable(m.command.value_or(QString()));
    TeamChat *c = chat();
    if (!c)
        return false;
    const ChatProvider provider = TeamMember::provider(m.kind);
    return c->executable(provider).has_value() && !c->waitsForSignIn(provider);
}

// --- Drivers -------------------------------------------------------------------------------------

ClaudeMember *TeamRoomState::claudeDriver(const QString &id) const
{
    // Null both when the member has no driver yet and when its driver is of another kind; the two
    // lookups below work the same way.
    return dynamic_cast<ClaudeMember *>(drivers.contains(id) ? drivers.at(id).get() : nullptr);
}

Teammate *TeamRoomState::codexDriver(const QString &id) const
{
    return dynamic_cast<Teammate *>(drivers.contains(id) ? drivers.at(id).get() : nullptr);
}

CustomMember *TeamRoomState::customDriver(const QString &id) const
{
    return dynamic_cast<CustomMember *>(drivers.contains(id) ? drivers.at(id).get() : nullptr);
}

const MemberDriver *TeamRoomState::driver(const QString &id) const
{
    const auto it = drivers.find(id);
    return it == drivers.end() ? nullptr : it->second.get();
}

bool TeamRoomState::isWorking(const QString &id) const
{
    const MemberDriver *d = driver(id);
    return d && d->isWorking();
}

bool TeamRoomState::anyWorking() const
{
    return std::any_of(drivers.begin(), drivers.end(), [](const auto &entry) { return entry.second->isWorking(); });
}

bool TeamRoomState::hasProcess() const
{
    return std::any_of(drivers.begin(), drivers.end(), [](const auto &entry) { return entry.second->hasProcess(); });
}

int TeamRoomState::processCount() const
{
    return int(std::count_if(drivers.begin(), drivers.end(), [](const auto &entry) { return entry.second->hasProcess(); }));
}

// --- Notices ---------------------------------------------------------------------------------------

void TeamRoomState::tellChanged() const
{
    if (notices.changed)
        notices.changed();
}

void TeamRoomState::tellMemberChanged(const QString &id) const
{
    if (notices.memberChanged)
        notices.memberChanged(id);
    tellChanged();
}

// Leaves out tellChanged(), so being heard from does not count as a change of the whole room.
void TeamRoomState::tellMemberHeard(const QString &id) const
{
    if (notices.memberChanged)
        notices.memberChanged(id);
}

// Passes the value on without comparing it to the last one, so repeated calls with true reach the
// hook each time.
void TeamRoomState::busy(bool value)
{
    if (hooks.onBusy)
        hooks.onBusy(value);
    tellChanged();
}
