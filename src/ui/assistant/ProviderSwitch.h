#pragma once

#include <QWidget>

class AgentChat;

// The switch in the chat card's header: which agent the notch chat talks to.
class ProviderSwitch final : public QWidget
{
    Q_OBJECT

public:
    explicit ProviderSwitch(AgentChat &chat, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AgentChat &m_chat;
};
