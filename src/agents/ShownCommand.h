#pragma once

#include <QString>

#include <functional>
#include <vector>

// A command as a card shows it, and where each shown character comes from, so that what the
// person selects copies as the command itself, byte for byte, never as its marks.
//
// Shown: every line that holds something kept as it is, a single blank line kept, and each run
// of two or more lines that draw nothing folded into one line "⏎ × N"; characters that draw
// nothing or move other text, letters of another script inside a word of Latin letters and
// characters no font can draw marked by code point ("⟨U+202E⟩", a run of one " × N"); on each
// line every tab, every white space other than a plain space and every run of eight or more
// plain spaces folded into marks ("⇥", "␣", "⟨U+00A0⟩", " × N" for a run of one kind), set apart
// by single spaces, a run of more than three such groups one mark with its length; combining
// marks: one on a letter stays unless it covers it, a run of two or more is folded the same way.
// A count is always followed by white space or the line's end, so it never runs into a letter.
struct ShownCommand
{
    QString text;
    // For each UTF-16 unit of `text`, the range [from, to) of the command it stands for: a
    // character kept for itself, a mark (and the spaces that set it apart) for its whole run.
    std::vector<qsizetype> from;
    std::vector<qsizetype> to;

    // The part of `command` that the shown units [begin, end) stand for; a mark touched at all
    // is taken whole.
    QString source(const QString &command, qsizetype begin, qsizetype end) const;
};

// `drawable` says whether some font can draw a code point (outside ASCII); none: all can.
ShownCommand showingCommand(const QString &command, const std::function<bool(char32_t)> &drawable = {});

namespace CommandMarks {

// Blank runs folded, the rest as it is (no marks).
QString foldingBlankRuns(const QString &text);
// Characters that draw nothing or move text marked, the rest as it is.
QString markingInvisibles(const QString &text);

} // namespace CommandMarks
