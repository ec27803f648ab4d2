#include "platform/IcalEvents.h"

#include "platform/ical/IcalEvent.h"

#include <QPair>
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

CalendarEvent occurrence(CalendarEvent facts, const QDateTime &start, const QDateTime &end)
{
    facts.start = start;
    facts.end = end;
    return facts;
}

void addEvents(icalcomponent *calendar, const QDateTime &from, const QDateTime &to, int occurrenceCap,
               const IcalKeep &keep, QList<CalendarEvent> &out)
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
        if (keep && !keep(facts))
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
                out.append(occurrence(facts, *start, start->addSecs(length)));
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
        for (int step = 0; step < occurrenceCap; ++step) {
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
            out.append(occurrence(facts, *at, stop));
        }
        icalrecur_iterator_free(steps);
    }
}

} // namespace

IcalEvents ombrel_read_ical_events(const QByteArray &bytes, const QDateTime &from, const QDateTime &to,
                                   int occurrenceCap, const IcalKeep &keep)
{
    IcalEvents result;
    std::unique_ptr<icalcomponent, ComponentDeleter> root(icalparser_parse_string(bytes.constData()));
    if (!root)
        return result;
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        addEvents(root.get(), from, to, occurrenceCap, keep, result.occurrences);
    } else {
        for (icalcomponent *calendar = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             calendar; calendar = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            addEvents(calendar, from, to, occurrenceCap, keep, result.occurrences);
    }
    result.parsed = true;
    return result;
}
