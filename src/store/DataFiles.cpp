#include "store/DataFiles.h"

#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    const auto setting = Defaults::standard().string(QStringLiteral("NotchDataDir"));
    if (setting && !setting->isEmpty())
        return QDir::cleanPath(QDir(expandTilde(*setting)).absolutePath());
    return defaultDataFolder();
}

std::optional<QByteArray> readFileBytes(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

void keepUnreadableCopy(const QString &path, const QString &reason)
{
    const qint64 seconds = Clock::instance().now().toSecsSinceEpoch();
    const QString copy = path + QStringLiteral(".unreadable-") + QString::number(seconds);
    QFile::copy(path, copy);
    logLine(QStringLiteral("could not read %1, kept a copy at %2: %3")
                .arg(QFileInfo(path).fileName(), copy, reason));
}

bool writeDataFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("could not create the folder %1").arg(folder);
        return false;
    }
    return writeFileAtomically(path, bytes, error);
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
        while (::flock(g_lockFd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
}

DataFolderLock::~DataFolderLock()
{
    std::lock_guard guard(g_lockMutex);
    if (--g_lockDepth > 0)
        return;
    if (g_lockFd >= 0) {
        ::flock(g_lockFd, LOCK_UN);
        ::close(g_lockFd);
        g_lockFd = -1;
    }
}
