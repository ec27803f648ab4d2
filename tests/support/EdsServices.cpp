/*
 * Prepares calendar data as files and runs the two services that serve it. The static writers
 * place source files and calendar files under the XDG folders, and `startService` hands those same
 * folders to the child processes, so both sides see one set of files. `start` takes the steps in
 * order: installed programs, bus, registry, then factory, leaving the reason in `m_error` when one
 * fails. `addEvents` goes another way: it connects through the session bus of the test process
 * itself and not through `m_bus`, so the process must point at `busAddress()` by then.
 */
#include "EdsServices.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTest>

// GLib's headers use "signals" as a field name, which Qt's keyword macro would break.
#undef signals
#include <libecal/libecal.h>

namespace {

// The variable is read anew at each call, so a test has to set it before it writes the first file
// and leave it alone until the services have started. The fallback counts only when the variable
// is not set at all.
QString configHome()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
}

QString dataHome()
{
    return qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
}

// Replaces what an earlier call left at `path`, and makes the folders above it first, since
// opening a file for writing does not create them. A file that can't be opened is passed over
// without a report.
void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

// The registry takes a source's uid from its file name, so the name written here is the one
// `addEvents` looks up later.
QString sourceFile(const QString &uid)
{
    return configHome() + QStringLiteral("/evolution/sources/") + uid + QStringLiteral(".source");
}

} // namespace

// `END:VCALENDAR` follows `events` directly, so the last block must end in CRLF, as those of
// `event` do. Empty `events` give a calendar without entries.
QByteArray calendarText(const QByteArray &events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Ombrel tests//EN\r\n" + events + "END:VCALENDAR\r\n";
}

EdsServices::EdsServices() = default;

// The reverse of the start order: the factory is a client of the registry, and both are connected
// to the bus, so the bus goes last.
EdsServices::~EdsServices()
{
    end(m_calendars);
    end(m_registry);
    m_bus.reset();
}

// The folders differ between distributions; the first one that holds an executable of that name
// wins.
QString EdsServices::program(const QString &name)
{
    for (const char *folder : {"/usr/libexec", "/usr/lib/evolution-data-server", "/usr/libexec/evolution-data-server",
                               "/usr/lib/evolution"}) {
        const QString path = QString::fromLatin1(folder) + QLatin1Char('/') + name;
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return {};
}

// Empty means that both programs were found; otherwise the text names the first one missing.
// `start` asks this too, so it fails with the same words.
QString EdsServices::skipReason()
{
    for (const char *name : {"evolution-source-registry", "evolution-calendar-factory"}) {
        if (program(QString::fromLatin1(name)).isEmpty())
            return QStringLiteral("Evolution Data Server is not installed (no %1; scripts/install-deps.sh installs it)")
                .arg(QString::fromLatin1(name));
    }
    return {};
}

// With "work-calendar" this writes evolution/sources/work-calendar.source and
// evolution/calendar/work-calendar/calendar.ics. With "system-calendar" it writes only
// evolution/calendar/system/calendar.ics, and the name, colour and switch go unused.
void EdsServices::writeLocalCalendar(const QString &uid, const QString &name, const QString &color, bool enabled,
                                     const QByteArray &events)
{
    const bool builtIn = uid == QLatin1String("system-calendar");
    if (!builtIn) {
        // One `arg` call with three strings fills the places in a single pass, so a name that
        // itself holds "%2" stays as it is.
        writeText(sourceFile(uid), QStringLiteral("[Data Source]\nDisplayName=%1\nEnabled=%2\nParent=local-stub\n\n"
                                                  "[Calendar]\nBackendName=local\nColor=%3\nSelected=true\n")
                                       .arg(name, enabled ? QStringLiteral("true") : QStringLiteral("false"), color)
                                       .toUtf8());
    }
    writeText(dataHome() + QStringLiteral("/evolution/calendar/") + (builtIn ? QStringLiteral("system") : uid)
                  + QStringLiteral("/calendar.ics"),
              calendarText(events));
}

// The values go in as they are, without escaping: `start` and `end` are iCalendar times such as
// 20250410T070000Z (07:00 UTC), and a comma or semicolon in `title` must come already escaped.
QByteArray EdsServices::event(const char *uid, const char *title, const char *start, const char *end,
                              const QByteArray &more)
{
    return QByteArray("BEGIN:VEVENT\r\nUID:") + uid + "\r\nDTSTAMP:20250401T000000Z\r\nSUMMARY:" + title
           + "\r\nDTSTART:" + start + "\r\nDTEND:" + end + "\r\n" + more + "END:VEVENT\r\n";
}

// `weeklyRule` lands inside the weekly event as a whole property line with its CRLF, while
// `morePersonal` holds complete VEVENT blocks that follow it.
void EdsServices::writeWorkday(const QByteArray &weeklyRule, const QByteArray &morePersonal)
{
    // Name and colour are empty because the built-in calendar gets no source file to hold them.
    writeLocalCalendar(
        QStringLiteral("system-calendar"), QString(), QString(), true,
        event("standup", "Standup", "20250410T070000Z", "20250410T071500Z", "LOCATION:https://acme.zoom.us/j/1\r\n")
            + event("roadmap", "Roadmap", "20250411T080000Z", "20250411T090000Z")
            + event("pitch", "Vendor pitch", "20250410T120000Z", "20250410T130000Z",
                    "ORGANIZER:mailto:ana@example.org\r\nATTENDEE;PARTSTAT=DECLINED:mailto:me@example.org\r\n")
            + event("weekly", "Weekly sync", "20250407T090000Z", "20250407T093000Z", weeklyRule) + morePersonal);
    writeLocalCalendar(QStringLiteral("work-calendar"), QStringLiteral("Work"), QStringLiteral("#e01b24"), true,
                       event("planning", "Planning", "20250410T100000Z", "20250410T110000Z"));
    // The same address as the pitch's ATTENDEE line, which is what ties the declined answer to the
    // user.
    writeMailIdentity(QStringLiteral("me-identity"), QStringLiteral("me@example.org"));
}

// The single `arg` fills every %1, so the address is also the display name.
void EdsServices::writeMailIdentity(const QString &uid, const QString &address)
{
    writeText(sourceFile(uid), QStringLiteral("[Data Source]\nDisplayName=%1\nEnabled=true\nParent=\n\n"
                                              "[Mail Identity]\nAddress=%1\nName=Test Person\n")
                                   .arg(address)
                                   .toUtf8());
}

// On failure, whatever has already started keeps running until the object goes.
bool EdsServices::start()
{
    const QString skip = skipReason();
    if (!skip.isEmpty()) {
        m_error = skip;
        return false;
    }
    // The built-in birthdays calendar reads the address books, whose service does not run here.
    if (!QFileInfo::exists(sourceFile(QStringLiteral("birthdays"))))
        writeText(sourceFile(QStringLiteral("birthdays")),
                  "[Data Source]\nDisplayName=Birthdays & Anniversaries\nEnabled=false\nParent=contacts-stub\n\n"
                  "[Calendar]\nBackendName=contacts\n");
    m_bus = std::make_unique<PrivateBus>();
    if (!m_bus->isRunning()) {
        m_error = m_bus->error();
        return false;
    }
    // The factory needs the registry, so it starts only once the registry owns its bus name; the
    // `&&` also keeps the first failure's text in `m_error`.
    return startService(m_registry, QStringLiteral("evolution-source-registry"), {},
                        QStringLiteral("org.gnome.evolution.dataserver.Sources5"))
           // Every backend inside the factory, kept running between clients.
           && startService(m_calendars, QStringLiteral("evolution-calendar-factory"),
                           {QStringLiteral("--keep-running"), QStringLiteral("--backend-per-process=0")},
                           QStringLiteral("org.gnome.evolution.dataserver.Calendar8"));
}

// Returns true only when the process owns `busName`: a process that has started may not answer on
// the bus yet.
bool EdsServices::startService(QProcess &process, const QString &name, const QStringList &arguments,
                               const QString &busName)
{
    // Starts from the test's own environment, then overrides the bus address, so that the service
    // registers on the private bus and not on the desktop's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus->address());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), QDir::homePath() + QStringLiteral("/.cache"));
    // No settings service on this bus: GSettings keeps its values in memory.
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    process.setProcessEnvironment(env);
    // Warnings of the service show up in the test's error output, while its standard output is
    // dropped.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program(name), arguments);
    if (!process.waitForStarted(5000)) {
        m_error = name + QStringLiteral(" did not start: ") + process.errorString();
        return false;
    }
    // Each service gets a connection name of its own, since Qt keeps connections by name.
    QDBusConnection bus = m_bus->connection(QStringLiteral("eds-services-") + name);
    if (!QTest::qWaitFor([&] { return bus.interface()->isServiceRegistered(busName).value(); }, 20000)) {
        m_error = name + QStringLiteral(" did not take its bus name ") + busName;
        return false;
    }
    return true;
}

// Takes at most about eight seconds: five for a polite end, then three after the kill. A process
// that never started is left alone, so this also serves after a failed `start`.
void EdsServices::end(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

// Adds the events one by one and stops at the first refusal; those added before it stay in the
// calendar. `error` may be null and is written only on failure.
bool EdsServices::addEvents(const QString &calendarUid, const QByteArray &events, QString *error)
{
    GError *failure = nullptr;
    // Copies the message before clearing the error that owns it. Some failures come without a
    // GError, such as a uid the registry does not know, and then read "no answer".
    auto fail = [&](const QString &what) {
        if (error)
            *error = what + QStringLiteral(": ") + QString::fromUtf8(failure ? failure->message : "no answer");
        g_clear_error(&failure);
        return false;
    };
    // The bus goes when the test ends; the test process stays.
    if (GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        // GLib turns this on for the shared session connection, and a closed bus would then end
        // the whole process.
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        g_object_unref(bus);
    }
    ESourceRegistry *registry = e_source_registry_new_sync(nullptr, &failure);
    if (!registry)
        return fail(QStringLiteral("no source registry"));
    ESource *source = e_source_registry_ref_source(registry, calendarUid.toUtf8().constData());
    // `source` holds a reference of its own, so the registry can go before the null check, which
    // keeps each early return free of clean-up.
    g_object_unref(registry);
    if (!source)
        return fail(QStringLiteral("no calendar ") + calendarUid);
    // The 5 is how many seconds the call may wait for the calendar's backend to be connected.
    EClient *client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, 5, nullptr, &failure);
    g_object_unref(source);
    if (!client)
        return fail(QStringLiteral("no client"));
    bool ok = true;
    ICalComponent *calendar = i_cal_component_new_from_string(calendarText(events).constData());
    for (ICalComponent *event = calendar ? i_cal_component_get_first_component(calendar, I_CAL_VEVENT_COMPONENT) : nullptr;
         event && ok; event = i_cal_component_get_next_component(calendar, I_CAL_VEVENT_COMPONENT)) {
        ok = e_cal_client_create_object_sync(E_CAL_CLIENT(client), event, E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr,
                                             &failure);
        // The position in the list is kept by `calendar`, so this reference can go before the next
        // event is asked for.
        g_object_unref(event);
    }
    if (calendar)
        g_object_unref(calendar);
    g_object_unref(client);
    return ok ? true : fail(QStringLiteral("not added"));
}
