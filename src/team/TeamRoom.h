#pragma once

#include "agents/AgentModels.h"
#include "agents/ChatRecords.h"
#include "agents/TeamMember.h"
#include "platform/Clock.h"
#include "agents/TeamChat.h"
#include "team/TeamTint.h"
#include "team/Teammate.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

class ClaudeMember;
class CustomMember;
class MemberDriver;
class QImage;
class TeamHandoffs;
class TeamPrompts;
class TeamReviews;
class TeamRouting;
class TeamTools;
class TeamTurns;
class TeamWaits;

// The live side of one team chat: the members' drivers and their processes and the person's
// requests. Routing, turns, hand-offs, reviews, waits, prompts and the tool server are its
// parts. The conversation itself stays with the chat (read afresh for every step, written back
// after every change). Main thread only.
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

    using Event = TeamRoomEvent;

    using Tint = TeamTint;

    using Answer = std::pair<QString, bool>;
    using Completion = std::function<void(const QString &text, bool isError)>;

    explicit TeamRoom(QObject *parent = nullptr);
    ~TeamRoom() override;

    // --- Set by the chat that makes the room ------------------------------------------------------
    template<class Chat>
    void setChat(Chat *chat)
    {
        m_chatObject = chat;
        m_chat = chat;
    }
    TeamChat *chat() const { return m_chatObject ? m_chat : nullptr; }
    std::optional<QUuid> chatID;
    std::function<void(bool busy)> onBusy;
    std::function<void(const QString &memberName)> onApproval;
    std::function<void(const Event &)> onEvent;
    QJsonArray browserTools;
    std::function<void(const QString &tool, const QJsonObject &arguments, const QString &member, Completion)> browserTool;
    std::function<void(const QString &sessionID, const QString &folder,
                       std::function<void(const std::optional<QString> &)> completion)> tidyHook;
    std::function<std::optional<double>(const QString &threadID)> codexMemory;
    // Hooks of the screen tools, the project files and the done chime; unset: "No such tool.",
    // no note, no chime.
    // Answers once through the completion, at once or later (typing, opening); `stop` is what
    // the person's Escape calls while the member acts on the screen.
    std::function<void(const QString &tool, const QJsonObject &arguments, const QString &member,
                       std::function<void()> stop, Completion)> screenTool;
    QJsonArray screenTools;
    std::function<std::optional<QString>()> lastScreenPicture;
    std::function<std::optional<QString>(const QString &text, const QString &folder)> pointedAt;
    std::function<void()> chime;
    // The app's own executable, started by Codex members as their team tool bridge.
    QString appExecutable;

    // --- Conversation and members -----------------------------------------------------------------
    ChatConversation conversation() const;
    void storeConversation(const ChatConversation &conversation);
    QList<TeamMember> members() const;
    std::optional<TeamMember> member(const std::optional<QString> &id) const;
    std::optional<TeamMember> author(const ChatMessage &message) const;
    QList<TeamMember> freshMembers() const;
    void addMember(TeamMember::Kind kind, const std::optional<QString> &name = std::nullopt,
                   const std::optional<QString> &command = std::nullopt);
    void removeMember(const QString &id);
    void rename(const QString &id, const QString &name);
    void setAvatar(const QString &id, const QString &style, bool night);

    Target target() const { return m_target; }
    void setTarget(const Target &target);
    bool voiceSession() const { return m_voiceSession; }

    // --- Questions --------------------------------------------------------------------------------
    bool isBusy() const;
    bool hasProcess() const;
    // The agent processes its members run now.
    int processCount() const;
    bool isWorking(const QString &id) const;
    bool canRun(const TeamMember &member) const;
    bool isOutOfUsage(const QString &id) const;
    std::optional<TeamMember> lead() const;
    std::optional<std::pair<TeamMember, ChatApproval>> pendingApproval() const;
    // The pending approval at the Claude Code member with that id.
    std::optional<ChatApproval> memberApproval(const QString &memberID) const;
    bool allowsAll() const { return m_allowsAll; }
    const QMap<QString, double> &memory() const { return m_memory; }
    const QSet<QString> &tidying() const { return m_tidying; }

    // --- Activity ---------------------------------------------------------------------------------
    std::optional<QString> statusLine() const;
    std::optional<QString> memberStatus(const QString &id) const;
    std::optional<QDateTime> startedAt(const QString &id) const;
    std::optional<QDateTime> heardAt(const QString &id) const;
    QList<Tint> glowTints() const;

    // --- The person ---------------------------------------------------------------------------------
    bool canDeliver(const QString &text, const std::optional<Target> &target = std::nullopt) const;
    std::optional<Target> mentions(const QString &text) const;
    void send(const QString &text, bool later, const std::optional<Target> &target,
              const std::optional<QString> &audio, const QStringList &files);
    void deliverQueued(const QUuid &messageID);
    void dropQueued(const QUuid &messageID);
    void react(const QUuid &messageID, const QString &emoji);
    void answer(const QString &memberID, bool allow);
    void allowAll();
    void stop();
    void reset();
    std::optional<QString> savePastedImage(const QImage &image);

    // --- Opened chats -------------------------------------------------------------------------------
    bool isHandoffOpen(const QUuid &messageID) const;
    void closeChatHandoff(bool failed);
    void deliverChatResult(const QUuid &cardID, const QString &report, bool failed);
    void beginOpenedChat(const QString &task, const QString &title, const QString &openerName, const QUuid &openerChat);

    // --- What members call ----------------------------------------------------------------------------
    Answer ask(const QString &askerID, const QString &teammate, const QString &title, const QString &task);
    Answer startChat(const QString &openerID, const QString &title, const QStringList &people, const QString &task);
    void handleTool(const QString &memberID, const QString &requestID, const QJsonObject &message);
    QJsonArray toolList(const QString &memberID) const;
    void screenEscaped(const QString &name);

    // --- Texts (pure but for the room's state) -------------------------------------------------------
    QString claudeSystemPrompt(const TeamMember &member) const;
    QString customPrompt(const TeamMember &member, const QString &text) const;
    static QString attachmentNote(const QString &text, const QStringList &paths);
    QString catchUp(const TeamMember &member);
    QString catchUpContext(const TeamMember &member);
    QString editingNotice(const QString &id) const;
    QString deliveryText(const QString &text, const QStringList &files) const;
    static bool isUsageLimit(const QString &text);
    static std::optional<TeamMember::Kind> newTeammateKind(const QString &text);
    static QString joinNames(const QStringList &names);
    std::optional<TeamMember> backupMember(const TeamMember &member) const;
    QStringList copyAttachments(const QStringList &paths) const;
    void logEnd(const QString &name, const std::optional<QString> &error) const;
    static QString resultReport(const QString &name, bool failed, const QStringList &titles, const QString &report,
                                const QStringList &files);
    static bool verdictPasses(const QString &verdict);

    // The drivers, made on a member's first turn.
    ClaudeMember *claudeDriver(const QString &id) const;
    Teammate *codexDriver(const QString &id) const;
    CustomMember *customDriver(const QString &id) const;
    // Whichever driver runs that member.
    const MemberDriver *driver(const QString &id) const;

Q_SIGNALS:
    // Any observed state changed: members' drivers, memory, tidying, target, allow-all.
    void changed();
    void targetChanged();

private:
    // The parts of the room; each reads and changes the room's shared state through it.
    friend class TeamHandoffs;
    friend class TeamPrompts;
    friend class TeamReviews;
    friend class TeamRouting;
    friend class TeamTools;
    friend class TeamTurns;
    friend class TeamWaits;

    QString folder() const;
    QString chatFolder() const;
    void saveChat();
    void storeMembers(const QList<TeamMember> &members);
    std::optional<ChatHandoff> handoff(const QUuid &messageID) const;
    void updateHandoff(const QUuid &messageID, const std::function<void(ChatHandoff &)> &change);
    void postNote(const QString &text);
    void postError(const QString &text, std::optional<ChatProvider> provider);
    void emitEvent(const Event &event);
    void busy(bool value);

    void settle();
    void finishRequest();
    void closeIdle();
    void tidy();
    void tidied(const std::optional<QString> &session, const QString &id);

    std::unique_ptr<TeamRouting> m_routing;
    std::unique_ptr<TeamWaits> m_waits;
    std::unique_ptr<TeamHandoffs> m_handoffs;
    std::unique_ptr<TeamReviews> m_reviews;
    std::unique_ptr<TeamPrompts> m_prompts;
    std::unique_ptr<TeamTools> m_tools;
    std::unique_ptr<TeamTurns> m_turns;

    QPointer<QObject> m_chatObject;
    TeamChat *m_chat = nullptr;
    bool m_voiceSession = false;
    Target m_target = Everyone{};
    // Every member's driver by member id, whichever agent it runs.
    std::map<QString, std::unique_ptr<MemberDriver>> m_drivers;
    QMap<QString, double> m_memory;
    QSet<QString> m_tidying;
    QHash<QString, QList<std::function<void()>>> m_afterTidy;
    bool m_stopping = false;
    ScheduledWork m_closeTimer;
    bool m_screenLookAllowed = false;
    bool m_allowsAll = false;
};
