/*
 * Checks the update checker from the parsing of a feed to what the person gets to see. Feeds are
 * local files, so no network is involved. The schedule follows the test clock, while reading a
 * feed ends in the Qt event loop; tests therefore advance the clock first and then wait for
 * checkFinished. A scheduled check leaves a newer release waiting, whereas installNow() stands for
 * a person's check and opens the release page or reports a message.
 */
#include "app/Updates.h"
#include "platform/Defaults.h"

#include "FakeUrlOpener.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>

namespace {

// Real milliseconds, not test clock time: the longest a test waits for a check to end.
constexpr int kWaitMs = 5000;

QString fixture(const QString &name)
{
    return fixturesDir() + QStringLiteral("/updates/") + name;
}

// A fixture that cannot be opened gives empty bytes, so the test fails at its first check on the
// parsed release.
QByteArray fixtureBytes(const QString &name)
{
    QFile file(fixture(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The notes expected from appcast.xml, in feed order, one entry per line of text.
const QStringList kFixtureNotes = {
    "What's new", "Timers keep running across restarts", "A calmer closed notch", "Fewer wake-ups",
    "Thanks for the reports!", "Keep them coming",
};

class UpdatesTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Just below the 1.3.0 of the fixture feed, so that release counts as newer.
        QCoreApplication::setApplicationVersion("1.2.9");
    }

    void TearDown() override
    {
        // The application version belongs to the whole process, so it is cleared before the next
        // test.
        QCoreApplication::setApplicationVersion(QString());
        DataFolderTest::TearDown();
    }

    // Call it before start(): without a configured feed, start() sets up no checks.
    void useFeed(const QString &name)
    {
        Defaults::standard().setString("updateFeedURL", QUrl::fromLocalFile(fixture(name)).toString());
    }

    // Runs the check that is under way to its end.
    bool waitForCheck(Updates &updates, QSignalSpy &finished)
    {
        // The signal may already have arrived, and QSignalSpy::wait() only notices new ones, so
        // the count is looked at first. For a second check on the same spy this returns at once;
        // those tests call wait() directly.
        return finished.count() > 0 || finished.wait(kWaitMs);
    }

    // Records the addresses instead of opening them. It is shared by all the checkers of one test,
    // so the list adds up across them.
    FakeUrlOpener opener;
};

TEST_F(UpdatesTest, TheNewestReleaseOfTheFeed)
{
    QString error;
    const auto release = Updates::newestRelease(fixtureBytes("appcast.xml"), &error);
    ASSERT_TRUE(release) << error.toStdString();
    EXPECT_EQ(release->version, "1.3.0");
    EXPECT_EQ(release->page, QUrl("https://ombrel.example/releases/1.3.0"));
    EXPECT_EQ(release->date, QDateTime(QDate(2025, 3, 4), QTime(8, 15), Qt::UTC));
    EXPECT_EQ(release->notes, kFixtureNotes);
}

TEST_F(UpdatesTest, FeedsThatOfferNothingOrOnlyUnsafeParts)
{
    struct Case
    {
        const char *what;
        QByteArray feed;
        const char *error;
    };
    // In the last row the XML reader turns the entities back into tags, so the version text is
    // markup and the item is skipped. That leaves no release, the same result as an empty feed.
    const Case cases[] = {
        {"not XML", "this is not a feed", "the feed is not valid"},
        {"cut off", "<rss><channel><item><version>1.0</version>", "the feed is not valid"},
        {"no items", "<rss><channel><title>x</title></channel></rss>", "the feed lists no release"},
        {"items without a version", "<rss><channel><item><title>1.0</title></item></channel></rss>",
         "the feed lists no release"},
        {"a version that is markup", "<rss><channel><item><version>&lt;b&gt;2&lt;/b&gt;</version></item></channel></rss>",
         "the feed lists no release"},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(Updates::newestRelease(c.feed, &error)) << c.what;
        // Only the start is compared, which leaves room for details after the message.
        EXPECT_TRUE(error.startsWith(QLatin1String(c.error))) << c.what << ": " << error.toStdString();
    }

    // A link that is not a web page is dropped, and an item whose version is markup skipped.
    const auto release = Updates::newestRelease(fixtureBytes("unsafe-link.xml"));
    // The release is still offered when parts of it are missing: page, notes and date are simply
    // left empty. The call also shows that the error argument may be omitted.
    ASSERT_TRUE(release);
    EXPECT_EQ(release->version, "2.0");
    EXPECT_TRUE(release->page.isEmpty());
    EXPECT_TRUE(release->notes.isEmpty());
    EXPECT_FALSE(release->date);
}

TEST_F(UpdatesTest, ReleaseNotesArePlainLinesWithoutBullets)
{
    struct Case
    {
        const char *what;
        QString html;
        QStringList notes;
    };
    // Bullets go from the start of a line, and the row with inner dashes shows a lone star going
    // from the end too, while dashes between words stay. A line with nothing but bullets or a
    // non-breaking space disappears. Line and paragraph separators, form feed and vertical tab
    // each start a new line. The literal is split before the e because a hex escape would
    // otherwise take it as another digit.
    const Case cases[] = {
        {"no description", QString(), {}},
        {"a description with no text", "<p> </p><ul><li>&nbsp;</li></ul>", {}},
        {"bullet lines", QString::fromUtf8("<p>\u2022 one<br>\u25E6 two<br>\u25AA three<br>- four<br>* five</p>"),
         {"one", "two", "three", "four", "five"}},
        {"list items and headings", "<h3>Fixed</h3><ul><li>Crash on wake</li><li>Slow start</li></ul>",
         {"Fixed", "Crash on wake", "Slow start"}},
        {"inner dashes stay", "<p>Up-to-date - really *</p>", {"Up-to-date - really"}},
        {"a line of bullets only", "<p>- * \u2022</p><p>kept</p>", {"kept"}},
        {"separators inside the text", QString::fromUtf8("<pre>a\u2028b\u2029c\fd\x0B" "e</pre>"),
         {"a", "b", "c", "d", "e"}},
        {"scripts are not text that runs", "<script>alert(1)</script><p>Notes</p>", {"Notes"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Updates::releaseNotes(c.html), c.notes) << c.what;
}

TEST_F(UpdatesTest, TheFeedAddressSetting)
{
    struct Case
    {
        const char *value;
        bool configured;
    };
    // Only https and file addresses count. Blank text is the same as no address.
    const Case cases[] = {
        {"", false},
        {"   ", false},
        {"http://ombrel.example/appcast.xml", false},
        {"ftp://ombrel.example/appcast.xml", false},
        {"not a url at all %%", false},
        {"https://ombrel.example/appcast.xml", true},
        {"file:///srv/mirror/appcast.xml", true},
    };
    EXPECT_FALSE(Updates::isConfigured()) << "absent";
    for (const Case &c : cases) {
        Defaults::standard().setString("updateFeedURL", QString::fromUtf8(c.value));
        EXPECT_EQ(Updates::isConfigured(), c.configured) << c.value;
    }

    // The last row left a valid address behind, which would let the checker start.
    Defaults::standard().remove("updateFeedURL");
    Updates updates(opener);
    updates.start();
    EXPECT_FALSE(updates.hasController()) << "no feed, no checks";
    // Two days, well past both the first check and a daily one.
    clock.advance(48LL * 3600 * 1000);
    EXPECT_FALSE(updates.waiting());
}

TEST_F(UpdatesTest, AScheduledCheckLeavesTheUpdateWaitingAndTellsLater)
{
    useFeed("appcast.xml");
    Updates updates(opener);
    QStringList found;
    updates.onFound = [&found](const QString &version) { found.append(version); };
    QSignalSpy finished(&updates, &Updates::checkFinished);
    QSignalSpy waitingChanged(&updates, &Updates::waitingChanged);

    updates.start();
    ASSERT_TRUE(updates.hasController());
    // This waits in real time while the test clock stands still, so the minute never passes and no
    // check begins.
    EXPECT_FALSE(finished.wait(200)) << "the first check waits a minute";
    clock.advance(60 * 1000);
    ASSERT_TRUE(waitForCheck(updates, finished));

    EXPECT_EQ(updates.waiting(), QString("1.3.0"));
    EXPECT_EQ(updates.notes(), kFixtureNotes);
    EXPECT_EQ(updates.releaseDate(), QDateTime(QDate(2025, 3, 4), QTime(8, 15), Qt::UTC));
    EXPECT_EQ(waitingChanged.count(), 1);
    EXPECT_TRUE(found.isEmpty()) << "told after the check has returned";
    // The callback is queued with no delay on the test clock, so advancing by zero is enough to
    // run it.
    clock.advance(0);
    EXPECT_EQ(found, QStringList{"1.3.0"});
    EXPECT_TRUE(opener.opened.isEmpty());

    // The daily check finds the same release again: nothing changes but the reminder.
    clock.advance(24LL * 3600 * 1000);
    // The spy already holds the first check's signal, so only a new one may count here.
    ASSERT_TRUE(finished.wait(kWaitMs));
    clock.advance(0);
    // The same version is already waiting, so there is no change to signal, yet onFound is called
    // a second time.
    EXPECT_EQ(waitingChanged.count(), 1);
    EXPECT_EQ(found, (QStringList{"1.3.0", "1.3.0"}));

    // Install now: the person takes it up, the release page opens and nothing waits any more.
    updates.installNow();
    // installNow() runs a check of its own; the page opens when that check ends.
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl("https://ombrel.example/releases/1.3.0")});
    EXPECT_FALSE(updates.waiting());
}

TEST_F(UpdatesTest, APersonsCheckNeverSetsWaiting)
{
    useFeed("appcast.xml");
    Updates updates(opener);
    QSignalSpy finished(&updates, &Updates::checkFinished);
    QSignalSpy waitingChanged(&updates, &Updates::waitingChanged);
    QSignalSpy reported(&updates, &Updates::reported);
    bool foundCalled = false;
    updates.onFound = [&](const QString &) { foundCalled = true; };
    updates.start();

    updates.installNow();
    ASSERT_TRUE(finished.wait(kWaitMs));
    // Runs whatever is queued without delay, so that a late callback would show up in the checks
    // below. It stays short of the minute before the first scheduled check.
    clock.advance(0);
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl("https://ombrel.example/releases/1.3.0")});
    EXPECT_EQ(waitingChanged.count(), 0);
    EXPECT_FALSE(foundCalled);
    EXPECT_TRUE(reported.isEmpty()) << "the page itself is the answer";

    // Now the app has the same version as the feed, so nothing is newer and the person gets a
    // message instead of a page.
    QCoreApplication::setApplicationVersion("1.3.0");
    updates.installNow();
    ASSERT_TRUE(finished.wait(kWaitMs));
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported.at(0).at(0).toString(), "Ombrel is up to date.");
    // Still one: the page opened by the first check.
    EXPECT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(waitingChanged.count(), 0);
}

TEST_F(UpdatesTest, APersonsCheckReportsWhatItCannotDo)
{
    struct Case
    {
        const char *what;
        const char *feed;
        const char *reportStart;
    };
    // The missing file is a failed check. The second feed does offer a release but without a
    // usable page, so the message points to the package manager.
    const Case cases[] = {
        {"the feed is missing", "missing.xml", "Couldn't check for updates: "},
        {"the release names no web page", "unsafe-link.xml",
         "Ombrel 2.0 is available. Install it with your package manager."},
    };
    for (const Case &c : cases) {
        useFeed(QString::fromLatin1(c.feed));
        // Each row gets its own checker and spies, so the counts start from zero.
        Updates updates(opener);
        QSignalSpy finished(&updates, &Updates::checkFinished);
        QSignalSpy reported(&updates, &Updates::reported);
        updates.start();
        updates.installNow();
        ASSERT_TRUE(finished.wait(kWaitMs)) << c.what;
        ASSERT_EQ(reported.count(), 1) << c.what;
        EXPECT_TRUE(reported.at(0).at(0).toString().startsWith(QLatin1String(c.reportStart)))
            << c.what << ": " << reported.at(0).at(0).toString().toStdString();
        EXPECT_TRUE(opener.opened.isEmpty()) << c.what << ": nothing from the feed is opened";
        EXPECT_FALSE(updates.waiting());
    }
    // Two checks ran but only the missing feed is logged; a release without a page is not a
    // failure.
    EXPECT_TRUE(logLines.filter("update check failed: ").size() == 1);
}

TEST_F(UpdatesTest, AnOversizedFeedIsNotRead)
{
    const QString path = homeDir() + "/big-appcast.xml";
    // The feed is well formed and its version is far newer, so size is the only reason left to
    // refuse it.
    QByteArray big = "<rss><channel><item><version>9.0</version><description>";
    // 2 * 1024 * 1024 is 2097152 bytes, twice the limit of 1048576 named in the message.
    big += QByteArray(2 * 1024 * 1024, 'x');
    big += "</description></item></channel></rss>";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(big);
    // Closing writes out the buffered bytes before the checker reads the file.
    file.close();
    Defaults::standard().setString("updateFeedURL", QUrl::fromLocalFile(path).toString());

    Updates updates(opener);
    QSignalSpy finished(&updates, &Updates::checkFinished);
    QSignalSpy reported(&updates, &Updates::reported);
    updates.start();
    updates.installNow();
    ASSERT_TRUE(finished.wait(kWaitMs));
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported.at(0).at(0).toString().toStdString(),
              "Couldn't check for updates: the feed is larger than 1048576 bytes");
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(UpdatesTest, AScheduledCheckThatFailsOnlyLogs)
{
    useFeed("missing.xml");
    Updates updates(opener);
    QSignalSpy finished(&updates, &Updates::checkFinished);
    QSignalSpy reported(&updates, &Updates::reported);
    updates.start();
    clock.advance(60 * 1000);
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_FALSE(updates.waiting());
    // Nobody asked for this check, so its failure goes to the log and not to the person.
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(logLines.filter("Ombrel: update check failed: ").size(), 1);

    // Without a version of its own the app cannot tell what is newer.
    useFeed("appcast.xml");
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(appVersion(), "?");
    // A failed check does not end the schedule: the next one still comes a day later.
    clock.advance(24LL * 3600 * 1000);
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_FALSE(updates.waiting());
    EXPECT_EQ(logLines.filter("no version to compare").size(), 1);
}

TEST_F(UpdatesTest, TheCheckHookComesOnlyAsALaunchArgument)
{
    useFeed("appcast.xml");
    {
        // Saved in the settings it changes nothing.
        Defaults::standard().setString("NotchCheckForUpdates", "background");
        Updates updates(opener);
        QSignalSpy finished(&updates, &Updates::checkFinished);
        updates.start();
        EXPECT_FALSE(finished.wait(300));
        EXPECT_FALSE(updates.waiting());
    }
    {
        // "background" acts like a scheduled check and leaves the release waiting, but it runs at
        // once: the test clock is not advanced here.
        setLaunchArguments({"-NotchCheckForUpdates", "background"});
        Updates updates(opener);
        QSignalSpy finished(&updates, &Updates::checkFinished);
        updates.start();
        ASSERT_TRUE(finished.wait(kWaitMs));
        EXPECT_EQ(updates.waiting(), QString("1.3.0"));
        EXPECT_TRUE(opener.opened.isEmpty());
    }
    {
        // "window" acts like a person's check: the page opens and nothing is left waiting.
        setLaunchArguments({"-NotchCheckForUpdates", "window"});
        Updates updates(opener);
        QSignalSpy finished(&updates, &Updates::checkFinished);
        updates.start();
        ASSERT_TRUE(finished.wait(kWaitMs));
        EXPECT_FALSE(updates.waiting());
        // The opener is shared with the blocks above, so one entry also confirms that they opened
        // nothing.
        EXPECT_EQ(opener.opened.size(), 1);
    }
    {
        // Without a feed the hook does nothing either.
        Defaults::standard().remove("updateFeedURL");
        setLaunchArguments({"-NotchCheckForUpdates", "background"});
        Updates updates(opener);
        QSignalSpy finished(&updates, &Updates::checkFinished);
        updates.start();
        EXPECT_FALSE(finished.wait(300));
    }
}

TEST_F(UpdatesTest, InstallsAutomaticallyIsRememberedOnceStarted)
{
    useFeed("appcast.xml");
    {
        Updates updates(opener);
        QSignalSpy changed(&updates, &Updates::installsAutomaticallyChanged);
        updates.setInstallsAutomatically(true);
        EXPECT_TRUE(updates.installsAutomatically());
        // Before start() the choice lives in this object only and is not written to the settings.
        EXPECT_FALSE(Defaults::standard().contains("updateInstallsAutomatically")) << "no checker yet";
        updates.setInstallsAutomatically(true);
        // Setting the same value again gives no second signal.
        EXPECT_EQ(changed.count(), 1);
    }
    {
        Updates updates(opener);
        updates.start();
        // The first object's choice was never saved, so a new one starts with it off.
        EXPECT_FALSE(updates.installsAutomatically());
        // After start() the choice is saved, which the next object relies on.
        updates.setInstallsAutomatically(true);
    }
    Updates updates(opener);
    // The spy must exist before start(), because loading the saved choice is what gives the one
    // signal.
    QSignalSpy changed(&updates, &Updates::installsAutomaticallyChanged);
    updates.start();
    EXPECT_TRUE(updates.installsAutomatically());
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
