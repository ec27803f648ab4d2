#include "command/SecretScan.h"

#include "command/GitSettingsCopy.h"
#include "command/SecretPlaces.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SecretScan {

namespace {

constexpr quint32 kCacheVersion = 1;

struct Stamp final
{
    qint64 modified = 0;
    qint64 changed = 0;
    quint64 inode = 0;
    qint64 size = 0;

    friend bool operator==(const Stamp &, const Stamp &) = default;
};

// Both times, to the nanosecond: a folder's modification time changes with every entry made,
// removed or renamed in it, and its change time cannot be set back.
std::optional<Stamp> stampOf(const QByteArray &path, bool folder)
{
    struct stat info;
    if (::lstat(path.constData(), &info) != 0 || S_ISDIR(info.st_mode) != folder)
        return std::nullopt;
    return Stamp{qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                 qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec, quint64(info.st_ino),
                 qint64(info.st_size)};
}

struct Folder final
{
    Stamp stamp;
    QList<QByteArray> subfolders;
    QList<QByteArray> secretFolders;
    QList<QByteArray> secretFiles;
    // A repository's own folder: the stamp of its settings file and whether it holds a credential.
    Stamp settings;
    bool settingsSecret = false;
};

QDataStream &operator<<(QDataStream &out, const Stamp &s)
{
    return out << s.modified << s.changed << s.inode << s.size;
}
QDataStream &operator>>(QDataStream &in, Stamp &s)
{
    return in >> s.modified >> s.changed >> s.inode >> s.size;
}
QDataStream &operator<<(QDataStream &out, const Folder &f)
{
    return out << f.stamp << f.subfolders << f.secretFolders << f.secretFiles << f.settings << f.settingsSecret;
}
QDataStream &operator>>(QDataStream &in, Folder &f)
{
    return in >> f.stamp >> f.subfolders >> f.secretFolders >> f.secretFiles >> f.settings >> f.settingsSecret;
}

using Cache = QHash<QByteArray, Folder>;

Cache load(const QString &file)
{
    Cache cache;
    QFile in(file);
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly))
        return cache;
    QDataStream stream(&in);
    quint32 version = 0;
    stream >> version;
    if (version != kCacheVersion)
        return cache;
    stream >> cache;
    if (stream.status() != QDataStream::Ok)
        cache.clear();
    return cache;
}

void save(const QString &file, const Cache &cache)
{
    if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).path()))
        return;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDataStream stream(&out);
    stream << kCacheVersion << cache;
    out.commit();
}

// Reads one folder's entries; false when it cannot be opened.
bool read(const QByteArray &path, Folder &folder)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat info;
            if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISSOCK(info.st_mode) ? DT_SOCK : S_ISLNK(info.st_mode) ? DT_LNK : DT_REG;
        }
        const QByteArray bytes(name);
        // A link is judged by where it leads, which is scanned (or absent) on its own.
        if (type == DT_LNK)
            continue;
        if (type == DT_SOCK || SecretPlaces::isSecretName(QString::fromLocal8Bit(bytes)))
            (type == DT_DIR ? folder.secretFolders : folder.secretFiles).append(bytes);
        else if (type == DT_DIR)
            folder.subfolders.append(bytes);
    }
    ::closedir(dir);
    return true;
}

bool settingsHoldCredential(const QByteArray &file)
{
    QFile in(QString::fromLocal8Bit(file));
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = in.read(1 << 20);
    return GitSettingsCopy::withoutCredentials(text) != text;
}

} // namespace

Found scan(const QStringList &roots, const QString &cacheFile)
{
    Cache cache = load(cacheFile);
    bool changed = false;
    Found found;
    QSet<QByteArray> visited;
    QList<QByteArray> stack;
    for (const QString &root : roots)
        stack.append(QFile::encodeName(root));
    while (!stack.isEmpty()) {
        const QByteArray path = stack.takeLast();
        if (visited.contains(path))
            continue;
        visited.insert(path);
        const std::optional<Stamp> stamp = stampOf(path, true);
        if (!stamp)
            continue;
        auto known = cache.find(path);
        if (known == cache.end() || known->stamp != *stamp) {
            Folder fresh;
            fresh.stamp = *stamp;
            if (!read(path, fresh))
                continue;
            known = cache.insert(path, fresh);
            changed = true;
        }
        // A repository's settings are rewritten in place too: their own stamp tells.
        if (path.endsWith("/.git")) {
            const QByteArray settings = path + "/config";
            const Stamp now = stampOf(settings, false).value_or(Stamp{});
            if (now != known->settings) {
                known->settings = now;
                known->settingsSecret = now != Stamp{} && settingsHoldCredential(settings);
                changed = true;
            }
            if (known->settingsSecret)
                found.gitConfigs.append(QFile::decodeName(settings));
        }
        found.walked.append(QFile::decodeName(path));
        const QByteArray prefix = path == "/" ? path : path + '/';
        for (const QByteArray &name : std::as_const(known->secretFolders))
            found.folders.append(QFile::decodeName(prefix + name));
        for (const QByteArray &name : std::as_const(known->secretFiles))
            found.files.append(QFile::decodeName(prefix + name));
        for (const QByteArray &name : std::as_const(known->subfolders))
            stack.append(prefix + name);
    }
    // Folders gone since, or of other runs' roots, are dropped once they outweigh this run's.
    if (cache.size() > 2 * visited.size() + 1000) {
        for (auto it = cache.begin(); it != cache.end();)
            it = visited.contains(it.key()) ? std::next(it) : cache.erase(it);
        changed = true;
    }
    if (changed)
        save(cacheFile, cache);
    return found;
}

} // namespace SecretScan
