#pragma once

#include "agents/AgentModels.h"
#include "agents/ChatProvider.h"
#include "agents/TeamMember.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// The value records of the chat engine; their field names are the chat file's keys.

class ChatRole final : public RawEnum<ChatRole>
{
public:
    enum Value : quint8 { user, assistant, error, handoff };
    static constexpr int count = 4;
    constexpr ChatRole() = default;
    constexpr ChatRole(Value value) : m_value(value) {} // NOLINT: a case is a role
    constexpr operator Value() const { return m_value; }
    QString rawValue() const;

private:
    Value m_value = user;
};

class HandoffState final : public RawEnum<HandoffState>
{
public:
    enum Value : quint8 { queued, working, done, failed, interrupted };
    static constexpr int count = 5;
    constexpr HandoffState() = default;
    constexpr HandoffState(Value value) : m_value(value) {} // NOLINT: a case is a state
    constexpr operator Value() const { return m_value; }
    QString rawValue() const;
    bool isUnfinished() const { return m_value == queued || m_value == working; }

private:
    Value m_value = queued;
};

struct ChatHandoff final
{
    QString title;
    QString task;
    HandoffState state;
    std::optional<QString> report;
    QStringList files;
    std::optional<ChatProvider> from;
    std::optional<ChatProvider> to;
    std::optional<QString> fromID;
    std::optional<QString> toID;
    std::optional<bool> isReview;
    std::optional<QUuid> chatID;
    std::optional<QString> fromName;
    std::optional<QString> toNames;

    friend bool operator==(const ChatHandoff &, const ChatHandoff &) = default;
};

struct ChatMessage final
{
    QUuid id;
    ChatRole role;
    QString text;
    std::optional<ChatHandoff> handoff;
    std::optional<ChatProvider> author;
    std::optional<QStringList> files;
    std::optional<QStringList> reactions;
    std::optional<bool> queued;
    std::optional<QString> memberID;
    std::optional<QString> audio;
    std::optional<bool> isNote;
    std::optional<qint64> workedMs;
    std::optional<QDateTime> at;

    // A fresh id, `at` now, every other optional field empty.
    static ChatMessage make(ChatRole role, const QString &text);

    friend bool operator==(const ChatMessage &, const ChatMessage &) = default;
};

struct ChatConversation final
{
    QList<ChatMessage> messages;
    std::optional<QString> sessionID;
    std::optional<QString> folder;
    std::optional<QString> forkFrom;
    std::optional<QString> title;
    std::optional<QString> teammateID;
    std::optional<QString> teammateForkFrom;
    std::optional<QString> claudeContext;
    std::optional<QString> codexContext;
    std::optional<QList<TeamMember>> members;
    std::optional<bool> crossCheck;
    std::optional<QUuid> id;
    std::optional<QDateTime> updatedAt;
    std::optional<QString> subject;
    std::optional<QUuid> parentID;
    std::optional<QUuid> parentCard;
    std::optional<qint64> tokens;
    std::optional<QString> model;
    std::optional<bool> pinned;

    // The stored members, or the default pair when the chat names none.
    QList<TeamMember> membersOrDefault() const;

    friend bool operator==(const ChatConversation &, const ChatConversation &) = default;
};

// The root of a chat file.
struct ChatSaved final
{
    ChatProvider provider;
    std::optional<ChatConversation> ombrel;
    ChatConversation claude;
    ChatConversation chatGPT;
    std::optional<ChatConversation> team;
    std::optional<QList<ChatConversation>> teams;
    std::optional<QUuid> teamID;
    QStringList recentFolders;
    // Keyed by raw text as stored; entries that name no provider are dropped when read back.
    std::optional<QMap<QString, AgentModels::Usage>> usage;
};

// A tool use waiting for the person.
struct ChatApproval final
{
    QString id;
    QString tool;
    QString title;
    std::optional<QString> detail;
    QByteArray input;

    friend bool operator==(const ChatApproval &, const ChatApproval &) = default;
};

// A stable copy sorted newest `updatedAt` first; chats without one count as the distant past.
QList<ChatConversation> rankedByUpdate(const QList<ChatConversation> &chats);

QJsonObject toJson(const ChatHandoff &handoff);
bool fromJson(const QJsonValue &value, ChatHandoff &handoff, QString &error);
QJsonObject toJson(const ChatMessage &message);
bool fromJson(const QJsonValue &value, ChatMessage &message, QString &error);
QJsonObject toJson(const ChatConversation &conversation);
bool fromJson(const QJsonValue &value, ChatConversation &conversation, QString &error);
QJsonObject toJson(const ChatSaved &saved);
bool fromJson(const QJsonValue &value, ChatSaved &saved, QString &error);
