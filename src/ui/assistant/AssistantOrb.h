#pragma once

#include "ui/assistant/SpaceSphere.h"

#include <optional>

class AgentChat;

// The Assistant's orb: its mood follows the chat (listening, asking, thinking, talking or at
// rest) unless a mood is given, and its glow follows the dictation's level.
class AssistantOrb final : public SpaceSphere
{
    Q_OBJECT

public:
    AssistantOrb(AgentChat &chat, int size, std::optional<SphereMood> mood = std::nullopt, QWidget *parent = nullptr,
                 SurfaceTime surface = SurfaceTime::atOnce);

    void setSide(int size);
    QSize sizeHint() const override { return {m_size, m_size}; }

private:
    void follow();

    AgentChat &m_chat;
    std::optional<SphereMood> m_fixed;
    int m_size;
};
