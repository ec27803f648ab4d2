/*
 * Tells from the program's path what kind of place it runs from, moves it into the home folder's
 * Applications folder and starts it again from there. A move copies the program and its libraries
 * under temporary names in the target folder, renames them into place, and sends the originals to
 * the Trash last, so that a failed copy or rename can be undone. The relaunch goes through a shell
 * that waits for this process to end.
 */
#include "app/MoveGate.h"

#include "platform/AppLibrary.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

#include <unistd.h>

namespace {

const QString kShell = QStringLiteral("/bin/sh");
// $0 is the process to wait for; "$@" the program and its arguments.
const QString kRelaunchScript =
    QStringLiteral("while kill -0 \"$0\" 2>/dev/null; do sleep 0.1; done; exec \"$@\"");

QString resolved(const QString &path)
{
    // canonicalFilePath is empty for a path that does not exist, such as a destination before the
    // first move; the cleaned absolute path is used then.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

bool isUnder(const QString &path, const QString &folder)
{
    // The added slash keeps /optional/app from counting as under /opt.
    const QString f = QDir::cleanPath(folder);
    return path.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'));
}

bool inBuildTree(const QString &path)
{
    // Climbs from the program's folder to the root, so build/src/app is recognised by
    // build/CMakeCache.txt.
    QDir dir = QFileInfo(path).absoluteDir();
    while (true) {
        if (QFileInfo::exists(dir.filePath(QStringLiteral("CMakeCache.txt"))))
            return true;
        if (!dir.cdUp())
            return false;
    }
}

QString stagingPath(const QString &folder, const QString &name, const char *what)
{
    // Staging in the target folder keeps the later rename within one folder; the random part
    // avoids clashes with leftovers.
    return folder + QStringLiteral("/.tolvane-") + QLatin1String(what) + QLatin1Char('-')
        + QUuid::createUuid().toString(QUuid::Id128).left(12) + QLatin1Char('-') + name;
}

void removeItem(const QString &path)
{
    const QFileInfo info(path);
    // isDir follows links, so without the second test a link to a folder would cost that folder
    // its contents.
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The link's own text: a relative link inside a bundle stays relative in the copy.
QString linkText(const QString &path)
{
    QByteArray buffer(4096, '\0');
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer.data(), buffer.size());
    // readlink cuts a longer text without telling, so a full buffer counts as a failure: at most
    // 4095 bytes pass.
    return n < 0 || n >= buffer.size() ? QString() : QFile::decodeName(buffer.left(n));
}

bool copyFile(const QString &from, const QString &to, QString *error)
{
    const QFileInfo info(from);
    if (info.isSymLink()) {
        const QString target = linkText(from);
        if (target.isEmpty() || !QFile::link(target, to)) {
            setError(error, QStringLiteral("could not copy the link %1").arg(from));
            return false;
        }
        return true;
    }
    QFile source(from);
    if (!source.copy(to)) {
        setError(error, QStringLiteral("could not copy %1 to %2: %3").arg(from, to, source.errorString()));
        return false;
    }
    QFile::setPermissions(to, info.permissions());
    return true;
}

} // namespace

MoveGate::Place MoveGate::placeOf(const QString &executablePath)
{
    // The first match wins: a build tree inside the Applications folder counts as
    // userApplications.
    const QString path = resolved(executablePath);
    if (isUnder(path, QStringLiteral("/usr")))
        return Place::systemPrefix;
    if (isUnder(path, QStringLiteral("/opt")))
        return Place::opt;
    // The path has its links resolved, so if the home folder is reached through a link, only the
    // resolved folder matches.
    if (isUnder(path, applicationsFolder()) || isUnder(path, resolved(applicationsFolder())))
        return Place::userApplications;
    if (inBuildTree(path))
        return Place::buildTree;
    return Place::elsewhere;
}

bool MoveGate::isInApplications(const QString &executablePath)
{
    // True also for /usr, /opt and build trees, not just for the Applications folder.
    return placeOf(executablePath) != Place::elsewhere;
}

QString MoveGate::realBundlePath()
{
    return resolved(QCoreApplication::applicationFilePath());
}

QString MoveGate::applicationsFolder()
{
    return homeDir() + QStringLiteral("/Applications");
}

QString MoveGate::destinationFor(const QString &bundlePath)
{
    return applicationsFolder() + QLatin1Char('/') + QFileInfo(bundlePath).fileName();
}

bool MoveGate::copyItem(const QString &from, const QString &to, QString *error)
{
    const QFileInfo info(from);
    if (!info.exists()) {
        setError(error, QStringLiteral("%1 does not exist").arg(from));
        return false;
    }
    if (!info.isDir() || info.isSymLink())
        return copyFile(from, to, error);

    // mkdir fails on an existing folder, so a copy is not merged into one.
    if (!QDir().mkdir(to)) {
        setError(error, QStringLiteral("could not create %1").arg(to));
        return false;
    }
    // Linked folders are not entered but copied as links below, and System also lists links whose
    // target is missing. A folder comes before its contents, so its copy exists when they arrive.
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QFileInfo entry = it.fileInfo();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        if (entry.isDir() && !entry.isSymLink()) {
            if (!QDir().mkdir(target)) {
                setError(error, QStringLiteral("could not create %1").arg(target));
                return false;
            }
        } else if (!copyFile(source, target, error)) {
            return false;
        }
    }
    // Set last, because a folder without write permission could not be filled.
    QFile::setPermissions(to, info.permissions());
    return true;
}

QStringList MoveGate::companionsOf(const QString &bundlePath)
{
    const QFileInfo bundle(resolved(bundlePath));
    if (bundle.isDir())
        return {};
    // Each library where the program finds it (beside it, or in an install's lib folder); the
    // copies lie beside.
    QStringList companions;
    for (const char *name : AppLibrary::fileNames) {
        for (const QString &library : AppLibrary::candidates(bundle.filePath(), QLatin1String(name))) {
            if (QFileInfo::exists(library)) {
                companions.append(library);
                break;
            }
        }
    }
    return companions;
}

MoveGate::MoveResult MoveGate::moveToApplications(const QString &bundlePath, const CopyStep &copy)
{
    MoveResult result;
    const QString real = resolved(bundlePath);
    const QString folder = applicationsFolder();
    const QString destination = destinationFor(real);
    result.destination = destination;

    if (!QFileInfo::exists(real)) {
        result.error = QStringLiteral("%1 does not exist").arg(real);
        return result;
    }
    // Both sides are resolved, so a destination that is a link to this program counts as the same
    // place.
    if (resolved(destination) == real) {
        result.error = QStringLiteral("the app already lies in %1").arg(folder);
        return result;
    }
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        result.error = QStringLiteral("could not create %1").arg(folder);
        return result;
    }

    // The program and the library it loads move together. Each copy lands under a name of its
    // own first, so that nothing is replaced by a partial copy.
    const QStringList items = QStringList{real} + companionsOf(real);
    QStringList stagings;
    const auto removeStagings = [&stagings] {
        for (const QString &staging : stagings)
            removeItem(staging);
    };
    for (const QString &item : items) {
        // Noted before the copy runs, so that a half-written one is removed too.
        stagings.append(stagingPath(folder, QFileInfo(item).fileName(), "copy"));
        QString error;
        if (!copy(item, stagings.last(), &error)) {
            removeStagings();
            result.error = error.isEmpty() ? QStringLiteral("could not copy %1").arg(item) : error;
            return result;
        }
    }

    // What was put in place so far, and the older copies it replaced, for an undo.
    QStringList placed;
    QStringList olderInTrash;
    const auto undo = [&] {
        // Both lists grow together; an empty path means nothing was replaced. Say item 0 is placed
        // and the rename of item 1 fails: the older item 1 has gone back already, then the new
        // item 0 is removed, its older copy returns, and the staging of item 1 is deleted.
        for (qsizetype i = 0; i < placed.size(); ++i) {
            removeItem(placed.at(i));
            if (!olderInTrash.at(i).isEmpty())
                QFile::rename(olderInTrash.at(i), placed.at(i));
        }
        removeStagings();
    };
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString target = folder + QLatin1Char('/') + QFileInfo(items.at(i)).fileName();
        QString trashed;
        const QFileInfo older(target);
        // exists is false for a broken link, hence isSymLink. The older item must leave first, as
        // QFile::rename does not overwrite.
        if ((older.exists() || older.isSymLink()) && !QFile::moveToTrash(target, &trashed)) {
            undo();
            result.error = QStringLiteral("could not move the older %1 to the Trash").arg(target);
            return result;
        }
        if (!QFile::rename(stagings.at(i), target)) {
            if (!trashed.isEmpty())
                QFile::rename(trashed, target);
            undo();
            result.error = QStringLiteral("could not put the copy in place at %1").arg(target);
            return result;
        }
        placed.append(target);
        olderInTrash.append(trashed);
    }

    // The originals go only once the new copies are in place. One that cannot be trashed is
    // logged, and the move still counts as done.
    for (const QString &item : items) {
        QString trashError;
        if (!moveToTrash(item, &trashError))
            logLine(QStringLiteral("the copy at %1 stays where it was: %2").arg(item, trashError));
    }
    result.moved = true;
    return result;
}

QStringList MoveGate::relaunchArguments(qint64 pid, const QString &destination, const QStringList &arguments)
{
    // The shell takes the first word after the script as $0 and the rest as "$@": with pid 4711
    // and the argument --x it waits for 4711, then runs the destination with --x. Separate words
    // keep spaces in paths intact.
    return QStringList{QStringLiteral("-c"), kRelaunchScript, QString::number(pid), destination} + arguments;
}

bool MoveGate::relaunchFrom(const QString &destination)
{
    // mid(1) drops the program's own path, which the destination replaces. A true result means
    // that the shell started; the program follows only after this process has ended, so the caller
    // still has to quit.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    return QProcess::startDetached(
        kShell, relaunchArguments(QCoreApplication::applicationPid(), destination, arguments));
}
