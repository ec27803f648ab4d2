#pragma once

#include "assistant/ChatRecords.h"
#include "team/TeamMember.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <variant>

class AgentChat;

// The coordinator of one team chat. This is the half that needs no agent yet: the members, the
// target of the person's next message, the hand-off records. It never works on its own, so it
// is never busy and delivers nothing: a team draft stays in the composer.
class TeamRoom final : public QObject
{
    Q_OBJECT

public:
    struct Everyone
    {
        friend bool operator==(const Everyone &, const Everyone &) = default;
    };
    struct Member
    {
        QString id;
        friend bool operator==(const Member &, const Member &) = default;
    };
    using Target = std::variant<Everyone, Member>;

    struct Event
    {
        enum class Kind { said, handoff, note, approval, done };
        Kind kind = Kind::note;
        QString text;
    };

    explicit TeamRoom(QObject *parent = nullptr);

    QPointer<AgentChat> chat;
    std::optional<QUuid> chatID;
    std::function<void(bool busy)> onBusy;
    std::function<void()> onApproval;
    std::function<void(const Event &)> onEvent;
    std::function<void(const QString &sessionID, const QString &folder,
                       std::function<void(const std::optional<QString> &)> completion)> tidyHook;
    std::function<std::optional<double>(const QString &threadID)> codexMemory;

    Target target() const { return m_target; }
    void setTarget(const Target &target);

    ChatConversation conversation() const;
    QList<TeamMember> members() const;
    QList<TeamMember> freshMembers() const;

    bool isBusy() const { return false; }
    bool isWorking(const QString &) const { return false; }
    bool canDeliver(const QString &text) const;
    // The pending approval at the Claude Code member with that id.
    std::optional<ChatApproval> memberApproval(const QString &memberID) const;

    // Appends the person's message (queued when asked to and the room is busy) and saves.
    void send(const QString &text, bool queueWhenBusy, const std::optional<QString> &target,
              const std::optional<QString> &voice, const QStringList &attachments);
    void stop();
    void reset();

    bool isHandoffOpen(const QUuid &messageID) const;
    void closeChatHandoff(bool failed);
    void deliverChatResult(const QUuid &cardID, const QString &report, bool failed);

Q_SIGNALS:
    void targetChanged();

private:
    void store(const ChatConversation &conversation);

    Target m_target = Everyone{};
};
