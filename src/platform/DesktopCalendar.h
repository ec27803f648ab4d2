#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// One person an event is sent to, and whether they said no.
struct CalendarAttendee final
{
    // As the event writes it, often with "mailto:".
    QString address;
    bool declined = false;

    bool operator==(const CalendarAttendee &) const = default;
};

// One occurrence of a calendar event; a repeating event gives one per occurrence, all with its uid.
struct CalendarEvent final
{
    QString uid;
    QString title;
    QDateTime start;
    QDateTime end;
    QString url;
    QString location;
    QString notes;
    // Its calendar's colour as the calendar writes it ("#rrggbb"); empty when it has none.
    QString color;
    bool allDay = false;
    bool cancelled = false;
    QList<CalendarAttendee> attendees;

    bool operator==(const CalendarEvent &) const = default;
};

// What the desktop's calendars hold for a span of time.
struct DesktopCalendarRead final
{
    // The calendar service answered and has at least one calendar.
    bool connected = false;
    // The occurrences of every enabled calendar that overlap the span, calendar by calendar.
    QList<CalendarEvent> events;
    // The person's own addresses, from the identities of the accounts the calendars belong to.
    QStringList addresses;
    // One line per calendar that could not be read.
    QStringList errors;

    bool operator==(const DesktopCalendarRead &) const = default;
};

// The calendars the desktop keeps for the person (its online accounts' and its local ones).
// Reading happens off the main thread; answers arrive as `eventsRead` on the object's thread.
class DesktopCalendar : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Reads the events overlapping [from, to) and keeps watching them: one `eventsRead` now and
    // one after every change of the events or of the list of calendars, until `unwatch`. A new
    // span replaces the last; no answer for an older span arrives after this call.
    virtual void watch(const QDateTime &from, const QDateTime &to) = 0;
    // No `eventsRead` arrives after this.
    virtual void unwatch() = 0;

Q_SIGNALS:
    void eventsRead(const DesktopCalendarRead &read);
};

// Evolution Data Server on the session bus (where GNOME's online accounts and Evolution keep
// their calendars), through a library opened once the desktop keeps a calendar of the person's
// (see platform/DesktopCalendarEngine.h). With no such calendar, service or library, every read
// says it is not connected.
std::unique_ptr<DesktopCalendar> makeSystemDesktopCalendar();
