#pragma once

#include "ui/team/rows/RowLayout.h"

#include <memory>

struct RowContext;

// A working member's line at the end: its face, its name, what it is doing and for how long.
std::unique_ptr<RowLayout> layoutTypingRow(const RowContext &ctx, const QString &memberID);
