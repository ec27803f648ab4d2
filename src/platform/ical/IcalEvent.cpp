#include "platform/ical/IcalEvent.h"

namespace {

QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

} // namespace

namespace IcalEvent {

std::optional<QDateTime> instant(const icaltimetype &time)
{
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return std::nullopt;
    if (icaltime_is_utc(time))
        return QDateTime::fromSecsSinceEpoch(icaltime_as_timet(time), Qt::UTC);
    if (time.zone)
        return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(time, time.zone), Qt::UTC);
    return QDateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second),
                     Qt::LocalTime)
        .toUTC();
}

CalendarEvent factsOf(icalcomponent *event)
{
    CalendarEvent facts;
    facts.uid = text(icalcomponent_get_uid(event));
    facts.title = text(icalcomponent_get_summary(event)).trimmed();
    if (icalproperty *url = icalcomponent_get_first_property(event, ICAL_URL_PROPERTY))
        facts.url = text(icalproperty_get_url(url));
    facts.location = text(icalcomponent_get_location(event));
    facts.notes = text(icalcomponent_get_description(event));
    facts.color = colorOf(event);
    facts.allDay = icalcomponent_get_dtstart(event).is_date;
    facts.cancelled = icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED;
    for (icalproperty *attendee = icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY); attendee;
         attendee = icalcomponent_get_next_property(event, ICAL_ATTENDEE_PROPERTY)) {
        icalparameter *status = icalproperty_get_first_parameter(attendee, ICAL_PARTSTAT_PARAMETER);
        facts.attendees.append({text(icalproperty_get_attendee(attendee)),
                                status && icalparameter_get_partstat(status) == ICAL_PARTSTAT_DECLINED});
    }
    return facts;
}

QString colorOf(icalcomponent *component)
{
    icalproperty *property = icalcomponent_get_first_property(component, ICAL_COLOR_PROPERTY);
    if (!property)
        return {};
    const QString color = text(icalproperty_get_color(property)).trimmed();
    return color.isEmpty() ? QStringLiteral("?") : color;
}

} // namespace IcalEvent
