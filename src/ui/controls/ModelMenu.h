#pragma once

#include "agents/ChatProvider.h"
#include "ui/controls/AgentMenuPill.h"

#include <optional>

class AgentChat;

// Which model the agent answers the next message with; shows the model the conversation last
// used while nothing is chosen.
class ModelMenu final : public AgentMenuPill
{
    Q_OBJECT

public:
    ModelMenu(AgentChat &chat, ChatProvider provider, std::optional<QString> used, QWidget *parent = nullptr);

    void setUsed(const std::optional<QString> &used);
    void fillMenu(QMenu &menu) override;

    // The name the tooltip and the accessible name give the provider.
    static QString providerName(ChatProvider provider);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    AgentChat &m_chat;
    ChatProvider m_provider;
    std::optional<QString> m_used;
};
