#pragma once

#include "store/RawEnum.h"

#include <QString>

// Which agent a chat talks to.
class ChatProvider final : public RawEnum<ChatProvider>
{
public:
    enum Value : quint8 { assistant, claude, chatGPT, team, ombrel };
    static constexpr int count = 5;

    constexpr ChatProvider() = default;
    constexpr ChatProvider(Value value) : m_value(value) {} // NOLINT: a case is a provider
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    // The provider whose agent runs the turns: team and ombrel run Claude Code.
    ChatProvider cliProvider() const;
    bool runsClaude() const;
    // "Claude", "ChatGPT", …: the name in messages.
    QString title() const;
    // "Claude Code", "Codex", …: the name of its command-line agent.
    QString agentName() const;

private:
    Value m_value = assistant;
};
