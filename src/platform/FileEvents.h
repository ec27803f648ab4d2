#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QSocketNotifier;

// File-system events of a set of folders, read from inotify on the thread that owns the object
// (create it on the main thread). Each read of the event queue is one `pathsChanged` with the full
// paths it named, without duplicates; no coalescing happens here, so a consumer that wants batches
// gathers them itself.
//
// A reported path is the file or folder an event names inside a watched folder (created, deleted,
// written, closed after writing, attributes changed, moved in or out), or a watched folder itself
// when it is deleted or moved. It may name something that no longer exists. When the kernel's
// queue overflows, the root folders themselves are reported, so the consumer rescans.
//
// Recursive: every folder below a root gets its own watch, and folders created or moved in later
// are added as they appear (with what they already hold reported, since files made before the
// watch was in place raise no event of their own).
class FileEvents final : public QObject
{
    Q_OBJECT

public:
    // What a watch hears: every change, or only entries that appear in a folder (created or
    // moved in) and the folder itself going away, for one that waits for a path to exist.
    enum class Heard { changes, arrivals };

    explicit FileEvents(const QStringList &folders, bool recursive = false, QObject *parent = nullptr);
    ~FileEvents() override;

    // Before start.
    void setHeard(Heard heard) { m_heard = heard; }

    // Starts watching every root folder. The folders must exist: this creates nothing. All or
    // nothing: when the inotify instance or the watch of any root folder cannot be made, nothing
    // is kept, `error` (if given) tells why and it returns false. Starting a running watcher does
    // nothing and returns true.
    bool start(QString *error = nullptr);
    // Stops watching; no signal follows. Stopping a stopped watcher does nothing.
    void stop();
    // Adds a root folder to a running watcher; what it already holds goes into `found` (when
    // recursive), as its events were missed. False, with `error` telling why, when it cannot
    // be watched or the watcher is not running.
    bool addFolder(const QString &folder, QSet<QString> *found = nullptr, QString *error = nullptr);

    bool isRunning() const { return m_fd >= 0; }
    QStringList folders() const { return m_folders; }
    bool isRecursive() const { return m_recursive; }

signals:
    void pathsChanged(const QSet<QString> &paths);

private:
    void readEvents();
    // Adds a watch on `folder` (and, when recursive, every folder below it). Paths already inside
    // are added to `found` when given.
    bool addWatch(const QString &folder, QString *error, QSet<QString> *found);
    void forgetWatch(int wd);

    QStringList m_folders;
    bool m_recursive = false;
    Heard m_heard = Heard::changes;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QHash<int, QString> m_pathByWatch;
    QHash<QString, int> m_watchByPath;
};
