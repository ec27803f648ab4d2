#include "store/FolderWatcher.h"

#include "platform/FileEvents.h"
#include "platform/Log.h"

#include <QDir>
#include <QObject>

#include <cmath>
#include <utility>

namespace {

QString quotedList(const QStringList &folders)
{
    QStringList quoted;
    for (const QString &folder : folders)
        quoted.append(QLatin1Char('"') + folder + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

FolderWatcher::FolderWatcher(const QStringList &folders, double latency, Handler handler)
    : m_folders(folders)
    , m_latency(std::isfinite(latency) && latency > 0 ? latency : 0)
    , m_handler(std::move(handler))
{
}

FolderWatcher::~FolderWatcher() = default;

void FolderWatcher::start()
{
    if (m_events)
        return;
    for (const QString &folder : std::as_const(m_folders))
        QDir().mkpath(folder); // a failure shows up as a failed watch below

    auto events = std::make_unique<FileEvents>(m_folders, true);
    if (!events->start()) {
        logLine(QStringLiteral("could not watch ") + quotedList(m_folders));
        return;
    }
    QObject::connect(events.get(), &FileEvents::pathsChanged, events.get(),
                     [this](const QSet<QString> &paths) { gather(paths); });
    m_events = std::move(events);
}

void FolderWatcher::stop()
{
    m_events.reset();
    m_window.cancel();
    m_pending.clear();
}

void FolderWatcher::gather(const QSet<QString> &paths)
{
    m_pending.unite(paths);
    // After a quiet period the batch goes out at once. It still leaves through the clock, so the
    // handler never runs inside the event reader (it may well drop this watcher).
    if (!m_window.isPending())
        m_window.start(0, [this] { deliver(); });
}

void FolderWatcher::deliver()
{
    if (m_pending.isEmpty())
        return; // a quiet window: the next change goes out at once
    const QSet<QString> batch = std::exchange(m_pending, {});
    m_window.start(std::llround(m_latency * 1000.0), [this] { deliver(); });
    if (m_handler)
        m_handler(batch); // last: the handler may destroy this watcher
}
