/*
 * Turns inotify's descriptor-based events into sets of full paths, using one inotify instance and
 * two maps (descriptor to path, path to descriptor) that have to change together. start() opens
 * the instance, watches the roots and attaches a notifier; when the event loop finds the instance
 * readable, readEvents() drains it and emits one set. In recursive mode the same loop adds and
 * drops watches as folders come and go. m_fd doubles as the running flag, which stop() resets to
 * -1.
 */
#include "platform/FileEvents.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// IN_ONLYDIR makes adding a watch fail for a path that is not a folder, so a plain file given as a
// root makes start() fail.
constexpr uint32_t changesMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM
    | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t arrivalsMask = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

QString cleanFolder(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QString joined(const QString &folder, const QString &name)
{
    // The root folder already ends in a slash; without this check its entries would come out as
    // //etc.
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool isInside(const QString &path, const QString &folder)
{
    // Joining an empty name appends the slash that keeps siblings apart: /a/bc starts with /a/b,
    // but not with /a/b/.
    return path == folder || path.startsWith(joined(folder, QString()));
}

} // namespace

FileEvents::FileEvents(const QStringList &folders, bool recursive, QObject *parent)
    : QObject(parent)
    , m_recursive(recursive)
{
    for (const QString &folder : folders) {
        const QString clean = cleanFolder(folder);
        if (!m_folders.contains(clean))
            m_folders.append(clean);
    }
}

FileEvents::~FileEvents()
{
    stop();
}

bool FileEvents::start(QString *error)
{
    if (isRunning())
        return true;
    // Non-blocking, because readEvents() reads until nothing is left and would otherwise hang its
    // thread on the last read.
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        if (error)
            *error = QStringLiteral("could not start file events: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    for (const QString &folder : std::as_const(m_folders)) {
        if (!addWatch(folder, error, nullptr)) {
            stop();
            return false;
        }
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FileEvents::readEvents);
    return true;
}

void FileEvents::stop()
{
    // The notifier goes first, so that Qt does not go on polling a descriptor number that is
    // closed or reused.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0)
        ::close(m_fd); // closing the instance drops every watch with it
    m_fd = -1;
    m_pathByWatch.clear();
    m_watchByPath.clear();
}

bool FileEvents::addFolder(const QString &folder, QSet<QString> *found, QString *error)
{
    if (!isRunning()) {
        if (error)
            *error = QStringLiteral("could not watch %1: not started").arg(folder);
        return false;
    }
    const QString clean = cleanFolder(folder);
    if (!addWatch(clean, error, found))
        return false;
    if (!m_folders.contains(clean))
        m_folders.append(clean);
    return true;
}

bool FileEvents::addWatch(const QString &folder, QString *error, QSet<QString> *found)
{
    // The mask is chosen as each watch is added, so a later setHeard() would not change the
    // watches already in place.
    const uint32_t mask = m_heard == Heard::arrivals ? arrivalsMask : changesMask;
    const int wd = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), mask);
    if (wd < 0) {
        if (error)
            *error = QStringLiteral("could not watch %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // A folder seen again under a new name keeps its watch descriptor: the newest name wins.
    const QString old = m_pathByWatch.value(wd);
    if (!old.isEmpty() && old != folder)
        m_watchByPath.remove(old);
    m_pathByWatch.insert(wd, folder);
    m_watchByPath.insert(folder, wd);

    if (!m_recursive)
        return true;
    // Listing comes after the watch is set: an entry created between the two steps is then listed,
    // raises an event, or both, and the set absorbs the double. The other order would leave a gap.
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QString path = entries.next();
        if (found)
            found->insert(path);
        const QFileInfo info = entries.fileInfo();
        // Links to folders are reported but not entered, which keeps the walk inside the tree and
        // out of link cycles.
        if (info.isDir() && !info.isSymLink()) {
            // A folder that vanishes between listing and watching is no failure of the whole.
            addWatch(path, nullptr, found);
        }
    }
    return true;
}

void FileEvents::forgetWatch(int wd)
{
    const auto it = m_pathByWatch.find(wd);
    if (it == m_pathByWatch.end())
        return;
    const auto byPath = m_watchByPath.find(it.value());
    // The path may have passed to a newer watch: if /a/b was descriptor 3 and is now 7, forgetting
    // 3 must leave the entry for 7.
    if (byPath != m_watchByPath.end() && byPath.value() == wd)
        m_watchByPath.erase(byPath);
    m_pathByWatch.erase(it);
}

void FileEvents::readEvents()
{
    QSet<QString> changed;
    // Aligned because the events are read in place as structs.
    alignas(struct inotify_event) char buffer[64 * 1024];
    while (m_fd >= 0) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            break; // EAGAIN: the queue is drained
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + offset);
            // Advanced before the event is handled, so that each `continue` below moves on to the
            // next one. `len` counts the name with its padding.
            offset += ssize_t(sizeof(struct inotify_event)) + event->len;

            // Checked before the path lookup, since an overflow event belongs to no watch and
            // would be dropped there.
            if (event->mask & IN_Q_OVERFLOW) {
                for (const QString &folder : std::as_const(m_folders))
                    changed.insert(folder);
                continue;
            }
            // The kernel sends this once a watch is gone, also after inotify_rm_watch below; by
            // then forgetWatch() finds nothing and returns.
            if (event->mask & IN_IGNORED) {
                forgetWatch(event->wd);
                continue;
            }
            // Events still queued for a watch that was dropped meanwhile have no path any more.
            const QString folder = m_pathByWatch.value(event->wd);
            if (folder.isEmpty())
                continue;
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
                changed.insert(folder);
                continue;
            }
            const QString name = event->len > 0 ? QFile::decodeName(event->name) : QString();
            const QString path = name.isEmpty() ? folder : joined(folder, name);
            changed.insert(path);

            if (!m_recursive || !(event->mask & IN_ISDIR))
                continue;
            if (event->mask & IN_MOVED_FROM) {
                // The folder left (or is about to reappear under another name): drop its watches,
                // a move in adds them again under the new path.
                const QList<QString> watched = m_watchByPath.keys();
                // The list of keys is a copy, so forgetWatch() can erase from the map during the
                // loop.
                for (const QString &inner : watched) {
                    if (!isInside(inner, path))
                        continue;
                    const int wd = m_watchByPath.value(inner);
                    inotify_rm_watch(m_fd, wd);
                    forgetWatch(wd);
                }
            } else if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                addWatch(path, nullptr, &changed);
            }
        }
    }
    if (!changed.isEmpty())
        emit pathsChanged(changed);
}
