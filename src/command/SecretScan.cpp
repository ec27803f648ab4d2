#include "command/SecretScan.h"

#include "command/GitSettingsCopy.h"
#include "command/SecretPlaces.h"
#include "platform/PlainFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SecretScan {

namespace {

constexpr quint32 kCacheVersion = 4;

std::optional<Stamp> stampAt(const QByteArray &path, bool folder)
{
    struct stat info;
    if (::lstat(path.constData(), &info) != 0 || S_ISDIR(info.st_mode) != folder)
        return std::nullopt;
    return stampOf(info);
}

// A regular file with more than one name, which may stand anywhere else.
struct Linked final
{
    QByteArray name;
    quint64 device = 0;
    quint64 inode = 0;
    quint64 links = 0;
};

struct Folder final
{
    Stamp stamp;
    // Read as a toolchain's folder, whose settings are covered too.
    bool programs = false;
    QList<QByteArray> subfolders;
    QList<QByteArray> secretFolders;
    QList<QByteArray> secretFiles;
    QList<Linked> linked;
    // A repository's own folder: the stamp of its settings file and whether it holds a credential.
    Stamp settings;
    bool settingsSecret = false;
};

using Cache = QHash<QByteArray, Folder>;

// The cache file: its version, then each folder's path, stamps and names, numbers in the
// machine's own order and each text after its length. It is read on every run: the names are
// taken where they lie in the file's bytes, not copied (none of them is handed on as it is).
class Reader final
{
public:
    explicit Reader(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }

    template<typename T>
    T number()
    {
        T value{};
        if (m_at + qsizetype(sizeof value) > m_bytes.size()) {
            m_ok = false;
            return value;
        }
        std::memcpy(&value, m_bytes.constData() + m_at, sizeof value);
        m_at += qsizetype(sizeof value);
        return value;
    }

    QByteArray text()
    {
        const quint32 size = number<quint32>();
        if (!m_ok || qsizetype(size) > m_bytes.size() - m_at) {
            m_ok = false;
            return {};
        }
        const QByteArray text = QByteArray::fromRawData(m_bytes.constData() + m_at, qsizetype(size));
        m_at += qsizetype(size);
        return text;
    }

    QList<QByteArray> texts()
    {
        const quint32 count = number<quint32>();
        QList<QByteArray> texts;
        if (!m_ok || qsizetype(count) > (m_bytes.size() - m_at) / qsizetype(sizeof(quint32))) {
            m_ok = false;
            return texts;
        }
        texts.reserve(count);
        for (quint32 i = 0; i < count && m_ok; ++i)
            texts.append(text());
        return texts;
    }

    Stamp stamp() { return Stamp{number<qint64>(), number<qint64>(), number<quint64>(), number<qint64>()}; }

    QList<Linked> linked()
    {
        const quint32 count = number<quint32>();
        QList<Linked> files;
        if (!m_ok || qsizetype(count) > (m_bytes.size() - m_at) / qsizetype(sizeof(quint32) + 3 * sizeof(quint64))) {
            m_ok = false;
            return files;
        }
        files.reserve(count);
        for (quint32 i = 0; i < count && m_ok; ++i) {
            Linked file;
            file.name = text();
            file.device = number<quint64>();
            file.inode = number<quint64>();
            file.links = number<quint64>();
            files.append(file);
        }
        return files;
    }

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
    bool m_ok = true;
};

template<typename T>
void put(QByteArray &out, T value)
{
    out.append(reinterpret_cast<const char *>(&value), qsizetype(sizeof value));
}

void put(QByteArray &out, const QByteArray &text)
{
    put(out, quint32(text.size()));
    out.append(text);
}

void put(QByteArray &out, const QList<QByteArray> &texts)
{
    put(out, quint32(texts.size()));
    for (const QByteArray &text : texts)
        put(out, text);
}

void put(QByteArray &out, const Stamp &stamp)
{
    put(out, stamp.modified);
    put(out, stamp.changed);
    put(out, stamp.inode);
    put(out, stamp.size);
}

void put(QByteArray &out, const QList<Linked> &files)
{
    put(out, quint32(files.size()));
    for (const Linked &file : files) {
        put(out, file.name);
        put(out, file.device);
        put(out, file.inode);
        put(out, file.links);
    }
}

// `bytes` holds the names the answer points into.
Cache load(const QString &file, QByteArray &bytes)
{
    Cache cache;
    QFile in(file);
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly))
        return cache;
    bytes = in.readAll();
    Reader reader(bytes);
    if (reader.number<quint32>() != kCacheVersion)
        return cache;
    const quint32 count = reader.number<quint32>();
    cache.reserve(qsizetype(std::min<quint32>(count, quint32(bytes.size() / 64))));
    for (quint32 i = 0; i < count && reader.ok(); ++i) {
        const QByteArray path = reader.text();
        Folder folder;
        folder.stamp = reader.stamp();
        folder.programs = reader.number<quint8>() != 0;
        folder.subfolders = reader.texts();
        folder.secretFolders = reader.texts();
        folder.secretFiles = reader.texts();
        folder.linked = reader.linked();
        folder.settings = reader.stamp();
        folder.settingsSecret = reader.number<quint8>() != 0;
        cache.insert(path, std::move(folder));
    }
    if (!reader.ok() || !reader.atEnd())
        cache.clear();
    return cache;
}

void save(const QString &file, const Cache &cache)
{
    if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).path()))
        return;
    QByteArray bytes;
    put(bytes, kCacheVersion);
    put(bytes, quint32(cache.size()));
    for (auto it = cache.constBegin(); it != cache.constEnd(); ++it) {
        put(bytes, it.key());
        put(bytes, it->stamp);
        put(bytes, quint8(it->programs));
        put(bytes, it->subfolders);
        put(bytes, it->secretFolders);
        put(bytes, it->secretFiles);
        put(bytes, it->linked);
        put(bytes, it->settings);
        put(bytes, quint8(it->settingsSecret));
    }
    // A cache that could not be kept is read afresh next time; a short one is never left.
    writeFileAtomically(file, bytes, nullptr, true);
}

// Reads one folder's entries; false when it cannot be opened. A regular file is looked at for
// its other names, a folder of programs for its settings too.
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
        struct stat info;
        bool known = false;
        if (type == DT_UNKNOWN || type == DT_REG) {
            if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            known = true;
            type = IFTODT(info.st_mode);
        }
        const QByteArray bytes(name);
        // A link is judged by where it leads, which is scanned (or absent) on its own.
        if (type == DT_LNK)
            continue;
        const QString decoded = QString::fromLocal8Bit(bytes);
        if (SecretPlaces::isChannel(DTTOIF(type)) || SecretPlaces::isSecretName(decoded)
            || (folder.programs && SecretPlaces::isToolchainSetting(decoded, type == DT_DIR)))
            (type == DT_DIR ? folder.secretFolders : folder.secretFiles).append(bytes);
        else if (type == DT_DIR)
            folder.subfolders.append(bytes);
        else if (known && type == DT_REG && info.st_nlink > 1)
            folder.linked.append(Linked{bytes, quint64(info.st_dev), quint64(info.st_ino), quint64(info.st_nlink)});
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
    return GitSettingsCopy::kept(text, GitSettingsCopy::Whose::repository) != text;
}

} // namespace

Stamp stampOf(const struct stat &info)
{
    return Stamp{qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                 qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec, quint64(info.st_ino),
                 qint64(info.st_size)};
}

struct Scan::Kept final
{
    QByteArray bytes; // the cache file's, which the cache's names point into
    Cache cache;
    bool changed = false;
};

std::shared_ptr<Scan::Kept> Scan::readKept(const QString &cacheFile)
{
    auto kept = std::make_shared<Kept>();
    kept->cache = load(cacheFile, kept->bytes);
    return kept;
}

Scan::Scan(const QStringList &roots, const QString &cacheFile, const QStringList &programPlaces)
    : Scan(roots, cacheFile, readKept(cacheFile), programPlaces)
{
}

Scan::Scan(const QStringList &roots, const QString &cacheFile, std::shared_ptr<Kept> kept, const QStringList &programPlaces)
    : m_roots(roots)
    , m_cacheFile(cacheFile)
    , m_kept(std::move(kept))
{
    for (const QString &place : programPlaces)
        m_programPlaces.append(QFile::encodeName(place));
}

Scan::~Scan() = default;

Found Scan::kept(const QString &lookedAt)
{
    m_lookedAt = QFile::encodeName(lookedAt);
    return walk(false, nullptr).found;
}

bool Scan::refresh()
{
    return walk(true, nullptr).reread;
}

Scan::Walk Scan::walk(bool look, const QHash<QByteArray, Stamp> *seen)
{
    Cache &cache = m_kept->cache;
    Walk walk;
    Found &found = walk.found;
    QSet<QByteArray> visited;
    visited.reserve(cache.size());
    found.walked.reserve(cache.size());
    QList<QByteArray> stack;
    // Each multiply linked file's names seen, against the count the file has.
    QHash<QPair<quint64, quint64>, quint64> names;
    QList<Linked> linked;
    for (const QString &root : m_roots)
        stack.append(QFile::encodeName(root));
    while (!stack.isEmpty()) {
        const QByteArray path = stack.takeLast();
        // Hashed once: a folder seen already leaves the set as it was.
        const qsizetype seenBefore = visited.size();
        visited.insert(path);
        if (visited.size() == seenBefore)
            continue;
        auto known = cache.find(path);
        // Taken as kept, the folder is looked at by the run's watcher once its watch is set.
        std::optional<Stamp> stamp;
        const bool lookHere = look || (!m_lookedAt.isEmpty() && (path == m_lookedAt || path.startsWith(m_lookedAt + '/')));
        if (!lookHere && known != cache.end())
            stamp = known->stamp;
        else if (const auto looked = seen ? seen->constFind(path) : QHash<QByteArray, Stamp>::const_iterator(); seen && looked != seen->constEnd())
            stamp = *looked;
        else
            stamp = stampAt(path, true);
        if (!stamp)
            continue;
        const bool programs = std::any_of(m_programPlaces.begin(), m_programPlaces.end(), [&](const QByteArray &place) {
            return path.startsWith(place) && (path.size() == place.size() || path.at(place.size()) == '/');
        });
        if (known == cache.end() || known->stamp != *stamp || known->programs != programs) {
            Folder fresh;
            fresh.stamp = *stamp;
            fresh.programs = programs;
            if (!read(path, fresh))
                continue;
            walk.reread = walk.reread || known != cache.end();
            known = cache.insert(path, fresh);
            m_kept->changed = true;
        }
        // A repository's settings are rewritten in place too: their own stamp tells.
        if (path.endsWith("/.git")) {
            const QByteArray settings = path + "/config";
            const Stamp now = stampAt(settings, false).value_or(Stamp{});
            if (now != known->settings) {
                known->settings = now;
                known->settingsSecret = now != Stamp{} && settingsHoldCredential(settings);
                m_kept->changed = true;
            }
            if (known->settingsSecret)
                found.gitConfigs.append(QFile::decodeName(settings));
        }
        found.walked.append(Walked{path, *stamp});
        const QByteArray prefix = path == "/" ? path : path + '/';
        for (const QByteArray &name : std::as_const(known->secretFolders))
            found.folders.append(QFile::decodeName(prefix + name));
        for (const QByteArray &name : std::as_const(known->secretFiles))
            found.files.append(QFile::decodeName(prefix + name));
        for (const QByteArray &name : std::as_const(known->subfolders))
            stack.append(prefix + name);
        for (const Linked &file : std::as_const(known->linked)) {
            ++names[{file.device, file.inode}];
            linked.append(Linked{prefix + file.name, file.device, file.inode, file.links});
        }
    }
    // A file with a name outside what is shown may be a hidden one under an ordinary name.
    for (const Linked &file : std::as_const(linked)) {
        if (names.value({file.device, file.inode}) < file.links)
            found.files.append(QFile::decodeName(file.name));
    }
    // Folders gone since, or of other runs' roots, are dropped once they outweigh this run's.
    if (cache.size() > 2 * visited.size() + 1000) {
        for (auto it = cache.begin(); it != cache.end();)
            it = visited.contains(it.key()) ? std::next(it) : cache.erase(it);
        m_kept->changed = true;
    }
    if (look && m_kept->changed) {
        save(m_cacheFile, cache);
        m_kept->changed = false;
    }
    return walk;
}

void Scan::keep(const QList<Walked> &seen, bool changed)
{
    if (!changed && !m_kept->changed)
        return;
    QHash<QByteArray, Stamp> looked;
    looked.reserve(seen.size());
    for (const Walked &folder : seen)
        looked.insert(folder.path, folder.stamp);
    walk(true, &looked);
}

} // namespace SecretScan
