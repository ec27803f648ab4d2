/*
 * Checks the project listing, its ranked search and the reading of @ mentions on real files in the
 * test's data folder. Each test builds its tree first and asks afterwards, because a listing is
 * cached and files made later could be missed. The cache and its walk counter are static and
 * outlive a single test, so the fixture moves the clock on and the counter is compared with its
 * value at the start.
 */
#include "team/ProjectFiles.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class ProjectFilesTest : public DataFolderTest
{
protected:
    // Makes the missing parent folders and then an empty file, or just the folder. The full path
    // it returns is the form the mention notes are expected to contain.
    QString make(const QString &relative, bool folder = false)
    {
        const QString full = project() + QLatin1Char('/') + relative;
        if (folder) {
            QDir().mkpath(full);
        } else {
            QDir().mkpath(QFileInfo(full).path());
            QFile f(full);
            f.open(QIODevice::WriteOnly);
        }
        return full;
    }
    QString project() const { return path("project"); }
    // Every test starts with a listing older than the cache.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        clock.advance(60000);
    }
};

QStringList paths(const QList<ProjectFiles::Entry> &entries)
{
    QStringList out;
    for (const auto &e : entries)
        out.append(e.path);
    return out;
}

TEST_F(ProjectFilesTest, RanksNamePrefixThenNameThenPathAndSkipsBuildFolders)
{
    make("docs/reading/x.txt");
    make("OldReadme.md");
    make("src/Readme.md");
    make("Readme.md");
    make("node_modules/read.js");
    make("build/readme.txt");
    make(".hidden/read.txt");
    make("src/build");
    // Upper and lower case count alike. Three entries have a name starting with "read",
    // OldReadme.md has it inside the name, and docs/reading/x.txt only in its folder. The files
    // under node_modules, build and .hidden match too but are left out.
    const QStringList ranked = paths(ProjectFiles::matches("read", project(), 12));
    EXPECT_EQ(ranked, (QStringList{"Readme.md", "docs/reading", "src/Readme.md", "OldReadme.md", "docs/reading/x.txt"}));
    EXPECT_TRUE(paths(ProjectFiles::list(project())).contains("src/build")) << "a file named build is listed";
    EXPECT_EQ(ProjectFiles::matches("read", project(), 2).size(), 2);

    // An empty query offers only the top level of the project, folders and files alike.
    const QList<ProjectFiles::Entry> top = ProjectFiles::matches("", project(), 12);
    for (const auto &e : top)
        EXPECT_FALSE(e.path.contains('/')) << e.path.toStdString();
    EXPECT_EQ(top.size(), 4); // docs, OldReadme.md, src, Readme.md
}

TEST_F(ProjectFilesTest, ListingIsCachedForThirtySecondsForTheLastFolderOnly)
{
    make("a.txt");
    const QString other = path("other");
    QDir().mkpath(other);
    const int before = ProjectFiles::walkCount();
    ProjectFiles::list(project());
    ProjectFiles::list(project());
    // The second call is answered from the cache, so two calls cost one walk.
    EXPECT_EQ(ProjectFiles::walkCount(), before + 1);
    ProjectFiles::list(other);
    ProjectFiles::list(project());
    // Listing the other folder is the second walk and pushes the project out of the cache, which
    // makes returning to it the third.
    EXPECT_EQ(ProjectFiles::walkCount(), before + 3);
    // Exactly 30 seconds already counts as too old.
    clock.advance(30000);
    ProjectFiles::list(project());
    EXPECT_EQ(ProjectFiles::walkCount(), before + 4);
}

TEST_F(ProjectFilesTest, PointedAtNamesExistingItemsInsideTheProjectOnce)
{
    const QString readme = make("docs/Readme.md");
    const QString env = make("env");
    make(".env");
    QFile outside(path("secret.txt"));
    outside.open(QIODevice::WriteOnly);

    // The comma, brackets and full stop around a mention are not part of the path, and the
    // repeated mention is named once.
    EXPECT_EQ(ProjectFiles::pointedAt("see @docs/Readme.md, and (@docs/Readme.md).", project()),
              "[The person pointed at: " + project() + "/docs/Readme.md]");
    EXPECT_EQ(ProjectFiles::pointedAt("@.env please", project()), "[The person pointed at: " + project() + "/env]");
    // An @ inside a word, as in a mail address, starts no mention even though the file exists.
    EXPECT_EQ(ProjectFiles::pointedAt("mail a@docs/Readme.md", project()), std::nullopt);
    EXPECT_EQ(ProjectFiles::pointedAt("@missing.txt", project()), std::nullopt);
    EXPECT_EQ(ProjectFiles::pointedAt("no mention", project()), std::nullopt);
    // Nothing outside the project is pointed at, by a path or through a link.
    EXPECT_EQ(ProjectFiles::pointedAt("@../secret.txt", project()), std::nullopt);
    EXPECT_EQ(ProjectFiles::pointedAt("@" + path("secret.txt"), project()), std::nullopt);
    // The link's own path lies in the project, so this passes only if its target is what counts.
    // Without the assertion a link that was never made would give the same empty answer.
    ASSERT_TRUE(QFile::link(path("secret.txt"), project() + "/link.txt"));
    EXPECT_EQ(ProjectFiles::pointedAt("@link.txt", project()), std::nullopt);
    // Mentions on separate lines end up in one note, in the order of the text.
    EXPECT_EQ(ProjectFiles::pointedAt("@docs/Readme.md\n@env", project()),
              "[The person pointed at: " + readme + ", " + env + "]");
}

} // namespace
