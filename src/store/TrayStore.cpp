/*
 * Keeps the list of files on the tray and does the file work that goes with it: copying, moving,
 * trashing and finding free names. Edits build a new list, commit it to m_list and then adjust the
 * set of missing ids, which presentItems() uses as a filter. removeURLs(), clear() and a moving
 * transfer() all end in remove(), the one place that trashes files. refresh() recomputes paths and
 * missing ids at construction and after a foreign change.
 */
#include "store/TrayStore.h"

#include "platform/Clock.h"
#include "platform/FileBookmark.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "store/FreshChange.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// Gives one spelling per path, so paths compare as plain strings: "/a/./b.txt" and "/a/c/../b.txt"
// both become "/a/b.txt". Symbolic links are not resolved here.
QString standardPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

std::optional<QString> standardPath(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString local = url.toLocalFile();
    if (local.isEmpty())
        return std::nullopt;
    return standardPath(local);
}

// Copies a file, or a folder with everything in it by calling itself for each entry. It stops at
// the first failure and leaves what was copied so far; moveEntry cleans that up for its own use.
bool copyEntry(const QString &source, const QString &destination, QString &error)
{
    const QFileInfo info(source);
    // exists() follows a link, so a link whose target is gone needs the second test to count as
    // present.
    if (!info.exists() && !info.isSymLink()) {
        error = QStringLiteral("%1 does not exist").arg(source);
        return false;
    }
    // A link to a folder takes this branch too. Descending into it could recurse without end if it
    // points back at a parent.
    if (!info.isDir() || info.isSymLink()) {
        QFile file(source);
        if (file.copy(destination))
            return true;
        error = file.errorString();
        return false;
    }
    if (!QDir().mkdir(destination)) {
        error = QStringLiteral("could not create the folder %1").arg(destination);
        return false;
    }
    QDirIterator entries(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QString inner = entries.next();
        if (!copyEntry(inner, destination + QLatin1Char('/') + entries.fileName(), error))
            return false;
    }
    return true;
}

// Tries a rename first, which needs no second copy of the data. After the fallback the source is
// touched only when the copy has succeeded.
bool moveEntry(const QString &source, const QString &destination, QString &error)
{
    const QFileInfo info(source);
    if (!info.exists() && !info.isSymLink()) {
        error = QStringLiteral("%1 does not exist").arg(source);
        return false;
    }
    if (QDir().rename(source, destination))
        return true;
    // Another file system: copy, then remove the original only once the copy is complete.
    if (!copyEntry(source, destination, error)) {
        // A folder copy can fail halfway, so the partial tree goes. A link is removed as a link,
        // without reaching into the folder it points to.
        if (QFileInfo(destination).isDir() && !QFileInfo(destination).isSymLink())
            QDir(destination).removeRecursively();
        else
            QFile::remove(destination);
        return false;
    }
    const bool removed = info.isDir() && !info.isSymLink() ? QDir(source).removeRecursively() : QFile::remove(source);
    // Both the original and its copy may exist now. Reporting a failure keeps the item on the
    // tray, since transfer() removes only what succeeded.
    if (!removed) {
        error = QStringLiteral("copied, but could not remove %1").arg(source);
        return false;
    }
    return true;
}

} // namespace

TrayStore::TrayStore(const SaveContext &saving, const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_list(saving, fileName, folder)
{
    connect(&m_list, &StoredListSignals::itemsChanged, this, &TrayStore::itemsChanged);
    // What another process wrote may name files that moved or went away.
    m_list.onForeignChange = [this] { refresh(); };
    // Fills m_missing for the list just loaded; until then presentItems() would include items
    // whose files are gone.
    refresh();
}

QList<TrayItem> TrayStore::presentItems() const
{
    QList<TrayItem> present;
    for (const TrayItem &item : items()) {
        if (!m_missing.contains(item.id))
            present.append(item);
    }
    return present;
}

QString TrayStore::filesFolder() const
{
    return m_folder + QLatin1Char('/') + filesFolderName;
}

bool TrayStore::isInsideFilesFolder(const QString &path) const
{
    // Canonical on both sides: a ".." or a symbolic link must not lead a trash outside the folder.
    const QString folder = QFileInfo(filesFolder()).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, so a file already gone counts
    // as outside.
    if (folder.isEmpty() || file.isEmpty())
        return false;
    // The slash makes the match end at a whole folder name: "/d/Tray Files 2/x" is not inside
    // "/d/Tray Files".
    return file.startsWith(folder + QLatin1Char('/'));
}

void TrayStore::setMissing(const QSet<QUuid> &missing)
{
    if (missing == m_missing)
        return;
    m_missing = missing;
    emit missingChanged();
}

void TrayStore::add(const QList<QUrl> &files, bool isOwnedCopy)
{
    const FreshChange fresh(m_list);
    QSet<QString> known;
    for (const TrayItem &item : this->items())
        known.insert(item.path);
    QList<TrayItem> items = this->items();
    for (const QUrl &url : files) {
        const auto path = standardPath(url);
        if (!path || known.contains(*path))
            continue;
        // Recorded at once, so a file given twice in the same call is added only once.
        known.insert(*path);
        TrayItem item;
        item.id = QUuid::createUuid();
        item.path = *path;
        item.bookmark = makeFileBookmark(url.toLocalFile());
        item.isOwnedCopy = isOwnedCopy;
        item.addedAt = Clock::instance().now();
        items.append(item);
    }
    m_list.commit(items);
    m_list.scheduleSave();
}

std::optional<QUrl> TrayStore::keepCopy(const QUrl &source, const QString &name) const
{
    // The name is chosen before the folder is made; in a folder that does not exist yet every name
    // is free.
    const QString target = uniqueFilePath(filesFolder(), name);
    QString error;
    if (!makeDataFolder(filesFolder())) {
        error = QStringLiteral("could not create the folder %1").arg(filesFolder());
    } else if (!source.isLocalFile()) {
        error = QStringLiteral("%1 is not a local file").arg(source.toString());
    } else if (copyEntry(source.toLocalFile(), target, error)) {
        return QUrl::fromLocalFile(target);
    }
    logLine(QStringLiteral("could not keep dropped file: ") + error);
    return std::nullopt;
}

// Splits the list by id, commits what stays, and only then touches files. Ids that match no item
// are ignored.
void TrayStore::remove(const QSet<QUuid> &ids, bool trash)
{
    const FreshChange fresh(m_list);
    QList<TrayItem> removed;
    QList<TrayItem> kept;
    for (const TrayItem &item : items())
        (ids.contains(item.id) ? removed : kept).append(item);
    m_list.commit(kept);
    QSet<QUuid> missing = m_missing;
    // An id that left the list must not linger in the missing set.
    for (const TrayItem &item : std::as_const(removed))
        missing.remove(item.id);
    setMissing(missing);
    if (trash) {
        for (const TrayItem &item : std::as_const(removed)) {
            if (item.isOwnedCopy && isInsideFilesFolder(item.path))
                moveToTrash(item.path); // a failure leaves the file; the item is gone all the same
        }
    }
    m_list.scheduleSave();
}

// Turns the URLs into standardised paths, the form add() stored, and those into ids for remove().
// URLs that are not local files match nothing.
void TrayStore::removeURLs(const QList<QUrl> &files, bool trash)
{
    const FreshChange fresh(m_list);
    QSet<QString> paths;
    for (const QUrl &url : files) {
        if (const auto path = standardPath(url))
            paths.insert(*path);
    }
    QSet<QUuid> ids;
    for (const TrayItem &item : items()) {
        if (paths.contains(item.path))
            ids.insert(item.id);
    }
    remove(ids, trash);
}

void TrayStore::clear()
{
    const FreshChange fresh(m_list);
    QSet<QUuid> ids;
    for (const TrayItem &item : items())
        ids.insert(item.id);
    remove(ids, true);
}

void TrayStore::refresh()
{
    const FreshChange fresh(m_list);
    QSet<QUuid> missing;
    QList<TrayItem> items = this->items();
    for (TrayItem &item : items) {
        if (item.bookmark) {
            // A bookmark that can't be resolved leaves the stored path as it is, and the check
            // below decides whether the item is missing.
            if (const auto resolved = resolveFileBookmark(*item.bookmark)) {
                if (resolved->path != item.path)
                    item.path = resolved->path;
                if (resolved->isStale)
                    item.bookmark = makeFileBookmark(resolved->path);
            }
        }
        // Checked after the bookmark had its say, so a renamed file that was found again is not
        // reported missing.
        const QFileInfo info(item.path);
        if (!info.exists() && !info.isSymLink())
            missing.insert(item.id);
    }
    // Saves only when a path or a bookmark changed.
    m_list.commit(items);
    setMissing(missing);
}

int TrayStore::transfer(const QUrl &destination, bool move)
{
    const QString folder = destination.toLocalFile();
    int failures = 0;
    QSet<QUuid> moved;
    for (const TrayItem &item : presentItems()) {
        const QString name = QFileInfo(item.path).fileName();
        // Looked up for each item after the previous one was written, so two items named "a.txt"
        // arrive as "a.txt" and "a 2.txt".
        const QString target = uniqueFilePath(folder, name);
        QString error;
        bool ok = false;
        if (folder.isEmpty())
            error = QStringLiteral("the destination is not a local folder");
        else
            ok = move ? moveEntry(item.path, target, error) : copyEntry(item.path, target, error);
        if (ok) {
            moved.insert(item.id);
        } else {
            ++failures;
            logLine(QStringLiteral("could not transfer %1: %2").arg(name, error));
        }
    }
    // Removed together after the loop, and without trash: the files already lie in the
    // destination.
    if (move)
        remove(moved, false);
    return failures;
}

QString uniqueFilePath(const QString &folder, const QString &requested)
{
    // Only a name inside the folder: "../x" or "a/b" must not lead the write elsewhere.
    QString name = requested.section(QLatin1Char('/'), -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("Untitled");
    const auto exists = [](const QString &path) {
        const QFileInfo info(path);
        // A link with a missing target still occupies its name.
        return info.exists() || info.isSymLink();
    };
    const QString base = QDir(folder).filePath(name);
    if (!exists(base))
        return base;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // ".notes" has no extension: its only dot starts the name.
    const bool hasExtension = dot > 0 && dot < name.size() - 1;
    // Only the last dot splits the name: "archive.tar.gz" gives the stem "archive.tar" and the
    // extension "gz", so the next name is "archive.tar 2.gz". A dot at the very end, as in
    // "notes.", counts as no extension and gives "notes. 2".
    const QString stem = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot + 1) : QString();
    for (qint64 n = 2;; ++n) {
        QString candidate = stem + QLatin1Char(' ') + QString::number(n);
        if (hasExtension)
            candidate += QLatin1Char('.') + extension;
        const QString path = QDir(folder).filePath(candidate);
        if (!exists(path))
            return path;
    }
}

QUrl uniqueFileURL(const QUrl &folder, const QString &name)
{
    return QUrl::fromLocalFile(uniqueFilePath(folder.toLocalFile(), name));
}
