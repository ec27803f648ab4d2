#include "platform/DesktopCalendarEngine.h"

#include "platform/AppLibrary.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMetaObject>
#include <QStandardPaths>

#include <algorithm>
#include <iterator>

// Evolution Data Server's client stack (libecal, libedataserver, camel, soup, nss … some 35
// libraries) stays unloaded while the desktop keeps no calendar of the person's: the meetings
// then come from the calendar files alone.

namespace {

QString sourcesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/evolution/sources");
}

QString personalCalendar()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/evolution/calendar/system/calendar.ics");
}

// The registry's own sources, which it writes for itself (the proxy settings, as soon as it
// runs) or when a person only changes one of them: none is a calendar the person added.
constexpr const char *kBuiltInSources[] = {
    "birthdays",           "caldav-stub",    "carddav-stub",     "contacts-stub",    "google-stub",
    "ldap-stub",           "local",          "local-stub",       "sendmail",         "system-address-book",
    "system-calendar",     "system-memo-list", "system-task-list", "system-proxy",   "vfolder",
    "weather-stub",        "webcal-stub",    "webdav-notes-stub"};

bool isAddedSource(const QString &fileName)
{
    const QByteArray uid = QFile::encodeName(QFileInfo(fileName).completeBaseName());
    return std::none_of(std::begin(kBuiltInSources), std::end(kBuiltInSources),
                        [&](const char *builtIn) { return uid == builtIn; });
}

// The service writes the Personal calendar's file, empty, the first time anything opens it.
bool holdsAnEvent(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray marker("BEGIN:VEVENT");
    QByteArray tail;
    while (!file.atEnd()) {
        const QByteArray chunk = tail + file.read(64 * 1024);
        if (chunk.contains(marker))
            return true;
        tail = chunk.right(marker.size() - 1);
    }
    return false;
}

// The nearest folder of `path` (itself included) that exists.
QString nearestFolder(QString path)
{
    while (!QFileInfo(path).isDir()) {
        const QString up = QFileInfo(path).absolutePath();
        if (up == path)
            return {};
        path = up;
    }
    return path;
}

class GatedDesktopCalendar final : public DesktopCalendar
{
public:
    explicit GatedDesktopCalendar(std::function<DesktopCalendarEngine *()> open)
        : m_open(std::move(open))
    {
    }

    // The engine joins its thread first, so no answer is under way when the object goes.
    ~GatedDesktopCalendar() override { m_engine.reset(); }

    void watch(const QDateTime &from, const QDateTime &to) override
    {
        m_from = from;
        m_to = to;
        m_watching = true;
        const quint64 generation = ++m_generation;
        if (m_engine || openIfReadable() || watchFoldersThenOpen()) {
            m_engine->watch(from, to, generation);
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation == m_generation)
                    Q_EMIT eventsRead(DesktopCalendarRead{});
            },
            Qt::QueuedConnection);
    }

    void unwatch() override
    {
        ++m_generation;
        m_watching = false;
        dropFolders();
        if (m_engine)
            m_engine->unwatch();
    }

private:
    bool openIfReadable()
    {
        if (m_openFailed || !desktopHasCalendars())
            return false;
        dropFolders();
        DesktopCalendarEngine *engine = m_open ? m_open() : nullptr;
        if (!engine) {
            // The loader said why; from now on the files alone, with nothing more to watch for.
            m_openFailed = true;
            return false;
        }
        m_engine.reset(engine);
        m_engine->onLog = [](const QString &line) { logLine(line); };
        // From the engine's thread; the object outlives it, so the posted call finds it.
        m_engine->onRead = [this](quint64 generation, const DesktopCalendarRead &read) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, read] {
                    if (generation == m_generation)
                        Q_EMIT eventsRead(read);
                },
                Qt::QueuedConnection);
        };
        return true;
    }

    // Watches, then looks again: a file written by another process after the last look and
    // before the watch was in place would otherwise go unseen until something else changed.
    bool watchFoldersThenOpen()
    {
        watchFolders();
        return openIfReadable();
    }

    // A person adding an account or a calendar writes one of the files: the watch is on the
    // nearest folder of each that exists, moved down as the folders appear.
    void watchFolders()
    {
        if (m_openFailed)
            return;
        QStringList wanted;
        for (const QString &path : {sourcesFolder(), QFileInfo(personalCalendar()).absolutePath()}) {
            const QString folder = nearestFolder(path);
            if (!folder.isEmpty() && !wanted.contains(folder))
                wanted.append(folder);
        }
        // Written in place, the Personal calendar changes no folder.
        if (QFileInfo::exists(personalCalendar()))
            wanted.append(personalCalendar());
        if (!m_folders) {
            m_folders = new QFileSystemWatcher(this);
            const auto changed = [this] {
                if (!m_watching || m_engine)
                    return;
                if (openIfReadable() || watchFoldersThenOpen())
                    m_engine->watch(m_from, m_to, m_generation);
            };
            QObject::connect(m_folders, &QFileSystemWatcher::directoryChanged, this, changed);
            QObject::connect(m_folders, &QFileSystemWatcher::fileChanged, this, changed);
        }
        QStringList gone = m_folders->files() + m_folders->directories();
        gone.removeIf([&](const QString &path) { return wanted.contains(path); });
        if (!gone.isEmpty())
            m_folders->removePaths(gone);
        wanted.removeIf([&](const QString &path) {
            return m_folders->files().contains(path) || m_folders->directories().contains(path);
        });
        if (!wanted.isEmpty())
            m_folders->addPaths(wanted);
    }

    // Also from within the watcher's own signal, so it goes once that is over.
    void dropFolders()
    {
        if (!m_folders)
            return;
        QObject::disconnect(m_folders, nullptr, this, nullptr);
        m_folders->deleteLater();
        m_folders = nullptr;
    }

    std::function<DesktopCalendarEngine *()> m_open;
    std::unique_ptr<DesktopCalendarEngine> m_engine;
    bool m_openFailed = false;
    // A child of the object; none while not watching for a calendar.
    QFileSystemWatcher *m_folders = nullptr;
    QDateTime m_from;
    QDateTime m_to;
    bool m_watching = false;
    // Only the newest watch's answers are passed on.
    quint64 m_generation = 0;
};

} // namespace

bool desktopHasCalendars()
{
    const QStringList sources = QDir(sourcesFolder()).entryList({QStringLiteral("*.source")}, QDir::Files);
    return std::any_of(sources.begin(), sources.end(), isAddedSource) || holdsAnEvent(personalCalendar());
}

std::unique_ptr<DesktopCalendar> makeDesktopCalendarOnceReadable(std::function<DesktopCalendarEngine *()> open)
{
    return std::make_unique<GatedDesktopCalendar>(std::move(open));
}

std::unique_ptr<DesktopCalendar> makeSystemDesktopCalendar()
{
    return makeDesktopCalendarOnceReadable([] {
        // Opened once for the process; a missing library is logged once.
        static const auto make = AppLibrary::entryOf<DesktopCalendarEngine *(*)()>(
            AppLibrary::desktopCalendarFileName, AppLibrary::desktopCalendarSymbol);
        return make ? make() : nullptr;
    });
}
