#pragma once

#include "agents/VoiceRoom.h"

#include <memory>

class AgentChat;

// Voice for the chat's current team room: its recorder and draft, and the room it shows.
std::unique_ptr<VoiceRoom> makeChatVoiceRoom(AgentChat &chat);
