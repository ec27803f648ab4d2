/*
 * Makes zips, re-encoded pictures and MP4 videos from tray files. The tools share one pattern:
 * make the output folder, reserve a free name with `createUnique`, write the result there, and
 * delete the reserved file if anything fails. A zip succeeds or fails as a whole, while the
 * picture and video tools skip a bad input and go on. They keep no state between calls apart from
 * the libarchive function table, which is loaded once.
 */
#include "tools/tray/TrayTools.h"

#include "platform/HeicWriter.h"
#include "platform/LaunchHooks.h"
#include "platform/ProcessRunner.h"
#include "platform/SystemLibrary.h"
#include "store/TrayStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QMimeDatabase>
#include <QStandardPaths>

#include <archive.h>
#include <archive_entry.h>
#include <QUuid>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace TrayTools {

QString outputFolder()
{
    if (const auto folder = LaunchHooks::trayOutput())
        return *folder;
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

Kind kindOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return Kind::other;
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("x.") + suffix);
    // An extension may belong to several types. The first picture or video type decides, and types
    // of other sorts before it don't end the search.
    for (const QMimeType &type : types) {
        if (type.name().startsWith(QLatin1String("image/")))
            return Kind::picture;
        if (type.name().startsWith(QLatin1String("video/")))
            return Kind::video;
    }
    return Kind::other;
}

QString zipBaseName(const QList<QUrl> &inputs, const QDateTime &now)
{
    // Only the last extension goes: "data.tar.gz" gives "data.tar".
    if (inputs.size() == 1)
        return QFileInfo(inputs.first().toLocalFile()).completeBaseName();
    // The time is written with a dot, as in "Tray 5 Mar 14.07", because a colon is not allowed in
    // file names on some file systems.
    return QStringLiteral("Tray ") + QLocale().toString(now.toLocalTime(), QStringLiteral("d MMM HH.mm"));
}

std::optional<QString> createUnique(const QString &folder, const QString &name)
{
    // The name that was free a moment ago may be taken by a parallel tool: try the next.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = uniqueFilePath(folder, name);
        // O_EXCL makes the test for a free name and the creation one step, so two tools can't both
        // get the same path.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            // The empty file now belongs to the caller, who must fill it or remove it.
            return path;
        }
        // Only a name taken in the meantime is worth another try. Other errors, such as a folder
        // without write permission, would come back each time.
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

namespace {

// libarchive is opened at the first zip made, not with the app.
struct LibArchive final
{
    // The types come from the libarchive header, so a call through the table is checked like a
    // direct one.
    decltype(&archive_write_new) writeNew;
    decltype(&archive_write_set_format_zip) setFormatZip;
    decltype(&archive_write_open_filename) openFilename;
    decltype(&archive_write_header) writeHeader;
    decltype(&archive_write_data) writeData;
    decltype(&archive_write_close) close;
    decltype(&archive_write_free) free;
    decltype(&archive_entry_new) entryNew;
    decltype(&archive_entry_free) entryFree;
    decltype(&archive_entry_set_pathname_utf8) setPathname;
    decltype(&archive_entry_set_mtime) setMtime;
    decltype(&archive_entry_set_filetype) setFiletype;
    decltype(&archive_entry_set_perm) setPerm;
    decltype(&archive_entry_set_size) setSize;

    // Null when the library or one of its functions is missing.
    static const LibArchive *library()
    {
        // The soname fixes the library's major version, which has to fit the header these
        // signatures come from.
        static constexpr char so[] = "libarchive.so.13";
        // The values fill the members by position, so both lists must keep the same order. The
        // static is set up once, even with several threads, and a failed load is therefore not
        // tried again before the app restarts.
        static const LibArchive calls{OMBREL_SYSTEM_FUNCTION(so, archive_write_new),
                                      OMBREL_SYSTEM_FUNCTION(so, archive_write_set_format_zip),
                                      OMBREL_SYSTEM_FUNCTION(so, archive_write_open_filename),
                                      OMBREL_SYSTEM_FUNCTION(so, archive_write_header),
                                      OMBREL_SYSTEM_FUNCTION(so, archive_write_data),
                                      OMBREL_SYSTEM_FUNCTION(so, archive_write_close),
                                      OMBREL_SYSTEM_FUNCTION(so, archive_write_free),
                                      OMBREL_SYSTEM_FUNCTION(so, archive_entry_new),
                                      OMBREL_SYSTEM_FUNCTION(so, archive_entry_free),
                                      OMBREL_SYSTEM_FUNCTION(so, archive_entry_set_pathname_utf8),
                                      OMBREL_SYSTEM_FUNCTION(so, archive_entry_set_mtime),
                                      OMBREL_SYSTEM_FUNCTION(so, archive_entry_set_filetype),
                                      OMBREL_SYSTEM_FUNCTION(so, archive_entry_set_perm),
                                      OMBREL_SYSTEM_FUNCTION(so, archive_entry_set_size)};
        // A table with a gap is not handed out, so callers may use its functions without testing
        // each one.
        const bool complete = calls.writeNew && calls.setFormatZip && calls.openFilename && calls.writeHeader
                              && calls.writeData && calls.close && calls.free && calls.entryNew && calls.entryFree
                              && calls.setPathname && calls.setMtime && calls.setFiletype && calls.setPerm
                              && calls.setSize;
        return complete ? &calls : nullptr;
    }
};

// Adds one file, or a folder with everything below it, under `entryName`. A folder is written as
// an entry of its own before its children, so empty folders survive too. The first failure ends
// the whole walk and makes `zip` discard the archive.
bool addFile(const LibArchive &la, archive *a, const QString &path, const QString &entryName)
{
    const QFileInfo info(path);
    archive_entry *entry = la.entryNew();
    const QByteArray name = entryName.toUtf8();
    la.setPathname(entry, name.constData());
    la.setMtime(entry, info.lastModified().toSecsSinceEpoch(), 0);
    bool ok = true;
    if (info.isDir()) {
        la.setFiletype(entry, AE_IFDIR);
        // Permissions are fixed, 0755 for folders and 0644 for files, so those of the originals,
        // the executable bit included, are not carried over.
        la.setPerm(entry, 0755);
        ok = la.writeHeader(a, entry) == ARCHIVE_OK;
        // The header is written, so the entry can go before the recursion; a deep tree then
        // doesn't hold one entry for each level.
        la.entryFree(entry);
        if (!ok)
            return false;
        QDir dir(path);
        // Hidden files are asked for explicitly, as QDir leaves them out by default. Sorting by
        // name gives a steady order of entries.
        const QFileInfoList children =
            dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo &child : children) {
            if (child.isSymLink())
                continue; // links stay out, as their targets may lie anywhere
            // Children extend the parent's entry name with a slash: "photos" and "a.jpg" give
            // "photos/a.jpg".
            if (!addFile(la, a, child.filePath(), entryName + QLatin1Char('/') + child.fileName()))
                return false;
        }
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        la.entryFree(entry);
        return false;
    }
    la.setFiletype(entry, AE_IFREG);
    la.setPerm(entry, 0644);
    // The size has to be set before the header is written. libarchive takes no more data than this
    // for the entry.
    la.setSize(entry, file.size());
    ok = la.writeHeader(a, entry) == ARCHIVE_OK;
    la.entryFree(entry);
    // Reading in pieces of 1 MiB keeps memory use flat for large files; the buffer is filled by
    // each read, so it needs no clearing.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    while (ok) {
        // A negative count is a read error and fails the file, zero is its end. A file of 3 MiB
        // takes three full rounds and a fourth that reads nothing.
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        // A short write counts as failure. It also catches a file that grew after its size was
        // taken, since the surplus is not accepted.
        ok = la.writeData(a, buffer.constData(), size_t(n)) == n;
    }
    return ok;
}

// A name that is free among the names already used in the archive's folder.
QString freeEntryName(const QString &name, QSet<QString> &used)
{
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix();
    QString candidate = name;
    // The number goes before the extension: a second "a.txt" becomes "a 2.txt", a third "a 3.txt".
    // Names without an extension and dot files get it at the end, as in "notes 2" or ".env 2".
    for (int n = 2; used.contains(candidate); ++n)
        candidate = suffix.isEmpty() || base.isEmpty() ? name + QStringLiteral(" %1").arg(n)
                                                       : base + QStringLiteral(" %1.").arg(n) + suffix;
    // The chosen name is recorded too, so a later input that is really called "a 2.txt" can't
    // collide with it.
    used.insert(candidate);
    return candidate;
}

} // namespace

std::optional<QString> zip(const QList<QUrl> &inputs, const QString &folder, const QDateTime &now)
{
    // The output folder (a fresh home's Downloads among them) is made when it is missing.
    if (inputs.isEmpty() || !QDir().mkpath(folder))
        return std::nullopt;
    const QString base = zipBaseName(inputs, now);
    const auto destination = createUnique(folder, base + QStringLiteral(".zip"));
    if (!destination)
        return std::nullopt;
    const LibArchive *la = LibArchive::library();
    // The name is already reserved at this point, so the empty file has to be removed again.
    if (!la) {
        QFile::remove(*destination);
        return std::nullopt;
    }
    archive *a = la->writeNew();
    la->setFormatZip(a);
    // Opening by name writes over the empty file that `createUnique` left there.
    bool ok = la->openFilename(a, QFile::encodeName(*destination).constData()) == ARCHIVE_OK;
    QSet<QString> used;
    for (const QUrl &url : inputs) {
        // Leaves the loop rather than the function, so that the archive is still closed and freed
        // below.
        if (!ok)
            break;
        const QString path = url.toLocalFile();
        // Inputs from different folders may share a name: two files "x.txt" become "x.txt" and "x
        // 2.txt" in the archive.
        const QString name = freeEntryName(QFileInfo(path).fileName(), used);
        ok = QFileInfo::exists(path)
            && addFile(*la, a, path, inputs.size() == 1 ? name : base + QLatin1Char('/') + name);
    }
    // close stands first so that it runs even after a failure. It writes the zip's directory at
    // the end of the file, so an error here, such as a full disk, makes the archive unusable.
    ok = la->close(a) == ARCHIVE_OK && ok;
    la->free(a);
    if (!ok) {
        QFile::remove(*destination);
        return std::nullopt;
    }
    return destination;
}

QStringList reencodeImages(const QList<QUrl> &inputs, int maxSide, const QString &suffix, const QByteArray &format,
                           int quality, const QString &folder)
{
    QStringList written;
    if (!QDir().mkpath(folder))
        return written;
    for (const QUrl &url : inputs) {
        const QString path = url.toLocalFile();
        if (kindOf(path) != Kind::picture)
            continue;
        QImageReader reader(path);
        // A rotation stored in the metadata is applied to the pixels, so the output looks upright
        // without it.
        reader.setAutoTransform(true);
        QImage image = reader.read();
        if (image.isNull())
            continue;
        // Pictures are only ever made smaller: with a limit of 1600, 4000 x 3000 becomes 1600 x
        // 1200, while 800 x 600 stays as it is.
        if (maxSide > 0 && std::max(image.width(), image.height()) > maxSide)
            image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QString extension = format == "jpeg" ? QStringLiteral("jpg") : QString::fromLatin1(format);
        // "beach.png" with the suffix "-small" and the format "jpeg" becomes "beach-small.jpg".
        const QString name = QFileInfo(path).completeBaseName() + suffix + QLatin1Char('.') + extension;
        const auto destination = createUnique(folder, name);
        if (!destination)
            continue;
        bool ok = false;
        if (format == "heic") {
            ok = writeHeic(image, *destination, quality);
        } else {
            QImageWriter writer(*destination, format);
            writer.setQuality(quality);
            // JPEG has no transparency, so the alpha channel is dropped before writing.
            if (format == "jpeg" && image.hasAlphaChannel())
                image = image.convertToFormat(QImage::Format_RGB32);
            ok = writer.write(image);
        }
        // A failed picture leaves no empty file behind and doesn't stop those after it.
        if (ok)
            written.append(*destination);
        else
            QFile::remove(*destination);
    }
    return written;
}

QStringList convertVideos(const QList<QUrl> &inputs, const QString &folder)
{
    QStringList written;
    if (!QDir().mkpath(folder))
        return written;
    for (const QUrl &url : inputs) {
        const QString input = url.toLocalFile();
        if (kindOf(input) != Kind::video)
            continue;
        // The name is ours once created exclusively; ffmpeg writes beside it (refusing to
        // overwrite anything) and its result then takes the reserved name.
        const auto destination = createUnique(folder, QFileInfo(input).completeBaseName() + QStringLiteral(".mp4"));
        if (!destination)
            continue;
        // The random part keeps parallel conversions apart. The name must still end in ".mp4",
        // because ffmpeg chooses the container by the extension.
        const QString part = *destination + QStringLiteral(".part-")
            + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".mp4");
        // "-nostdin" keeps ffmpeg from waiting for keys, and "+faststart" puts the index at the
        // front so that playback can begin before the whole file has loaded. One video may take up
        // to an hour, and result() blocks until the run ends.
        const ProcessResult result =
            ProcessRunner::run(QStringLiteral("ffmpeg"),
                               {QStringLiteral("-nostdin"), QStringLiteral("-n"), QStringLiteral("-loglevel"),
                                QStringLiteral("error"), QStringLiteral("-i"), input, QStringLiteral("-c:v"),
                                QStringLiteral("libx264"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                                QStringLiteral("-movflags"), QStringLiteral("+faststart"), part},
                               3600)
                .result();
        // The order matters: only a run that succeeded and wrote something is renamed. Both names
        // lie in the same folder, so the rename replaces the reserved empty file in one step.
        if (result.status == 0 && QFileInfo(part).size() > 0 && std::rename(QFile::encodeName(part).constData(),
                                                                      QFile::encodeName(*destination).constData()) == 0) {
            written.append(*destination);
            continue;
        }
        // Reached after a failed run, an empty result or a failed rename, so both the partial file
        // and the reserved name are cleared.
        QFile::remove(part);
        QFile::remove(*destination);
    }
    return written;
}

qint64 totalFileSize(const QList<QUrl> &files)
{
    qint64 total = 0;
    for (const QUrl &url : files) {
        const QFileInfo info(url.toLocalFile());
        // A file that has vanished counts as nothing.
        if (info.exists())
            total += info.size();
    }
    return total;
}

std::optional<QString> savingsText(const QList<QUrl> &inputs, const QList<QUrl> &outputs)
{
    const qint64 a = totalFileSize(inputs);
    const qint64 b = totalFileSize(outputs);
    // Requiring at least one byte on both sides avoids a division by zero and a claim of 100% when
    // the outputs are gone.
    if (b >= a || a < 1 || b < 1)
        return std::nullopt;
    // The cast cuts off the fraction: from 3000 to 1000 bytes is 66.7, shown as "66% smaller".
    const int percent = int((1.0 - double(b) / double(a)) * 100.0);
    return QString::number(percent) + QStringLiteral("% smaller");
}

} // namespace TrayTools
