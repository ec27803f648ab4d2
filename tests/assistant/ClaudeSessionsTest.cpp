/*
 * Covers the two sources of ClaudeSessions: live files, whose pid and status decide whether a
 * session is listed and in which state, and saved files, which are filtered by name, age and
 * archive flag. Tests put JSON into both folders and then scan, either through a short-lived
 * object or through one kept alive to follow its reports and its sweep timer. The set behind
 * ownPIDs is static and outlasts a single test, so the fixture empties it after each one.
 */
#include "assistant/ClaudeSessions.h"

#include "SessionFixtures.h"
#include "TestEnvironment.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace sessionfixtures;
using State = ClaudeSessions::Live::State;

namespace {

class ClaudeSessionsTest : public DataFolderTest
{
protected:
    void TearDown() override
    {
        // The live files here carry this process's own pid. If it stayed in the set, later tests
        // in the same process would find their sessions left out.
        ClaudeSessions::ownPIDs().clear();
        DataFolderTest::TearDown();
    }

    QList<ClaudeSessions::Live> scan()
    {
        // A new object for each scan starts without remembered sessions, so the result depends on
        // the files and ownPIDs alone. The list is returned by value because the object ends with
        // this call.
        ClaudeSessions sessions([this](const QList<ClaudeSessions::Live> &) { ++changes; });
        sessions.rescan();
        return sessions.live();
    }

    int changes = 0;
};

TEST_F(ClaudeSessionsTest, LiveFilesGiveStatesAndSkipDeadOwnAndReusedProcesses)
{
    const qint32 pid = ownPid();
    // The last folder of the cwd becomes the project, here "shop". The path below
    // scratch-workspaces in c.json gives an empty project instead.
    writeLive("b.json", live("b-busy", pid, "busy", homeDir() + "/code/shop"));
    // The waitingFor text tells the two waiting states apart: with "permission prompt" the session
    // needs approval, while c.json, waiting without it, needs an answer.
    writeLive("a.json", live("a-perm", pid, "waiting") + QJsonObject{{"waitingFor", "permission prompt"}});
    writeLive("c.json", live("c-answer", pid, "waiting", homeDir() + "/scratch-workspaces/x"));
    // "resting" is not among the states the other files use; such a status is listed as idle and
    // not dropped.
    writeLive("d.json", live("d-idle", pid, "resting") + QJsonObject{{"name", "Tidy docs"}});
    writeLive("e.json", live("e-dead", deadPid(), "busy"));
    writeLive("f.json", QJsonObject{{"sessionId", "f-nopid"}, {"status", "busy"}});
    // A pid must be a whole number: 1.5 is refused, not rounded down to 1.
    writeLive("g.json", live("g-fraction", pid, "busy") + QJsonObject{{"pid", 1.5}});
    // The suffix is matched with its case, so .JSON is passed over, whereas the hidden .i.json
    // below is read.
    writeLive("h.JSON", live("h-case", pid, "busy"));
    writeLive(".i.json", live("i-hidden", pid, "busy"));
    writeBytes(ClaudeSessions::liveFolder() + "/j.json", "not json");
    // The pid now belongs to this test, but the file was last written long before it started:
    // the pid was handed on, the session is gone.
    writeLive("k.json", live("k-reused", pid, "busy"));
    setModified(ClaudeSessions::liveFolder() + "/k.json", QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));

    const QList<ClaudeSessions::Live> sessions = scan();
    // The comparison includes the order, which follows the session ids: i-hidden comes last
    // although its file name starts with a dot.
    QList<ClaudeSessions::Live> expected{
        {"a-perm", "", "", State::needsApproval},
        {"b-busy", "", "shop", State::working},
        {"c-answer", "", "", State::needsAnswer},
        {"d-idle", "Tidy docs", "", State::idle},
        {"i-hidden", "", "", State::working},
    };
    EXPECT_EQ(sessions, expected);

    // The files are unchanged since the last scan, so the empty result is due to this entry alone.
    ClaudeSessions::ownPIDs().insert(pid);
    EXPECT_TRUE(scan().isEmpty()) << "the Assistant's own agent never counts";
}

TEST_F(ClaudeSessionsTest, ChangesAreReportedOnlyWhenTheListDiffers)
{
    writeLive("a.json", live("a", ownPid(), "busy"));
    QList<QList<ClaudeSessions::Live>> reports;
    // The callback holds a reference to reports, which is declared first and therefore outlives
    // the object that calls it.
    ClaudeSessions sessions([&](const QList<ClaudeSessions::Live> &live) { reports.append(live); });
    sessions.start();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(sessions.isSweeping()) << "a working session can go stale";

    writeLive("a.json", live("a", ownPid(), "busy")); // rewritten, same content
    sessions.rescan();
    EXPECT_EQ(reports.size(), 1);

    writeLive("a.json", live("a", ownPid(), "waiting"));
    // Nobody calls rescan here: moving the test clock by one interval fires the sweep, and that
    // must find the rewritten file.
    clock.advance(ClaudeSessions::sweepMs);
    ASSERT_EQ(reports.size(), 2) << "the sweep rescans";
    EXPECT_EQ(reports.last().first().state, State::needsAnswer);

    writeLive("a.json", live("a", ownPid(), "idle"));
    sessions.rescan();
    EXPECT_FALSE(sessions.isSweeping()) << "an idle session shows nowhere: nothing to sweep";
    QFile::remove(ClaudeSessions::liveFolder() + "/a.json");
    sessions.rescan();
    EXPECT_TRUE(reports.last().isEmpty());

    writeLive("a.json", live("a", ownPid(), "busy"));
    sessions.stop();
    EXPECT_TRUE(sessions.live().isEmpty());
    EXPECT_FALSE(sessions.isSweeping());
    // The four are the start, the change to waiting, the change to idle and the removal. The busy
    // file written just before stop is never picked up, as no scan follows it.
    EXPECT_EQ(reports.size(), 4) << "stopping calls nobody";
}

TEST_F(ClaudeSessionsTest, SavedSessionsFilteredAndOrdered)
{
    const QDateTime now = clock.now();
    const QDateTime cutoff = now.addDays(-3);
    writeSaved("local_old.json", saved("old", now.addDays(-4), now.addDays(-4)));
    writeSaved("nested/deeper/local_b.json", saved("b", now.addSecs(-60), now.addSecs(-65), "cli-b", "Fix the build"));
    writeSaved("local_a.json", saved("a", now.addSecs(-10), std::nullopt) + QJsonObject{{"cwd", "/home/p/shop"}});
    // Its focus time is newer than that of "a", yet it is listed after it: the order goes by last
    // activity, 10, 30 and 60 seconds ago.
    writeSaved("local_empty.json", saved("empty", now.addSecs(-30), now, {}, {}) + QJsonObject{{"title", ""}});
    writeSaved("local_arch.json", saved("arch", now, now) + QJsonObject{{"isArchived", true}});
    writeSaved("local_noact.json", QJsonObject{{"sessionId", "noact"}});
    // From here on the names or places rule the files out: a wrong ending, an upper-case suffix,
    // no local_ prefix, a hidden folder. An ordinary nested folder, as for "b", is searched.
    writeSaved("local_c.json.bak", saved("bak", now, now));
    writeSaved("local_d.JSON", saved("upper", now, now));
    writeSaved("other.json", saved("other", now, now));
    writeSaved(".hidden/local_h.json", saved("hidden", now, now));
    writeSaved("local_stale.json", saved("stale-file", now, now));
    // The activity recorded inside is current, but the file itself is five days old. Being older
    // than the cutoff on disk is enough to drop it.
    setModified(ClaudeSessions::savedFolder() + "/local_stale.json", now.addDays(-5));

    const QList<ClaudeSessions::Saved> sessions = ClaudeSessions::savedSessions(cutoff);
    QStringList ids;
    for (const auto &s : sessions)
        ids.append(s.id);
    EXPECT_EQ(ids, (QStringList{"a", "empty", "b"}));
    ASSERT_EQ(sessions.size(), 3);
    EXPECT_EQ(sessions[0].title, "Untitled");
    EXPECT_EQ(sessions[0].project, "shop");
    EXPECT_EQ(sessions[0].cwd, QString("/home/p/shop"));
    EXPECT_EQ(sessions[0].lastFocused.date().year(), 1) << "never focused: the distant past";
    // An empty title in the file is kept as it is; "Untitled" stands in for "a", which was given
    // none.
    EXPECT_EQ(sessions[1].title, "");
    EXPECT_EQ(sessions[2].sessionID, QString("cli-b"));
    EXPECT_EQ(sessions[2].title, "Fix the build");
}

TEST_F(ClaudeSessionsTest, FoldersComeFromTheKeysUnexpanded)
{
    EXPECT_EQ(ClaudeSessions::liveFolder(), homeDir() + "/.claude/sessions");
    EXPECT_EQ(ClaudeSessions::savedFolder(), homeDir() + "/.config/Claude/claude-code-sessions");
    // A given folder replaces the default. The tilde stays as typed and is not turned into the
    // home folder, while a trailing slash is removed.
    setLaunchArguments({"-NotchClaudeSessionsDir", "~/live", "-NotchClaudeSavedDir", "/srv/saved/"});
    EXPECT_EQ(ClaudeSessions::liveFolder(), "~/live");
    EXPECT_EQ(ClaudeSessions::savedFolder(), "/srv/saved");
}

} // namespace
