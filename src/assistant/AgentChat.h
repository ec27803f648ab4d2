#pragma once

#include "agents/AgentModels.h"
#include "assistant/AgentSession.h"
#include "agents/ChatProvider.h"
#include "agents/ChatRooms.h"
#include "agents/ChatRecords.h"
#include "assistant/ChatState.h"
#include "assistant/SphereMood.h"
#include "platform/Clock.h"
#include "agents/TeamChat.h"

#include <QDateTime>
#include <QHash>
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

class AgentReadiness;
class AgentTurn;
class ChatCarryOn;
class Dictation;
class SystemActivity;
class TeamBrowser;
class TeamRoom;
class VoiceRecorder;

// What a chat needs of the system, given by its owner; tests give fakes.
struct AgentChatServices final
{
    // Held while agents work; may be null.
    SystemActivity *activity = nullptr;
    // Opens a terminal window that runs the script; false when no terminal could be started.
    std::function<bool(const QString &script)> openTerminal;

    // x-terminal-emulator -e (the Debian alternative), else the usual terminals by name.
    static bool openSystemTerminal(const QString &script);
};

// One agent chat: the notch's AI chat ("chat.json") or the Assistant ("assistant.json"). It
// keeps the conversations and team chats, runs each turn as one run of Claude Code or Codex,
// turns their event streams into the reply, its activity line and approvals, and writes its
// chat file at fixed moments. Main thread only. What its parts share is one `ChatState`; the
// turn, the agents' readiness and carrying on a session are collaborators of their own that
// take it by reference, and callers reach them directly. The chat passes the state's signals on
// as its own, so views watch the chat alone.
class AgentChat final : public TeamChatObject
{
    Q_OBJECT

public:
    using Provider = ChatProvider;
    using Conversation = ChatConversation;
    using Message = ChatMessage;
    using Approval = ChatApproval;

    static const QStringList &greetings();

    // `dataFolder` holds the chat file and the "Chat" folder.
    AgentChat(bool isHelper, const QString &dataFolder, AgentChatServices services, QObject *parent = nullptr);
    ~AgentChat() override;

    bool isHelper() const { return m_isHelper; }
    // The browser panel beside the team chat; the team's browser tools drive it.
    // What the parts share: the conversations, the turn's reply state, readiness and usage.
    ChatState &state() { return m_state; }
    const ChatState &state() const { return m_state; }
    QString dataFolder() const { return m_dataFolder; }
    QString file() const { return m_file; }
    void save() override;

    // --- Provider and conversations ----------------------------------------------------------
    Provider provider() const { return m_provider; }
    void setProvider(Provider provider);
    const QStringList &recentFolders() const { return m_recentFolders; }

    QString draft() const { return m_draft; }
    void setDraft(const QString &draft);
    const QStringList &attachments() const { return m_attachments; }
    void setAttachments(const QStringList &files);
    QString greeting() const { return m_greeting; }
    bool isManagingTeam() const { return m_isManagingTeam; }
    void setManagingTeam(bool managing);
    bool compacting() const override { return m_state.compacting(); }
    Dictation &dictation() { return *m_dictation; }
    // The voice messages' recorder.
    VoiceRecorder &voice() { return *m_voice; }

    void send();
    void newChat();
    void toggleDictation();

    // --- Turn state -------------------------------------------------------------------------
    // The running turn of a single-agent chat: its stream, approvals and errors.
    AgentTurn &turn() const { return *m_turn; }
    bool needsApproval() const;
    bool isReplying(Provider provider) const;
    bool hasCLI() const;
    bool memberCanRun(const TeamMember &member) const;
    SphereMood activity() const;
    void stop();
    void stopAll();

    std::function<void(Provider)> onReply;
    std::function<void(Provider)> onApproval;

    // --- Readiness, sign-in, models, usage ----------------------------------------------------
    // What the chat learns from and asks of the installed agents (sign-in, usage, models).
    AgentReadiness &agents() const { return *m_agents; }

    // --- Carry-on and folders ---------------------------------------------------------------
    // Carrying on a session of the person's own agents in this chat.
    ChatCarryOn &carryOn() const { return *m_carryOn; }
    // The folder of the current provider's conversation, or of the given provider's (the team
    // window's chip sets the team chat's whatever the panel shows).
    void setFolder(const std::optional<QString> &folder);
    void setFolder(const std::optional<QString> &folder, Provider provider);
    void newTeamChat(const QList<TeamMember> &members, const std::optional<QString> &folder);

    // --- Team chats and rooms -----------------------------------------------------------------
    TeamRoom &room(const QUuid &id);
    TeamRoom &currentRoom();
    ChatRooms &rooms() const { return *m_rooms; }
    const QSet<QUuid> &roomsBusy() const { return m_roomsBusy; }
    void roomBusyChanged(const QUuid &id, bool busy);
    Conversation teamChatByID(const std::optional<QUuid> &id) const override;
    void storeTeamChat(Conversation conversation, const std::optional<QUuid> &id) override;
    void editTeamChat(const std::optional<QUuid> &id, const std::function<bool(Conversation &)> &edit) override;
    void growTeamReply(const std::optional<QUuid> &id, const std::function<bool(Conversation &)> &edit) override;
    void selectTeamChat(const QUuid &id);
    void setPinned(const QUuid &id, bool pinned);
    void deleteTeamChat(const QUuid &id);
    QList<TeamMember> knownMembers() const;
    void postTeamError(const QString &text, std::optional<Provider> provider, const std::optional<QUuid> &chatID) override;
    // What the rooms read and write through the chat.
    std::optional<QString> executable(Provider provider) const override;
    bool waitsForSignIn(Provider provider) const override;
    QString teamChatFolder() const override;
    QMap<QString, QString> agentEnvironment() const override;
    void setClaudeUsage(const AgentModels::Usage &usage) override;
    void insertTeamChat(const Conversation &conversation) override;
    TeamRoom &teamRoom(const QUuid &id) override { return room(id); }
    // Every room's events; hands-free voice listens here.
    std::function<void(const TeamRoomEvent &)> onTeamEvent;
    // Played when a room finishes a request of the person; hands-free voice sets it.
    std::function<void()> playChime;
    void reportChatResult(const QUuid &sideChatID);

    // The launch hooks ("NotchChatSend", …), scheduled by the constructor; they read launch
    // arguments only.
    void scheduleLaunchHooks();

Q_SIGNALS:
    void providerChanged();
    // A message or conversation was added, removed or replaced.
    void conversationsChanged();
    // A streamed reply grew: the text of message `messageID` of `provider`'s conversation.
    void replyGrew(ChatProvider provider, const QUuid &messageID);
    void teamChatsChanged();
    void draftChanged();
    void attachmentsChanged();
    void greetingChanged();
    void replyingChanged();
    void statusChanged();
    void approvalChanged();
    void readinessChanged();
    void needsSignInChanged();
    void usageChanged();
    void chosenModelChanged();
    void claudeLatestChanged();
    void roomsBusyChanged();
    void compactingChanged();
    void recentFoldersChanged();
    void managingTeamChanged();
    // Any room's observed state changed (its members' work, approvals, waits).
    void roomChanged();

private:
    void passOnSignals();
    void load();
    void updateWorkActivity();
    QUuid currentRoomID() const;

    bool m_isHelper = false;
    QString m_dataFolder;
    QString m_file;
    AgentChatServices m_services;

    ChatState m_state;
    Provider m_provider = Provider::claude;
    QStringList m_recentFolders;
    QString m_draft;
    QStringList m_attachments;
    QString m_greeting;
    std::unique_ptr<Dictation> m_dictation;
    VoiceRecorder *m_voice = nullptr;
    QString m_dictationPrefix;
    bool m_dictating = false;
    std::unique_ptr<ChatRooms> m_rooms;
    QSet<QUuid> m_roomsBusy;
    std::unique_ptr<AgentReadiness> m_agents;
    std::unique_ptr<AgentTurn> m_turn;
    std::unique_ptr<ChatCarryOn> m_carryOn;
    bool m_isManagingTeam = false;
    bool m_activityHeld = false;
    QList<Clock::TimerId> m_hooks;
};
