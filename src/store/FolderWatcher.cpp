#include "store/FolderWatcher.h"

#include "platform/FileEvents.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QTimer>

#include <cmath>
#include <optional>
#include <utility>

namespace {

QString quotedList(const QStringList &folders)
{
    QStringList quoted;
    for (const QString &folder : folders)
        quoted.append(QLatin1Char('"') + folder + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString cleanFolder(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

bool isFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

// The nearest folder above a missing one that exists, where its first missing part will appear;
// nothing when a file (or anything else that is no folder) stands in the way.
std::optional<QString> nearestParent(const QString &folder)
{
    QString path = folder;
    while (!QFileInfo::exists(path)) {
        const QString up = QFileInfo(path).path();
        if (up == path)
            return std::nullopt;
        path = up;
    }
    if (!isFolder(path))
        return std::nullopt;
    return path;
}

// Waiting settles in a round or two; a folder made and removed again and again must not keep
// this busy.
constexpr int kMostWaitingRounds = 8;

} // namespace

FolderWatcher::FolderWatcher(const QStringList &folders, double latency, Handler handler)
    : m_folders(folders)
    , m_latency(std::isfinite(latency) && latency > 0 ? latency : 0)
    , m_handler(std::move(handler))
{
    for (const QString &folder : folders) {
        const QString clean = cleanFolder(folder);
        if (!m_cleanFolders.contains(clean))
            m_cleanFolders.append(clean);
    }
}

FolderWatcher::~FolderWatcher() = default;

void FolderWatcher::start()
{
    if (m_events)
        return;
    QStringList present;
    bool possible = true;
    for (const QString &folder : std::as_const(m_cleanFolders)) {
        if (isFolder(folder))
            present.append(folder);
        else if (!nearestParent(folder))
            possible = false;
    }

    auto events = std::make_unique<FileEvents>(present, true);
    if (!possible || !events->start()) {
        logLine(QStringLiteral("could not watch ") + quotedList(m_folders));
        return;
    }
    QObject::connect(events.get(), &FileEvents::pathsChanged, events.get(),
                     [this](const QSet<QString> &paths) { changed(paths); });
    m_events = std::move(events);
    m_watched = QSet<QString>(present.cbegin(), present.cend());
    updateWaiting();
}

void FolderWatcher::stop()
{
    m_events.reset();
    m_waiting.reset();
    m_watched.clear();
    m_waitedIn.clear();
    m_window.cancel();
    m_pending.clear();
}

void FolderWatcher::changed(const QSet<QString> &paths)
{
    // A watched folder that went away is waited for again.
    bool gone = false;
    for (const QString &folder : std::as_const(m_cleanFolders)) {
        if (m_watched.contains(folder) && paths.contains(folder) && !isFolder(folder)) {
            m_watched.remove(folder);
            gone = true;
        }
    }
    gather(paths);
    if (gone)
        updateWaiting();
}

void FolderWatcher::updateWaiting()
{
    for (int round = 0; round < kMostWaitingRounds; ++round) {
        QSet<QString> appeared;
        QSet<QString> parents;
        for (const QString &folder : std::as_const(m_cleanFolders)) {
            if (m_watched.contains(folder))
                continue;
            if (isFolder(folder) && m_events->addFolder(folder, &appeared)) {
                m_watched.insert(folder);
                appeared.insert(folder);
            } else if (const auto parent = nearestParent(folder)) {
                parents.insert(*parent);
            }
        }
        if (!appeared.isEmpty())
            gather(appeared);
        if (m_waiting && parents == m_waitedIn)
            return;

        m_waiting.reset();
        m_waitedIn.clear();
        if (parents.isEmpty())
            return;
        auto waiting = std::make_unique<FileEvents>(QStringList(parents.cbegin(), parents.cend()));
        waiting->setHeard(FileEvents::Heard::arrivals);
        if (waiting->start()) {
            // Later, out of the event reader: the look may replace the reader itself.
            QObject::connect(waiting.get(), &FileEvents::pathsChanged, waiting.get(), [this, reader = waiting.get()] {
                QTimer::singleShot(0, reader, [this] { updateWaiting(); });
            });
            m_waiting = std::move(waiting);
            m_waitedIn = parents;
        }
        // Looked at again: a folder may have appeared between the look and the watch.
    }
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
