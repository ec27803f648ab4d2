#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>

// Things that can stand at a data file's path in place of a file we may read: a folder, a named
// pipe (opening it for reading would wait for a writer) and a file past the size cap.
enum class BlockedKind { folder, pipe, huge };

inline constexpr qint64 kHugeFileBytes = 65LL * 1024 * 1024;

inline void putBlocked(const QString &path, BlockedKind kind)
{
    QDir().mkpath(QFileInfo(path).path());
    switch (kind) {
    case BlockedKind::folder:
        ASSERT_TRUE(QDir().mkpath(path));
        break;
    case BlockedKind::pipe:
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case BlockedKind::huge: {
        // Sparse: past the cap without taking the disk.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kHugeFileBytes));
        break;
    }
    }
}

inline bool isStillBlocked(const QString &path, BlockedKind kind)
{
    struct stat info{};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    switch (kind) {
    case BlockedKind::folder:
        return S_ISDIR(info.st_mode);
    case BlockedKind::pipe:
        return S_ISFIFO(info.st_mode);
    case BlockedKind::huge:
        return S_ISREG(info.st_mode) && info.st_size == kHugeFileBytes;
    }
    return false;
}

inline void removeBlocked(const QString &path)
{
    if (!QFile::remove(path))
        QDir(path).removeRecursively();
}
