#pragma once

#include "agents/ChatRecords.h"
#include "assistant/AgentSession.h"
#include "ui/assistant/SessionRow.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class AgentChat;
class AgentMonitor;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class TeamChatRow;
class UrlOpener;

// The team chats worth listing: with messages, pinned first then newest, at most four.
QList<ChatConversation> listedTeamChats(const QList<ChatConversation> &chats);

// The list of the person's recent agent work: outside Claude Code and Codex sessions and, with
// a chat, its team chats. Rows are kept by id, so hover and spinners carry over as lists change.
class SessionCard final : public QWidget
{
    Q_OBJECT

public:
    SessionCard(const QString &title, const QString &empty, SessionAction carryOn, SessionAction carryOnAsTeam,
                AgentChat *chat, UrlOpener *opener, QWidget *parent = nullptr);
    ~SessionCard() override;

    void setSessions(const QList<AgentSession> &sessions);
    const QList<AgentSession> &sessions() const { return m_sessions; }
    // Shows the monitor's lists and keeps them fresh while the card is on screen.
    void follow(AgentMonitor &monitor);

    QList<SessionRow *> sessionRows() const;
    QList<TeamChatRow *> teamChatRows() const;
    QLabel *emptyLabel() const { return m_empty; }
    QScrollArea *scrollArea() const { return m_scroll; }

    static constexpr const char *emptyText = "No Claude or ChatGPT work in the last 3 days";

protected:
    bool event(QEvent *event) override;

private:
    void rebuild();
    void setListShown(bool shown);

    QString m_emptyText;
    SessionAction m_carryOn;
    SessionAction m_carryOnAsTeam;
    QPointer<AgentChat> m_chat;
    UrlOpener *m_opener;
    QPointer<AgentMonitor> m_monitor;
    QList<AgentSession> m_sessions;

    QLabel *m_title;
    QLabel *m_empty;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QVBoxLayout *m_list;
    QLabel *m_teamHeading;
    QLabel *m_sessionsHeading;
    QLabel *m_emptySmall;
    QHash<QString, SessionRow *> m_rows;
    QHash<QString, TeamChatRow *> m_teamRows;
    bool m_listShown = false;
};
