#pragma once

#include "ui/team/rows/RowLayout.h"

#include <memory>

struct ChatMessage;
struct RowContext;

// A hand-off, centred: the faces and names of who asked whom, the title and how it stands, its
// Open or Back button, and under it the brief (the task and what came back) while open.
std::unique_ptr<RowLayout> layoutHandoffRow(const RowContext &ctx, const ChatMessage &m);
