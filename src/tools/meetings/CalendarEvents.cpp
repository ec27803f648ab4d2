/*
 * Decides which calendar events count as meetings and converts each occurrence into one with a
 * repeatable id. Addresses on both sides of a comparison go through the same normalisation, so
 * ownAddresses() has to prepare the set given to declined() and isMeeting(). The ids from
 * meeting() are what merged() uses to recognise duplicates.
 */
#include "tools/meetings/CalendarEvents.h"

#include "tools/meetings/JoinLinks.h"

#include <QCryptographicHash>

#include <algorithm>

namespace {

QString ownAddress(const QString &text)
{
    // Lower case comes first, so "MAILTO:" is recognised as well.
    QString address = text.trimmed().toLower();
    if (address.startsWith(QLatin1String("mailto:")))
        address = address.mid(7);
    return address;
}

QString secondsText(const QDateTime &start)
{
    // Part of every meeting id, so a change of format changes all ids. Second 1700000000 gives
    // "1700000000.0"; milliseconds are dropped.
    return QString::number(start.toSecsSinceEpoch()) + QStringLiteral(".0");
}

} // namespace

namespace CalendarEvents {

QSet<QString> ownAddresses(const QStringList &addresses)
{
    QSet<QString> own;
    for (const QString &address : addresses) {
        // Blank entries are left out; otherwise an attendee without an address would match as the
        // person.
        if (const QString a = ownAddress(address); !a.isEmpty())
            own.insert(a);
    }
    return own;
}

bool declined(const QList<CalendarAttendee> &attendees, const QSet<QString> &own)
{
    // With no known addresses nobody can be matched, so nothing counts as declined.
    if (own.isEmpty())
        return false;
    for (const CalendarAttendee &attendee : attendees) {
        if (own.contains(ownAddress(attendee.address)))
            return attendee.declined;
    }
    return false;
}

bool isMeeting(const CalendarEvent &event, const QSet<QString> &own)
{
    return !event.allDay && !event.cancelled && !declined(event.attendees, own);
}

Meeting meeting(const CalendarEvent &event, const QString &source)
{
    QString uid = event.uid;
    if (uid.isEmpty()) {
        // Stable across reads, so an alert dismissed for it stays dismissed.
        const QByteArray key =
            (source + QLatin1Char('\n') + event.title + QLatin1Char('\n') + secondsText(event.start)).toUtf8();
        // Keeps 20 of the 40 hex digits. The line feeds in the key keep source, title and start
        // apart.
        uid = QStringLiteral("ics-")
              + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(20));
    }
    Meeting meeting;
    // Occurrences of a repeating event share the uid; the start tells them apart.
    meeting.id = uid + QLatin1Char('@') + secondsText(event.start);
    // The placeholder is for display; the key above uses the title as it came.
    meeting.title = event.title.isEmpty() ? QStringLiteral("Untitled") : event.title;
    meeting.start = event.start;
    meeting.end = event.end;
    meeting.joinURL = JoinLinks::joinLink(event.url, event.location, event.notes);
    if (!event.color.isEmpty()) {
        const QColor color = QColor::fromString(event.color.trimmed());
        // A colour we can't read still marks the calendar, in the system blue.
        meeting.color = color.isValid() ? color : QColor::fromRgbF(0.25f, 0.56f, 1.0f);
    }
    return meeting;
}

QList<Meeting> merged(const QList<Meeting> &first, const QList<Meeting> &second)
{
    QList<Meeting> meetings;
    QSet<QString> ids;
    for (const QList<Meeting> *list : {&first, &second}) {
        for (const Meeting &m : *list) {
            // The id is the event's uid and its start.
            if (!ids.contains(m.id)) {
                ids.insert(m.id);
                meetings.append(m);
            }
        }
    }
    // Stable, so meetings with equal starts keep those of `first` ahead of those of `second`.
    std::stable_sort(meetings.begin(), meetings.end(),
                     [](const Meeting &a, const Meeting &b) { return a.start < b.start; });
    return meetings;
}

} // namespace CalendarEvents
