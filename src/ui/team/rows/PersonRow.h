#pragma once

#include "ui/team/rows/RowLayout.h"

#include <memory>

struct ChatMessage;
struct RowContext;

// The person's message on the trailing edge: whom it goes to, the blue bubble, its files, its
// recording, and while it waits the Queued line with Interrupt and a cross.
std::unique_ptr<RowLayout> layoutPersonRow(const RowContext &ctx, const ChatMessage &m, bool startsRun, bool endsRun);
