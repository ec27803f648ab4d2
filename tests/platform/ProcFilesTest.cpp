/*
 * Checks how process details are read from a folder laid out like one in proc: the name and fields
 * from stat, and the NUL-separated lists from cmdline and environ. The first test writes its own
 * files to control odd content, and the second reads this process. Unreadable input must give an
 * empty result.
 */
#include "platform/ProcFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(ProcFiles, ANameWithSpacesAndParenthesesKeepsTheFieldsAfterIt)
{
    QTemporaryDir dir;
    // The name ends at the last closing parenthesis, not the first, and fields starts after it:
    // index 0 is S and index 1 is 17.
    write(dir.filePath(QStringLiteral("stat")), "4242 (my (odd) tool) S 17 4242 4242 0 -1\n");
    // The length is given because the bytes contain NULs and would otherwise end after the first
    // argument: 13 + 13 + 7 = 33, with each closing NUL counted.
    write(dir.filePath(QStringLiteral("cmdline")), QByteArray("/opt/my tool\0media-helper\0stream\0", 33));
    const auto stat = ProcFiles::stat(dir.path());
    ASSERT_TRUE(stat.has_value());
    EXPECT_EQ(stat->name, QStringLiteral("my (odd) tool"));
    EXPECT_EQ(stat->fields.value(0), "S");
    EXPECT_EQ(stat->fields.value(1), "17");
    EXPECT_EQ(stat->fields.last(), "-1") << "no line end left on the last field";
    EXPECT_EQ(ProcFiles::arguments(dir.path()),
              (QStringList{QStringLiteral("/opt/my tool"), QStringLiteral("media-helper"), QStringLiteral("stream")}));

    write(dir.filePath(QStringLiteral("stat")), "4242 no name here\n");
    EXPECT_FALSE(ProcFiles::stat(dir.path()).has_value());
    EXPECT_FALSE(ProcFiles::stat(dir.filePath(QStringLiteral("gone"))).has_value());
    EXPECT_TRUE(ProcFiles::arguments(dir.filePath(QStringLiteral("gone"))).isEmpty());
    // Counted the same way: 15 + 7 = 22 bytes.
    write(dir.filePath(QStringLiteral("environ")), QByteArray("HOME=/home/a b\0MARK=1\0", 22));
    EXPECT_EQ(ProcFiles::environment(dir.path()), (QStringList{QStringLiteral("HOME=/home/a b"), QStringLiteral("MARK=1")}));
    EXPECT_TRUE(ProcFiles::environment(dir.filePath(QStringLiteral("gone"))).isEmpty());
    EXPECT_TRUE(ProcFiles::executable(dir.path()).isEmpty());
}

TEST(ProcFiles, ThisProcessReadsAsItselfFromProc)
{
    const QString self = QStringLiteral("/proc/self");
    const auto stat = ProcFiles::stat(self);
    ASSERT_TRUE(stat.has_value());
    EXPECT_EQ(stat->fields.value(0), "R") << "a process reading its own stat is running";
    EXPECT_EQ(ProcFiles::executable(self), QCoreApplication::applicationFilePath());
    EXPECT_EQ(ProcFiles::arguments(self).value(0), QCoreApplication::arguments().value(0));
}

} // namespace
