#pragma once

#include "agents/AgentModels.h"
#include "assistant/AgentSession.h"
#include "agents/ChatProvider.h"
#include "agents/ChatRooms.h"
#include "agents/ChatRecords.h"
#include "agents/ClaudeStream.h"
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

enum class Readiness { checking, ready, signIn, notInstalled };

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
// chat file at fixed moments. Main thread only. The turn, the agents' readiness and carrying on
// a session are collaborators of their own; the chat keeps what views read and the chat file.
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
    TeamBrowser &browser() const { return m_rooms->browser(); }
    QString dataFolder() const { return m_dataFolder; }
    QString file() const { return m_file; }
    void save() override;

    // --- Provider and conversations ----------------------------------------------------------
    Provider provider() const { return m_provider; }
    void setProvider(Provider provider);
    Conversation conversation(Provider provider) const;
    void setConversation(const Conversation &conversation, Provider provider);
    Conversation teamChat() const;
    void setTeamChat(Conversation conversation);
    const QList<Conversation> &teamChats() const { return m_teamChats; }
    std::optional<QUuid> teamChatID() const { return m_teamChatID; }
    const QStringList &recentFolders() const { return m_recentFolders; }

    QString draft() const { return m_draft; }
    void setDraft(const QString &draft);
    const QStringList &attachments() const { return m_attachments; }
    void setAttachments(const QStringList &files);
    QString greeting() const { return m_greeting; }
    bool isManagingTeam() const { return m_isManagingTeam; }
    void setManagingTeam(bool managing);
    bool compacting() const override { return m_compacting; }
    Dictation &dictation() { return *m_dictation; }
    // The voice messages' recorder.
    VoiceRecorder &voice() { return *m_voice; }

    void send();
    void newChat();
    void toggleDictation();

    // --- Turn state -------------------------------------------------------------------------
    std::optional<Provider> replying() const { return m_replying; }
    std::optional<QString> status() const { return m_status; }
    const std::optional<Approval> &approval() const { return m_approval; }
    // Requests that arrived while one waits, shown in turn.
    const QList<Approval> &queuedApprovals() const { return m_queuedApprovals; }
    bool needsApproval() const;
    void answerApproval(bool allow);
    bool isReplying(Provider provider) const;
    bool hasCLI() const;
    bool memberCanRun(const TeamMember &member) const;
    SphereMood activity() const;
    void stop();
    void stopAll();

    std::function<void(Provider)> onReply;
    std::function<void(Provider)> onApproval;

    // --- Readiness, sign-in, models, usage ----------------------------------------------------
    const QMap<Provider, Readiness> &readiness() const { return m_readiness; }
    const QSet<Provider> &needsSignIn() const { return m_needsSignIn; }
    void checkReadiness();
    void openSignIn(std::optional<Provider> provider = std::nullopt);
    void watchSignIn(Provider provider);
    bool isWatchingSignIn() const;
    const QMap<Provider, AgentModels::Usage> &usage() const { return m_usage; }
    void refreshCodexUsage(const std::optional<QString> &sessionID);
    void storeCodexUsage(const std::optional<AgentModels::Usage> &usage);
    const QMap<Provider, QString> &chosenModel() const { return m_chosenModel; }
    void chooseModel(const QString &model, Provider provider);
    const QHash<QString, QString> &claudeLatest() const { return m_claudeLatest; }
    void refreshClaudeLatest();

    // --- Carry-on and folders ---------------------------------------------------------------
    void carryOn(const AgentSession &session, bool asTeam);
    void tidyTeamSession(const QString &sessionID, const QString &folder,
                         std::function<void(const std::optional<QString> &)> completion);
    // The folder of the current provider's conversation, or of the given provider's (the team
    // window's chip sets the team chat's whatever the panel shows).
    void setFolder(const std::optional<QString> &folder);
    void setFolder(const std::optional<QString> &folder, Provider provider);
    void newTeamChat(const QList<TeamMember> &members, const std::optional<QString> &folder);

    // --- Team chats and rooms -----------------------------------------------------------------
    TeamRoom &room(const QUuid &id);
    TeamRoom &currentRoom();
    const std::map<QUuid, std::unique_ptr<TeamRoom>> &rooms() const { return m_rooms->all(); }
    const QSet<QUuid> &roomsBusy() const { return m_roomsBusy; }
    void roomBusyChanged(const QUuid &id, bool busy);
    Conversation teamChatByID(const std::optional<QUuid> &id) const override;
    void storeTeamChat(Conversation conversation, const std::optional<QUuid> &id) override;
    void editTeamChat(const std::optional<QUuid> &id, const std::function<bool(Conversation &)> &edit) override;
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

    // --- The turn's stream (public for the readers' tests) -------------------------------------
    // One batch of complete output lines of the running turn, as the reader hands them over.
    void handleLines(const QList<QByteArray> &lines, Provider provider);
    void handleClaudeEvent(const QString &type, const QJsonObject &event, Provider provider);
    void handleCodexEvent(const QString &type, const QJsonObject &event, Provider provider);
    void finishTurn(Provider provider);
    void postError(const QString &text, Provider provider);
    std::optional<QString> replyText(Provider provider) const;

    // The launch hooks ("NotchChatSend", …), scheduled by the constructor; they read launch
    // arguments only.
    void scheduleLaunchHooks();

    static bool hasToolResult(const QJsonArray &content);
    // Whole-word sign-in talk ("log in", "401", "unauthorized", …).
    static bool mentionsSignIn(const QString &text);

Q_SIGNALS:
    void providerChanged();
    void conversationsChanged();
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
    friend class AgentReadiness;
    friend class AgentTurn;
    friend class ChatCarryOn;

    void load();
    void setReplying(std::optional<Provider> replying);
    void setStatus(const std::optional<QString> &status);
    void setApproval(const std::optional<Approval> &approval);
    void setCompacting(bool compacting);
    void setReadiness(Provider provider, Readiness readiness);
    void removeNeedsSignIn(Provider provider);
    void setTeamChats(const QList<Conversation> &chats, const std::optional<QUuid> &current);
    void updateWorkActivity();
    QUuid currentRoomID() const;

    bool m_isHelper = false;
    QString m_dataFolder;
    QString m_file;
    AgentChatServices m_services;

    Provider m_provider = Provider::claude;
    Conversation m_claude;
    Conversation m_ombrel;
    Conversation m_chatGPT;
    QList<Conversation> m_teamChats;
    std::optional<QUuid> m_teamChatID;
    QStringList m_recentFolders;
    QString m_draft;
    QStringList m_attachments;
    QString m_greeting;
    std::unique_ptr<Dictation> m_dictation;
    VoiceRecorder *m_voice = nullptr;
    QString m_dictationPrefix;
    bool m_dictating = false;
    QHash<QString, QString> m_claudeLatest;
    QMap<Provider, QString> m_chosenModel;
    QMap<Provider, AgentModels::Usage> m_usage;
    std::optional<Provider> m_replying;
    std::optional<QString> m_status;
    QSet<Provider> m_needsSignIn;
    QMap<Provider, Readiness> m_readiness;
    std::optional<Approval> m_approval;
    QList<Approval> m_queuedApprovals;
    std::unique_ptr<ChatRooms> m_rooms;
    QUuid m_spareRoomID;
    QSet<QUuid> m_roomsBusy;
    std::unique_ptr<AgentReadiness> m_agents;
    std::unique_ptr<AgentTurn> m_turn;
    std::unique_ptr<ChatCarryOn> m_carryOn;
    bool m_isManagingTeam = false;
    bool m_compacting = false;
    bool m_activityHeld = false;
    QList<Clock::TimerId> m_hooks;
};
