/*
 * Drives an AppModel through switching, creating, renaming and deleting workspaces, saving
 * everything, and composing the warnings shown on quitting. The workspace tests seed
 * workspaces.json before makeModel(), act through the model or its workspaceEditor(), then compare
 * up to three places: the model in memory, the files on disk and the Defaults. Edits are left
 * pending on purpose, so that a file found afterwards proves that the operation itself flushed it.
 * Time comes from the fixture's clock, which moves only when a test advances it.
 */
#include "AppModelFixture.h"

#include "platform/Defaults.h"
#include "store/Json.h"
#include "store/ReminderAlerts.h"
#include "store/TimerStore.h"
#include "store/TrayStore.h"
#include "store/WorkspaceData.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

namespace {

class WorkspaceOpsTest : public AppModelTest
{
protected:
    // Has to run before makeModel(), because the tests expect the new model to start with this
    // list and with `current` selected. Calling it again replaces the earlier list, which the
    // tests that build several models rely on.
    void threeWorkspaces(const char *current)
    {
        writeFile("workspaces.json", R"([{"id":"A","title":"Personal"},{"id":"B","title":"Work"},{"id":"C","title":"Club"}])");
        Defaults::standard().setString("workspace", current);
    }

    // Reads the saved file instead of asking the model, so a change made only in memory is caught.
    // File order is kept, and content that is no JSON array gives an empty list.
    QStringList listedIds()
    {
        QStringList ids;
        for (const QJsonValue v : QJsonDocument::fromJson(readFile("workspaces.json")).array())
            ids.append(v.toObject().value("id").toString());
        return ids;
    }

    // Follows the desktop Trash layout, where `files` holds the trashed items themselves. It
    // presumes that the item kept its own name, so an older item of that name must not be lying
    // there.
    QString trashed(const QString &name) const
    {
        return homeDir() + "/.local/share/Trash/files/" + name;
    }

    // Types a note into a workspace's data without waiting for the debounced save.
    void typeNote(AppModel &m, const Workspace &w, const QString &text)
    {
        WorkspaceData *data = m.space(w);
        // ASSERT_ macros need a function returning void, and they leave only this helper: the
        // calling test still runs on after a failure here.
        ASSERT_NE(data, nullptr);
        data->note().setText(text);
        // The later checks of the disk depend on this: had the note been saved already, they would
        // pass without any flush by the operation under test.
        ASSERT_TRUE(data->note().hasPendingSave());
    }

    // A note that does not parse or has no text reads as an empty string, so a flush that never
    // happened shows up as a plain mismatch.
    QString noteOnDisk(const QString &id)
    {
        return QJsonDocument::fromJson(readFile("Workspaces/" + id + "/note.json")).object().value("text").toString();
    }
};

TEST_F(WorkspaceOpsTest, SwitchingFlushesTheWorkspaceLeftAndRemembersTheNewOne)
{
    threeWorkspaces("A");
    AppModel &m = makeModel();
    QSignalSpy changed(&m, &AppModel::workspaceChanged);
    typeNote(m, m.workspace(), "groceries");
    m.space(m.workspace())->todos().setDraft("Call the bank");

    m.switchWorkspace(Workspace{"A", "Other title"}); // same id: not a switch
    EXPECT_EQ(changed.count(), 0);
    // The missing file shows that the pending note was not flushed either, so the call had no side
    // effect at all.
    EXPECT_FALSE(exists("Workspaces/A/note.json"));
    EXPECT_EQ(Defaults::standard().string("workspace"), QStringLiteral("A"));

    m.switchWorkspace(m.workspaces().at(1));
    EXPECT_EQ(m.workspace(), (Workspace{"B", "Work"}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Defaults::standard().string("workspace"), QStringLiteral("B"));
    EXPECT_EQ(noteOnDisk("A"), "groceries");
    const QJsonArray todos = QJsonDocument::fromJson(readFile("Workspaces/A/todos.json")).array();
    ASSERT_EQ(todos.size(), 1);
    EXPECT_EQ(todos.first().toObject().value("title").toString(), "Call the bank");
    EXPECT_EQ(m.spaces().count("A"), 1u); // the data left behind stays loaded
}

TEST_F(WorkspaceOpsTest, CreatingAddsAtTheEndAndMakesItCurrent)
{
    writeFile("workspaces.json", R"([{"id":"A","title":"Personal"}])");
    AppModel &m = makeModel();
    // No current workspace was stored in this test. The note lands in A, the only one listed, and
    // has to be flushed when the new one takes over.
    typeNote(m, m.workspace(), "before");
    m.workspaceEditor().createWorkspace("Work");

    ASSERT_EQ(m.workspaces().size(), 2);
    const Workspace created = m.workspaces().last();
    EXPECT_EQ(created.title, "Work");
    // 36 characters are a UUID without braces: 32 hex digits and 4 hyphens. The upper-case check
    // and the parse below complete the format, since the length alone would accept any text.
    EXPECT_EQ(created.id.size(), 36);
    EXPECT_EQ(created.id, created.id.toUpper());
    EXPECT_FALSE(QUuid::fromString(created.id).isNull());
    EXPECT_EQ(m.workspace(), created);
    EXPECT_EQ(listedIds(), (QStringList{"A", created.id}));
    EXPECT_EQ(Defaults::standard().string("workspace"), created.id);
    EXPECT_EQ(noteOnDisk("A"), "before");
    EXPECT_EQ(m.spaces().count(created.id), 1u); // loaded by the restarted reminder alerts
}

TEST_F(WorkspaceOpsTest, RenamingChangesListAndCurrentButNotTheCurrentKey)
{
    threeWorkspaces("B");
    AppModel &m = makeModel();
    // Removed after the model has started, so that the key can only be back at the end if renaming
    // wrote it.
    Defaults::standard().remove("workspace");
    m.workspaceEditor().renameWorkspace("B", "Job");
    EXPECT_EQ(m.workspace(), (Workspace{"B", "Job"}));
    EXPECT_EQ(m.workspaces().at(1).title, "Job");
    EXPECT_TRUE(readFile("workspaces.json").contains("\"Job\""));
    EXPECT_FALSE(Defaults::standard().contains("workspace"));

    m.workspaceEditor().renameWorkspace("A", "Home"); // not current
    EXPECT_EQ(m.workspace(), (Workspace{"B", "Job"}));

    // With the file gone, a save of any kind would create it anew. Its absence after the call
    // proves that an unknown id does not even rewrite the unchanged list.
    QFile::remove(path("workspaces.json"));
    m.workspaceEditor().renameWorkspace("nope", "X");
    EXPECT_FALSE(exists("workspaces.json"));
    EXPECT_EQ(m.workspaces().size(), 3);
}

TEST_F(WorkspaceOpsTest, DeletingTheCurrentOneSwitchesToItsNeighbourFirst)
{
    struct Case
    {
        const char *current;
        const char *doomed;
        const char *next;
        QStringList left;
    };
    // The three positions that matter: deleting the first moves on to the one after it, deleting
    // the last falls back to the one before it, and deleting one that is not current leaves the
    // choice alone.
    const QList<Case> cases = {
        {"A", "A", "B", {"B", "C"}},
        {"C", "C", "B", {"A", "B"}},
        {"A", "B", "A", {"A", "C"}},
    };
    for (const Case &c : cases) {
        threeWorkspaces(c.current);
        AppModel &m = makeModel();
        // Dereferenced without a check for the end, so an id in the table must be one that
        // threeWorkspaces() lists. The entry is copied because the deletion changes the list it
        // came from.
        const Workspace doomed = *std::find_if(m.workspaces().cbegin(), m.workspaces().cend(),
                                               [&](const Workspace &w) { return w.id == c.doomed; });
        // This also loads the data of a workspace that is not current, as with B in the third
        // case, so the flush is tested for it too.
        typeNote(m, doomed, QStringLiteral("kept in the Trash"));
        m.workspaceEditor().deleteWorkspace(doomed);
        EXPECT_EQ(m.workspace().id, c.next) << c.doomed;
        // One side is made a QString so that the texts are compared and not two pointers. In the
        // first case A equals A and B is expected; in the third A differs from B and A stays.
        EXPECT_EQ(Defaults::standard().string("workspace"), c.current == QString(c.doomed) ? c.next : c.current);
        EXPECT_EQ(listedIds(), c.left);
        EXPECT_EQ(m.spaces().count(c.doomed), 0u);
        EXPECT_FALSE(exists(QStringLiteral("Workspaces/") + c.doomed));
        // The folder went to the Trash whole, with the note flushed into it.
        QFile note(trashed(c.doomed) + "/note.json");
        ASSERT_TRUE(note.open(QIODevice::ReadOnly)) << c.doomed;
        EXPECT_EQ(QJsonDocument::fromJson(note.readAll()).object().value("text").toString(), "kept in the Trash");
        // The model goes first, so none of its stores is alive while their folders are wiped. The
        // next round then starts without old notes or trashed folders.
        model.reset();
        QDir(homeDir() + "/.local/share/Trash").removeRecursively();
        QDir(path("Workspaces")).removeRecursively();
    }
}

TEST_F(WorkspaceOpsTest, DeletingNeverTakesTheLastOneOrAnUnknownOne)
{
    writeFile("workspaces.json", R"([{"id":"A","title":"Personal"}])");
    AppModel &m = makeModel();
    typeNote(m, m.workspace(), "last");
    m.workspaceEditor().deleteWorkspace(m.workspace());
    EXPECT_EQ(m.workspaces().size(), 1);
    EXPECT_TRUE(exists("Workspaces/A"));
    EXPECT_EQ(m.spaces().count("A"), 1u);

    threeWorkspaces("A");
    AppModel &three = makeModel();
    // Not in the list (and no folder name at all): nothing is touched.
    writeFile("sibling.txt", "keep");
    // Joined to the Workspaces folder, ".." would mean the data folder itself, and sibling.txt
    // would go with it. The id therefore has to be looked up in the list before it is used as a
    // path.
    three.workspaceEditor().deleteWorkspace(Workspace{"..", "Up"});
    three.workspaceEditor().deleteWorkspace(Workspace{"Z", "Unknown"});
    EXPECT_EQ(three.workspaces().size(), 3);
    EXPECT_TRUE(exists("sibling.txt"));
    // Covers both halves of the test: the refused deletion of A must not have created a Trash
    // either.
    EXPECT_FALSE(QFileInfo::exists(homeDir() + "/.local/share/Trash"));
}

TEST_F(WorkspaceOpsTest, DeletingAWorkspaceWhoseFolderNeverExistedTrashesAnEmptyOne)
{
    threeWorkspaces("A");
    AppModel &m = makeModel();
    // Makes sure that C has no folder, whether or not starting the model made one. Deletion must
    // still leave a directory in the Trash and log no failed move.
    QDir(path("Workspaces/C")).removeRecursively();
    m.workspaceEditor().deleteWorkspace(m.workspaces().at(2));
    EXPECT_TRUE(QFileInfo(trashed("C")).isDir());
    EXPECT_TRUE(logLines.filter("could not move workspace folder").isEmpty());
}

TEST_F(WorkspaceOpsTest, ReminderAlertsForgetTheDeletedWorkspace)
{
    threeWorkspaces("A");
    AppModel &m = makeModel();
    // An hour ahead, so the reminder is still pending when it is counted. It belongs to B while A
    // is current, which shows that alerts cover more than the current workspace.
    const QDateTime due = clock.now().addSecs(3600);
    m.space(m.workspaces().at(1))->reminders().add("Dentist", due);
    m.reminderAlerts().start();
    ASSERT_EQ(m.reminderAlerts().pending().size(), 1);
    m.workspaceEditor().deleteWorkspace(m.workspaces().at(1));
    EXPECT_TRUE(m.reminderAlerts().pending().isEmpty());
}

TEST_F(WorkspaceOpsTest, SaveAllWritesPendingEditsOfEveryLoadedWorkspaceAndTheSharedStores)
{
    threeWorkspaces("A");
    AppModel &m = makeModel();
    typeNote(m, m.workspaces().at(0), "one");
    typeNote(m, m.workspaces().at(1), "two");
    m.space(m.workspaces().at(0))->todos().setDraft("   ");
    // The spaces around the text are trimmed on the way to becoming a to-do, as the title checked
    // below shows.
    m.space(m.workspaces().at(1))->todos().setDraft("  Pay rent ");
    m.space(m.workspaces().at(1))->countdowns().add("Trip", clock.now().addDays(10));
    m.roots().timers().start("Tea", 300);
    clock.advance(200); // well inside the debounce

    m.saveAll();
    EXPECT_EQ(noteOnDisk("A"), "one");
    EXPECT_EQ(noteOnDisk("B"), "two");
    EXPECT_TRUE(exists("Workspaces/B/countdowns.json"));
    EXPECT_TRUE(readFile("timers.json").contains("\"Tea\""));
    // A blank draft stays a draft; a real one becomes a to-do.
    EXPECT_EQ(m.space(m.workspaces().at(0))->todos().draft(), "   ");
    EXPECT_TRUE(m.space(m.workspaces().at(0))->todos().items().isEmpty());
    const QJsonArray todos = QJsonDocument::fromJson(readFile("Workspaces/B/todos.json")).array();
    ASSERT_EQ(todos.size(), 1);
    EXPECT_EQ(todos.first().toObject().value("title").toString(), "Pay rent");
    EXPECT_FALSE(exists("Workspaces/C/note.json")); // never opened

    // Nothing pending: nothing is written again.
    const QDateTime before = QFileInfo(path("Workspaces/A/note.json")).lastModified();
    // Two ways to notice a needless write: a deleted file would reappear, and a file left in place
    // would get a new modification time.
    QFile::remove(path("timers.json"));
    m.saveAll();
    EXPECT_FALSE(exists("timers.json"));
    EXPECT_EQ(QFileInfo(path("Workspaces/A/note.json")).lastModified(), before);
}

TEST_F(WorkspaceOpsTest, QuitWarningsListRunningTimersAndTheCurrentWorkspacesNextReminders)
{
    threeWorkspaces("A");
    AppModel &m = makeModel();
    EXPECT_TRUE(m.quitWarnings().isEmpty());

    m.roots().timers().start("Tea", 300);
    // A timer without a label is listed as "Timer" in the expected lines.
    m.roots().timers().start("", 600);
    const auto paused = m.roots().timers().start("Paused", 900);
    m.roots().timers().togglePause(*paused);
    ReminderStore &here = m.space(m.workspace())->reminders();
    const QDateTime now = clock.now();
    // Added out of order, so the result has to be sorted by due time. Five are open and ahead, but
    // only the earliest three may be listed.
    here.add("Fifth", now.addSecs(5000));
    here.add("First", now.addSecs(1000));
    here.add("Third", now.addSecs(3000));
    here.add("Second", now.addSecs(2000));
    here.add("Fourth", now.addSecs(4000));
    // This one, the past one and the one in B would all come before "First" if they were counted,
    // so each would push "Third" out of the list.
    const auto done = here.add("Done", now.addSecs(500));
    here.setDone(*done, true);
    here.add("Past", now.addSecs(-60));
    m.space(m.workspaces().at(1))->reminders().add("Elsewhere", now.addSecs(10));

    EXPECT_EQ(m.quitWarnings(), (QStringList{
                                    "Timer \u201CTea\u201D is running",
                                    "Timer \u201CTimer\u201D is running",
                                    "Reminder \u201CFirst\u201D won't go off",
                                    "Reminder \u201CSecond\u201D won't go off",
                                    "Reminder \u201CThird\u201D won't go off",
                                }));
}

TEST_F(WorkspaceOpsTest, QuitWarningNamesTheWorkersOnceEach)
{
    const QDateTime now = clock.now();
    struct Case
    {
        QStringList names;
        const char *line;
    };
    // Repeated names collapse before the verb is chosen: Claude twice still "is" working. A, B, A,
    // C becomes three names in order of first appearance, with commas and an "and" before the
    // last.
    const QList<Case> cases = {
        {{"Claude"}, "Claude is still working"},
        {{"Claude", "Claude"}, "Claude is still working"},
        {{"Claude", "ChatGPT"}, "Claude and ChatGPT are still working"},
        {{"A", "B", "A", "C"}, "A, B and C are still working"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppModel::quitWarningLines(c.names, {}, {}, now), QStringList{c.line});
}

} // namespace
