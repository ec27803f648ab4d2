#pragma once

#include "team/TeamRoomParts.h"
#include "team/TeamRoomState.h"
#include "agents/ChatRecords.h"
#include "agents/TeamMember.h"
#include "team/TeamRoom.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QPointer>

#include <memory>
#include <optional>

// Work passed between members: tasks handed to a teammate and queued behind their turn, chats
// opened for a part of the work, the results going back to who asked, and takeovers when a
// member runs out of usage. Part of its room.
class TeamHandoffs final
{
public:
    using Answer = TeamRoom::Answer;

    // One message of the person may open this many chats in all: the chats opened from the
    // chats it opened count too, however deep.
    static constexpr int chatsPerMessage = 4;
    // Agent processes that one message's chats may run at once; no chat is opened and nobody
    // new brought in past it.
    static constexpr int agentsAtOnce = 8;

    // What one message of the person set going: its room and every chat opened from it.
    struct Request
    {
        int opened = 0;
        QList<QPointer<TeamRoom>> rooms;
        bool toldChats = false;
        bool toldAgents = false;
    };

    TeamHandoffs(TeamRoomState &state, TeamRoomParts &parts);

    static bool isUsageLimit(const QString &text);
    static std::optional<TeamMember::Kind> newTeammateKind(const QString &text);
    static QString joinNames(const QStringList &names);
    // The chat's card of a hand-off.
    static ChatMessage handoffMessage(const ChatHandoff &handoff);
    static QString resultReport(const QString &name, bool failed, const QStringList &titles, const QString &report,
                                const QStringList &files);

    Answer ask(const QString &askerID, const QString &teammate, const QString &title, const QString &task);
    Answer startChat(const QString &openerID, const QString &title, const QStringList &people, const QString &task);
    // The start of a chat opened by start_chat: it works for the opener's request (none: a new one).
    void beginOpenedChat(const QString &task, const QString &title, const QString &openerName, const QUuid &openerChat,
                         std::shared_ptr<Request> request = nullptr);
    bool isOpen(const QUuid &messageID) const;
    void closeChat(bool failed);
    void deliverChatResult(const QUuid &cardID, const QString &report, bool failed);

    // Starts the member's first queued task when it is free.
    void startNext(const QString &id);
    void deliverResult(const QString &id, const QString &result, const std::optional<QUuid> &handoffID);
    // Fails the tasks queued for the member, each reported back to who asked.
    void failQueued(const QString &id, const QString &reason);
    // Marks the member's tasks done or failed and sends the result to whoever waits on it.
    void reportResult(const QString &id, const QString &report, bool failed, const QStringList &files);
    // Whether a stand-in took over the member's work after it hit its usage limit.
    bool takeOver(const QString &id, const QString &text, const QList<QUuid> &tasks);

    // The tasks a Claude Code or custom member works on now.
    QList<QUuid> tasksOf(const QString &id) const { return m_tasksFor.value(id); }
    void dropTasks(const QString &id) { m_tasksFor.remove(id); }
    void clearTasks() { m_tasksFor.clear(); }
    // A new request of the person: the limits on handing work around start again.
    void beginRequest();
    void forget();

private:
    // Agent processes running now in the rooms of the current request.
    int agentsRunning() const;
    // Why nobody new may start for the request (and a note in the transcript the first time).
    std::optional<Answer> overAgents(qsizetype joining);

    TeamRoomState &m_state;
    TeamRoomParts &m_parts;
    std::shared_ptr<Request> m_request;
    int m_handoffs = 0;
    int m_recruited = 0;
    int m_opened = 0;
    QHash<QString, QList<QUuid>> m_tasksFor;
};
