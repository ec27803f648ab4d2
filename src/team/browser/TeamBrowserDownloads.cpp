// Files the browser's pages download: where they go, what they are called, the list the members
// read, and the mark that says where a file came from.
#include "team/browser/TeamBrowser.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/xattr.h>

QString TeamBrowser::personDownloadsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Without a Downloads folder of its own the desktop reports the home folder itself.
    if (!folder.isEmpty() && QDir(folder) != QDir::home())
        return folder;
    return QDir::home().filePath(QStringLiteral("Downloads"));
}

QString TeamBrowser::freeName(const QString &folder, const QString &suggestedName)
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

QString TeamBrowser::downloadDestination(const QString &suggestedName) const
{
    QString folder = personDownloadsFolder();
    if (Clock::instance().now() < memberDownloadsUntil && memberFolder && !memberFolder->isEmpty())
        folder = QDir(*memberFolder).filePath(QStringLiteral("downloads"));
    QDir().mkpath(folder);
    return freeName(folder, suggestedName);
}

std::pair<QString, std::function<void(bool)>> TeamBrowser::startDownload(const QString &suggested, const QUrl &origin,
                                                                          const QUrl &referrer)
{
    const QString path = downloadDestination(suggested);
    const Download entry{QUuid::createUuid(), QFileInfo(path).fileName(), path, Download::State::downloading};
    m_downloads.append(entry);
    m_running.insert(entry.id);
    Q_EMIT downloadsChanged();
    showAction(QStringLiteral("Downloading %1\u2026").arg(entry.name));
    QPointer<TeamBrowser> self(this);
    const QUuid id = entry.id;
    return {path, [self, id, origin, referrer](bool ok) {
                if (self)
                    self->finishDownload(id, ok, origin, referrer);
            }};
}

void TeamBrowser::finishDownload(const QUuid &id, bool ok, const QUrl &origin, const QUrl &referrer)
{
    if (!m_running.remove(id))
        return;
    for (Download &entry : m_downloads) {
        if (entry.id != id)
            continue;
        entry.state = ok ? Download::State::done : Download::State::failed;
        Q_EMIT downloadsChanged();
        if (ok) {
            markDownloaded(entry.path, origin, referrer);
            showAction(QStringLiteral("Saved %1 \u00b7 in %2").arg(entry.name, QFileInfo(QFileInfo(entry.path).absolutePath()).fileName()));
        } else {
            showAction(QStringLiteral("Couldn't download %1").arg(entry.name));
        }
        return;
    }
}

QString TeamBrowser::downloadsText() const
{
    if (m_downloads.isEmpty())
        return QStringLiteral("Nothing has been downloaded in the browser panel yet.");
    QStringList lines;
    for (qsizetype i = std::max<qsizetype>(0, m_downloads.size() - 12); i < m_downloads.size(); ++i)
        lines.append(Download::stateName(m_downloads.at(i).state) + QStringLiteral(": ") + m_downloads.at(i).path);
    return lines.join(QLatin1Char('\n'));
}

void TeamBrowser::markDownloaded(const QString &path, const QUrl &origin, const QUrl &referrer)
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
