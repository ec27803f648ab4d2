#pragma once

#include "agents/TeamChat.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class VoiceRecorder;

// What voice messages and hands-free voice use of a chat: its recorder and draft, and its
// current team room, looked up afresh on every call (the person may switch chats while a
// recording is being transcribed).
class VoiceRoom
{
public:
    struct Approval
    {
        QString memberID;
        // The request's own id: a later question of the same member is another approval.
        QString id;
        friend bool operator==(const Approval &, const Approval &) = default;
    };

    virtual ~VoiceRoom() = default;

    virtual VoiceRecorder &recorder() = 0;
    virtual QString draft() const = 0;
    virtual void setDraft(const QString &draft) = 0;

    // To everyone (or whom the text @-mentions).
    virtual bool canDeliver(const QString &text) const = 0;
    virtual bool isBusy() const = 0;
    virtual void send(const QString &text, bool queued, const QString &voiceFile) = 0;
    virtual bool voiceSession() const = 0;
    virtual std::optional<Approval> pendingApproval() const = 0;
    virtual std::optional<Approval> memberApproval(const QString &memberID) const = 0;
    virtual void answer(const QString &memberID, bool allow) = 0;

    // The chat's hooks for every room's events and for a finished request.
    virtual void setEventHandler(std::function<void(const TeamRoomEvent &)> handler) = 0;
    virtual void setChime(std::function<void()> chime) = 0;
};
