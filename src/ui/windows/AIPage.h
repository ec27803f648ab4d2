#pragma once

#include <QScrollArea>

class AppModel;
class NotchSwitch;

// The AI side of the app: the clients' connection, voice, whether coding agents show on the
// notch, and what slows the computer down. Child: "showAgents".
class AIPage final : public QScrollArea
{
    Q_OBJECT

public:
    explicit AIPage(AppModel &model, QWidget *parent = nullptr);

private:
    AppModel &m_model;
    NotchSwitch *m_agents;
};
