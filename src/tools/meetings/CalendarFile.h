#pragma once

#include "tools/meetings/Meeting.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Reading meetings from iCalendar files (.ics). All-day and cancelled events are left out, and
// so is an event that one of the person's addresses declined; repeating events are expanded
// within the asked range, at most `occurrenceCap` steps per event, so a rule such as
// FREQ=SECONDLY can't make a read run away.
struct CalendarRead final
{
    bool ok = false;
    QString error;
    QList<Meeting> meetings; // in the file's order; occurrences in time order
};

namespace CalendarFile {

inline constexpr int occurrenceCap = 20000;

// The meetings of one calendar text that overlap [from, to). `source` names the calendar; it
// goes into the ids of events that carry no UID, so they keep their id across reads.
CalendarRead parse(const QByteArray &text, const QString &source, const QDateTime &from, const QDateTime &to,
                   const QStringList &addresses);
CalendarRead read(const QString &path, const QDateTime &from, const QDateTime &to, const QStringList &addresses);

// The .ics files a source names: the file itself, or every .ics file below a folder (sorted).
QStringList filesOf(const QString &source);

} // namespace CalendarFile
