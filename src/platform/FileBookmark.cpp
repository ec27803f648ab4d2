/*
 * Turns a path into a compact JSON record and back, on the strength of the device and inode pair
 * that both directions read through identityOf(). Making a record needs the file to exist.
 * Resolving one compares the stored pair with what is at the stored path, then with the other
 * entries of that folder, and last settles for whatever has the path now.
 */
#include "platform/FileBookmark.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

namespace {

struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

std::optional<FileIdentity> identityOf(const QString &path)
{
    struct stat info {};
    // lstat does not follow a symbolic link, so a bookmarked link is recognised as itself and not
    // as its target.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino)};
}

} // namespace

std::optional<QByteArray> makeFileBookmark(const QString &path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const auto identity = identityOf(absolute);
    if (!identity)
        return std::nullopt;
    const QJsonObject record{
        {QStringLiteral("path"), absolute},
        // As text: JSON numbers would lose the high bits of large inode numbers.
        {QStringLiteral("device"), QString::number(identity->device)},
        {QStringLiteral("inode"), QString::number(identity->inode)},
    };
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

std::optional<ResolvedBookmark> resolveFileBookmark(const QByteArray &bookmark)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bookmark, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject record = doc.object();
    const QString path = record.value(QLatin1String("path")).toString();
    bool deviceOk = false;
    bool inodeOk = false;
    const FileIdentity wanted{record.value(QLatin1String("device")).toString().toULongLong(&deviceOk),
                              record.value(QLatin1String("inode")).toString().toULongLong(&inodeOk)};
    // A missing or non-numeric field leaves its flag false and ends here, instead of passing for
    // device 0 or inode 0.
    if (!QDir::isAbsolutePath(path) || !deviceOk || !inodeOk)
        return std::nullopt;

    const auto atPath = identityOf(path);
    if (atPath && *atPath == wanted)
        return ResolvedBookmark{path, false};

    // Renamed within its folder: the same inode under another name.
    const QString folder = QFileInfo(path).absolutePath();
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QString candidate = entries.next();
        // An entry that vanished since the listing gives no identity, which never equals `wanted`,
        // so the search goes on.
        if (identityOf(candidate) == wanted)
            return ResolvedBookmark{QDir::cleanPath(candidate), true};
    }
    // Inode 12 was stored, 15 has the path now and no sibling has 12: the path still wins, marked
    // stale.
    if (atPath)
        return ResolvedBookmark{path, true};
    return std::nullopt;
}
