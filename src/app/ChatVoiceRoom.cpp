/*
 * Adapts an AgentChat to the VoiceRoom interface, so that the voice code can work without knowing
 * the chat or its team rooms. The recorder, the draft, the event handler and the chime belong to
 * the chat, while sending, approvals and the busy state go to the chat's current room. The adapter
 * keeps no state of its own beyond a reference to the chat.
 */
#include "app/ChatVoiceRoom.h"

#include "assistant/AgentChat.h"
#include "team/TeamRoom.h"
#include "team/TeamRouting.h"
#include "agents/VoiceRecorder.h"

namespace {

class ChatVoiceRoom final : public VoiceRoom
{
public:
    // Holds the chat by reference and does not own it, so the chat must outlive this object.
    explicit ChatVoiceRoom(AgentChat &chat)
        : m_chat(chat)
    {
    }

    VoiceRecorder &recorder() override { return m_chat.voice(); }
    QString draft() const override { return m_chat.draft(); }
    void setDraft(const QString &draft) override { m_chat.setDraft(draft); }

    bool canDeliver(const QString &text) const override { return room().routing().canDeliver(text, TeamRoom::Everyone{}); }
    bool isBusy() const override { return room().isBusy(); }
    void send(const QString &text, bool queued, const QString &voiceFile) override
    {
        // Spoken text is addressed to everyone in the room, the same target canDeliver() asks
        // about, so the check and the send agree.
        room().send(text, queued, TeamRoom::Everyone{}, voiceFile, {});
    }
    bool voiceSession() const override { return room().state().voiceSession; }

    std::optional<Approval> pendingApproval() const override
    {
        const auto pending = room().pendingApproval();
        if (!pending)
            return std::nullopt;
        // The pair holds the member first and the approval second; their two ids are what answer()
        // and memberApproval() later work with.
        return Approval{pending->first.id, pending->second.id};
    }

    std::optional<Approval> memberApproval(const QString &memberID) const override
    {
        const auto approval = room().memberApproval(memberID);
        if (!approval)
            return std::nullopt;
        return Approval{memberID, approval->id};
    }

    void answer(const QString &memberID, bool allow) override { room().answer(memberID, allow); }

    void setEventHandler(std::function<void(const TeamRoomEvent &)> handler) override
    {
        // The handler is set on the chat rather than on a room, so it need not be set again when
        // the current room changes. Setting one replaces the one before.
        m_chat.onTeamEvent = std::move(handler);
    }
    void setChime(std::function<void()> chime) override { m_chat.playChime = std::move(chime); }

private:
    // Asks the chat anew on each call instead of keeping the room, so calls made after a switch
    // reach the new current room.
    TeamRoom &room() const { return m_chat.currentRoom(); }

    AgentChat &m_chat;
};

} // namespace

std::unique_ptr<VoiceRoom> makeChatVoiceRoom(AgentChat &chat)
{
    return std::make_unique<ChatVoiceRoom>(chat);
}
