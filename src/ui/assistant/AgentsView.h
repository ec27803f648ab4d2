#pragma once

#include <QWidget>

class AppModel;
class ChatCard;

// The Agents tab: the notch chat's card beside the recent outside sessions.
class AgentsView final : public QWidget
{
    Q_OBJECT

public:
    explicit AgentsView(AppModel &model, QWidget *parent = nullptr);

    ChatCard *card() const { return m_card; }
    QWidget *recent() const { return m_recent; }

private:
    AppModel &m_model;
    ChatCard *m_card;
    QWidget *m_recent = nullptr;
};

// The Assistant tab: the chat card over the Assistant's own chat.
class AssistantView final : public QWidget
{
    Q_OBJECT

public:
    explicit AssistantView(AppModel &model, QWidget *parent = nullptr);

    ChatCard *card() const { return m_card; }

private:
    ChatCard *m_card;
};
