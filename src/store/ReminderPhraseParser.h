#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// A time of day read from typed text.
struct ClockTime final
{
    int hour = 0;
    int minute = 0;

    friend bool operator==(const ClockTime &, const ClockTime &) = default;
};

// Turns a typed time phrase, English or Turkish ("tomorrow 9:30", "yarın 930", "cuma",
// "in 2h", "10 dakika", "27.10 15:00"), into one moment in the local time zone. Pure: it
// depends only on the phrase and on the `now` it is given.
class ReminderPhraseParser final
{
public:
    // Nothing when the phrase does not read as a time. The answer may lie in the past (full
    // dates, "today" with a passed time); its seconds are 0 except for relative lengths.
    static std::optional<QDateTime> parse(const QString &phrase, const QDateTime &now);

    // 1 = Sunday … 7 = Saturday, from the English and Turkish weekday words.
    static std::optional<int> weekdayNumber(const QString &word);

    // "9", "930", "9:30", "14.30", "5pm", "12am" (midnight); nothing when not a valid time.
    static std::optional<ClockTime> parseTime(const QString &text);
};
