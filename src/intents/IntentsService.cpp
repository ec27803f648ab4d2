/*
 * Puts the intents, the assistant interface and the search providers on one D-Bus connection under
 * one name, and can run them as a process of their own. The constructor builds the objects and
 * ties their calls to the idle timer; start() exposes them and then claims the name, and the timer
 * is armed only while that name is held. Losing the name emits nameLost, which ends the event loop
 * of the headless server.
 */
#include "intents/IntentsService.h"

#include "intents/AssistantBus.h"
#include "intents/IntentsBus.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>

#include <cstdio>

namespace {

// Has to match the paths start() registers: the destructor and a refused name use this list to
// take them down.
const QString kPaths[] = {kIntentsPath, kSearchProviderPath, kKRunnerPath};

} // namespace

IntentsService::IntentsService(const QDBusConnection &connection, Mode mode, const QString &dataFolder,
                               SearchHooks search, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_mode(mode)
    , m_intents(new IntentsBus(dataFolder, this))
    , m_searchProvider(new GnomeSearchProvider(search.items ? search : defaultSearchHooks(dataFolder), this))
    , m_krunner(new KRunnerProvider(search.items ? search : defaultSearchHooks(dataFolder), this))
{
    m_intents->onCall = [this] { noteActivity(); };
    // Served beside Intents1 on the same object.
    (new AssistantBus(dataFolder, m_connection, m_intents->writes(), m_intents))->onCall = [this] { noteActivity(); };
    m_searchProvider->onCall = [this] { noteActivity(); };
    m_krunner->onCall = [this] { noteActivity(); };
}

IntentsService::~IntentsService()
{
    for (const QString &path : kPaths)
        m_connection.unregisterObject(path);
    // Once lost, the name may belong to another process, so it is released only while still held.
    if (m_ownsName)
        m_connection.unregisterService(kIntentsBusName);
}

WritingIntents &IntentsService::writes()
{
    return m_intents->writes();
}

bool IntentsService::start(QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!m_connection.isConnected())
        return fail(QStringLiteral("There's no session bus."));
    const std::pair<QString, QObject *> objects[] = {
        {kIntentsPath, m_intents}, {kSearchProviderPath, m_searchProvider}, {kKRunnerPath, m_krunner}};
    // The objects go up before the name is requested, so whoever finds the name also finds them.
    for (const auto &[path, object] : objects) {
        if (!m_connection.registerObject(path, object, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAdaptors))
            return fail(QStringLiteral("Couldn't serve %1.").arg(path));
    }
    QDBusConnectionInterface *bus = m_connection.interface();
    connect(bus, &QDBusConnectionInterface::serviceUnregistered, this, [this](const QString &name) {
        if (name != kIntentsBusName || !m_ownsName)
            return;
        // Cleared before the signal, so slots of nameLost see ownsName() as false and a late call
        // can't arm the timer.
        m_ownsName = false;
        Q_EMIT nameLost();
    });
    const bool app = m_mode == Mode::App;
    // A takeover needs ReplaceExistingService from the newcomer and AllowReplacement from the
    // owner. So the app displaces a headless service, but a second app is refused by the first,
    // and a headless service is refused while any other owner holds the name.
    const auto reply = bus->registerService(
        kIntentsBusName, app ? QDBusConnectionInterface::ReplaceExistingService : QDBusConnectionInterface::DontQueueService,
        app ? QDBusConnectionInterface::DontAllowReplacement : QDBusConnectionInterface::AllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        for (const QString &path : kPaths)
            m_connection.unregisterObject(path);
        return fail(QStringLiteral("Another program owns %1.").arg(kIntentsBusName));
    }
    m_ownsName = true;
    armIdle();
    return true;
}

void IntentsService::setIdleExit(qint64 milliseconds, std::function<void()> idle)
{
    m_idleMs = milliseconds;
    m_idle = std::move(idle);
    armIdle();
}

void IntentsService::noteActivity()
{
    armIdle();
}

void IntentsService::armIdle()
{
    if (!m_idle || !m_ownsName)
        return;
    m_idleWork.start(m_idleMs, [this] {
        // Setting an empty callback doesn't cancel work already scheduled, hence the second check
        // here.
        if (m_idle)
            m_idle();
    });
}

int runIntentsServer(const QString &dataFolder)
{
    IntentsService service(QDBusConnection::sessionBus(), IntentsService::Mode::Headless, dataFolder);
    QString error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QObject::connect(&service, &IntentsService::nameLost, QCoreApplication::instance(), &QCoreApplication::quit);
    // The name is already held, so the 30,000 ms start now: a service that is never called ends
    // too.
    service.setIdleExit(30 * 1000, [] { QCoreApplication::quit(); });
    logLine(QStringLiteral("serving %1 without the app").arg(kIntentsBusName));
    return QCoreApplication::exec();
}
