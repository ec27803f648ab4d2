/*
 * Runs the life of a build's overlay layer: make creates the folders and a lock, finish carries
 * the upper folder's changes into the real folder and then deletes the layer. Carrying is a
 * recursive walk over pairs of open folders, layer and destination, in which every entry is judged
 * before it is moved, replaced or deleted. Refusals and errors are gathered in one list, which
 * ends up as a single line of text. Two kinds of lock keep runs apart: one around sweeping and
 * creation, one held for as long as a layer lives.
 */
#include "command/BuildLayer.h"

#include "command/BuildRules.h"
#include "command/HomeView.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace BuildLayer {

namespace {

// Removes `name` in `dir` and everything in it; the overlay leaves its work folder unreadable,
// so a folder that can't be opened is opened up first. System calls only.
void removeAll(int dir, const char *name)
{
    // Without AT_REMOVEDIR this removes files and links but fails on a folder, which then goes on
    // to the steps below. An entry that is already gone counts as done.
    if (::unlinkat(dir, name, 0) == 0 || errno == ENOENT)
        return;
    int fd = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        ::fchmodat(dir, name, 0700, 0);
        fd = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0)
        return;
    ::fchmod(fd, 0700);
    if (DIR *entries = ::fdopendir(fd)) {
        // The names are collected before anything is deleted, because removing entries during
        // readdir leaves it unspecified which ones are still returned.
        std::vector<std::string> names;
        while (const dirent *entry = ::readdir(entries)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        }
        for (const std::string &child : names)
            removeAll(::dirfd(entries), child.c_str());
        ::closedir(entries);
    } else {
        ::close(fd);
    }
    ::unlinkat(dir, name, AT_REMOVEDIR);
}

void removePath(const QByteArray &path)
{
    // The path is split so that removal works relative to an open parent: "/a/b" opens "/a" and
    // removes "b". A slash at index 0, as in "/b", means the parent is the root.
    const qsizetype slash = path.lastIndexOf('/');
    const int parent = ::open(slash <= 0 ? "/" : path.left(slash).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return;
    removeAll(parent, path.mid(slash + 1).constData());
    ::close(parent);
}

// Takes away the layers whose runs ended without doing so. Called with the sweep lock held.
void sweep(const QByteArray &layers)
{
    DIR *dir = ::opendir(layers.constData());
    if (!dir)
        return;
    // Stale names are gathered first and removed after the listing, so the folder does not change
    // while it is being read.
    std::vector<std::string> stale;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == "sweep.lock")
            continue;
        const int lock = ::openat(::dirfd(dir), (name + "/lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        // A live run holds its lock exclusively, so the non-blocking attempt fails and its layer
        // stays. A layer whose lock file can't be opened counts as stale too. That holds for one
        // just being made only because make keeps the sweep lock until its own lock is taken.
        if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) == 0)
            stale.push_back(name);
        if (lock >= 0)
            ::close(lock);
    }
    for (const std::string &name : stale)
        removeAll(::dirfd(dir), name.c_str());
    ::closedir(dir);
}

// Changed at or after `since`, on the file system's own clock (which ticks coarser than the
// system's): a change in the tick the layer was made counts as made meanwhile.
bool newer(const struct stat &info, const timespec &since)
{
    // The change time is used because, unlike the modification time, a program can't set it to a
    // chosen value. With `since` at 100 s and 500 ns, a change at 100 s 500 ns counts as newer,
    // one at 100 s 499 ns does not.
    return info.st_ctim.tv_sec > since.tv_sec || (info.st_ctim.tv_sec == since.tv_sec && info.st_ctim.tv_nsec >= since.tv_nsec);
}

bool hasFlag(const QByteArray &path, const char *name)
{
    // The overlay writes its marks under "user." or "trusted." depending on how it is mounted, so
    // both are tried. A mark normally has to be the single byte 'y'; for a whiteout its presence
    // is enough, even when the value is empty.
    char value[4] = {};
    for (const char *space : {"user.", "trusted."}) {
        const std::string key = std::string(space) + name;
        const ssize_t got = ::lgetxattr(path.constData(), key.c_str(), value, sizeof value);
        if (got == 1 && value[0] == 'y')
            return true;
        if (got >= 0 && std::strcmp(name, "overlay.whiteout") == 0)
            return true;
    }
    return false;
}

struct Entry final
{
    QByteArray name;
    struct stat info{};
};

std::vector<Entry> entriesOf(int fd)
{
    std::vector<Entry> entries;
    // closedir closes the descriptor it was given, so a duplicate is handed over and the caller's
    // `fd` stays open. The duplicate shares its read position with `fd`, hence the rewind before
    // reading.
    const int copy = ::dup(fd);
    DIR *dir = copy < 0 ? nullptr : ::fdopendir(copy);
    if (!dir) {
        if (copy >= 0)
            ::close(copy);
        return entries;
    }
    ::rewinddir(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        Entry found{QByteArray(entry->d_name), {}};
        // Links are described themselves, not their targets. An entry that vanishes between the
        // listing and this call is left out.
        if (::fstatat(fd, entry->d_name, &found.info, AT_SYMLINK_NOFOLLOW) == 0)
            entries.push_back(found);
    }
    ::closedir(dir);
    return entries;
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    // Paths in the walk are relative and the top is empty, so "" and "a" give "a" rather than
    // "/a", which would look absolute.
    return folder.isEmpty() ? name : folder + '/' + name;
}

// The state of one carrying. `upper` and `folder` are full paths, while the paths handed between
// the methods are relative to both. `named` and `out` are references, so the caller's objects must
// outlive the walk.
struct Walk final
{
    QByteArray upper;
    QByteArray folder;
    const QList<QByteArray> &named;
    timespec since;
    Carried &out;
    int serial = 0;

    void leave(const QByteArray &path, Why why, const QString &detail = {})
    {
        // The top folder has an empty relative path and is reported as ".", so that the message
        // has something to show.
        out.left.append({path.isEmpty() ? QByteArray(".") : path, why, detail});
    }

    void failed(const QByteArray &path)
    {
        // Reads errno, so it has to be called before any other call that could change it, such as
        // a close or an unlink.
        leave(path, Why::failed, QString::fromLocal8Bit(std::strerror(errno)));
    }

    std::optional<Why> refused(const QByteArray &path, const QByteArray &name, bool dependencies) const
    {
        // The order decides which reason is reported. A repository's name is refused everywhere,
        // while settings names are let through below a dependency folder: packages ship such
        // files, so "node_modules/x/.eslintrc" passes and "node_modules/x/.git" does not. The
        // named places are full paths, so `folder` is put in front before comparing.
        if (BuildRules::isRepositoryName(name))
            return Why::repository;
        if (!dependencies && BuildRules::isToolSettings(name))
            return Why::settings;
        if (BuildRules::lies(folder + '/' + path, named))
            return Why::named;
        return std::nullopt;
    }

    bool whiteout(const QByteArray &path, const struct stat &info) const
    {
        // The overlay marks a deletion in one of two ways: a character device numbered 0/0, or an
        // empty regular file carrying an extended attribute. The cheap checks come first so that
        // the attribute is read only for empty files.
        if (S_ISCHR(info.st_mode) && info.st_rdev == makedev(0, 0))
            return true;
        return S_ISREG(info.st_mode) && info.st_size == 0 && hasFlag(upper + '/' + path, "overlay.whiteout");
    }

    // True when the folder `fd` of the person's folder is a repository's own, by what it holds.
    static bool repositoryThere(int fd)
    {
        struct stat info{};
        const auto has = [&](const char *name) { return ::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0; };
        return BuildRules::makesRepository(has("HEAD"), has("objects"), has("refs"), has("commondir"));
    }

    // Takes `name` in the person's folder `dest` away, with what it holds, but for what may not
    // change. True when it is gone.
    bool takeAway(int dest, const QByteArray &name, const QByteArray &path, bool dependencies)
    {
        struct stat info{};
        // Something already missing is what the caller wanted, so it counts as taken away.
        if (::fstatat(dest, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT;
        if (const auto why = refused(path, name, dependencies)) {
            leave(path, *why);
            return false;
        }
        if (!S_ISDIR(info.st_mode)) {
            // Only non-folders are checked for age. A folder's change time also moves when its
            // entries change, and the files inside are checked one by one on the way down.
            if (newer(info, since)) {
                leave(path, Why::changed);
                return false;
            }
            if (::unlinkat(dest, name.constData(), 0) != 0 && errno != ENOENT) {
                failed(path);
                return false;
            }
            return true;
        }
        const int fd = ::openat(dest, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            failed(path);
            return false;
        }
        if (repositoryThere(fd)) {
            ::close(fd);
            leave(path, Why::repository);
            return false;
        }
        // One kept child does not stop the rest: the recursive call stands before `&& all`, so it
        // runs even after `all` has become false.
        bool all = true;
        const bool inDependencies = dependencies || BuildRules::holdsDependencies(name);
        for (const Entry &entry : entriesOf(fd))
            all = takeAway(fd, entry.name, joined(path, entry.name), inDependencies) && all;
        ::close(fd);
        // The folder itself goes only when every child is gone. If one was kept, the folder stays
        // around it and false goes up to the caller, so the parents stay as well.
        if (all && ::unlinkat(dest, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
            failed(path);
            return false;
        }
        return all;
    }

    // True when the layer's folder `fd` holds what makes it a repository.
    static bool repositoryIn(const std::vector<Entry> &entries)
    {
        // Slots 1 to 4 follow the numbers of repositoryPart; slot 0 collects the names that mean
        // nothing here. A character device, as a whiteout may be, does not count as present. The
        // `||` keeps an earlier hit when two names differ only in case and share a slot.
        bool parts[5] = {};
        for (const Entry &entry : entries)
            parts[BuildRules::repositoryPart(entry.name)] = !S_ISCHR(entry.info.st_mode) || parts[BuildRules::repositoryPart(entry.name)];
        return BuildRules::makesRepository(parts[1], parts[2], parts[3], parts[4]);
    }

    // True when the new folder `name` in the layer holds only what may be carried; `count` gets
    // its entries.
    bool clean(int up, const QByteArray &name, const QByteArray &path, bool dependencies, qint64 &count) const
    {
        // Decides whether a whole new folder can be moved with one rename. A single entry that may
        // not be carried makes the answer false, and folderInto then goes through the folder entry
        // by entry, where the reason is recorded; nothing is reported from here.
        const int fd = ::openat(up, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return false;
        const std::vector<Entry> entries = entriesOf(fd);
        bool ok = !repositoryIn(entries);
        const bool inDependencies = dependencies || BuildRules::holdsDependencies(name);
        for (const Entry &entry : entries) {
            if (!ok)
                break;
            const QByteArray child = joined(path, entry.name);
            // Counts each entry on the way down. The caller starts at 1 for the folder itself, so
            // a folder with two files gives 3. The number is used only when the answer is true and
            // the rename worked.
            ++count;
            if (refused(child, entry.name, inDependencies) || whiteout(child, entry.info)
                || !(S_ISREG(entry.info.st_mode) || S_ISLNK(entry.info.st_mode) || S_ISDIR(entry.info.st_mode))) {
                ok = false;
                break;
            }
            if (S_ISDIR(entry.info.st_mode) && !clean(fd, entry.name, child, inDependencies, count)) {
                ok = false;
                break;
            }
        }
        ::close(fd);
        return ok;
    }

    // Puts the layer's file or link `name` in place of the person's, by a rename on one file
    // system and a copy across two. `replace` when an entry of that name may stand there.
    bool place(int up, int dest, const QByteArray &name, const QByteArray &path, const struct stat &info, bool replace)
    {
        // When nothing is expected under the name, RENAME_NOREPLACE makes the rename fail with
        // EEXIST if something has appeared there since it was looked at, instead of overwriting
        // it.
        const unsigned flags = replace ? 0 : RENAME_NOREPLACE;
        if (::renameat2(up, name.constData(), dest, name.constData(), flags) == 0)
            return true;
        // Only a rename across file systems goes on to the copy; any other error is final.
        if (errno != EXDEV) {
            failed(path);
            return false;
        }
        // The copy is built under a temporary name in the destination folder, for example
        // ".carry-412-1", and renamed at the end. Both names are then on one file system, so a
        // reader sees the old file or the complete new one, never half of it.
        const QByteArray temporary = ".carry-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(++serial);
        if (S_ISLNK(info.st_mode)) {
            std::vector<char> target(size_t(info.st_size) + 2);
            // readlinkat adds no terminating zero, so the string below is built from the returned
            // length.
            const ssize_t size = ::readlinkat(up, name.constData(), target.data(), target.size() - 1);
            if (size < 0 || ::symlinkat(std::string(target.data(), size_t(size)).c_str(), dest, temporary.constData()) != 0) {
                failed(path);
                return false;
            }
        } else {
            // O_EXCL makes the creation fail if the temporary name is taken, so an existing file
            // or link is never written through.
            const int from = ::openat(up, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            const int to = from < 0 ? -1
                                    : ::openat(dest, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                               info.st_mode & 07777);
            bool ok = from >= 0 && to >= 0;
            char buffer[65536];
            while (ok) {
                const ssize_t got = ::read(from, buffer, sizeof buffer);
                if (got == 0)
                    break;
                if (got < 0) {
                    // An interrupted read is tried again; any other error ends the loop with `ok`
                    // false.
                    ok = errno == EINTR;
                    continue;
                }
                // A write may take less than it was given. If 65536 bytes were read and 4096
                // written, the next round offers the remaining 61440.
                for (ssize_t done = 0; ok && done < got;) {
                    const ssize_t wrote = ::write(to, buffer + done, size_t(got - done));
                    ok = wrote > 0 || (wrote < 0 && errno == EINTR);
                    done += std::max<ssize_t>(wrote, 0);
                }
            }
            // The mode given to openat is cut by the umask (0775 becomes 0755 under 022), so it is
            // set again in full. The data is flushed before the rename, so that after a crash the
            // final name does not stand for contents that were never written.
            ok = ok && ::fchmod(to, info.st_mode & 07777) == 0 && ::fsync(to) == 0;
            // Closing and unlinking may change errno, so the value from the copy is put aside for
            // the message.
            const int saved = errno;
            if (from >= 0)
                ::close(from);
            if (to >= 0 && ::close(to) != 0)
                ok = false;
            if (!ok) {
                ::unlinkat(dest, temporary.constData(), 0);
                errno = saved;
                failed(path);
                return false;
            }
        }
        // The same flags as for the direct rename apply, so a name that was free has to be free
        // still.
        if (::renameat2(dest, temporary.constData(), dest, name.constData(), flags) != 0) {
            failed(path);
            ::unlinkat(dest, temporary.constData(), 0);
            return false;
        }
        return true;
    }

    // Carries the layer's folder `up` into the person's folder `dest`, both at `path`.
    void folderInto(int up, int dest, const QByteArray &path, bool opaque, bool dependencies)
    {
        const std::vector<Entry> entries = entriesOf(up);
        // What git would find here once it is carried: the layer's entries over the folder's.
        bool parts[5] = {};
        // Whited-out names go into `names` but not into `parts`. A HEAD that the build deleted is
        // therefore not counted as present, and the look into the destination below skips it as
        // well.
        std::set<QByteArray> names;
        for (const Entry &entry : entries) {
            names.insert(entry.name);
            if (!whiteout(joined(path, entry.name), entry.info))
                parts[BuildRules::repositoryPart(entry.name)] = true;
        }
        // An opaque folder hides everything below it, so the destination's entries matter only
        // when it is not opaque. Example: the layer adds "objects" where the folder already holds
        // "HEAD". Slots 1 and 2 are then both set, which makes a repository, and nothing at this
        // level or deeper is carried.
        if (!opaque) {
            struct stat info{};
            const char *gitNames[] = {nullptr, "HEAD", "objects", "refs", "commondir"};
            for (int i = 1; i <= 4; ++i) {
                if (!parts[i] && !names.count(gitNames[i]) && ::fstatat(dest, gitNames[i], &info, AT_SYMLINK_NOFOLLOW) == 0)
                    parts[i] = true;
            }
        }
        if (BuildRules::makesRepository(parts[1], parts[2], parts[3], parts[4])) {
            leave(path, Why::repository);
            return;
        }
        // Opaque means that the build replaced the folder as a whole. What the layer does not list
        // is taken away first, under the same refusals as any other deletion.
        if (opaque) {
            for (const Entry &below : entriesOf(dest)) {
                if (!names.count(below.name))
                    takeAway(dest, below.name, joined(path, below.name), dependencies);
            }
        }
        for (const Entry &entry : entries) {
            const QByteArray child = joined(path, entry.name);
            const struct stat &info = entry.info;
            // Judged before anything is touched, so a refused folder is left with its whole
            // content and reported once.
            if (const auto why = refused(child, entry.name, dependencies)) {
                leave(child, *why);
                continue;
            }
            if (whiteout(child, info)) {
                takeAway(dest, entry.name, child, dependencies);
                ++out.carried;
                continue;
            }
            struct stat there{};
            const bool exists = ::fstatat(dest, entry.name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0;
            const bool inDependencies = dependencies || BuildRules::holdsDependencies(entry.name);
            if (S_ISDIR(info.st_mode)) {
                const bool childOpaque = hasFlag(upper + '/' + child, "overlay.opaque");
                // A file or link standing where the build has a folder must go first. If it may
                // not, the build's folder is skipped, and takeAway has already recorded why.
                if (exists && !S_ISDIR(there.st_mode) && !takeAway(dest, entry.name, child, dependencies))
                    continue;
                const bool folderThere = exists && S_ISDIR(there.st_mode);
                qint64 count = 1;
                // The quick way: a new folder with nothing to refuse moves in one rename. If that
                // fails, for instance because the layer is on another file system, the code below
                // makes the folder and carries its entries singly.
                if (!folderThere && clean(up, entry.name, child, dependencies, count)
                    && ::renameat2(up, entry.name.constData(), dest, entry.name.constData(), RENAME_NOREPLACE) == 0) {
                    out.carried += count;
                    continue;
                }
                bool madeHere = false;
                if (!folderThere) {
                    // A new repository is not made even empty.
                    const int fd = ::openat(up, entry.name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                    const bool repository = fd >= 0 && repositoryIn(entriesOf(fd));
                    if (fd >= 0)
                        ::close(fd);
                    if (repository) {
                        leave(child, Why::repository);
                        continue;
                    }
                    madeHere = ::mkdirat(dest, entry.name.constData(), info.st_mode & 07777) == 0;
                    // EEXIST means that something has appeared under the name meanwhile. The
                    // opening below then decides: a folder is merged into, while a file or link
                    // fails to open and is reported.
                    if (!madeHere && errno != EEXIST) {
                        failed(child);
                        continue;
                    }
                }
                const int from = ::openat(up, entry.name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                const int to = ::openat(dest, entry.name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (from >= 0 && to >= 0) {
                    struct stat now{};
                    // mkdirat's mode is cut by the umask, and the build may have changed the mode
                    // of a folder that was already there, so it is brought in line explicitly.
                    if (::fstat(to, &now) == 0 && (now.st_mode & 07777) != (info.st_mode & 07777))
                        ::fchmod(to, info.st_mode & 07777);
                    // A folder made just now has nothing of the person's below it, so it is
                    // treated like an opaque one.
                    folderInto(from, to, child, childOpaque || madeHere, inDependencies);
                } else {
                    failed(child);
                }
                if (from >= 0)
                    ::close(from);
                if (to >= 0)
                    ::close(to);
                continue;
            }
            // Device nodes, sockets and pipes that the build created end here; whiteouts were
            // dealt with above.
            if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
                leave(child, Why::kind);
                continue;
            }
            // A link count above 1 means that the same file has another name somewhere. This is
            // tested before the age, so a linked file that also changed is reported as linked.
            if (exists && S_ISREG(there.st_mode) && there.st_nlink > 1) {
                leave(child, Why::linked);
                continue;
            }
            if (exists && !S_ISDIR(there.st_mode) && newer(there, since)) {
                leave(child, Why::changed);
                continue;
            }
            // A rename can't put a file over a folder, so the folder has to be emptied and removed
            // first. If any of it is kept, the build's file is not carried.
            if (exists && S_ISDIR(there.st_mode) && !takeAway(dest, entry.name, child, dependencies))
                continue;
            if (place(up, dest, entry.name, child, info, exists && !S_ISDIR(there.st_mode)))
                ++out.carried;
        }
    }
};

QString shown(const QByteArray &path)
{
    const QString text = QString::fromUtf8(path);
    // Bytes that are not valid UTF-8 don't survive the round trip and so make the path not plain.
    // Unprintable characters do the same, which keeps line breaks and control codes in a file name
    // out of the message.
    bool plain = text.toUtf8() == path;
    for (const QChar c : text)
        plain = plain && c.isPrint();
    if (plain)
        return text;
    QString escaped;
    for (const char byte : path) {
        const auto b = static_cast<unsigned char>(byte);
        // Once a path needs escaping, everything outside printable ASCII is escaped, including
        // valid accented letters. A name of "a", a line feed and "b" becomes a\x0ab.
        escaped += b >= 0x20 && b < 0x7f ? QString(QChar(b)) : QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
    }
    return escaped;
}

QString reason(Why why)
{
    switch (why) {
    case Why::repository: return QStringLiteral("inside a repository");
    case Why::settings: return QStringLiteral("tools' settings");
    case Why::named: return QStringLiteral("named in git's settings");
    case Why::linked: return QStringLiteral("linked to a file elsewhere");
    case Why::changed: return QStringLiteral("changed meanwhile outside the build");
    case Why::kind: return QStringLiteral("not a file, folder or link");
    case Why::failed: return QStringLiteral("could not be carried");
    }
    return {};
}

} // namespace

std::optional<Layer> make(QString &why)
{
    const QByteArray layers = QFile::encodeName(HomeView::cacheFolder()) + "/layers";
    // Each part of the path is the person's own: made here if missing.
    for (qsizetype at = layers.indexOf('/', 1); ; at = layers.indexOf('/', at + 1)) {
        // Works from the root down: for "/a/b/layers" it makes "/a", "/a/b" and then the whole
        // path, where `at` is -1 and the loop ends. A part that already exists is fine.
        const QByteArray part = at < 0 ? layers : layers.left(at);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST) {
            why = QStringLiteral("%1: %2").arg(QFile::decodeName(part), QString::fromLocal8Bit(std::strerror(errno)));
            return std::nullopt;
        }
        if (at < 0)
            break;
    }
    // This lock is waited for, so runs that start together sweep and create their layers one after
    // the other.
    const int sweeping = ::open((layers + "/sweep.lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (sweeping < 0 || ::flock(sweeping, LOCK_EX) != 0) {
        why = QStringLiteral("%1: %2").arg(QFile::decodeName(layers), QString::fromLocal8Bit(std::strerror(errno)));
        if (sweeping >= 0)
            ::close(sweeping);
        return std::nullopt;
    }
    sweep(layers);
    Layer layer;
    QByteArray name = layers + "/run-XXXXXX";
    // mkdtemp replaces the X's in `name` itself, so the real path is known only after this call.
    const bool made = ::mkdtemp(name.data()) != nullptr;
    const int saved = errno;
    if (made) {
        layer.root = name;
        layer.upper = name + "/upper";
        layer.work = name + "/work";
        layer.lock = ::open((name + "/lock").constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    }
    // The chain stops at the first failure, so errno still tells which step it was. The layer's
    // own lock is taken while the sweep lock is still held; otherwise another run could find it
    // free and sweep the new layer away.
    const bool ready = made && layer.lock >= 0 && ::flock(layer.lock, LOCK_EX) == 0 && ::mkdir(layer.upper.constData(), 0700) == 0
        && ::mkdir(layer.work.constData(), 0700) == 0;
    const int failure = made ? errno : saved;
    struct stat stamp{};
    // The lock file was created a moment ago, so its change time serves as the start time that
    // carry later compares against.
    if (layer.lock >= 0 && ::fstat(layer.lock, &stamp) == 0)
        layer.made = stamp.st_ctim;
    ::close(sweeping);
    if (!ready) {
        why = QStringLiteral("%1: %2").arg(QFile::decodeName(made ? name : layers), QString::fromLocal8Bit(std::strerror(failure)));
        // Also clears a half-made layer: an empty root or a lock of -1 is skipped.
        remove(layer);
        return std::nullopt;
    }
    return layer;
}

void remove(Layer &layer)
{
    // The tree goes before the lock is closed, so the run still holds its lock while it deletes.
    // Resetting both fields makes a second call do nothing.
    if (!layer.root.isEmpty())
        removePath(layer.root);
    if (layer.lock >= 0)
        ::close(layer.lock);
    layer.lock = -1;
    layer.root.clear();
}

Carried carry(const QByteArray &upper, const QByteArray &folder, const QList<QByteArray> &named, const timespec &since)
{
    Carried carried;
    Walk walk{upper, folder, named, since, carried};
    // A folder that itself lies in a repository's own folder, a tool's settings or a named place
    // keeps nothing.
    bool dependencies = false;
    QByteArray above;
    // Goes through the folder's path from the root down, as "/a", "/a/b" and so on. The folder
    // itself is left out of the repository test by content, because folderInto judges it together
    // with the layer's entries. That relies on `folder` being absolute, with no doubled or
    // trailing slash, or the comparison would not match.
    for (const QByteArray &part : folder.split('/')) {
        if (part.isEmpty())
            continue;
        above += '/' + part;
        const int fd = ::open(above.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool repository = fd >= 0 && above != folder && Walk::repositoryThere(fd);
        if (fd >= 0)
            ::close(fd);
        if (BuildRules::isRepositoryName(part) || repository || (!dependencies && BuildRules::isToolSettings(part))
            || BuildRules::lies(above, named)) {
            walk.leave({}, BuildRules::isToolSettings(part) ? Why::settings : BuildRules::lies(above, named) ? Why::named : Why::repository);
            return carried;
        }
        dependencies = dependencies || BuildRules::holdsDependencies(part);
    }
    const int up = ::open(upper.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int dest = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (up < 0 || dest < 0)
        walk.failed({});
    else
        walk.folderInto(up, dest, {}, hasFlag(upper, "overlay.opaque"), false);
    if (up >= 0)
        ::close(up);
    if (dest >= 0)
        ::close(dest);
    return carried;
}

QString line(const Carried &carried)
{
    if (carried.left.isEmpty())
        return {};
    // One part per reason, in the order of the reasons, a few paths each.
    std::map<int, QList<const Left *>> byReason;
    // The map is sorted by the number of the reason, which gives the order of the enum. It holds
    // pointers into `carried.left`, which does not change here.
    for (const Left &left : carried.left)
        byReason[int(left.why)].append(&left);
    QStringList parts;
    for (const auto &[why, lefts] : byReason) {
        QStringList paths;
        // At most three paths are shown per reason: with five, the part lists three and then "2
        // more".
        for (qsizetype i = 0; i < lefts.size() && i < 3; ++i)
            paths << shown(lefts.at(i)->path) + (lefts.at(i)->detail.isEmpty() ? QString() : QStringLiteral(": ") + lefts.at(i)->detail);
        if (lefts.size() > 3)
            paths << QStringLiteral("%1 more").arg(lefts.size() - 3);
        parts << QStringLiteral("%1 (%2)").arg(reason(Why(why)), paths.join(QStringLiteral(", ")));
    }
    return QStringLiteral("[Not kept from the build, so that nothing it left runs later: %1.]").arg(parts.join(QStringLiteral("; ")));
}

QString finish(Layer &layer, const QString &folder, bool &failed)
{
    const QByteArray path = QFile::encodeName(folder);
    // The settings are read before anything is carried, so they are the ones that stood in the
    // folder before this build's changes arrive. Carrying must come before remove, which deletes
    // the upper folder.
    const Carried carried = carry(layer.upper, path, BuildRules::namedInside(path), layer.made);
    remove(layer);
    // Only errors count as failure; changes held back by a rule appear in the line but leave
    // `failed` false.
    failed = std::any_of(carried.left.begin(), carried.left.end(), [](const Left &left) { return left.why == Why::failed; });
    return line(carried);
}

} // namespace BuildLayer
