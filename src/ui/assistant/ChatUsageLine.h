#pragma once

#include "agents/ChatProvider.h"

#include <QList>
#include <QWidget>

#include <optional>

class AgentChat;
class UsageLine;

// Whose usage a chat's footer shows and the tokens beside it: a team chat shows its members'
// agents (Claude and ChatGPT when none of theirs has figures) and no tokens; any other chat its
// own agent and its conversation's tokens.
struct FooterUsage
{
    QList<ChatProvider> providers;
    std::optional<qint64> tokens;
    friend bool operator==(const FooterUsage &, const FooterUsage &) = default;
};
FooterUsage footerUsage(AgentChat &chat);

// The chat card's usage line, at 85 %, made anew when the chat's agents or tokens change (not
// while its panel shows; it follows once the panel closes).
class ChatUsageLine final : public QWidget
{
    Q_OBJECT

public:
    explicit ChatUsageLine(AgentChat &chat, QWidget *parent = nullptr);

    UsageLine *line() const { return m_line; }

private:
    void refresh();

    AgentChat &m_chat;
    UsageLine *m_line = nullptr;
    FooterUsage m_usage;
};
