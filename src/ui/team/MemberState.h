#pragma once

#include "assistant/AgentChat.h"

#include <QWidget>

// The readiness at the end of a team member's row: "…" while checking, a green tick when
// ready, "Sign In" or "Get" when not.
class MemberState final : public QWidget
{
    Q_OBJECT

public:
    MemberState(AgentChat &chat, ChatProvider provider, Readiness state, QWidget *parent = nullptr);

    Readiness state() const { return m_state; }

private:
    Readiness m_state;
};
