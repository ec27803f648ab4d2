#pragma once

#include "ui/team/rows/RowLayout.h"

#include <memory>

struct ChatMessage;
struct RowContext;

// A member's reply on the leading edge: the name over a run, the bubble of words, code and
// pictures with its tapback, the files it made, and at the end of a run the copy line and the
// member's face.
std::unique_ptr<RowLayout> layoutAgentRow(const RowContext &ctx, const ChatMessage &m, bool startsRun, bool endsRun);
