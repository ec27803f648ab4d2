#pragma once

#include <QAbstractButton>

#include <functional>

class AgentChat;
class QMenu;

// The folder panel for the chat's current conversation: folders only, "Choose", and the message
// naming who will work there; a chosen folder goes to the chat. Cancelling changes nothing.
void chooseChatFolder(AgentChat &chat, QWidget *parent);
// Replaces the system folder panel (tests); it gets the message and answers a path or nothing.
void setFolderPanel(std::function<QString(QWidget *parent, const QString &message)> panel);

// Which project folder the chat works in, as a small menu: "No project", the recent projects
// and "Choose folder…". Every choice goes to the chat; disabled while it replies.
class ProjectChip final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ProjectChip(AgentChat &chat, QWidget *parent = nullptr);

    QString label() const;
    QString symbol() const;
    bool isBusy() const;
    // The menu as it opens now.
    QMenu *makeMenu(QWidget *parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void openMenu();
    std::optional<QString> folder() const;

    AgentChat &m_chat;
};
