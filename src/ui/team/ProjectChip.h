#pragma once

#include "agents/ChatProvider.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

class AgentChat;
class QMenu;

// The folder panel for the chat's current conversation: folders only, "Choose", and the message
// naming who will work there; a chosen folder goes to the chat. Cancelling changes nothing.
// With a provider, that provider's conversation rather than the current one.
void chooseChatFolder(AgentChat &chat, QWidget *parent, std::optional<ChatProvider> provider = std::nullopt);
// Replaces the system folder panel (tests); it gets the message and answers a path or nothing.
void setFolderPanel(std::function<QString(QWidget *parent, const QString &message)> panel);

// Which project folder the chat works in, as a small menu: "No project", the recent projects
// and "Choose folder…". Every choice goes to the chat; disabled while it replies. It follows
// the chat's provider, or shows one provider only (the team window's chip: the team chat).
class ProjectChip final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ProjectChip(AgentChat &chat, QWidget *parent = nullptr);
    ProjectChip(AgentChat &chat, ChatProvider provider, QWidget *parent = nullptr);

    QString label() const;
    QString symbol() const;
    bool isBusy() const;
    // The menu as it opens now.
    QMenu *makeMenu(QWidget *parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setUp();
    void refresh();
    void openMenu();
    std::optional<QString> folder() const;
    ChatProvider provider() const;

    AgentChat &m_chat;
    std::optional<ChatProvider> m_provider;
};
