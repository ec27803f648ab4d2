#pragma once

#include "platform/Clock.h"

#include <QPointer>
#include <QWidget>

class AgentChat;
class BrowserPanel;
class GuardedPopover;
class QAbstractButton;
class QKeyEvent;
class QSplitter;
class TeamChatListView;
class TeamChatPane;
class TeamComposer;
class TeamHeader;

// The Team window: the list of team chats, the chat pane and the browser column side by side.
class TeamWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit TeamWindow(AgentChat &chat, QWidget *parent = nullptr);

    QSplitter *splitter() const { return m_splitter; }
    TeamChatListView *chatList() const { return m_list; }
    TeamChatPane *chatPane() const { return m_pane; }
    TeamHeader *header() const { return m_header; }
    QAbstractButton *infoButton() const { return m_info; }
    GuardedPopover *infoPopover() const { return m_showingInfo; }
    bool sidebarShown() const;
    void setSidebarShown(bool shown);
    bool browserShown() const;
    void setBrowserShown(bool shown);
    TeamComposer *composer() const { return m_composer; }
    // Widens the window for the shown panes and keeps it on its screen.
    void fit();
    void saveFrame();
    BrowserPanel *browserPanel() const { return m_browserPanel; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placePeople();
    void restoreFrame();
    // Shows or hides the browser column as the browser is shown.
    void showBrowser();

    AgentChat &m_chat;
    QSplitter *m_splitter = nullptr;
    TeamChatListView *m_list = nullptr;
    TeamChatPane *m_pane = nullptr;
    TeamHeader *m_header = nullptr;
    QAbstractButton *m_info = nullptr;
    GuardedPopover *m_showingInfo = nullptr;
    QWidget *m_browser = nullptr;
    BrowserPanel *m_browserPanel = nullptr;
    bool m_closed = false;
    TeamComposer *m_composer = nullptr;
};

// Builds the Team window on first use, brings it forward, and takes Esc (stop a working room),
// Ctrl+V with a picture on the clipboard (saved and attached), Ctrl+Alt+S (the chat list) and
// Ctrl+Shift+B (the browser column) while it is active.
class TeamWindowController final : public QObject
{
    Q_OBJECT

public:
    explicit TeamWindowController(AgentChat &chat, QObject *parent = nullptr);
    ~TeamWindowController() override;

    void show(bool activate = true);
    TeamWindow *window() const { return m_window; }
    // The launch hook's sweep: the window with the browser shown, dragged through a range of
    // widths, then one line with the final and the least width in ombrel-dragtest.log.
    void runResizeTest();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pastePicture(QObject *watched, QKeyEvent *key);
    void resizeStep(int step, int steps);

    AgentChat &m_chat;
    QPointer<TeamWindow> m_window;
    ScheduledWork m_sweep;
};
