#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct stat;

// The walk that finds, below the folders a confinement shows, what it must cover: entries with a
// secret name (SecretPlaces::isSecretName), sockets and named pipes (a read-only bind stops neither connect() nor a
// write into a pipe),
// regular files with another name outside what was walked (a hard link to a hidden file), and
// the settings of a repository that hold a credential. It goes to any depth and past any
// number of entries, through node_modules and .git alike, and never through a link.
//
// What each folder held is kept in a cache file with the folder's change times. A run starts from
// what was kept, without a look at each folder (in a big home, thousands of system calls): its
// watcher holds each folder against its stamp once its watch is set, covers what changed before
// the command starts, and keeps it for the next run.
namespace SecretScan {

// A folder's times, to the nanosecond, with its inode and size: a folder's modification time
// changes with every entry made, removed or renamed in it, and its change time cannot be set back.
struct Stamp final
{
    qint64 modified = 0;
    qint64 changed = 0;
    quint64 inode = 0;
    qint64 size = 0;

    friend bool operator==(const Stamp &, const Stamp &) = default;
};

Stamp stampOf(const struct stat &info);

// A folder gone through, as it was when its entries were judged.
struct Walked final
{
    QByteArray path;
    Stamp stamp;
};

struct Found final
{
    QStringList folders;    // folders with a secret name, not gone into
    QStringList files;      // files with a secret name, sockets, named pipes
    QStringList gitConfigs; // a repository's settings that hold a credential
    QList<Walked> walked;   // every folder gone through
};

// One run's scan of `roots` (canonical folders), with the cache in `cacheFile` (may be empty: no
// cache, or not yet exist), read once.
class Scan final
{
public:
    // What the cache file held, read: it needs nothing of the run (in a big home it takes a while,
    // and may be read while the roots are found).
    struct Kept;
    static std::shared_ptr<Kept> readKept(const QString &cacheFile);

    // Below `programPlaces` (a toolchain's folders) the toolchain's settings are covered too.
    Scan(const QStringList &roots, const QString &cacheFile, const QStringList &programPlaces = {});
    // The same from the cache file as `readKept` gave it.
    Scan(const QStringList &roots, const QString &cacheFile, std::shared_ptr<Kept> kept, const QStringList &programPlaces = {});
    ~Scan();
    Scan(const Scan &) = delete;
    Scan &operator=(const Scan &) = delete;

    // What the cache holds below the roots, each folder as it was when kept, and the folders it
    // does not hold yet, read now. No kept folder is looked at, but those in `lookedAt` (a
    // build's own folder, which no watcher follows): whoever uses the answer must hold each other
    // walked folder against its stamp (the run's watcher does, once its watch is set).
    Found kept(const QString &lookedAt = {});

    // Looks at every folder, reads again those changed since they were kept and keeps them for the
    // next run; true when any had changed.
    bool refresh();

    // The same from the looks the run's watcher took: `seen` holds the stamp of each walked folder
    // still there once its watch was set, `changed` whether any differs from kept(). What changed,
    // or was read fresh by kept(), is kept for the next run.
    void keep(const QList<Walked> &seen, bool changed);

private:
    struct Walk
    {
        Found found;
        bool reread = false;
    };
    Walk walk(bool look, const QHash<QByteArray, Stamp> *seen);

    QStringList m_roots;
    QString m_cacheFile;
    QByteArray m_lookedAt;
    QList<QByteArray> m_programPlaces;
    std::shared_ptr<Kept> m_kept;
};

} // namespace SecretScan
