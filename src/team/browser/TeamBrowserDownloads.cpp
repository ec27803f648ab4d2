#include "team/browser/TeamBrowserDownloads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/xattr.h>

QString TeamBrowserDownloads::personDownloadsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Without a Downloads folder of its own the desktop reports the home folder itself.
    if (!folder.isEmpty() && QDir(folder) != QDir::home())
        return folder;
    return QDir::home().filePath(QStringLiteral("Downloads"));
}

QString TeamBrowserDownloads::freeName(const QString &folder, const QString &suggestedName)
{
    QString name = suggestedName.section(QLatin1Char('/'), -1).replace(QLatin1Char(':'), QLatin1Char('-'));
    // A bare "." or ".." would name the folder itself or its parent.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("download");
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > 0 && dot < name.size() - 1;
    const QString stem = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot + 1) : QString();
    const QDir dir(folder);
    QString candidate = name;
    for (int counter = 2; QFileInfo::exists(dir.filePath(candidate)) || QFileInfo(dir.filePath(candidate)).isSymLink(); ++counter)
        candidate = stem + QLatin1Char(' ') + QString::number(counter) + (hasExtension ? QLatin1Char('.') + extension : QString());
    return dir.filePath(candidate);
}

void TeamBrowserDownloads::markDownloaded(const QString &path, const QUrl &origin, const QUrl &referrer)
{
    const QByteArray file = QFile::encodeName(path);
    const auto mark = [&file](const char *name, const QUrl &url) {
        // No sign-in in an address is kept on disk, and a page's inline data is no address.
        if (url.isEmpty() || url.scheme() == QLatin1String("data"))
            return;
        const QByteArray value = url.adjusted(QUrl::RemoveUserInfo).toEncoded();
        ::setxattr(file.constData(), name, value.constData(), size_t(value.size()), 0);
    };
    mark("user.xdg.origin.url", origin);
    mark("user.xdg.referrer.url", referrer);
}
