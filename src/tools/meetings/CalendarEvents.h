#pragma once

#include "platform/DesktopCalendar.h"
#include "tools/meetings/Meeting.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// What the calendar files and the desktop's calendars share: which events are meetings and how
// an occurrence becomes one.
namespace CalendarEvents {

// The person's addresses as events are compared with them: lower case, without "mailto:".
QSet<QString> ownAddresses(const QStringList &addresses);

// The person said no: their first entry on the list decides.
bool declined(const QList<CalendarAttendee> &attendees, const QSet<QString> &own);

// All-day, cancelled and declined events are no meetings.
bool isMeeting(const CalendarEvent &event, const QSet<QString> &own);

// The meeting of one occurrence. `source` names its calendar: an event without a uid gets an id
// from it, its title and its start, so the id stays the same across reads.
Meeting meeting(const CalendarEvent &event, const QString &source);

// The meetings of `first`, then those of `second`, each event at each start once (the first
// copy stays), sorted by start (stable).
QList<Meeting> merged(const QList<Meeting> &first, const QList<Meeting> &second);

} // namespace CalendarEvents
