/*
 * Exercises the reading of session transcripts at three levels: a single file through
 * readTranscript, the whole root through read, and the merged list that AgentMonitor builds from
 * transcripts, live files and saved files. The tests write real JSON-lines files below the root
 * and give them modification times relative to the test clock, because that time becomes a
 * session's last activity and decides both cutoff and order. The parsed sessions matter beyond one
 * call: read accepts an earlier result and reuses it, and AgentMonitor fills its transcripts from
 * a worker, so its test has to run the event loop before it looks at the list.
 */
#include "assistant/ClaudeProjectSessions.h"

#include "assistant/AgentMonitor.h"

#include "SessionFixtures.h"
#include "TestEnvironment.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace sessionfixtures;
using State = AgentSession::State;

namespace {

// Compact output keeps a record on one physical line. Line breaks inside a string are escaped by
// JSON, so a two-line message still makes one transcript line; indented output would break a
// record into pieces that don't parse.
QByteArray line(const QJsonObject &record)
{
    return QJsonDocument(record).toJson(QJsonDocument::Compact) + "\n";
}

// Content is a QJsonValue because a person's message occurs in two shapes here, a plain string or
// an array of typed parts. The default cwd is absolute; cases that need an unusable folder pass
// their own.
QJsonObject personRecord(const QJsonValue &content, const QString &cwd = "/home/p/site")
{
    return {{"type", "user"}, {"cwd", cwd}, {"message", QJsonObject{{"role", "user"}, {"content", content}}}};
}

// Carries no cwd and no user role, so a file made of these alone yields no session. That makes it
// suitable as filler.
QJsonObject assistantRecord(const QString &text)
{
    return {{"type", "assistant"},
            {"message", QJsonObject{{"role", "assistant"},
                                    {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", text}}}}}}};
}

class ClaudeProjectSessionsTest : public DataFolderTest
{
protected:
    // The id becomes the file name, which is where readTranscript takes the session id from.
    // Calling this again with the same folder and id replaces the earlier file.
    QString transcript(const QString &folderKey, const QString &id, const QByteArray &bytes, const QDateTime &changed)
    {
        const QString path = ClaudeProjectSessions::root() + "/" + folderKey + "/" + id + ".jsonl";
        writeBytes(path, bytes);
        // Has to follow the write, since writing sets the modification time to the moment of the
        // write and would undo an earlier setting.
        setModified(path, changed);
        return path;
    }
};

TEST_F(ClaudeProjectSessionsTest, ATranscriptGivesItsIdFolderFirstPersonLineAndLastChange)
{
    const QDateTime now = clock.now();
    struct Case
    {
        const char *what;
        QByteArray bytes;
        // Empty means that the file must give no session at all, not a session without a title.
        std::optional<QString> title;
        std::optional<QString> cwd;
    };
    // The first case shows the title rule: the summary and the slash command are passed over, and
    // "Fix the login form\nand its test" is cut at the line break to "Fix the login form". The
    // relative folder costs the session its cwd but not its existence. In the last case 300
    // letters become titleLength - 1 letters plus the ellipsis, so the title is exactly
    // titleLength characters long.
    const Case cases[] = {
        {"the first line the person wrote",
         line({{"type", "summary"}, {"summary", "Not this"}})
             + line(personRecord("<command-name>/clear</command-name>")) + line(personRecord("Fix the login form\nand its test"))
             + line(assistantRecord("On it")) + line(personRecord("second")),
         "Fix the login form", "/home/p/site"},
        {"content as a list of parts; tool results are not the person's",
         line(personRecord(QJsonArray{QJsonObject{{"type", "tool_result"}, {"content", "x"}}}))
             + line(personRecord(QJsonArray{QJsonObject{{"type", "text"}, {"text", "  Add a dark mode  "}}})),
         "Add a dark mode", "/home/p/site"},
        {"a broken line is passed over",
         "{\"type\":\"user\",\"message\":{\"content\":\"half\n" + line(personRecord("After the break")),
         "After the break", "/home/p/site"},
        {"side chains and meta records are not the person's",
         line(personRecord("side", "") + QJsonObject{{"isSidechain", true}})
             + line(personRecord("meta", "") + QJsonObject{{"isMeta", true}}) + line(personRecord("Real one", "relative")),
         "Real one", std::nullopt},
        {"no line of the person's: no session", line(assistantRecord("Hello")), std::nullopt, std::nullopt},
        {"a long first line is cut", line(personRecord(QString(300, 'w'))),
         QString(ClaudeProjectSessions::titleLength - 1, 'w') + "…", "/home/p/site"},
    };
    for (const Case &c : cases) {
        // The cases share one path and one time, so a difference between their results can come
        // only from the bytes.
        const QString path = transcript("-home-p-site", "3f2a-11", c.bytes, now.addSecs(-60));
        const auto session = ClaudeProjectSessions::readTranscript(path);
        // Comparing presence first also guards the dereference of c.title below: once past the
        // continue, both optionals hold a value.
        ASSERT_EQ(session.has_value(), c.title.has_value()) << c.what;
        if (!session)
            continue;
        EXPECT_EQ(session->sessionID, "3f2a-11") << c.what;
        EXPECT_EQ(session->title, *c.title) << c.what;
        EXPECT_EQ(session->cwd, c.cwd) << c.what;
        EXPECT_EQ(session->lastActivity, now.addSecs(-60)) << c.what;
    }
    // A name that is no session id cannot reach the agent's command line.
    EXPECT_FALSE(ClaudeProjectSessions::readTranscript(
        transcript("-home-p-site", "-rm", line(personRecord("x")), now)));
}

TEST_F(ClaudeProjectSessionsTest, OnlyTheHeadOfAHugeTranscriptIsRead)
{
    const QDateTime now = clock.now();
    const QByteArray filler = line(assistantRecord(QString(1000, 'a')));
    QByteArray tail;
    // Whole records are appended until the tail holds at least 8,388,608 bytes, so it ends on a
    // line boundary and the person's line added after it in the second file is well formed. That
    // line is missed for its position, not for its shape.
    while (tail.size() < 8 * 1024 * 1024)
        tail += filler;
    const QString early =
        transcript("-home-p-big", "big-1", line(personRecord("Early question")) + tail, now.addSecs(-10));
    const auto session = ClaudeProjectSessions::readTranscript(early);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->title, "Early question");

    // A first person line beyond the head is never reached: the reading stays bounded.
    const QString late = transcript("-home-p-big", "big-2", tail + line(personRecord("Too late")), now.addSecs(-10));
    EXPECT_FALSE(ClaudeProjectSessions::readTranscript(late));
}

TEST_F(ClaudeProjectSessionsTest, ReadingListsTheNewestWithinTheCutoffAndTheLimit)
{
    const QDateTime now = clock.now();
    // Written out of time order and over two folders, so the expected order can come neither from
    // the order of writing nor from the folders. "old" lies ten days back, outside the three-day
    // cutoff.
    transcript("-home-p-a", "old", line(personRecord("Old")), now.addDays(-10));
    transcript("-home-p-a", "newer", line(personRecord("Newer")), now.addSecs(-100));
    transcript("-home-p-b", "newest", line(personRecord("Newest")), now.addSecs(-10));
    transcript("-home-p-b", "middle", line(personRecord("Middle")), now.addSecs(-50));
    writeBytes(ClaudeProjectSessions::root() + "/-home-p-b/notes.txt", "not a transcript");

    QStringList ids;
    for (const auto &s : ClaudeProjectSessions::read(now.addDays(-3), 20))
        ids.append(s.sessionID);
    EXPECT_EQ(ids, (QStringList{"newest", "middle", "newer"}));

    ids.clear();
    // The limit counts from the newest across all folders: both survivors are in -home-p-b, and
    // "newer" from -home-p-a is the one dropped.
    for (const auto &s : ClaudeProjectSessions::read(now.addDays(-3), 2))
        ids.append(s.sessionID);
    EXPECT_EQ(ids, (QStringList{"newest", "middle"}));
}

TEST_F(ClaudeProjectSessionsTest, ASessionReadBeforeIsNotOpenedAgainOnlyItsTimeMoves)
{
    const QDateTime now = clock.now();
    const QString path = transcript("-home-p-a", "grows", line(personRecord("First words")), now.addSecs(-100));
    const QList<ClaudeProjectSessions::Session> first = ClaudeProjectSessions::read(now.addDays(-3), 20);
    ASSERT_EQ(first.size(), 1);

    // What the file holds now would give no session if it were read again.
    writeBytes(path, line(assistantRecord("only the agent")));
    setModified(path, now.addSecs(-5));
    // The control: without the earlier list the file is parsed afresh and gives nothing, so the
    // result of the next call must come from what was passed in.
    EXPECT_TRUE(ClaudeProjectSessions::read(now.addDays(-3), 20).isEmpty());
    // The title is carried over from the earlier session, while the last activity moves from 100
    // to 5 seconds ago, taken from the file's time.
    const QList<ClaudeProjectSessions::Session> again = ClaudeProjectSessions::read(now.addDays(-3), 20, first);
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].title, "First words");
    EXPECT_EQ(again[0].lastActivity, now.addSecs(-5));
}

TEST_F(ClaudeProjectSessionsTest, RecentListsTheTranscriptsOnceWithTheirLiveStateAndCarriesThemOn)
{
    const QDateTime now = clock.now();
    transcript("-home-p-site", "live-1", line(personRecord("Working one", "/home/p/site")), now.addSecs(-30));
    transcript("-home-p-tool", "idle-1", line(personRecord("Idle one", "/home/p/tool")), now.addSecs(-600));
    // This transcript's id is also the fourth argument of the saved session below. The two are one
    // session, and the saved title wins over "Listed by the app".
    transcript("-home-p-app", "cli-app", line(personRecord("Listed by the app")), now.addSecs(-900));
    writeLive("1.json", live("live-1", ownPid(), "busy", "/home/p/site"));
    writeSaved("local_1.json", saved("app-1", now.addSecs(-900), now.addSecs(-900), "cli-app", "From the app"));

    AgentMonitor monitor;
    // Reports that no application handles any link, which is why the first row is expected to have
    // none.
    monitor.setHandlerCheck([](const QString &) { return false; });
    monitor.claude().rescan();
    QSignalSpy changed(&monitor, &AgentMonitor::claudeListChanged);
    monitor.setListVisible(true);
    monitor.refresh();
    // The transcripts arrive from a worker; the list is rebuilt when they do.
    for (int i = 0; i < 50 && monitor.claudeTranscripts().size() < 3; ++i)
        changed.wait(100);
    ASSERT_EQ(monitor.claudeTranscripts().size(), 3);

    const QList<AgentSession> &list = monitor.claudeList();
    QStringList titles;
    for (const AgentSession &s : list)
        titles.append(s.title);
    // Newest first: 30, 600 and 900 seconds ago. Three transcripts, one live file and one saved
    // file make three rows, not five.
    EXPECT_EQ(titles, (QStringList{"Working one", "Idle one", "From the app"})) << "each session once";
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].state, State::working);
    EXPECT_EQ(list[0].resumeID, QString("live-1"));
    EXPECT_EQ(list[0].cwd, QString("/home/p/site"));
    EXPECT_EQ(list[0].project, "site");
    EXPECT_FALSE(list[0].link) << "no desktop app: the row carries the session on in the notch";
    // No live file names this id, so a transcript alone counts as idle, and its time is that of
    // the file.
    EXPECT_EQ(list[1].state, State::idle);
    EXPECT_EQ(list[1].resumeID, QString("idle-1"));
    EXPECT_EQ(list[1].lastActivity, now.addSecs(-600));
}

} // namespace
