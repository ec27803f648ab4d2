#pragma once

#include "agents/AgentModels.h"
#include "agents/ChatProvider.h"
#include "agents/ChatRecords.h"

#include <QMap>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class TeamRoom;

// What a room reports to its chat.
struct TeamRoomEvent
{
    enum class Kind { said, handoff, note, approval, done };
    Kind kind = Kind::note;
    // said: the member's name; handoff: from; approval: the member's id.
    QString name;
    // handoff: to; approval: the member's name.
    QString to;
    // said: the reply; note: the note; handoff and approval: the title.
    QString text;
};

// What a team room needs of the chat that owns its conversation: the conversation read and
// written by id, the chat file, errors in the transcript, the agents' executables and readiness,
// and the other rooms. The chat engine implements it; room tests give a small fake.
class TeamChat
{
public:
    virtual ~TeamChat() = default;

    // The team chat with that id (none: the current one); an empty conversation when missing.
    virtual ChatConversation teamChatByID(const std::optional<QUuid> &id) const = 0;
    // In memory only; `updatedAt` moves when the messages changed.
    virtual void storeTeamChat(ChatConversation conversation, const std::optional<QUuid> &id) = 0;
    // Changes the stored chat in place (none when it is missing); `edit` says whether it changed
    // anything. The same as reading, changing and storing, without copying a long transcript.
    virtual void editTeamChat(const std::optional<QUuid> &id, const std::function<bool(ChatConversation &)> &edit) = 0;
    // The same for a streamed piece of a reply: the room tells which message grew, so the chat
    // tells its listeners of no change to its chats.
    virtual void growTeamReply(const std::optional<QUuid> &id, const std::function<bool(ChatConversation &)> &edit) = 0;
    // Writes the chat file.
    virtual void save() = 0;
    virtual void postTeamError(const QString &text, std::optional<ChatProvider> provider,
                               const std::optional<QUuid> &chatID) = 0;
    virtual bool compacting() const = 0;
    // The agent's executable (claude for claude, codex for chatGPT), none when not found.
    virtual std::optional<QString> executable(ChatProvider provider) const = 0;
    // The agent is known to wait for the person to sign in.
    virtual bool waitsForSignIn(ChatProvider provider) const = 0;
    // The "Chat" folder of the data folder, made when missing.
    virtual QString teamChatFolder() const = 0;
    // The environment of agent child processes.
    virtual QMap<QString, QString> agentEnvironment() const = 0;
    virtual void setClaudeUsage(const AgentModels::Usage &usage) = 0;
    // A chat opened by a member: put at the front of the team chats; the chat file is saved.
    virtual void insertTeamChat(const ChatConversation &conversation) = 0;
    // The room of another team chat, made on first use.
    virtual TeamRoom &teamRoom(const QUuid &id) = 0;
};
