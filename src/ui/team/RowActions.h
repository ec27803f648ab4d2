#pragma once

#include "agents/ChatRecords.h"
#include "team/FileClick.h"
#include "ui/team/rows/RowLayout.h"

#include <QObject>
#include <QPointF>
#include <QUuid>

class AgentChat;
class QMenu;
class TeamRoom;
class VoicePlayback;

// What the person does to a transcript's messages: follows a reply's links and files, reveals
// files, sends or drops a queued message, reacts, replies, copies, opens a hand-off's chat and
// plays a voice message. What changes a row itself (the tapback picker, the copied mark, an
// opened brief) is left to the transcript.
class RowActions final : public QObject
{
    Q_OBJECT

public:
    RowActions(AgentChat &chat, VoicePlayback &voice, QObject *parent = nullptr);

    // Where clicks on files and addresses go; the system's when not set.
    FileOpeners &openers() { return m_openers; }

    // What a click left to the transcript: nothing, or the row's tapback picker, the copied
    // mark or its brief opened or closed.
    enum class Outcome { none, react, copied, toggle };
    // A click at `local` on a laid-out row of `message`; later hits lie on top, and hover-only
    // hits count only while the row shows them.
    Outcome click(const RowLayout &layout, const QPointF &local, bool hover, const QUuid &message);

    // The menus of a person's message and of a member's reply (owned by the caller); `copied`
    // is what Copy takes.
    QMenu *personMenu(const ChatMessage &message, const QString &copied);
    QMenu *replyMenu(const ChatMessage &message, const QString &copied);

    void react(const QUuid &id, const QString &emoji);
    static void copyText(const QString &text);

Q_SIGNALS:
    // The person asked to answer a member ("Reply to …").
    void replyRequested(const QString &name);

private:
    TeamRoom &room() const;

    AgentChat &m_chat;
    VoicePlayback &m_voice;
    FileOpeners m_openers;
};
