#pragma once

#include "agents/ChatRecords.h"
#include "agents/TeamMember.h"
#include "team/TeamRoomHooks.h"
#include "team/TeamRoomParts.h"
#include "team/TeamRoomState.h"
#include "team/TeamTint.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QImage;

// The live side of one team chat: the members' drivers and their processes and the person's
// requests. Its state is one value its parts share (routing, turns, hand-offs, reviews, waits,
// prompts and the tool server); callers reach the part that does the work. The conversation
// itself stays with the chat (read afresh for every step, written back after every change).
// Main thread only.
class TeamRoom final : public QObject, public TeamRoomHooks
{
    Q_OBJECT

public:
    using Everyone = TeamEveryone;
    using Member = TeamAddressee;
    using Target = TeamTarget;
    using Event = TeamRoomEvent;
    using Tint = TeamTint;
    using Answer = std::pair<QString, bool>;

    explicit TeamRoom(QObject *parent = nullptr);
    ~TeamRoom() override;

    // --- What its parts share, and the parts ---------------------------------------------------
    TeamRoomState &state() { return m_state; }
    const TeamRoomState &state() const { return m_state; }
    TeamRouting &routing() const { return *m_routing; }
    TeamHandoffs &handoffs() const { return *m_handoffs; }
    TeamPrompts &prompts() const { return *m_prompts; }
    TeamTools &tools() const { return *m_tools; }

    // --- Members ------------------------------------------------------------------------------
    QList<TeamMember> freshMembers() const;
    void addMember(TeamMember::Kind kind, const std::optional<QString> &name = std::nullopt,
                   const std::optional<QString> &command = std::nullopt);
    void removeMember(const QString &id);
    void rename(const QString &id, const QString &name);
    void setAvatar(const QString &id, const QString &style, bool night);
    void setTarget(const Target &target);

    // --- Questions --------------------------------------------------------------------------------
    bool isBusy() const;
    std::optional<std::pair<TeamMember, ChatApproval>> pendingApproval() const;
    // The pending approval at the Claude Code member with that id.
    std::optional<ChatApproval> memberApproval(const QString &memberID) const;

    // --- Activity ---------------------------------------------------------------------------------
    std::optional<QString> statusLine() const;
    std::optional<QString> memberStatus(const QString &id) const;
    std::optional<QDateTime> startedAt(const QString &id) const;
    std::optional<QDateTime> heardAt(const QString &id) const;
    QList<Tint> glowTints() const;

    // --- The person ---------------------------------------------------------------------------------
    void send(const QString &text, bool later, const std::optional<Target> &target,
              const std::optional<QString> &audio, const QStringList &files);
    void deliverQueued(const QUuid &messageID);
    void dropQueued(const QUuid &messageID);
    void react(const QUuid &messageID, const QString &emoji);
    void answer(const QString &memberID, bool allow);
    void allowAll();
    void stop();
    // What a stopped request leaves in the transcript and in the reports of its unfinished hand-offs.
    static QString stoppedNote();
    void reset();
    void screenEscaped(const QString &name);
    std::optional<QString> savePastedImage(const QImage &image);
    // Copies the files into the chat's attachments; a file already there stays as it is.
    QStringList copyAttachments(const QStringList &paths) const;

    // --- The request's end ----------------------------------------------------------------------------
    // After every step that may have ended someone's work: once nobody works, the next queued
    // message goes, or the request ends (idle Claude Code processes close a little later).
    void settle();

Q_SIGNALS:
    // Any observed state changed: members' drivers, memory, tidying, target, allow-all.
    void changed();
    void targetChanged();
    // The member's driver changed (working, status, approval; `changed` follows), or it was
    // heard from while it works (nothing else changed).
    void memberChanged(const QString &memberID);
    // Streamed text grew that message of the chat; nothing else about the chat changed.
    void replyGrew(const QUuid &messageID);

private:
    void finishRequest();
    void closeIdle();
    void tidy();
    void tidied(const std::optional<QString> &session, const QString &id);

    TeamRoomParts m_parts{*this};
    std::unique_ptr<TeamRouting> m_routing;
    std::unique_ptr<TeamWaits> m_waits;
    std::unique_ptr<TeamHandoffs> m_handoffs;
    std::unique_ptr<TeamReviews> m_reviews;
    std::unique_ptr<TeamPrompts> m_prompts;
    std::unique_ptr<TeamTools> m_tools;
    std::unique_ptr<TeamTurns> m_turns;
    // Last, so it goes first: the drivers in it stop before the parts they report to.
    TeamRoomState m_state{*this};
};
