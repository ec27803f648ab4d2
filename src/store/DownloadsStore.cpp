/*
 * Keeps a list of the newest entries directly inside the downloads folder, leaving out hidden ones
 * and those with a partial-download extension. startWatching scans once, then has file events
 * schedule further scans through m_pending after settleMs. Each scan rebuilds the list from the
 * folder and hands it to setItems, which emits itemsChanged only when the list differs.
 */
#include "store/DownloadsStore.h"

#include "platform/FileEvents.h"
#include "platform/LaunchHooks.h"
#include "platform/Paths.h"

#include <QDir>

#include <algorithm>

const QStringList DownloadsStore::partialExtensions = {
    QStringLiteral("crdownload"), QStringLiteral("download"), QStringLiteral("part"),
    QStringLiteral("partial"),    QStringLiteral("tmp"),      QStringLiteral("opdownload"),
};

namespace {

QDateTime distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

QString pathExtension(const QString &name)
{
    // A leading dot starts no extension, so ".part" gives an empty one; "film.mkv.PART" gives
    // "part", lower-cased to match partialExtensions.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.mid(dot + 1).toLower() : QString();
}

} // namespace

DownloadsStore::DownloadsStore(QObject *parent)
    : QObject(parent)
{
    const auto setting = LaunchHooks::downloadsFolder();
    m_folder = setting && !setting->isEmpty() ? *setting : downloadsDir();
}

DownloadsStore::~DownloadsStore() = default;

void DownloadsStore::startWatching()
{
    if (m_events)
        return;
    rescan();
    auto events = std::make_unique<FileEvents>(QStringList{m_folder}, false);
    // On failure m_events stays null, so a later call scans and tries again.
    if (!events->start())
        return;
    connect(events.get(), &FileEvents::pathsChanged, this, [this] {
        m_pending.start(settleMs, [this] { rescan(); });
    });
    m_events = std::move(events);
}

QDateTime DownloadsStore::addedDate(const QFileInfo &entry)
{
    const QDateTime changed = entry.metadataChangeTime();
    const QDateTime born = entry.birthTime();
    // Adding or removing something inside a folder updates its change time, so a folder goes by
    // its birth time first.
    const QDateTime first = entry.isDir() ? born : changed;
    const QDateTime second = entry.isDir() ? changed : born;
    if (first.isValid())
        return first.toUTC();
    if (second.isValid())
        return second.toUTC();
    return distantPast();
}

void DownloadsStore::rescan()
{
    const QFileInfoList entries = QDir(m_folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    QList<Download> found;
    for (const QFileInfo &entry : entries) {
        if (entry.fileName().startsWith(QLatin1Char('.')) || entry.isHidden())
            continue;
        if (partialExtensions.contains(pathExtension(entry.fileName())))
            continue;
        found.append(Download{QUrl::fromLocalFile(entry.absoluteFilePath()), addedDate(entry)});
    }
    // Sorting comes before the cut so that the newest maxItems survive; equal times keep the
    // listing's order.
    std::stable_sort(found.begin(), found.end(),
                     [](const Download &a, const Download &b) { return a.addedAt > b.addedAt; });
    if (found.size() > maxItems)
        found.resize(maxItems);
    setItems(found);
}

void DownloadsStore::setItems(const QList<Download> &items)
{
    if (items == m_items)
        return;
    m_items = items;
    emit itemsChanged();
}
