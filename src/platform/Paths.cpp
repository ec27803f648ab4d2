/*
 * Works out the person's folders from the environment, and checks, expands and trashes paths. The
 * variables pass through one reader that turns an unusable value into an empty string, which
 * callers take as the sign to fall back to a folder under the home or the temporary one. Nothing
 * is cached between calls.
 */
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString envPath(const char *name)
{
    // A relative value counts as unset, since it would depend on the current folder. Cleaning
    // drops a trailing slash, so "/data/" becomes "/data" and callers can append "/name".
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

} // namespace

QString homeDir()
{
    const QString home = envPath("HOME");
    return home.isEmpty() ? QDir::homePath() : home;
}

QString configHome()
{
    const QString v = envPath("XDG_CONFIG_HOME");
    return v.isEmpty() ? homeDir() + QStringLiteral("/.config") : v;
}

QString applicationSupportDir()
{
    const QString v = envPath("XDG_DATA_HOME");
    return v.isEmpty() ? homeDir() + QStringLiteral("/.local/share") : v;
}

QString stateHome()
{
    const QString v = envPath("XDG_STATE_HOME");
    return v.isEmpty() ? homeDir() + QStringLiteral("/.local/state") : v;
}

QString runtimeDir()
{
    const QString v = envPath("XDG_RUNTIME_DIR");
    return v.isEmpty() ? QDir::tempPath() : v;
}

QString ownFolder(const QString &path, QString *problem)
{
    const QByteArray name = QFile::encodeName(path);
    // Making the folder first and judging it afterwards puts a new folder and one already there
    // (EEXIST) through the same check below.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        if (problem)
            *problem = QStringLiteral("could not be made (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    struct stat info{};
    // lstat judges a link itself, not its target, so a link fails the folder test. Mode 0755 & 077
    // leaves 055 and is refused; 0700 leaves 0.
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        if (problem)
            *problem = QStringLiteral("is not this user's own");
        return {};
    }
    return path;
}

QString privateRuntimeDir(QString *problem)
{
    const QString runtime = envPath("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return runtime;
    const QString folder = QStringLiteral("%1/ombrel-%2").arg(QDir::tempPath()).arg(::geteuid());
    QString why;
    if (ownFolder(folder, &why).isEmpty()) {
        if (problem)
            *problem = folder + QStringLiteral(", ") + why;
        return {};
    }
    return folder;
}

QString downloadsDir()
{
    // user-dirs.dirs names the folder as "$HOME/Something".
    QFile file(configHome() + QStringLiteral("/user-dirs.dirs"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (!line.startsWith(QLatin1String("XDG_DOWNLOAD_DIR=")))
                continue;
            // 17 is the length of "XDG_DOWNLOAD_DIR=". With the home /home/me, "$HOME/Files" in
            // quotes loses them and becomes /home/me/Files.
            QString value = line.mid(17);
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            value.replace(QLatin1String("$HOME"), homeDir());
            // A value that is still not absolute is passed over, and the search goes on with the
            // later lines.
            if (QDir::isAbsolutePath(value))
                return QDir::cleanPath(value);
        }
    }
    return homeDir() + QStringLiteral("/Downloads");
}

QString expandTilde(const QString &path)
{
    if (path == QLatin1String("~"))
        return homeDir();
    // Dropping only the "~" keeps the slash: "~/a" gives the home folder plus "/a", while
    // "~name/a" comes back unchanged.
    if (path.startsWith(QLatin1String("~/")))
        return homeDir() + path.mid(1);
    return path;
}

bool moveToTrash(const QString &path, QString *error)
{
    QString trashed;
    if (QFile::moveToTrash(path, &trashed))
        return true;
    if (error)
        *error = QFileInfo::exists(path) ? QStringLiteral("could not move %1 to the Trash").arg(path)
                                         : QStringLiteral("%1 does not exist").arg(path);
    return false;
}
