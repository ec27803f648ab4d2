#pragma once

#include "PrivateBus.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <memory>

// Evolution Data Server's own services (the source registry and the calendar factory) on a
// private session bus, over the home and XDG folders the test process points at. The calendars
// are laid out as files first, then the services start. Everything ends with the object.
class EdsServices final
{
public:
    EdsServices();
    ~EdsServices();
    EdsServices(const EdsServices &) = delete;
    EdsServices &operator=(const EdsServices &) = delete;

    // The installed program of that name, or empty: tests skip only when one is missing.
    static QString program(const QString &name);
    static QString skipReason();

    // A local calendar of the registry: "system-calendar" is the built-in Personal one; any other
    // uid gets a source file with its name, colour and switch. `events` are VEVENT blocks.
    static void writeLocalCalendar(const QString &uid, const QString &name, const QString &color, bool enabled,
                                   const QByteArray &events);
    // A mail identity (an account's own address).
    static void writeMailIdentity(const QString &uid, const QString &address);

    // One VEVENT block; `more` holds further property lines, each ending in CRLF.
    static QByteArray event(const char *uid, const char *title, const char *start, const char *end,
                            const QByteArray &more = {});
    // Thursday 10 April 2025: on the Personal calendar a standup with a meeting link, a roadmap
    // meeting the next day, a pitch that me@example.org declined and a weekly sync from Monday
    // under `weeklyRule` (with `morePersonal` after them); a "Work" calendar with a planning
    // meeting; and the identity me@example.org.
    static void writeWorkday(const QByteArray &weeklyRule, const QByteArray &morePersonal = {});

    // Starts the bus and the services; false with `error` when they don't come up.
    bool start();
    QString error() const { return m_error; }
    QString busAddress() const { return m_bus ? m_bus->address() : QString(); }

    // Adds events (VEVENT blocks) to a calendar while it runs, through the client library.
    bool addEvents(const QString &calendarUid, const QByteArray &events, QString *error);

private:
    bool startService(QProcess &process, const QString &name, const QStringList &arguments, const QString &busName);
    static void end(QProcess &process);

    std::unique_ptr<PrivateBus> m_bus;
    QProcess m_registry;
    QProcess m_calendars;
    QString m_error;
};

// The VCALENDAR text around VEVENT blocks.
QByteArray calendarText(const QByteArray &events);
