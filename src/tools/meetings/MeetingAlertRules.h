#pragma once

#include "tools/meetings/Meeting.h"

#include <QList>
#include <QSet>

#include <optional>

// When the full-screen meeting alert comes, what it says and when it goes.
namespace MeetingAlertRules {

// The settings suite's "meetingFullScreenAlert" when stored as a Boolean; on otherwise.
bool isEnabled();

// The first meeting of today not yet alerted whose start is 75 s ahead to 90 s past `now`.
std::optional<Meeting> dueMeeting(const QList<Meeting> &today, const QDateTime &now, const QSet<QString> &shown);
// Today's next meeting after `now`, else tomorrow's first.
std::optional<Meeting> nextMeeting(const QList<Meeting> &today, const std::optional<Meeting> &tomorrowFirst,
                                   const QDateTime &now);

// "Starts in 1:05", "Starting now" or "Started 2 min ago", at clock instant `t`.
QString statusText(const QDateTime &start, const QDateTime &t);
// "09:30 – 10:00", then " · " and the link's host without "www." when there is a link.
QString timeLine(const Meeting &meeting);
// Five minutes past the start, but never under a minute from `clockNow`.
QDateTime closeAt(const QDateTime &start, const QDateTime &clockNow);

} // namespace MeetingAlertRules
