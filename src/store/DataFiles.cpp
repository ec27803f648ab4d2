#include "store/DataFiles.h"

#include "platform/LaunchHooks.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

QString DataDirectory::defaultDataFolder()
{
    return applicationSupportDir() + QStringLiteral("/Tolvane");
}

QString DataDirectory::resolve()
{
    const auto setting = LaunchHooks::dataFolder();
    if (setting && !setting->isEmpty())
        return QDir::cleanPath(QDir(expandTilde(*setting)).absolutePath());
    return defaultDataFolder();
}

void removeStaleTemporaries(const QString &path)
{
    const QFileInfo target(path);
    const QString prefix = target.fileName();
    // <name>.XXXXXX with six ASCII letters, matched by hand: a name filter is a pattern
    // compiled at every save.
    const auto isTemporary = [&prefix](const QString &name) {
        if (name.size() != prefix.size() + 7 || !name.startsWith(prefix) || name.at(prefix.size()) != u'.')
            return false;
        return std::all_of(name.cbegin() + prefix.size() + 1, name.cend(), [](QChar c) {
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        });
    };
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QFileInfoList entries = target.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (!isTemporary(entry.fileName()) || entry.isSymLink())
            continue;
        if (entry.lastModified().toUTC() < cutoff && entry.ownerId() == ::geteuid())
            QFile::remove(entry.filePath());
    }
}

bool writeDataFile(const QString &path, const QByteArray &bytes, QString *error, bool ownerOnly)
{
    // Every reader refuses a file past the cap, so such a file is never written.
    if (bytes.size() > maxDataFileBytes) {
        if (error)
            *error = QStringLiteral("it would be larger than 64 MiB, so it is left as it is");
        return false;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("could not create the folder %1").arg(folder);
        return false;
    }
    return writeFileAtomically(path, bytes, error, ownerOnly);
}

std::optional<QByteArray> saveJSONBytes(const QByteArray &bytes, const QString &file, const QString &folder)
{
    QString error;
    if (!writeDataFile(folder + QLatin1Char('/') + file, bytes, &error)) {
        logLine(QStringLiteral("could not save %1: %2").arg(file, error));
        return std::nullopt;
    }
    return bytes;
}

namespace {

std::mutex g_lockMutex;
int g_lockDepth = 0;
int g_lockFd = -1;
quint64 g_lockSessions = 0;
quint64 g_heldSession = 0;
QString g_lockFolder;

} // namespace

void DataFolderLock::lockFolder(const QString &dataFolder)
{
    std::lock_guard guard(g_lockMutex);
    g_lockFolder = dataFolder;
}

DataFolderLock::DataFolderLock()
{
    std::lock_guard guard(g_lockMutex);
    if (g_lockDepth++ > 0)
        return;
    if (g_lockFolder.isEmpty())
        return;
    QDir().mkpath(g_lockFolder);
    const QByteArray folder = QFile::encodeName(g_lockFolder);
    g_lockFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (g_lockFd >= 0) {
        int status = 0;
        while ((status = ::flock(g_lockFd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (status == 0)
            g_heldSession = ++g_lockSessions;
    }
}

quint64 DataFolderLock::heldSession()
{
    std::lock_guard guard(g_lockMutex);
    return g_heldSession;
}

DataFolderLock::~DataFolderLock()
{
    std::lock_guard guard(g_lockMutex);
    if (--g_lockDepth > 0)
        return;
    g_heldSession = 0;
    if (g_lockFd >= 0) {
        ::flock(g_lockFd, LOCK_UN);
        ::close(g_lockFd);
        g_lockFd = -1;
    }
}
