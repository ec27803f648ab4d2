#pragma once

#include <QPointer>
#include <QWidget>

class AgentChat;
class GuardedPopover;
class QAbstractButton;
class QSplitter;
class TeamChatListView;
class TeamChatPane;
class TeamHeader;

// The Team window: the list of team chats, the chat pane and the browser column side by side.
class TeamWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit TeamWindow(AgentChat &chat, QWidget *parent = nullptr);

    QSplitter *splitter() const { return m_splitter; }
    TeamChatListView *chatList() const { return m_list; }
    TeamHeader *header() const { return m_header; }
    QAbstractButton *infoButton() const { return m_info; }
    GuardedPopover *infoPopover() const { return m_showingInfo; }
    TeamChatPane *chatPane() const { return m_pane; }
    bool sidebarShown() const;
    void setSidebarShown(bool shown);
    // Widens the window for the shown panes and keeps it on its screen.
    void fit();
    void saveFrame();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placePeople();
    void restoreFrame();

    AgentChat &m_chat;
    QSplitter *m_splitter = nullptr;
    TeamChatListView *m_list = nullptr;
    TeamHeader *m_header = nullptr;
    QAbstractButton *m_info = nullptr;
    GuardedPopover *m_showingInfo = nullptr;
    TeamChatPane *m_pane = nullptr;
    QWidget *m_browser = nullptr;
};

// Builds the Team window on first use, brings it forward, and takes Esc (stop a working room)
// and Ctrl+Alt+S (the chat list) while it is active.
class TeamWindowController final : public QObject
{
    Q_OBJECT

public:
    explicit TeamWindowController(AgentChat &chat, QObject *parent = nullptr);
    ~TeamWindowController() override;

    void show(bool activate = true);
    TeamWindow *window() const { return m_window; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AgentChat &m_chat;
    QPointer<TeamWindow> m_window;
};
