/*
 * Feeds a release to the updater from a local file and checks what the update button and the notes
 * view make of it: title, date, list of notes, scrolling and the three buttons. A test makes a
 * model, calls findUpdate() so that an update is waiting, and only then builds the view on that
 * model. The views report back through the model's interface state, through a new check, or
 * through the fixture's URL opener, which records addresses.
 */
#include "ShellTestSupport.h"

#include "app/Updates.h"
#include "ui/notch/UpdateNotesView.h"
#include "ui/notch/UpdatePill.h"
#include "notch/UpdateTexts.h"
#include "platform/Defaults.h"

#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>

namespace {

// One release of a feed, with the parts a test wants.
QByteArray feedWith(const QString &description, const QString &pubDate)
{
    // An empty description or date leaves its element out altogether, which is how the tests get a
    // release without notes or without a date. CDATA lets the description hold HTML tags without
    // XML escaping; entities in it reach the notes parser undecoded.
    QString item = QStringLiteral("<item><title>Ombrel 2.0</title><ombrel:version>2.0</ombrel:version>"
                                  "<link>https://ombrel.example/releases/2.0</link>");
    if (!pubDate.isEmpty())
        item += QStringLiteral("<pubDate>") + pubDate + QStringLiteral("</pubDate>");
    if (!description.isEmpty())
        item += QStringLiteral("<description><![CDATA[") + description + QStringLiteral("]]></description>");
    item += QStringLiteral("</item>");
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                           "<rss version=\"2.0\" xmlns:ombrel=\"urn:tolvane:ombrel-appcast\"><channel>"
                           "<title>Ombrel releases</title>")
            + item + QStringLiteral("</channel></rss>"))
        .toUtf8();
}

class UpdateNotesTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Older than both releases used here, 1.3.0 and 2.0, so each of them counts as an update.
        QCoreApplication::setApplicationVersion("1.2.9");
    }
    void TearDown() override
    {
        // The version belongs to the whole process and would otherwise leak into later tests.
        QCoreApplication::setApplicationVersion(QString());
        ShellTest::TearDown();
    }

    // Runs the first scheduled check on a feed file; an update is waiting afterwards.
    void findUpdate(AppModel &m, const QString &feedPath)
    {
        Defaults::standard().setString("updateFeedURL", QUrl::fromLocalFile(feedPath).toString());
        // The spy is in place before start(), so a check that finishes early is not missed.
        QSignalSpy finished(&m.updates(), &Updates::checkFinished);
        m.updates().start();
        // One minute on the test clock brings the first scheduled check due. The check may finish
        // within this call or later, so the count is looked at before wait(), which reports only
        // signals still to come.
        clock.advance(60 * 1000);
        ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));
        ASSERT_TRUE(m.updates().waiting());
    }

    // Writes the bytes to a file and hands its path to the overload above.
    void findUpdate(AppModel &m, const QByteArray &feed)
    {
        writeFile(QStringLiteral("feed.xml"), feed);
        findUpdate(m, path(QStringLiteral("feed.xml")));
    }
};

TEST_F(UpdateNotesTest, TheInfoButtonOpensTheNotesWithVersionDateAndLines)
{
    AppModel &m = modelWith(allFeaturesBut());
    findUpdate(m, fixturesDir() + QStringLiteral("/updates/appcast.xml"));

    UpdateInfoButton info(m);
    showAt(info, info.sizeHint());
    EXPECT_EQ(info.size(), QSize(22, 22));
    EXPECT_EQ(info.toolTip(), "What's new in Ombrel 1.3.0");
    QSignalSpy shown(&m.interfaceState(), &InterfaceState::showsUpdateNotesChanged);
    QTest::mouseClick(&info, Qt::LeftButton, {}, info.rect().center());
    EXPECT_TRUE(m.interfaceState().showsUpdateNotes());
    // The button sets the flag and does not toggle it, so a second click leaves the notes open and
    // emits no signal.
    QTest::mouseClick(&info, Qt::LeftButton, {}, info.rect().center());
    EXPECT_EQ(shown.count(), 1) << "an unchanged value tells nobody";

    UpdateNotesView notes(m);
    showAt(notes, QSize(692, 200));
    EXPECT_EQ(child<QLabel>(&notes, QStringLiteral("notesTitle"))->text(), "Ombrel 1.3.0");
    auto *date = child<QLabel>(&notes, QStringLiteral("notesDate"));
    EXPECT_TRUE(date->isVisible());
    // The release time is turned into a local date, which near midnight can be a different day
    // than in UTC. The same conversion on both sides keeps the test independent of the machine's
    // time zone.
    EXPECT_EQ(date->text(), UpdateTexts::abbreviatedDate(m.updates().releaseDate()->toLocalTime().date()));
    EXPECT_FALSE(date->text().isEmpty());
    EXPECT_EQ(notes.shownNotes(), m.updates().notes());
    EXPECT_FALSE(notes.shownNotes().isEmpty());

    QTest::mouseClick(child(&notes, QStringLiteral("notesBack")), Qt::LeftButton);
    EXPECT_FALSE(m.interfaceState().showsUpdateNotes());
    // Both ways out clear the same flag, so it is raised again to see the second button do it too.
    m.interfaceState().setShowsUpdateNotes(true);
    auto *later = child(&notes, QStringLiteral("notesLater"));
    QTest::mouseClick(later, Qt::LeftButton, {}, later->rect().center());
    EXPECT_FALSE(m.interfaceState().showsUpdateNotes());
}

TEST_F(UpdateNotesTest, NotesAreShownAsPlainText)
{
    AppModel &m = modelWith(allFeaturesBut());
    // Inside CDATA the entities survive the XML reader and are decoded once by the notes parser:
    // &lt;b&gt; becomes the visible characters <b>, not a tag.
    findUpdate(m, feedWith(QStringLiteral("<ul><li>&lt;b&gt;Bold&lt;/b&gt; &lt;img src=x&gt; stays text</li></ul>"),
                           QString()));
    UpdateNotesView notes(m);
    showAt(notes, QSize(692, 200));
    EXPECT_EQ(notes.shownNotes(), QStringList{"<b>Bold</b> <img src=x> stays text"});
    EXPECT_FALSE(child(&notes, QStringLiteral("notesDate"))->isVisible()) << "no date, only the version";
    // A QLabel guesses its format by default and would render such text as HTML, so each label has
    // to be set to plain text.
    for (QLabel *label : notes.findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

TEST_F(UpdateNotesTest, NotesParsedToNothingSayFixesAndImprovements)
{
    AppModel &n = modelWith(allFeaturesBut());
    // A date but no description: the fallback line stands in for the missing notes, and the date
    // still shows.
    findUpdate(n, feedWith(QString(), QStringLiteral("Tue, 04 Mar 2025 09:15:00 +0000")));
    UpdateNotesView empty(n);
    showAt(empty, QSize(692, 200));
    EXPECT_EQ(empty.shownNotes(), QStringList{"Fixes and improvements."});
    EXPECT_TRUE(child(&empty, QStringLiteral("notesDate"))->isVisible());
}

TEST_F(UpdateNotesTest, ManyNotesScrollWhileTheButtonsStayInPlace)
{
    AppModel &m = modelWith(allFeaturesBut());
    QString items;
    for (int i = 0; i < 40; ++i)
        items += QStringLiteral("<li>Change number %1</li>").arg(i);
    findUpdate(m, feedWith(QStringLiteral("<ul>") + items + QStringLiteral("</ul>"), QString()));
    UpdateNotesView notes(m);
    showAt(notes, QSize(692, 220));
    EXPECT_EQ(notes.shownNotes().size(), 40);
    auto *scroll = child<QScrollArea>(&notes, QStringLiteral("notesScroll"));
    EXPECT_GT(scroll->widget()->height(), scroll->viewport()->height()) << "the list runs past its view";
    // No scroll bar is drawn, so the overflow is proved by comparing the list's height with the
    // viewport's.
    EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    auto *now = child(&notes, QStringLiteral("notesUpdateNow"));
    // With a height of 220 the button's last row may be at most 220 - 14 + 1 = 207, however long
    // the list is.
    EXPECT_LE(now->geometry().bottom(), notes.height() - 14 + 1) << "the buttons keep their place at the bottom";
    EXPECT_GE(now->geometry().top(), scroll->geometry().bottom());
}

TEST_F(UpdateNotesTest, UpdateNowOpensTheReleasePageAndWithoutACheckerDoesNothingElse)
{
    AppModel &m = modelWith(allFeaturesBut());
    {
        // No feed was ever configured: the updater never started.
        UpdateNotesView notes(m);
        showAt(notes, QSize(692, 200));
        auto *now = child(&notes, QStringLiteral("notesUpdateNow"));
        QTest::mouseClick(now, Qt::LeftButton, {}, now->rect().center());
        settle();
        EXPECT_TRUE(urlOpener->opened.isEmpty());
    }

    findUpdate(m, fixturesDir() + QStringLiteral("/updates/appcast.xml"));
    UpdateNotesView notes(m);
    showAt(notes, QSize(692, 200));
    // Created after findUpdate(), so it counts only the check that the click starts.
    QSignalSpy finished(&m.updates(), &Updates::checkFinished);
    auto *now = child(&notes, QStringLiteral("notesUpdateNow"));
    QTest::mouseClick(now, Qt::LeftButton, {}, now->rect().center());
    ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));
    // Comparing the whole list also proves that the page was opened once and nothing else was.
    EXPECT_EQ(urlOpener->opened, QList<QUrl>{QUrl("https://ombrel.example/releases/1.3.0")});
}

} // namespace
