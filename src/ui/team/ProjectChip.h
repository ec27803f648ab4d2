#pragma once

#include <QAbstractButton>

class AgentChat;

// Which project folder the chat works in, as a small menu: "No project", the recent projects
// and "Choose folder…". Every choice goes to the chat; disabled while it replies.
class ProjectChip final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ProjectChip(AgentChat &chat, QWidget *parent = nullptr);

    QString label() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void openMenu();
    std::optional<QString> folder() const;

    AgentChat &m_chat;
};
