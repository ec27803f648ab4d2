#pragma once

#include "platform/Clock.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class FileEvents;

// Reports changed files inside a set of folders (and every folder below them), in batches, on
// the main thread. Create and use it on the main thread.
//
// Batching: a change that arrives after a quiet period is delivered at once; it opens a window
// of `latency` seconds, and what arrives inside the window is gathered and delivered, without
// duplicates, when the window ends (which opens the next one). So a burst of writes costs at
// most one batch per latency, and a lone change is not held back.
//
// The handler gets full paths of files and folders, in no particular order; a path may name
// something that no longer exists. Nothing is read or filtered here.
//
// Nothing is created: a watched folder may belong to another program (an agent's sessions
// folder), and making it would tell the app that program is here. A folder that does not exist
// yet is waited for through its nearest existing parent; once it appears it is watched, and it
// is reported with what it already holds. One that goes away is waited for again.
class FolderWatcher final
{
public:
    using Handler = std::function<void(const QSet<QString> &paths)>;

    // Not started: nothing is created or watched yet.
    FolderWatcher(const QStringList &folders, double latency, Handler handler);
    // Stops watching; no handler call follows, not even for changes already gathered.
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher &) = delete;
    FolderWatcher &operator=(const FolderWatcher &) = delete;

    // Starts watching the folders, and waiting for those that do not exist yet. Does nothing
    // while started. When the watch cannot be set up (or a folder could never appear, a file
    // standing in its way), logs "could not watch [...]" and stays unstarted.
    void start();
    // Stops watching and drops what was gathered; no handler call follows. A later start
    // watches anew. Does nothing while stopped.
    void stop();

    bool isStarted() const { return m_events != nullptr; }
    const QStringList &folders() const { return m_folders; }
    double latency() const { return m_latency; }

private:
    void changed(const QSet<QString> &paths);
    // Watches the folders that have appeared and waits, through their parents, for the rest.
    void updateWaiting();
    void gather(const QSet<QString> &paths);
    void deliver();

    QStringList m_folders;
    // The folders as the event reader names them (absolute and clean).
    QStringList m_cleanFolders;
    double m_latency;
    Handler m_handler;
    std::unique_ptr<FileEvents> m_events;
    QSet<QString> m_watched;
    // Hears entries appear in the nearest existing parents of the folders still missing.
    std::unique_ptr<FileEvents> m_waiting;
    QSet<QString> m_waitedIn;
    QSet<QString> m_pending;
    // Pending while a window is open (or a batch is about to go out).
    ScheduledWork m_window;
};
