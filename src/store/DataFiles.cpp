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

namespace {

std::mutex g_dirMutex;
std::optional<QString> g_dir;

} // namespace

QString DataDirectory::defaultDataFolder()
{
    const QString folder = applicationSupportDir() + QStringLiteral("/Tolvane");
    QDir().mkpath(folder);
    return folder;
}

QString DataDirectory::path()
{
    std::lock_guard lock(g_dirMutex);
    if (!g_dir) {
        QString folder;
        const auto setting = Defaults::standard().string(QStringLiteral("NotchDataDir"));
        if (setting && !setting->isEmpty())
            folder = QDir::cleanPath(QDir(expandTilde(*setting)).absolutePath());
        else
            folder = defaultDataFolder();
        QDir().mkpath(folder);
        g_dir = folder;
    }
    return *g_dir;
}

void DataDirectory::resetForTesting()
{
    std::lock_guard lock(g_dirMutex);
    g_dir.reset();
}

std::optional<QByteArray> readFileBytes(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error, bool ownerOnly)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)
        || (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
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

std::optional<QByteArray> saveJSONBytes(const QByteArray &bytes, const QString &file, const QString &folder,
                                        bool ownerOnly)
{
    QString error;
    if (!writeFileAtomically(folder + QLatin1Char('/') + file, bytes, &error, ownerOnly)) {
        logLine(QStringLiteral("could not save %1: %2").arg(file, error));
        return std::nullopt;
    }
    return bytes;
}

namespace {

std::mutex g_lockMutex;
int g_lockDepth = 0;
int g_lockFd = -1;

} // namespace

DataFolderLock::DataFolderLock()
{
    const QByteArray folder = QFile::encodeName(DataDirectory::path());
    std::lock_guard guard(g_lockMutex);
    if (g_lockDepth++ > 0)
        return;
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
