#pragma once

#include "agents/ChatRecords.h"
#include "agents/TeamMember.h"
#include "platform/Clock.h"
#include "team/MemberDriver.h"
#include "team/TeamRoomHooks.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

class ClaudeMember;
class CustomMember;
class Teammate;

// Whom the person's next message goes to: everyone, or one member.
struct TeamEveryone
{
    friend bool operator==(const TeamEveryone &, const TeamEveryone &) = default;
};
struct TeamAddressee
{
    QString id;
    friend bool operator==(const TeamAddressee &, const TeamAddressee &) = default;
};
using TeamTarget = std::variant<TeamEveryone, TeamAddressee>;

// What one room's parts share: the conversation (read from and written to the chat that owns
// it), the members' drivers, and the request's flags. The room owns one; its parts hold it by
// reference and tell what changed through its notices, which the room passes on as signals.
// Main thread only.
class TeamRoomState final
{
public:
    explicit TeamRoomState(const TeamRoomHooks &hooks);
    ~TeamRoomState();
    TeamRoomState(const TeamRoomState &) = delete;
    TeamRoomState &operator=(const TeamRoomState &) = delete;

    const TeamRoomHooks &hooks;

    // --- The conversation ---------------------------------------------------------------------
    TeamChat *chat() const { return hooks.chat(); }
    ChatConversation conversation() const;
    void storeConversation(const ChatConversation &conversation);
    // A streamed piece: the chat's message changed in place, told only as a grown reply.
    void growReply(const QUuid &messageID, const std::function<bool(ChatConversation &)> &edit);
    void saveChat();
    // The project folder, else the "Chat" folder.
    QString folder() const;
    QString chatFolder() const;
    std::optional<ChatHandoff> handoff(const QUuid &messageID) const;
    void updateHandoff(const QUuid &messageID, const std::function<void(ChatHandoff &)> &change);
    void postNote(const QString &text);
    void postError(const QString &text, std::optional<ChatProvider> provider);
    void emitEvent(const TeamRoomEvent &event);
    // Writes that the member ended without answering to the chat folder's error log.
    void logEnd(const QString &name, const std::optional<QString> &error) const;

    // --- Members --------------------------------------------------------------------------------
    QList<TeamMember> members() const;
    std::optional<TeamMember> member(const std::optional<QString> &id) const;
    std::optional<TeamMember> author(const ChatMessage &message) const;
    void storeMembers(const QList<TeamMember> &members);
    bool canRun(const TeamMember &member) const;

    // --- Drivers, made on a member's first turn -------------------------------------------------
    ClaudeMember *claudeDriver(const QString &id) const;
    Teammate *codexDriver(const QString &id) const;
    CustomMember *customDriver(const QString &id) const;
    const MemberDriver *driver(const QString &id) const;
    // Keeps the member's driver; its changes are told as the member's.
    template<class Driver>
    Driver &addDriver(const QString &id, std::unique_ptr<Driver> driver)
    {
        QObject::connect(driver.get(), &Driver::changed, driver.get(), [this, id] { tellMemberChanged(id); });
        if constexpr (requires { &Driver::heard; })
            QObject::connect(driver.get(), &Driver::heard, driver.get(), [this, id] { tellMemberHeard(id); });
        Driver &kept = *driver;
        drivers.insert_or_assign(id, std::move(driver));
        tellChanged();
        return kept;
    }
    bool isWorking(const QString &id) const;
    bool anyWorking() const;
    bool hasProcess() const;
    int processCount() const;

    // --- Notices: what changed, as narrowly as it is known ---------------------------------------
    struct Notices
    {
        // Something observed changed: members, drivers, memory, tidying, target, allow-all.
        std::function<void()> changed;
        // The member's driver changed (its work, status or approval), or it was heard from.
        std::function<void(const QString &memberID)> memberChanged;
        // Text streamed into that message of the chat.
        std::function<void(const QUuid &messageID)> replyGrew;
    };
    Notices notices;
    void tellChanged() const;
    // The member's status changed; a change of the room too.
    void tellMemberChanged(const QString &id) const;
    // The member was heard from while it works: nothing but its last-heard time changed.
    void tellMemberHeard(const QString &id) const;
    void busy(bool value);
    // Lives while the state does: what runs later checks it first.
    std::weak_ptr<bool> alive() const { return m_alive; }

    // --- Shared flags ---------------------------------------------------------------------------
    std::map<QString, std::unique_ptr<MemberDriver>> drivers;
    QMap<QString, double> memory;
    QSet<QString> tidying;
    QHash<QString, QList<std::function<void()>>> afterTidy;
    TeamTarget target = TeamEveryone{};
    bool voiceSession = false;
    bool stopping = false;
    bool screenLookAllowed = false;
    bool allowsAll = false;
    ScheduledWork closeTimer;

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
