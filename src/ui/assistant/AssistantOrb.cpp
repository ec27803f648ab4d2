/*
 * Ties the sphere to a chat: changes in replying, status, approval or listening all lead to
 * follow(), which sets the mood again.
 */
#include "ui/assistant/AssistantOrb.h"

#include "assistant/AgentChat.h"
#include "assistant/Dictation.h"

AssistantOrb::AssistantOrb(AgentChat &chat, int size, std::optional<SphereMood> mood, QWidget *parent,
                           SurfaceTime surface)
    : SpaceSphere(true, parent, surface)
    , m_chat(chat)
    , m_fixed(mood)
    , m_size(size)
{
    setObjectName(QStringLiteral("assistantOrb"));
    setFixedSize(size, size);
    // Passed as a function, so the sphere can read the current dictation level itself.
    setLevel([&chat] { return chat.dictation().level(); });
    for (auto signal : {&AgentChat::replyingChanged, &AgentChat::statusChanged, &AgentChat::approvalChanged})
        connect(&chat, signal, this, &AssistantOrb::follow);
    connect(&chat.dictation(), &Dictation::listeningChanged, this, &AssistantOrb::follow);
    follow();
}

void AssistantOrb::setSide(int size)
{
    // sizeHint() returns m_size, so it changes together with the fixed size.
    m_size = size;
    setFixedSize(size, size);
}

void AssistantOrb::follow()
{
    // A mood given at construction wins over the chat's activity for the orb's whole life.
    setMood(m_fixed.value_or(m_chat.activity()));
}
