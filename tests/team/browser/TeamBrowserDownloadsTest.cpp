#include "BrowserTest.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/xattr.h>

namespace {

QByteArray attribute(const QString &path, const char *name)
{
    char buffer[2048];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, buffer, sizeof buffer);
    return size < 0 ? QByteArray() : QByteArray(buffer, int(size));
}

class TeamBrowserDownloadsTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        project = path(QStringLiteral("project"));
        QDir().mkpath(project);
    }
    // A download the page starts now; gives its path and its end.
    std::pair<QString, std::function<void(bool)>> start(const QString &name)
    {
        BrowserPage *page = browser->currentWebView();
        return page->events.download(name, QUrl(QStringLiteral("https://user:secret@files.example/") + name),
                                     QUrl(QStringLiteral("https://files.example/list")));
    }

    QString project;
};

TEST_F(TeamBrowserDownloadsTest, NamesNeverCollide)
{
    const QString folder = path(QStringLiteral("d"));
    QDir().mkpath(folder);
    for (const char *present : {"report.pdf", "report 2.pdf", "archive.tar.gz", "notes", "download", ".env"})
        writeFile(QStringLiteral("d/") + QString::fromLatin1(present), "x");
    const struct
    {
        const char *suggested;
        const char *saved;
    } cases[] = {
        {"report.pdf", "report 3.pdf"},
        {"archive.tar.gz", "archive.tar 2.gz"},
        {"notes", "notes 2"},
        {"", "download 2"},
        {"a:b.txt", "a-b.txt"},
        {"../../etc/passwd", "passwd"},
        {"dir/sub/file.txt", "file.txt"},
        {"..", "download 2"},
        {".env", ".env 2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TeamBrowser::freeName(folder, QString::fromLatin1(c.suggested)), folder + QLatin1Char('/') + QString::fromLatin1(c.saved))
            << c.suggested;
}

TEST_F(TeamBrowserDownloadsTest, AMembersDownloadGoesToTheProjectFor30Seconds)
{
    const QJsonObject look;
    browser->runTool(QStringLiteral("browser_look"), look, QStringLiteral("Claude"), project, [](const QString &, bool) {});
    clock.advanceSeconds(29);
    EXPECT_EQ(browser->downloadDestination(QStringLiteral("a.txt")), project + QStringLiteral("/downloads/a.txt"));
    EXPECT_TRUE(QFileInfo(project + QStringLiteral("/downloads")).isDir());
    // Listing tabs or downloads does not stretch the 30 seconds.
    browser->runTool(QStringLiteral("browser_tabs"), {}, QStringLiteral("Claude"), project, [](const QString &, bool) {});
    browser->runTool(QStringLiteral("browser_downloads"), {}, QStringLiteral("Claude"), project, [](const QString &, bool) {});
    clock.advanceSeconds(1);
    EXPECT_EQ(browser->downloadDestination(QStringLiteral("a.txt")), TeamBrowser::personDownloadsFolder() + QStringLiteral("/a.txt"));
    // Within the 30 seconds but with no folder: the person's Downloads.
    browser->runTool(QStringLiteral("browser_look"), look, QStringLiteral("Claude"), QString(), [](const QString &, bool) {});
    EXPECT_EQ(browser->downloadDestination(QStringLiteral("a.txt")), TeamBrowser::personDownloadsFolder() + QStringLiteral("/a.txt"));
    EXPECT_EQ(TeamBrowser::personDownloadsFolder(), homeDir() + QStringLiteral("/Downloads"));
}

TEST_F(TeamBrowserDownloadsTest, AFinishedDownloadIsMarkedWithWhereItCameFrom)
{
    browser->memberFolder = project;
    browser->memberDownloadsUntil = clock.now().addSecs(30);
    const auto [path, end] = start(QStringLiteral("data.csv"));
    EXPECT_EQ(path, project + QStringLiteral("/downloads/data.csv"));
    EXPECT_EQ(browser->lastAction(), QStringLiteral("Downloading data.csv\u2026"));
    ASSERT_EQ(browser->downloads().size(), 1);
    EXPECT_EQ(browser->downloads().first().state, TeamBrowser::Download::State::downloading);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a,b\n");
    file.close();
    end(true);
    EXPECT_EQ(browser->downloads().first().state, TeamBrowser::Download::State::done);
    EXPECT_EQ(browser->lastAction(), QStringLiteral("Saved data.csv \u00b7 in downloads"));
    // The sign-in in the address stays out of the mark.
    EXPECT_EQ(attribute(path, "user.xdg.origin.url"), QByteArray("https://files.example/data.csv"));
    EXPECT_EQ(attribute(path, "user.xdg.referrer.url"), QByteArray("https://files.example/list"));
    // A second end changes nothing.
    end(false);
    EXPECT_EQ(browser->downloads().first().state, TeamBrowser::Download::State::done);
    EXPECT_EQ(browser->downloadsText(), QStringLiteral("done: ") + path);
}

TEST_F(TeamBrowserDownloadsTest, AFailedDownloadIsListedAndUnmarked)
{
    const auto [path, end] = start(QStringLiteral("big.iso"));
    end(false);
    EXPECT_EQ(browser->lastAction(), QStringLiteral("Couldn't download big.iso"));
    EXPECT_EQ(browser->downloadsText(), QStringLiteral("failed: ") + path);
    EXPECT_TRUE(attribute(path, "user.xdg.origin.url").isEmpty());
}

TEST_F(TeamBrowserDownloadsTest, TheListShowsTheLastTwelveOldestFirst)
{
    QStringList paths;
    for (int i = 1; i <= 13; ++i)
        paths.append(start(QStringLiteral("f%1.txt").arg(i)).first);
    const QStringList lines = browser->downloadsText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines.first(), QStringLiteral("downloading: ") + paths.at(1));
    EXPECT_EQ(lines.last(), QStringLiteral("downloading: ") + paths.at(12));
    EXPECT_FALSE(browser->downloadsText().endsWith(QLatin1Char('\n')));
}

TEST_F(TeamBrowserDownloadsTest, StateNamesReadBack)
{
    for (auto state : {TeamBrowser::Download::State::downloading, TeamBrowser::Download::State::done, TeamBrowser::Download::State::failed})
        EXPECT_EQ(TeamBrowser::Download::stateNamed(TeamBrowser::Download::stateName(state)), state);
    EXPECT_FALSE(TeamBrowser::Download::stateNamed(QStringLiteral("paused")));
}

} // namespace
