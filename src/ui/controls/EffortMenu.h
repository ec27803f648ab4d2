#pragma once

#include "agents/ChatProvider.h"
#include "ui/controls/AgentMenuPill.h"

class AgentChat;

// How hard the agent thinks on the next message. Shows nothing when its model has no efforts.
class EffortMenu final : public AgentMenuPill
{
    Q_OBJECT

public:
    EffortMenu(AgentChat &chat, ChatProvider provider, QWidget *parent = nullptr);

    QString chosen() const { return m_chosen; }
    void choose(const QString &effort);
    void reload();
    bool hasEfforts() const { return !m_noEfforts; }
    void fillMenu(QMenu &menu) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshLabel();

    AgentChat &m_chat;
    ChatProvider m_provider;
    QString m_chosen;
    bool m_noEfforts = false;
};
