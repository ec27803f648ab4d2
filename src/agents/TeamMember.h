#pragma once

#include "agents/ChatProvider.h"
#include "store/RawEnum.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One member of a team chat, stored in its conversation's member list.
struct TeamMember final
{
    class Kind final : public RawEnum<Kind>
    {
    public:
        enum Value : quint8 { claude, codex, custom };
        static constexpr int count = 3;
        constexpr Kind() = default;
        constexpr Kind(Value value) : m_value(value) {} // NOLINT: a case is a kind
        constexpr operator Value() const { return m_value; }
        QString rawValue() const;

    private:
        Value m_value = claude;
    };

    QString id;
    Kind kind;
    QString name;
    QString style;
    QString ground;
    std::optional<QString> sessionID;
    std::optional<QString> forkFrom;
    std::optional<QString> context;
    std::optional<QString> command;

    // The same member with its sessions and context cleared (command and looks kept).
    TeamMember fresh() const;

    // A chat without members counts as having this pair: a Claude Code and a Codex member.
    static QList<TeamMember> defaultPair();
    // A new member of that kind whose name (the given one, else "Claude"/"Codex", numbered when
    // taken, compared without case) and avatar style no member of `members` has.
    static TeamMember make(Kind kind, const QList<TeamMember> &members, const std::optional<QString> &name = std::nullopt,
                           const std::optional<QString> &command = std::nullopt);
    // "Name (what it is)" for each, joined with ", ".
    static QString describe(const QList<TeamMember> &members);
    // The agent a member of that kind stands for in messages and hand-offs.
    static ChatProvider provider(Kind kind);

    friend bool operator==(const TeamMember &, const TeamMember &) = default;
};

QJsonObject toJson(const TeamMember &member);
bool fromJson(const QJsonValue &value, TeamMember &member, QString &error);
