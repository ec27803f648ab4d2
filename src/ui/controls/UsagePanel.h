#pragma once

#include "agents/ChatProvider.h"

#include <QList>
#include <QWidget>

#include <optional>

class AgentChat;
class QVBoxLayout;

// The popover of the usage line: one card per agent with its plan, model and effort menus and
// its limits, and, for a single agent, the tokens this chat's replies took.
class UsagePanel final : public QWidget
{
    Q_OBJECT

public:
    UsagePanel(AgentChat &chat, QList<ChatProvider> providers, std::optional<qint64> tokens, QWidget *parent = nullptr);

    static constexpr int width = 340;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    QWidget *providerCard(ChatProvider provider);

    AgentChat &m_chat;
    QList<ChatProvider> m_providers;
    std::optional<qint64> m_tokens;
    QVBoxLayout *m_layout;
    QWidget *m_body = nullptr;
};
