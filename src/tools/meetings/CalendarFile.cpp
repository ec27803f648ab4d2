/*
 * Turns iCalendar text or files into meetings, with failures reported in the result's error text.
 * read() loads one file and passes it to parse(), which filters and converts events by the
 * CalendarEvents rules; filesOf() supplies the paths for a source.
 */
#include "tools/meetings/CalendarFile.h"

#include "platform/IcalEvents.h"
#include "tools/meetings/CalendarEvents.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace CalendarFile {

CalendarRead parse(const QByteArray &bytes, const QString &source, const QDateTime &from, const QDateTime &to,
                   const QStringList &addresses)
{
    CalendarRead result;
    const QSet<QString> own = CalendarEvents::ownAddresses(addresses);
    const IcalEvents events = readIcalEvents(bytes, from, to, occurrenceCap, [&own](const CalendarEvent &facts) {
        return CalendarEvents::isMeeting(facts, own);
    });
    // Unreadable text is an error, whereas a valid calendar with no meetings in range is still ok.
    if (!events.parsed) {
        result.error = QStringLiteral("%1 is not an iCalendar file").arg(source);
        return result;
    }
    for (const CalendarEvent &event : events.occurrences)
        result.meetings.append(CalendarEvents::meeting(event, source));
    result.ok = true;
    return result;
}

CalendarRead read(const QString &path, const QDateTime &from, const QDateTime &to, const QStringList &addresses)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        CalendarRead result;
        result.error = QStringLiteral("Can't read %1: %2").arg(path, file.errorString());
        return result;
    }
    // The path serves as the source, so moving a file changes the ids of its events without a uid.
    return parse(file.readAll(), path, from, to, addresses);
}

QStringList filesOf(const QString &source)
{
    const QFileInfo info(source);
    // A missing path is returned too, so that read() can report it.
    if (!info.isDir())
        return {source};
    QStringList files;
    QDirIterator it(source, {QStringLiteral("*.ics")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    // Directory iteration has no fixed order.
    files.sort();
    return files;
}

} // namespace CalendarFile
