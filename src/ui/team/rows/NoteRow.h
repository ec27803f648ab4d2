#pragma once

#include "ui/team/rows/RowLayout.h"

#include <memory>

struct ChatMessage;
struct RowContext;

// A note or an error: one centred line that wraps, an error in amber behind a warning mark.
enum class NoteTone { note, error };
std::unique_ptr<RowLayout> layoutNoteRow(const RowContext &ctx, const ChatMessage &m, NoteTone tone);
