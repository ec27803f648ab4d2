#pragma once

#include "platform/DesktopCalendar.h"

#include <QDateTime>

#include <libical/ical.h>

#include <optional>

// Reading an iCalendar event through libical, for the calendar files and the desktop's
// calendars alike.
namespace IcalEvent {

// An instant in UTC; a floating time is the wall clock wherever the person is. Absent for a
// null or invalid time.
std::optional<QDateTime> instant(const icaltimetype &time);

// What the event says of itself: uid, title, links, all-day, status, attendees and its own
// colour. Not its times, which an occurrence has of its own.
CalendarEvent factsOf(icalcomponent *event);

// The COLOR property of an event or a calendar as written; a written one that is empty reads "?",
// so it still marks the calendar. Empty when there is none.
QString colorOf(icalcomponent *component);

} // namespace IcalEvent
