#include "tools/meetings/CalendarFile.h"

#include "tools/meetings/JoinLinks.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <libical/ical.h>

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

std::optional<QDateTime> moment(const icaltimetype &time)
{
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return std::nullopt;
    if (icaltime_is_utc(time))
        return QDateTime::fromSecsSinceEpoch(icaltime_as_timet(time), Qt::UTC);
    if (time.zone)
        return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(time, time.zone), Qt::UTC);
    // A floating time is the wall clock wherever the person is.
    return QDateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second),
                     Qt::LocalTime)
        .toUTC();
}

QString address(const char *value)
{
    QString address = text(value).trimmed().toLower();
    if (address.startsWith(QLatin1String("mailto:")))
        address = address.mid(7);
    return address;
}

bool declined(icalcomponent *event, const QSet<QString> &addresses)
{
    if (addresses.isEmpty())
        return false;
    for (icalproperty *attendee = icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY); attendee;
         attendee = icalcomponent_get_next_property(event, ICAL_ATTENDEE_PROPERTY)) {
        if (!addresses.contains(address(icalproperty_get_attendee(attendee))))
            continue;
        // The person's first entry decides.
        icalparameter *status = icalproperty_get_first_parameter(attendee, ICAL_PARTSTAT_PARAMETER);
        return status && icalparameter_get_partstat(status) == ICAL_PARTSTAT_DECLINED;
    }
    return false;
}

std::optional<QColor> colorOf(icalcomponent *component)
{
    icalproperty *property = icalcomponent_get_first_property(component, ICAL_COLOR_PROPERTY);
    if (!property)
        return std::nullopt;
    const QColor color = QColor::fromString(text(icalproperty_get_color(property)).trimmed());
    // A colour we can't read still marks the calendar, in the system blue.
    return color.isValid() ? color : QColor::fromRgbF(0.25f, 0.56f, 1.0f);
}

QString secondsText(const QDateTime &start)
{
    return QString::number(start.toSecsSinceEpoch()) + QStringLiteral(".0");
}

struct EventFacts
{
    QString uid;
    QString title;
    QString url;
    QString location;
    QString notes;
    std::optional<QColor> color;
};

Meeting meetingAt(const EventFacts &facts, const QString &source, const QDateTime &start, const QDateTime &end)
{
    QString uid = facts.uid;
    if (uid.isEmpty()) {
        // Stable across reads, so an alert dismissed for it stays dismissed.
        const QByteArray key = (source + QLatin1Char('\n') + facts.title + QLatin1Char('\n') + secondsText(start)).toUtf8();
        uid = QStringLiteral("ics-") + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(20));
    }
    Meeting meeting;
    meeting.id = uid + QLatin1Char('@') + secondsText(start);
    meeting.title = facts.title.isEmpty() ? QStringLiteral("Untitled") : facts.title;
    meeting.start = start;
    meeting.end = end;
    meeting.joinURL = JoinLinks::joinLink(facts.url, facts.location, facts.notes);
    meeting.color = facts.color;
    return meeting;
}

void addEvents(icalcomponent *calendar, const QString &source, const QDateTime &from, const QDateTime &to,
               const QSet<QString> &addresses, QList<Meeting> &out)
{
    const std::optional<QColor> calendarColor = colorOf(calendar);
    // Occurrences that a changed copy (RECURRENCE-ID) replaces.
    QSet<QPair<QString, qint64>> replaced;
    for (icalcomponent *event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
            if (auto at = moment(icalcomponent_get_recurrenceid(event)))
                replaced.insert({text(icalcomponent_get_uid(event)), at->toSecsSinceEpoch()});
        }
    }
    for (icalcomponent *event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED)
            continue;
        const icaltimetype dtstart = icalcomponent_get_dtstart(event);
        if (dtstart.is_date)
            continue; // all day
        const std::optional<QDateTime> start = moment(dtstart);
        if (!start)
            continue;
        const std::optional<QDateTime> end = moment(icalcomponent_get_dtend(event));
        const qint64 length = end && *end > *start ? start->secsTo(*end) : 0;
        if (declined(event, addresses))
            continue;
        EventFacts facts;
        facts.uid = text(icalcomponent_get_uid(event));
        facts.title = text(icalcomponent_get_summary(event)).trimmed();
        if (icalproperty *url = icalcomponent_get_first_property(event, ICAL_URL_PROPERTY))
            facts.url = text(icalproperty_get_url(url));
        facts.location = text(icalcomponent_get_location(event));
        facts.notes = text(icalcomponent_get_description(event));
        facts.color = colorOf(event);
        if (!facts.color)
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
            if (auto at = moment(exdate))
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
            const std::optional<QDateTime> at = moment(next);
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
    QSet<QString> own;
    for (const QString &a : addresses)
        own.insert(address(a.toUtf8().constData()));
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
