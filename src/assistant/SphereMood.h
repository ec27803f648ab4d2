#pragma once

// The assistant orb's mood, in this order; a chat's activity answers one of them.
enum class SphereMood { rest, thinking, talking, asking, listening };
