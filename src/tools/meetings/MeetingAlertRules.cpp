/*
 * Answers the alert's questions about timing and wording from the meetings and instants passed in.
 * It holds no state: the caller keeps the set of shown ids, and only `isEnabled` looks outside its
 * arguments, at the settings.
 */
#include "tools/meetings/MeetingAlertRules.h"

#include "planner/home/DayLines.h"
#include "platform/Defaults.h"

#include <cmath>

namespace MeetingAlertRules {

bool isEnabled()
{
    return Defaults::suite().optionalBoolean(QStringLiteral("meetingFullScreenAlert")).value_or(true);
}

std::optional<Meeting> dueMeeting(const QList<Meeting> &today, const QDateTime &now, const QSet<QString> &shown)
{
    for (const Meeting &meeting : today) {
        if (shown.contains(meeting.id))
            continue;
        // A 10:00 meeting is due from 09:58:45 until just before 10:01:30.
        if (meeting.start.addSecs(-75) <= now && now < meeting.start.addSecs(90))
            return meeting;
    }
    return std::nullopt;
}

std::optional<Meeting> nextMeeting(const QList<Meeting> &today, const std::optional<Meeting> &tomorrowFirst,
                                   const QDateTime &now)
{
    for (const Meeting &meeting : today) {
        if (meeting.start > now)
            return meeting;
    }
    return tomorrowFirst;
}

QString statusText(const QDateTime &start, const QDateTime &t)
{
    // Rounded to the nearest second, so 64.6 s ahead reads "Starts in 1:05".
    const qint64 secs = std::llround(t.msecsTo(start) / 1000.0);
    if (secs >= 3)
        return QStringLiteral("Starts in %1:%2").arg(secs / 60).arg(secs % 60, 2, 10, QLatin1Char('0'));
    // Covers 2 s before to 59 s after the start. Past that `-secs` is at least 60, so the count of
    // minutes begins at 1.
    if (secs > -60)
        return QStringLiteral("Starting now");
    return QStringLiteral("Started %1 min ago").arg(-secs / 60);
}

QString timeLine(const Meeting &meeting)
{
    QString line = shortTimeText(meeting.start) + QStringLiteral(" \u2013 ") + shortTimeText(meeting.end);
    if (meeting.joinURL && !meeting.joinURL->host().isEmpty())
        line += QStringLiteral(" \u00b7 ") + QString(meeting.joinURL->host()).remove(QStringLiteral("www."));
    return line;
}

QDateTime closeAt(const QDateTime &start, const QDateTime &clockNow)
{
    // For a 10:00 start, an alert opened at 10:01 closes at 10:05, and one opened at 10:04:30
    // closes at 10:05:30.
    return std::max(start.addSecs(300), clockNow.addSecs(60));
}

} // namespace MeetingAlertRules
