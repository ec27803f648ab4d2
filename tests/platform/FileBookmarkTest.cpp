/*
 * Takes one file through creation, rename and removal and checks that a bookmark made at the start
 * finds it under its new name, then finds nothing.
 */
#include "platform/FileBookmark.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(FileBookmark, FindsARenamedFileAndPrefersTheSameFile)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("one.txt"));
    QFile(file).open(QIODevice::WriteOnly);
    const auto bookmark = makeFileBookmark(file);
    ASSERT_TRUE(bookmark.has_value());
    EXPECT_EQ(resolveFileBookmark(*bookmark)->path, file);
    EXPECT_FALSE(resolveFileBookmark(*bookmark)->isStale);

    // The bookmark's bytes stay the same. They now lead to two.txt, and isStale tells the caller
    // that the path they were made from no longer fits.
    ASSERT_TRUE(QFile::rename(file, folder.filePath(QStringLiteral("two.txt"))));
    const auto moved = resolveFileBookmark(*bookmark);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->path, folder.filePath(QStringLiteral("two.txt")));
    EXPECT_TRUE(moved->isStale);

    QFile::remove(folder.filePath(QStringLiteral("two.txt")));
    EXPECT_FALSE(resolveFileBookmark(*bookmark).has_value());
    EXPECT_FALSE(makeFileBookmark(file).has_value());
    EXPECT_FALSE(resolveFileBookmark("not a bookmark").has_value());
}

} // namespace
