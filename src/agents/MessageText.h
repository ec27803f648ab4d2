#pragma once

#include <QDateTime>
#include <QString>

// A reply without the lines that list changed files ("Files: …", any case and indentation),
// trimmed at both ends.
QString strippingFilesLines(const QString &text);

// A command as a card shows it: every line that holds something kept as it is, a single blank
// line kept, and each run of two or more lines that draw nothing (white space and invisible
// characters only) folded into one line "⏎ × N", N the line breaks folded, so blank space can
// never hide what follows. Carriage returns, form feeds, vertical tabs and the Unicode line and
// paragraph separators count as breaks.
QString foldingBlankRuns(const QString &text);

// The text with every character that draws nothing or moves other text shown as a mark
// "⟨U+202E⟩": format characters (bidirectional controls, zero-width ones, tags), control
// characters other than tabs and line breaks, variation selectors and the blank letters of some
// scripts. A run of one such character is one mark and " × N". Nothing that reorders text
// remains, so the text reads as it is stored when laid out left to right.
QString markingInvisibles(const QString &text);

// A command as the approval card shows it (see showingCommand in ShownCommand.h, which also
// says where each shown character comes from), with no font consulted.
QString shownCommand(const QString &text);

// The note under a command too long for the card: its length in characters (code points) and
// lines, e.g. "5,213 characters on 1 line · scroll to read it all".
QString commandLengthLine(const QString &text);
// A time of day in the locale's short time style, without the seconds some locales' short
// style carries (the C locale's is "HH:mm:ss").
QString shortTimeOfDay(const QTime &time);

// A list row's short stamp in the person's locale: the time for today, "Yesterday", else the day
// and abbreviated month (no year).
QString shortStamp(const QDateTime &date);
// The same against a given moment, in the local time zone.
QString shortStamp(const QDateTime &date, const QDateTime &now);
