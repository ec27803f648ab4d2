/*
 * Reads events of a time span from the desktop's Evolution Data Server calendars and reads them
 * again when something changes. EdsCalendar takes the app's calls and posts them as jobs to a
 * Worker, which runs a GLib loop on its own thread. A watch stores the span, connects to the
 * source registry, opens each enabled calendar with a live view and delivers a first result.
 * Signals from the registry and the views then schedule further reads. Each result carries the
 * generation of the latest watch, so the receiver can recognise an outdated one.
 */
#include "platform/DesktopCalendarEngine.h"

#include "platform/ical/IcalEvent.h"

#include <QTimeZone>

// GLib's headers use "signals" as a field name, which Qt's keyword macro would break.
#undef signals
#include <libecal/libecal.h>

#include <functional>
#include <map>
#include <optional>
#include <thread>

namespace {

// Opening a calendar waits only briefly for its account to come online (offline it may never;
// zero would wait for ever): its cached events are read meanwhile, and the view tells when the
// account brings more.
constexpr guint32 kConnectSeconds = 1;

// A null pointer becomes an empty string, so optional fields of the library need no check by the
// caller.
QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// For strings the library hands over to the caller: copies the text, then frees the original. Null
// is fine for both steps. Never use it on a borrowed string.
QString taken(gchar *value)
{
    QString result = text(value);
    g_free(value);
    return result;
}

QString errorText(const GError *error)
{
    return error ? text(error->message) : QStringLiteral("unknown error");
}

// The zone a floating time is read in: the person's own.
ICalTimezone *localZone()
{
    // An empty id, "UTC" or a name libical does not know all end at the UTC zone below, so the
    // result is never null.
    const QByteArray id = QTimeZone::systemTimeZoneId();
    if (!id.isEmpty() && id != "UTC")
        if (ICalTimezone *zone = i_cal_timezone_get_builtin_timezone(id.constData()))
            return zone;
    return i_cal_timezone_get_utc_timezone();
}

std::optional<QDateTime> instant(ICalTime *time)
{
    if (!time)
        return std::nullopt;
    // The native struct still belongs to the ICalTime wrapper; it is copied by value here and must
    // not be freed.
    return IcalEvent::instant(*static_cast<icaltimetype *>(i_cal_object_get_native(I_CAL_OBJECT(time))));
}

// A time as the calendar queries write it.
QByteArray sexpTime(const QDateTime &time)
{
    // The Z in the pattern is literal text, so the time has to be converted first: 09:30 at UTC+2
    // is written with T073000Z.
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

// Runs on a thread of its own with a GLib main context of its own, so the library's signals and
// sync calls never wait on the Qt main loop. Everything here is touched only on that thread.
class Worker final
{
public:
    using Deliver = std::function<void(quint64 generation, const DesktopCalendarRead &read)>;
    using Log = std::function<void(const QString &line)>;

    // The loop is built on the context, so m_context must stay declared before m_loop, as members
    // are initialised in declaration order.
    Worker(Deliver deliver, Log log)
        : m_deliver(std::move(deliver))
        , m_log(std::move(log))
        , m_context(g_main_context_new())
        , m_loop(g_main_loop_new(m_context, FALSE))
        , m_cancellable(g_cancellable_new())
    {
    }

    // Runs after the thread has been joined. The registry, the bus and the calendars were already
    // released at the end of run(); only what the constructor made is left.
    ~Worker()
    {
        g_object_unref(m_cancellable);
        g_main_loop_unref(m_loop);
        g_main_context_unref(m_context);
    }

    void run()
    {
        // Makes this context the thread's default, so library objects created on this thread send
        // their signals here and not to the process's main context.
        g_main_context_push_thread_default(m_context);
        g_main_loop_run(m_loop);
        // Set before the queue is drained below: a watch job still waiting there must not connect
        // and open calendars again. In the same way a pending read returns early because
        // m_watching is false.
        m_done = true;
        m_watching = false;
        closeAll();
        if (m_registry) {
            // Other holders may keep the registry alive after our reference goes, so the handlers
            // that point to this worker are removed explicitly.
            g_signal_handlers_disconnect_by_data(m_registry, this);
            g_object_unref(m_registry);
            m_registry = nullptr;
        }
        if (m_bus)
            g_object_unref(m_bus);
        // What the library still had queued for this context, now that nothing listens.
        while (g_main_context_iteration(m_context, FALSE)) {
        }
        g_main_context_pop_thread_default(m_context);
    }

    // From any thread: runs `work` on the worker's thread.
    void post(std::function<void(Worker &)> work)
    {
        // The job is on the heap because a caller on another thread returns before it runs. The
        // last function passed below frees it. A job posted before run() has started waits in the
        // context.
        auto *job = new std::pair<Worker *, std::function<void(Worker &)>>(this, std::move(work));
        g_main_context_invoke_full(
            m_context, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                auto *job = static_cast<std::pair<Worker *, std::function<void(Worker &)>> *>(data);
                job->second(*job->first);
                return G_SOURCE_REMOVE;
            },
            job, [](gpointer data) { delete static_cast<std::pair<Worker *, std::function<void(Worker &)>> *>(data); });
    }

    // From any thread: cuts short a call under way and ends the loop.
    void quit()
    {
        // Cancelling comes first: the worker may be inside a synchronous library call, and the
        // quit job cannot run until that returns. The cancellable is never reset, so a worker that
        // has quit cannot be used again.
        g_cancellable_cancel(m_cancellable);
        // The quit goes through the queue because it may be requested before the loop is running;
        // a direct call at that point would be lost when the loop starts.
        post([](Worker &w) { g_main_loop_quit(w.m_loop); });
    }

    void watch(const QDateTime &from, const QDateTime &to, quint64 generation)
    {
        if (m_done)
            return;
        m_from = from;
        m_to = to;
        m_generation = generation;
        m_watching = true;
        // On failure connectRegistry() has already delivered an empty result. The registry stays
        // null, so the next watch tries again.
        if (!m_registry && !connectRegistry())
            return;
        // The views watch the span, so a new span needs new ones.
        closeAll();
        syncCalendars();
        // The first result is read directly rather than scheduled, and it is delivered even when
        // there are no calendars.
        readNow();
    }

    void unwatch()
    {
        // The registry stays connected for a later watch. Its signals still arrive, but this flag
        // makes calendarsChanged() ignore them, and it stops a read that is already queued.
        m_watching = false;
        closeAll();
    }

private:
    // Holds one reference to each object that is set. The client is null when opening failed, and
    // the view is null when none could be made. Copying the struct copies the pointers without
    // adding references.
    struct Calendar
    {
        ESource *source = nullptr;
        ECalClient *client = nullptr;
        ECalClientView *view = nullptr;
        QString email;
    };

    bool connectRegistry()
    {
        GError *error = nullptr;
        // The library talks over the process's shared session-bus connection, which by default
        // ends the process when the bus goes away: the calendars must not decide that.
        if (!m_bus) {
            m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, m_cancellable, &error);
            if (m_bus)
                g_dbus_connection_set_exit_on_close(m_bus, FALSE);
        }
        // If the bus could not be reached, the registry is not tried, so the error still holds the
        // bus's message for the log line below.
        if (m_bus)
            m_registry = e_source_registry_new_sync(m_cancellable, &error);
        if (!m_registry) {
            // No calendar service on this desktop: the files alone, which is no fault.
            if (m_log)
                m_log(QStringLiteral("no desktop calendars: ") + errorText(error));
            g_clear_error(&error);
            // The default result tells the receiver that the read is finished and no calendars are
            // connected; without it the receiver would hear nothing for this generation.
            m_deliver(m_generation, DesktopCalendarRead{});
            return false;
        }
        // Mail identities and collections count beside calendars because ownAddresses() reads the
        // person's addresses from them. The unary plus turns the lambda into the plain function
        // pointer that G_CALLBACK needs.
        const auto listChanged = +[](ESourceRegistry *, ESource *source, gpointer self) {
            if (e_source_has_extension(source, E_SOURCE_EXTENSION_CALENDAR)
                || e_source_has_extension(source, E_SOURCE_EXTENSION_MAIL_IDENTITY)
                || e_source_has_extension(source, E_SOURCE_EXTENSION_COLLECTION))
                static_cast<Worker *>(self)->calendarsChanged();
        };
        for (const char *signal : {"source-added", "source-removed", "source-enabled", "source-disabled", "source-changed"})
            g_signal_connect(m_registry, signal, G_CALLBACK(listChanged), this);
        return true;
    }

    void calendarsChanged()
    {
        if (!m_watching)
            return;
        // The set of open calendars is adjusted at once, but the read is deferred, so several
        // registry signals in a row lead to one read.
        syncCalendars();
        scheduleRead();
    }

    // Opens the enabled calendars not open yet and closes those gone or disabled.
    void syncCalendars()
    {
        // These pointers are borrowed from the list and valid only until it is freed at the end,
        // so open() takes a reference of its own.
        std::map<QString, ESource *> enabled;
        GList *sources = e_source_registry_list_enabled(m_registry, E_SOURCE_EXTENSION_CALENDAR);
        for (GList *item = sources; item; item = item->next) {
            ESource *source = E_SOURCE(item->data);
            enabled.emplace(text(e_source_get_uid(source)), source);
        }
        for (auto it = m_calendars.begin(); it != m_calendars.end();) {
            // A calendar that failed to open also has an entry, so it counts as present here and
            // is not tried again until closeAll() has emptied the map.
            if (enabled.count(it->first)) {
                ++it;
                continue;
            }
            close(it->second);
            // Erasing returns the next iterator, which is why the loop header does not advance by
            // itself.
            it = m_calendars.erase(it);
        }
        for (const auto &[uid, source] : enabled) {
            if (!m_calendars.count(uid))
                open(uid, source);
        }
        g_list_free_full(sources, g_object_unref);
    }

    void open(const QString &uid, ESource *source)
    {
        Calendar calendar;
        calendar.source = E_SOURCE(g_object_ref(source));
        GError *error = nullptr;
        EClient *client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, kConnectSeconds,
                                                    m_cancellable, &error);
        if (!client) {
            // The failed calendar is still entered in the map, without a client. readNow() then
            // reports this message for it, and ownAddresses() can still use its source.
            m_openErrors[uid] = text(e_source_get_display_name(source)) + QStringLiteral(": ") + errorText(error);
            g_clear_error(&error);
            m_calendars.emplace(uid, calendar);
            return;
        }
        m_openErrors.erase(uid);
        calendar.client = E_CAL_CLIENT(client);
        // Floating times, which name no zone, are interpreted in the person's zone when the events
        // are expanded.
        e_cal_client_set_default_timezone(calendar.client, localZone());
        gchar *email = nullptr;
        // The address is optional, so a failure is ignored and the field stays empty.
        if (e_client_get_backend_property_sync(client, E_CAL_BACKEND_PROPERTY_CAL_EMAIL_ADDRESS, &email, m_cancellable,
                                               nullptr))
            calendar.email = taken(email);
        g_signal_connect(client, "backend-died", G_CALLBACK(+[](EClient *, gpointer self) {
                             // Its factory went away: open the calendars again, once the signal is over.
                             static_cast<Worker *>(self)->post([](Worker &w) {
                                 w.closeAll();
                                 w.calendarsChanged();
                             });
                         }),
                         this);
        // Limits the view to events that occur within the watched span. The span is fixed in the
        // text of the query, so it cannot be changed on an existing view.
        const QByteArray sexp = "(occur-in-time-range? (make-time \"" + sexpTime(m_from) + "\") (make-time \""
                                + sexpTime(m_to) + "\"))";
        if (e_cal_client_get_view_sync(calendar.client, sexp.constData(), &calendar.view, m_cancellable, &error)) {
            // The first read covers what is there; the view only tells of changes.
            e_cal_client_view_set_flags(calendar.view, E_CAL_CLIENT_VIEW_FLAGS_NONE, nullptr);
            const auto changed = +[](ECalClientView *, gpointer, gpointer self) { static_cast<Worker *>(self)->scheduleRead(); };
            for (const char *signal : {"objects-added", "objects-modified", "objects-removed"})
                g_signal_connect(calendar.view, signal, G_CALLBACK(changed), this);
            e_cal_client_view_start(calendar.view, &error);
        }
        // Covers both getting the view and starting it. The client stays open in either case, so
        // the calendar's events are still read and delivered together with this message.
        if (error) {
            m_openErrors[uid] = text(e_source_get_display_name(source)) + QStringLiteral(": ") + errorText(error);
            g_clear_error(&error);
        }
        // The map's copy takes over the references held by the local struct, so nothing is
        // released here.
        m_calendars.emplace(uid, calendar);
    }

    void close(Calendar &calendar)
    {
        if (calendar.view) {
            // Handlers are disconnected before the reference is dropped, since the library may
            // keep the object alive a little longer and would then still call into this worker.
            g_signal_handlers_disconnect_by_data(calendar.view, this);
            e_cal_client_view_stop(calendar.view, nullptr);
            g_object_unref(calendar.view);
        }
        if (calendar.client) {
            g_signal_handlers_disconnect_by_data(calendar.client, this);
            g_object_unref(calendar.client);
        }
        g_object_unref(calendar.source);
        calendar = {};
    }

    void closeAll()
    {
        for (auto &[uid, calendar] : m_calendars)
            close(calendar);
        m_calendars.clear();
        // Errors belong to one round of opening; leaving them would report old failures after
        // calendars are opened again.
        m_openErrors.clear();
    }

    // Changes come in bursts: one read once the burst is over.
    void scheduleRead()
    {
        // Ten change signals in a row set the flag once and cause one read. The idle source has a
        // lower priority than the signals, so those already waiting are handled first.
        if (m_readPending || !m_watching)
            return;
        m_readPending = true;
        GSource *idle = g_idle_source_new();
        g_source_set_callback(
            idle,
            [](gpointer self) -> gboolean {
                auto *worker = static_cast<Worker *>(self);
                // Cleared before reading, so a change that arrives from now on can schedule
                // another read.
                worker->m_readPending = false;
                worker->readNow();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        // Attached explicitly to the worker's context; g_idle_add would put the read on the
        // process's default main context and so on another thread. The context keeps its own
        // reference, so ours is dropped next.
        g_source_attach(idle, m_context);
        g_source_unref(idle);
    }

    // Carries the target list and the calendar's colour through the library's untyped data
    // pointer. It can live on the stack because the call that uses it is synchronous.
    struct Collect
    {
        QList<CalendarEvent> *events;
        QString color;
    };

    // Called once for each occurrence in the span, so a weekly event arrives several times with
    // different start times. Returning TRUE continues with the next one, also after skipping an
    // occurrence without a usable start.
    static gboolean addInstance(ICalComponent *component, ICalTime *start, ICalTime *end, gpointer data, GCancellable *,
                                GError **)
    {
        auto *collect = static_cast<Collect *>(data);
        auto *event = static_cast<icalcomponent *>(i_cal_object_get_native(I_CAL_OBJECT(component)));
        CalendarEvent e = IcalEvent::factsOf(event);
        const std::optional<QDateTime> from = instant(start);
        if (!from)
            return TRUE;
        // A start that is a date without a time marks an all-day event, even if the facts of the
        // component did not say so.
        e.allDay = e.allDay || static_cast<icaltimetype *>(i_cal_object_get_native(I_CAL_OBJECT(start)))->is_date;
        // The component's own times describe the series, so start and end are replaced by those of
        // this occurrence. Without an end, the event ends where it starts.
        e.start = *from;
        e.end = instant(end).value_or(e.start);
        // The calendar's colour, as the desktop's calendar apps show its events.
        e.color = collect->color;
        collect->events->append(std::move(e));
        return TRUE;
    }

    void addAddress(QStringList &addresses, const QString &address) const
    {
        const QString trimmed = address.trimmed();
        if (trimmed.contains(QLatin1Char('@')) && !addresses.contains(trimmed, Qt::CaseInsensitive))
            addresses.append(trimmed);
    }

    QStringList ownAddresses() const
    {
        QStringList addresses;
        GList *identities = e_source_registry_list_enabled(m_registry, E_SOURCE_EXTENSION_MAIL_IDENTITY);
        for (GList *item = identities; item; item = item->next) {
            auto *identity = static_cast<ESourceMailIdentity *>(
                e_source_get_extension(E_SOURCE(item->data), E_SOURCE_EXTENSION_MAIL_IDENTITY));
            addAddress(addresses, taken(e_source_mail_identity_dup_address(identity)));
        }
        g_list_free_full(identities, g_object_unref);
        for (const auto &[uid, calendar] : m_calendars) {
            addAddress(addresses, calendar.email);
            // Checked first because e_source_get_extension creates the extension when it is
            // missing, which would change the source.
            if (e_source_has_extension(calendar.source, E_SOURCE_EXTENSION_WEBDAV_BACKEND)) {
                auto *webdav = static_cast<ESourceWebdav *>(
                    e_source_get_extension(calendar.source, E_SOURCE_EXTENSION_WEBDAV_BACKEND));
                addAddress(addresses, taken(e_source_webdav_dup_email_address(webdav)));
            }
            // An online account signs in with its address.
            if (ESource *account = e_source_registry_find_extension(m_registry, calendar.source,
                                                                    E_SOURCE_EXTENSION_COLLECTION)) {
                auto *collection = static_cast<ESourceCollection *>(
                    e_source_get_extension(account, E_SOURCE_EXTENSION_COLLECTION));
                addAddress(addresses, taken(e_source_collection_dup_identity(collection)));
                // The registry search returns a new reference to the account, unlike the
                // extension, which belongs to its source.
                g_object_unref(account);
            }
        }
        return addresses;
    }

    void readNow()
    {
        if (!m_watching)
            return;
        DesktopCalendarRead read;
        // True as soon as there is an entry, even if each calendar failed to open; the errors tell
        // that case apart.
        read.connected = !m_calendars.empty();
        for (const auto &[uid, calendar] : m_calendars) {
            if (auto error = m_openErrors.find(uid); error != m_openErrors.end())
                read.errors.append(error->second);
            // Comes after the error lookup, so a calendar without a client still contributes its
            // message.
            if (!calendar.client)
                continue;
            auto *selectable = static_cast<ESourceSelectable *>(
                e_source_get_extension(calendar.source, E_SOURCE_EXTENSION_CALENDAR));
            Collect collect{&read.events, taken(e_source_selectable_dup_color(selectable))};
            // Expands repeating events into single occurrences within the span, calling
            // addInstance for each before it returns. The collected events go straight into the
            // result's list.
            e_cal_client_generate_instances_sync(calendar.client, m_from.toSecsSinceEpoch(), m_to.toSecsSinceEpoch(),
                                                 m_cancellable, &Worker::addInstance, &collect);
        }
        read.addresses = ownAddresses();
        // A cancelled call may have left the list incomplete, and cancelling happens only when the
        // worker is quitting, so the result is dropped.
        if (g_cancellable_is_cancelled(m_cancellable))
            return;
        m_deliver(m_generation, read);
    }

    Deliver m_deliver;
    Log m_log;
    GMainContext *m_context;
    GMainLoop *m_loop;
    GCancellable *m_cancellable;
    GDBusConnection *m_bus = nullptr;
    ESourceRegistry *m_registry = nullptr;
    std::map<QString, Calendar> m_calendars;
    // Last problem by calendar uid, from opening it or from setting up its view.
    std::map<QString, QString> m_openErrors;
    QDateTime m_from;
    QDateTime m_to;
    quint64 m_generation = 0;
    // Gates reads and reactions to signals: true from a watch until unwatch() or the end of the
    // loop.
    bool m_watching = false;
    bool m_readPending = false;
    bool m_done = false;
};

class EdsCalendar final : public DesktopCalendarEngine
{
public:
    ~EdsCalendar() override
    {
        if (!m_worker)
            return;
        // Quitting must come before the join, which waits for run() to finish its clean-up. Only
        // after that may the worker and the callbacks be destroyed.
        m_worker->quit();
        m_thread.join();
    }

    void watch(const QDateTime &from, const QDateTime &to, quint64 generation) override
    {
        start();
        // The values are copied into the job because it runs later on the worker's thread. Jobs
        // keep their order, so of several watches the last one decides.
        m_worker->post([from, to, generation](Worker &w) { w.watch(from, to, generation); });
    }

    void unwatch() override
    {
        // With no worker there was never a watch, so there is nothing to stop and no thread is
        // started for it.
        if (m_worker)
            m_worker->post([](Worker &w) { w.unwatch(); });
    }

private:
    // The thread starts with the first watch, so an engine never watched costs nothing.
    void start()
    {
        if (m_worker)
            return;
        // The callbacks outlive the thread (it is joined first), so the worker may call them.
        m_worker = std::make_unique<Worker>(
            [this](quint64 generation, const DesktopCalendarRead &read) {
                // Called on the worker's thread, not the caller's, so a receiver has to pass the
                // result on to its own thread before touching objects that live there.
                if (onRead)
                    onRead(generation, read);
            },
            [this](const QString &line) {
                if (onLog)
                    onLog(line);
            });
        // The thread gets a raw pointer; m_worker is never replaced and is destroyed only after
        // the join, so the pointer stays valid throughout.
        m_thread = std::thread([worker = m_worker.get()] { worker->run(); });
    }

    std::unique_ptr<Worker> m_worker;
    std::thread m_thread;
};

} // namespace

DesktopCalendarEngine *ombrel_make_desktop_calendar()
{
    // The caller owns the returned engine. Deleting it stops and joins the thread if one was
    // started.
    return new EdsCalendar;
}
