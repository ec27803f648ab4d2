#pragma once

#include <QDateTime>
#include <QString>

// A reply without the lines that list changed files ("Files: …", any case and indentation),
// trimmed at both ends.
QString strippingFilesLines(const QString &text);

// A command as a card shows it: every line that holds something kept as it is, a single blank
// line kept, and each run of two or more blank (white-space only) lines folded into one line
// "⏎ × N", N the line breaks folded, so blank space can never hide what follows. Carriage returns,
// form feeds, vertical tabs and the Unicode line and paragraph separators count as breaks.
QString foldingBlankRuns(const QString &text);
// A time of day in the locale's short time style, without the seconds some locales' short
// style carries (the C locale's is "HH:mm:ss").
QString shortTimeOfDay(const QTime &time);

// A list row's short stamp in the person's locale: the time for today, "Yesterday", else the day
// and abbreviated month (no year).
QString shortStamp(const QDateTime &date);
// The same against a given moment, in the local time zone.
QString shortStamp(const QDateTime &date, const QDateTime &now);
