#pragma once

#include <QWidget>

class AppModel;
class SessionCard;

// The Home block of the coding agents: the person's recent sessions, each opening in its app.
class AgentsMiniCard final : public QWidget
{
    Q_OBJECT

public:
    explicit AgentsMiniCard(AppModel &model, QWidget *parent = nullptr);
    SessionCard *card() const { return m_card; }

private:
    SessionCard *m_card;
};
