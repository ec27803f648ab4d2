#pragma once

#include "platform/DesktopCalendar.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <functional>

// The events of one iCalendar text, read by libical in the library the app opens at the first
// calendar file it reads (see platform/AppLibrary.h).
struct IcalEvents final
{
    // Whether the text is iCalendar at all.
    bool parsed = false;
    // Each occurrence that overlaps the asked span, with its own times, of the events the
    // caller keeps: in the text's order, a repeating event's in time order. An event without a
    // colour of its own has its calendar's.
    QList<CalendarEvent> occurrences;
};

// Which events to expand, asked once per event with what it says of itself (not its times).
using IcalKeep = std::function<bool(const CalendarEvent &facts)>;

// The occurrences in [from, to): a repeating event is expanded at most `occurrenceCap` steps, its
// excluded dates (EXDATE) and the occurrences that a changed copy (RECURRENCE-ID) replaces left
// out. Without the library: parsed, with no events, after a line naming why (once).
IcalEvents readIcalEvents(const QByteArray &text, const QDateTime &from, const QDateTime &to, int occurrenceCap,
                          const IcalKeep &keep);

// The library's entry, which readIcalEvents calls.
extern "C" __attribute__((visibility("default"))) IcalEvents ombrel_read_ical_events(const QByteArray &text,
                                                                                    const QDateTime &from,
                                                                                    const QDateTime &to,
                                                                                    int occurrenceCap,
                                                                                    const IcalKeep &keep);
