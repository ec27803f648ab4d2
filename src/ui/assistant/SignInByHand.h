#pragma once

#include "agents/ChatProvider.h"

#include <QWidget>

class AgentChat;
class CommandText;
class PillButton;

// Where the person is asked to sign in, what to do when no terminal could be opened for it: the
// line that says so, the command to run, and a button that copies it. Hidden while the chat has
// no such note for the provider.
class SignInByHand final : public QWidget
{
    Q_OBJECT

public:
    SignInByHand(AgentChat &chat, ChatProvider provider, QWidget *parent = nullptr);

    // The command to run, empty when there is nothing to say.
    QString command() const { return m_command; }

private:
    void refresh();

    AgentChat &m_chat;
    ChatProvider m_provider;
    QString m_command;
    CommandText *m_commandText;
    PillButton *m_copy;
};
