#pragma once

// The notch glow colour of a team member at work: Claude Code's, or Codex's (also other AIs').
enum class TeamTint { claude, chatGPT };
