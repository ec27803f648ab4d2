#include "tools/meetings/CalendarFile.h"

#include "platform/ical/IcalEvent.h"
#include "tools/meetings/CalendarEvents.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <memory>

namespace {

struct ComponentDeleter
{
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};

QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

Meeting meetingAt(CalendarEvent facts, const QString &source, const QDateTime &start, const QDateTime &end)
{
    facts.start = start;
    facts.end = end;
    return CalendarEvents::meeting(facts, source);
}

void addEvents(icalcomponent *calendar, const QString &source, const QDateTime &from, const QDateTime &to,
               const QSet<QString> &addresses, QList<Meeting> &out)
{
    const QString calendarColor = IcalEvent::colorOf(calendar);
    // Occurrences that a changed copy (RECURRENCE-ID) replaces.
    QSet<QPair<QString, qint64>> replaced;
    for (icalcomponent *event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
            if (auto at = IcalEvent::instant(icalcomponent_get_recurrenceid(event)))
                replaced.insert({text(icalcomponent_get_uid(event)), at->toSecsSinceEpoch()});
        }
    }
    for (icalcomponent *event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        CalendarEvent facts = IcalEvent::factsOf(event);
        if (!CalendarEvents::isMeeting(facts, addresses))
            continue;
        const icaltimetype dtstart = icalcomponent_get_dtstart(event);
        const std::optional<QDateTime> start = IcalEvent::instant(dtstart);
        if (!start)
            continue;
        const std::optional<QDateTime> end = IcalEvent::instant(icalcomponent_get_dtend(event));
        const qint64 length = end && *end > *start ? start->secsTo(*end) : 0;
        if (facts.color.isEmpty())
            facts.color = calendarColor;

        icalproperty *rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
        const bool isChangedCopy = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr;
        if (!rule || isChangedCopy) {
            if (*start < to && start->addSecs(length) > from)
                out.append(meetingAt(facts, source, *start, start->addSecs(length)));
            continue;
        }
        QSet<qint64> excluded;
        for (icalproperty *ex = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); ex;
             ex = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
            icaltimetype exdate = icalproperty_get_exdate(ex);
            if (!exdate.zone && !icaltime_is_utc(exdate))
                exdate.zone = dtstart.zone;
            if (auto at = IcalEvent::instant(exdate))
                excluded.insert(at->toSecsSinceEpoch());
        }
        icalrecur_iterator *steps = icalrecur_iterator_new(icalproperty_get_rrule(rule), dtstart);
        if (!steps)
            continue;
        for (int step = 0; step < CalendarFile::occurrenceCap; ++step) {
            icaltimetype next = icalrecur_iterator_next(steps);
            if (icaltime_is_null_time(next))
                break;
            if (!next.zone && !icaltime_is_utc(next))
                next.zone = dtstart.zone;
            const std::optional<QDateTime> at = IcalEvent::instant(next);
            if (!at || *at >= to)
                break;
            const QDateTime stop = at->addSecs(length);
            if (stop <= from || excluded.contains(at->toSecsSinceEpoch())
                || replaced.contains({facts.uid, at->toSecsSinceEpoch()}))
                continue;
            out.append(meetingAt(facts, source, *at, stop));
        }
        icalrecur_iterator_free(steps);
    }
}

} // namespace

namespace CalendarFile {

CalendarRead parse(const QByteArray &bytes, const QString &source, const QDateTime &from, const QDateTime &to,
                   const QStringList &addresses)
{
    CalendarRead result;
    std::unique_ptr<icalcomponent, ComponentDeleter> root(icalparser_parse_string(bytes.constData()));
    if (!root) {
        result.error = QStringLiteral("%1 is not an iCalendar file").arg(source);
        return result;
    }
    const QSet<QString> own = CalendarEvents::ownAddresses(addresses);
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        addEvents(root.get(), source, from, to, own, result.meetings);
    } else {
        for (icalcomponent *calendar = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             calendar; calendar = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            addEvents(calendar, source, from, to, own, result.meetings);
    }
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
    return parse(file.readAll(), path, from, to, addresses);
}

QStringList filesOf(const QString &source)
{
    const QFileInfo info(source);
    if (!info.isDir())
        return {source};
    QStringList files;
    QDirIterator it(source, {QStringLiteral("*.ics")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

} // namespace CalendarFile
