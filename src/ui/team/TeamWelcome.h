#pragma once

#include <QWidget>

class AgentChat;

// Stands in for the messages of an empty team chat: it keeps the space and shows nothing.
class TeamWelcome final : public QWidget
{
    Q_OBJECT

public:
    TeamWelcome(AgentChat &chat, bool compact, QWidget *parent = nullptr);
};
