#pragma once

#include <QString>

#include <optional>

// The title of a to-do, routine, reminder, countdown or timer is a line or two on a card: a longer
// one is refused where it comes in (the command, the tool server, the intents), with a sentence,
// and the stores never take one.
inline constexpr qsizetype maxTitleLength = 1000;
// The note is a free text, but what one change hands it is bounded, so that a huge call is
// refused at once instead of stalling every reader of the note.
inline constexpr qsizetype maxNoteInputLength = 1000000;

// "A <kind> can be at most 1,000 characters." (kind: "to-do title", "timer name"…) when the
// trimmed title is longer; else nothing.
std::optional<QString> titleLengthProblem(const QString &title, const char *kind);
// "The note can take at most 1,000,000 characters at a time." for a longer text; else nothing.
std::optional<QString> noteInputProblem(const QString &text);
