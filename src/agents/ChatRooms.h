#pragma once

#include "agents/TeamChat.h"
#include "agents/TeamMember.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class TeamBrowser;
class TeamRoom;

// A team chat that is a QObject: its rooms hold it through a guarded pointer.
class TeamChatObject : public QObject, public TeamChat
{
public:
    using QObject::QObject;
};

// What a chat's team rooms tell the chat that owns them; each hook runs on the main thread.
struct ChatRoomsHost final
{
    TeamChatObject *chat = nullptr;
    // The "Chat" folder of the data folder, made when asked for.
    std::function<QString()> chatFolder;
    QString dataFolder;
    std::function<void(const QUuid &room, bool busy)> busy;
    std::function<void()> approval;
    std::function<void(const TeamRoomEvent &)> event;
    std::function<void()> chime;
    // Any room's observed state changed (its members' work, approvals, waits).
    std::function<void()> changed;
    // Compacts a member's Claude session in place; the completion gets its new id (none: failed).
    std::function<void(const QString &sessionID, const QString &folder,
                       std::function<void(const std::optional<QString> &)> completion)>
        tidy;
};

// The team rooms of a chat, one per team chat and made on first use, and the browser panel their
// tools drive. The chat reaches them only through this; the team's folder makes them.
class ChatRooms
{
public:
    virtual ~ChatRooms() = default;

    virtual TeamRoom &room(const QUuid &id) = 0;
    virtual const std::map<QUuid, std::unique_ptr<TeamRoom>> &all() const = 0;
    virtual TeamBrowser &browser() const = 0;
    // The room is reset and dropped; none is made for it.
    virtual void forget(const QUuid &id) = 0;

    virtual bool canDeliver(const QUuid &id, const QString &text) = 0;
    // To the room's current target.
    virtual void send(const QUuid &id, const QString &text, bool queued, const QStringList &files) = 0;
    virtual bool isBusy(const QUuid &id) = 0;
    virtual QList<TeamMember> members(const QUuid &id) = 0;
    virtual QList<TeamMember> freshMembers(const QUuid &id) = 0;
    virtual void addressEveryone(const QUuid &id) = 0;
    virtual void stop(const QUuid &id) = 0;
    virtual void stopBusy() = 0;
    // A Claude member of some room waits for the person's answer.
    virtual bool claudeWaitsForApproval() const = 0;
    virtual bool isHandoffOpen(const QUuid &id, const QUuid &card) = 0;
    virtual void closeChatHandoff(const QUuid &id, bool failed) = 0;
    virtual void deliverChatResult(const QUuid &id, const QUuid &card, const QString &report, bool failed) = 0;

    // The member's program is there to run.
    virtual bool canRun(const TeamMember &member) const = 0;
    // The "Chat" folder, narrowed to the person: the rooms' inboxes and error log are in it.
    virtual QString privateChatFolder() const = 0;
};

// The team's rooms for a chat (made by the team's folder).
std::unique_ptr<ChatRooms> makeTeamRooms(ChatRoomsHost host);
