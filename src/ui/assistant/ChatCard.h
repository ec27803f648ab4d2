#pragma once

#include "ui/controls/ChatRules.h"

#include <QWidget>

#include <functional>

class AgentChat;
class Composer;
class QAbstractButton;
class QLabel;
class SymbolButton;
class TeamCardRow;
class TeamComposer;

// The one chat surface of the notch: the Agents tab's chat with its provider switch, or (for
// the Assistant's chat) the Assistant page, with the composer floating at the bottom. What it
// shows follows the chat's provider, readiness and conversation.
class ChatCard final : public QWidget
{
    Q_OBJECT

public:
    ChatCard(AgentChat &chat, std::function<void()> openTeamWindow, QWidget *parent = nullptr);
    ~ChatCard() override;

    ChatRules::MainArea mainArea() const { return m_area; }
    QWidget *mainWidget() const { return m_main; }
    Composer *composer() const { return m_composer; }
    // The footer's usage line (none on the Assistant's card).
    class UsageLine *usageLine() const;
    int composerHeight() const { return m_composerHeight; }
    // The team parts: "Open Window" in the header and the people row, shown for a team chat.
    QAbstractButton *openWindowButton() const { return m_openWindow; }
    TeamCardRow *teamRow() const { return m_teamRow; }
    TeamComposer *teamComposer() const { return m_teamComposer; }
    // The orb and other running pictures draw only while this answers true (the open panel).
    void setMotionGate(std::function<bool()> gate);

    static bool chatUnderField();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void rebuildMain();
    void refreshStack();
    void place();
    bool hasMessages() const;

    AgentChat &m_chat;
    std::function<void()> m_openTeamWindow;
    std::function<bool()> m_gate;
    ChatRules::MainArea m_area = ChatRules::MainArea::notInstalled;
    ChatProvider m_areaProvider;
    bool m_built = false;
    QWidget *m_header = nullptr;
    QAbstractButton *m_openWindow = nullptr;
    TeamCardRow *m_teamRow = nullptr;
    TeamComposer *m_teamComposer = nullptr;
    SymbolButton *m_newChat = nullptr;
    SymbolButton *m_helperNewChat = nullptr;
    QWidget *m_branch = nullptr;
    class ElidedLabel *m_branchText = nullptr;
    QWidget *m_content;
    QWidget *m_main = nullptr;
    QWidget *m_stack;
    QWidget *m_attachments = nullptr;
    QLabel *m_problem = nullptr;
    Composer *m_composer;
    QWidget *m_footer = nullptr;
    QWidget *m_usageSlot = nullptr;
    class ChatUsageLine *m_usageLine = nullptr;
    int m_composerHeight = 32;
};
