/*
 * Checks how the list of workspaces is read, rebuilt, bounded and saved, and how ids, names and
 * paths lead to a workspace and its folder. Most tests put files into a temporary data folder,
 * call the functions on it, and compare exact bytes, directory entries and log lines. The last
 * tests cover moving old root files into a workspace and the object that owns one workspace's
 * stores, including which file names make it reload. The test clock supplies the times in copy and
 * backup names, so those names can be predicted.
 */
#include "store/DataFiles.h"
#include "store/NoteStore.h"
#include "store/TodoStore.h"
#include "store/Workspace.h"
#include "store/WorkspaceData.h"

#include "BlockedPaths.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

namespace {

// Each pair is id first, then title, both read as UTF-8.
QList<Workspace> ws(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    QList<Workspace> list;
    for (const auto &[id, title] : pairs)
        list.append(Workspace{QString::fromUtf8(id), QString::fromUtf8(title)});
    return list;
}

// Includes hidden and system entries, so a stray temporary file or dangling link would show up
// too. Sorting by name lets the result be compared with a fixed list.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

class WorkspacesTest : public DataFolderTest
{
protected:
    // The name carries the clock's current second, so it must be worked out in the same second as
    // the load that makes the copy. The result is as relative or absolute as the file passed in.
    QString unreadableCopy(const QString &file) const
    {
        return file + QStringLiteral(".unreadable-%1").arg(clock.now().toSecsSinceEpoch());
    }
};

TEST_F(WorkspacesTest, EmptyDataFolderGivesPersonal)
{
    EXPECT_EQ(currentWorkspace(SaveContext::command(), dataDir()), (Workspace{QStringLiteral("Personal"), QStringLiteral("Personal")}));
    EXPECT_EQ(readFile(QStringLiteral("workspaces.json")),
              QByteArray("[\n    {\n        \"id\": \"Personal\",\n        \"title\": \"Personal\"\n    }\n]\n"));
    // Asking for the current workspace writes the list but not the folder. It is opening the
    // workspace that creates the folder, as checked below.
    EXPECT_FALSE(exists(QStringLiteral("Workspaces/Personal")));
    const auto data = WorkspaceData::open(SaveContext::command(), dataDir(), currentWorkspace(SaveContext::command(), dataDir()));
    ASSERT_TRUE(data);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Workspaces/Personal"))).isDir());
    EXPECT_EQ(data->todos().folder(), path(QStringLiteral("Workspaces/Personal")));
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(WorkspacesTest, ListFileKeepsFieldOrderEscapesTextAndReadsBack)
{
    const QList<Workspace> list = ws({{"b", "Zed"}, {"6F1C0D2E-7A4B-4C1D-9E2F-3A4B5C6D7E8F", "Büro \"2\" \\ tab\t\x01"}});
    saveWorkspaceList(SaveContext::command(), dataDir(), list);
    EXPECT_EQ(readFile(QStringLiteral("workspaces.json")),
              QByteArray("[\n"
                         "    {\n"
                         "        \"id\": \"b\",\n"
                         "        \"title\": \"Zed\"\n"
                         "    },\n"
                         "    {\n"
                         "        \"id\": \"6F1C0D2E-7A4B-4C1D-9E2F-3A4B5C6D7E8F\",\n"
                         "        \"title\": \"B\xc3\xbcro \\\"2\\\" \\\\ tab\\t\\u0001\"\n"
                         "    }\n"
                         "]\n"));
    EXPECT_EQ(loadWorkspaceList(SaveContext::command(), dataDir()), list);
    // The encoder gives exactly the file's bytes, final newline included, and other tests rely on
    // this when they compare files with it.
    EXPECT_EQ(encodeWorkspaceList(list), readFile(QStringLiteral("workspaces.json")));
}

TEST_F(WorkspacesTest, AListPastTheBoundGivesItsFirstWorkspacesAndKeepsTheWholeFileInACopy)
{
    QList<Workspace> many;
    // With a bound of 1000 this makes w0 to w1499, of which w0 to w999 are loaded.
    for (int i = 0; i < maxWorkspaces + 500; ++i)
        many.append(Workspace{QStringLiteral("w%1").arg(i), QStringLiteral("Space %1").arg(i)});
    const QByteArray bytes = encodeWorkspaceList(many);
    writeFile(QStringLiteral("workspaces.json"), bytes);

    const QList<Workspace> loaded = loadWorkspaceList(SaveContext::command(), dataDir());
    EXPECT_EQ(loaded, many.first(maxWorkspaces));
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines.first().contains(QStringLiteral("it holds 1500 workspaces; only the first 1000 are used")))
        << logLines.first().toStdString();
    EXPECT_EQ(readFile(unreadableCopy(QStringLiteral("workspaces.json"))), bytes);
    // Reading the list creates no folder of any workspace; reading it again says nothing more.
    EXPECT_FALSE(exists(QStringLiteral("Workspaces")));
    EXPECT_EQ(currentWorkspace(SaveContext::command(), dataDir()), many.first());
    EXPECT_EQ(logLines.size(), 1);
    // A save writes the bounded list; the copy still holds the rest.
    saveWorkspaceList(SaveContext::command(), dataDir(), loaded);
    EXPECT_EQ(loadWorkspaceList(SaveContext::command(), dataDir()), loaded);
    // The clock has not moved since the first load, so this is the same copy, and the shorter save
    // must have left it alone.
    EXPECT_EQ(readFile(unreadableCopy(QStringLiteral("workspaces.json"))), bytes);
}

TEST_F(WorkspacesTest, RebuildListsFoldersOnlySortedByPlainText)
{
    QDir().mkpath(path(QStringLiteral("Workspaces/b")));
    QDir().mkpath(path(QStringLiteral("Workspaces/A")));
    QDir().mkpath(path(QStringLiteral("Workspaces/Work 2")));
    writeFile(QStringLiteral("Workspaces/c.txt"), "x");
    // The link points to a folder that exists, so it is left out for being a link and not for
    // being broken. The plain file c.txt is left out as well.
    QDir().mkpath(homeDir() + QStringLiteral("/elsewhere"));
    QFile::link(homeDir() + QStringLiteral("/elsewhere"), path(QStringLiteral("Workspaces/linked")));
    // Plain text order puts capitals first: "A", "Work 2", "b". An order that ignores case would
    // put "b" before "Work 2".
    const QList<Workspace> expected = ws({{"A", "A"}, {"Work 2", "Work 2"}, {"b", "b"}});
    EXPECT_EQ(loadWorkspaceList(SaveContext::command(), dataDir()), expected);
    EXPECT_EQ(readFile(QStringLiteral("workspaces.json")), encodeWorkspaceList(expected));
}

TEST_F(WorkspacesTest, EmptyOrUndecodableListIsRebuiltAndOnlyUndecodableIsCopied)
{
    // Gives the rebuild a folder to find, so its result can't be confused with the default
    // Personal.
    QDir().mkpath(path(QStringLiteral("Workspaces/Home")));
    const QList<Workspace> rebuilt = ws({{"Home", "Home"}});
    struct Case { const char *name; QByteArray bytes; bool copied; };
    // A valid empty array holds nothing worth keeping, so no copy is made. Zero bytes are not
    // valid JSON and are copied, although that copy is empty. One entry with a missing or wrongly
    // typed field makes the whole list undecodable.
    const Case cases[] = {
        {"missing", {}, false},
        {"empty array", "[]", false},
        {"empty array, spaced", " [ ]\n", false},
        {"not JSON", "[{\"id\": ", true},
        {"an object", "{\"id\": \"Home\", \"title\": \"Home\"}", true},
        {"title missing", "[{\"id\": \"Work\"}]", true},
        {"id a number", "[{\"id\": 7, \"title\": \"Work\"}]", true},
        {"zero bytes", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        logLines.clear();
        // A new second for each case gives a new copy name, so a copy left by an earlier case
        // can't satisfy or break the check.
        clock.advance(1000);
        QFile::remove(path(QStringLiteral("workspaces.json")));
        if (QByteArray(c.name) != "missing")
            writeFile(QStringLiteral("workspaces.json"), c.bytes);
        const QString copy = unreadableCopy(QStringLiteral("workspaces.json"));
        EXPECT_EQ(loadWorkspaceList(SaveContext::command(), dataDir()), rebuilt);
        EXPECT_EQ(readFile(QStringLiteral("workspaces.json")), encodeWorkspaceList(rebuilt));
        EXPECT_EQ(exists(copy), c.copied);
        if (c.copied) {
            EXPECT_EQ(readFile(copy), c.bytes);
            ASSERT_EQ(logLines.size(), 1);
            EXPECT_TRUE(logLines[0].startsWith(QStringLiteral("Ombrel: could not read workspaces.json, kept a copy at ")
                                               + path(copy) + QStringLiteral(": ")))
                << logLines[0].toStdString();
        } else {
            EXPECT_TRUE(logLines.isEmpty());
        }
    }
}

TEST_F(WorkspacesTest, AListFileThatCannotBeReadIsNeverReplaced)
{
    for (const BlockedKind kind : {BlockedKind::folder, BlockedKind::pipe, BlockedKind::huge}) {
        logLines.clear();
        const QString file = path(QStringLiteral("workspaces.json"));
        // Something that can't be read as a list now sits at the path. Loading must fall back to
        // the folder names without writing, and saving must leave the path as it is.
        putBlocked(file, kind);
        QDir().mkpath(path(QStringLiteral("Workspaces/Work")));
        EXPECT_EQ(loadWorkspaceList(SaveContext::command(), dataDir()), ws({{"Work", "Work"}}));
        EXPECT_EQ(loadWorkspaceList(SaveContext::command(), dataDir()), ws({{"Work", "Work"}}));
        saveWorkspaceList(SaveContext::command(), dataDir(), ws({{"Other", "Other"}}));
        EXPECT_TRUE(isStillBlocked(file, kind));
        // Said once for the reads, once for the refused save.
        EXPECT_EQ(logLines.size(), 2) << logLines.join('\n').toStdString();
        removeBlocked(file);
        // With the path free again, this load rebuilds and writes the list. That file is then
        // removed so the next kind can be put in the same place.
        loadWorkspaceList(SaveContext::command(), dataDir());
        QFile::remove(file);
    }
}

TEST_F(WorkspacesTest, WorkspaceIdsMustBeOneFolderName)
{
    struct Case { QString id; bool valid; };
    // Just the exact names "." and ".." are special, so "..." and ".hidden" pass. A slash would
    // name a path of several parts, and an embedded null character would cut the name short in
    // system calls that take C strings.
    const Case cases[] = {
        {QStringLiteral("Personal"), true},
        {QStringLiteral("Work 2"), true},
        {QStringLiteral("6F1C0D2E-7A4B-4C1D-9E2F-3A4B5C6D7E8F"), true},
        {QStringLiteral("..."), true},
        {QStringLiteral(".hidden"), true},
        {QStringLiteral("Büro"), true},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("/"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("../escape"), false},
        {QStringLiteral("/tmp"), false},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isValidWorkspaceId(c.id), c.valid) << c.id.toStdString();
        // A refused id gives an empty path, and opening it gives no data, so callers must check
        // for both before they use the result.
        const QString folder = workspaceFolder(dataDir(), c.id);
        if (c.valid) {
            EXPECT_EQ(folder, path(QStringLiteral("Workspaces/") + c.id));
        } else {
            EXPECT_TRUE(folder.isEmpty()) << c.id.toStdString();
            EXPECT_FALSE(WorkspaceData::open(SaveContext::command(), dataDir(), Workspace{c.id, QStringLiteral("bad")}));
        }
    }
    // Asking for a folder makes none, not even the refused ones' parents.
    EXPECT_TRUE(entries(dataDir()).isEmpty());
}

TEST_F(WorkspacesTest, ASaveCreatesTheFolderItWritesIn)
{
    // The store is given a folder that does not exist yet. Neither loading from it nor flushing
    // without changes may create it.
    TodoStore todos(SaveContext::command(), workspaceFolder(dataDir(), QStringLiteral("Fresh")));
    todos.flush();
    EXPECT_FALSE(exists(QStringLiteral("Workspaces"))) << "loading and an empty flush write nothing";
    todos.add(QStringLiteral("Call the bank"));
    // Writes at once, without waiting for the save delay, and has to create both Workspaces and
    // Fresh on the way.
    todos.flush();
    EXPECT_TRUE(exists(QStringLiteral("Workspaces/Fresh/todos.json")));
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(WorkspacesTest, ListEntriesWithBadIdsAreDropped)
{
    writeFile(QStringLiteral("workspaces.json"),
              R"([{"id": "../../elsewhere", "title": "Escape"}, {"id": "Work", "title": "Work"}, {"id": "", "title": "Blank"}])");
    EXPECT_EQ(loadWorkspaceList(SaveContext::command(), dataDir()), ws({{"Work", "Work"}}));
    // One line for each dropped entry, "Escape" and "Blank". Since "Work" is still usable, the
    // list counts as readable and no copy is made.
    EXPECT_EQ(logLines.size(), 2);
    EXPECT_FALSE(exists(unreadableCopy(QStringLiteral("workspaces.json"))));

    // When none is left, the file is kept aside before the rebuilt list replaces it.
    logLines.clear();
    const QByteArray allBad = R"([{"id": "..", "title": "Up"}])";
    writeFile(QStringLiteral("workspaces.json"), allBad);
    // No entry is left and there are no workspace folders to rebuild from, so the result is the
    // default Personal.
    EXPECT_EQ(loadWorkspaceList(SaveContext::command(), dataDir()), ws({{"Personal", "Personal"}}));
    EXPECT_EQ(readFile(unreadableCopy(QStringLiteral("workspaces.json"))), allBad);
    ASSERT_FALSE(logLines.isEmpty());
    // Looks at the last line because the dropped entry may be reported before the copy is.
    EXPECT_TRUE(logLines.last().startsWith(QStringLiteral("Ombrel: could not read workspaces.json, kept a copy at ")));
    EXPECT_FALSE(QFileInfo::exists(dataDir() + QStringLiteral("/../Up")));
}

TEST_F(WorkspacesTest, FindWorkspacePrefersIdsAndTrimsOnlySpacesAndTabs)
{
    // "work" is both the title of A1 and the id of the second entry. "  WORK\t" must therefore
    // give the second, although A1 comes earlier, because ids are tried across the whole list
    // before titles.
    const QList<Workspace> list = ws({{"A1", "Work"}, {"work", "Home"}, {"b2", "Side Project"}});
    struct Case { QString name; const char *id; };
    // Case is ignored, but the whole name has to match, so "Wor" finds nothing. A leading newline
    // is not trimmed and prevents the match.
    const Case cases[] = {
        {QStringLiteral("  WORK\t"), "work"},
        {QStringLiteral("home"), "work"},
        {QStringLiteral("a1"), "A1"},
        {QStringLiteral("side project"), "b2"},
        {QStringLiteral("\nwork"), nullptr},
        {QStringLiteral("Wor"), nullptr},
        {QString(), nullptr},
    };
    for (const Case &c : cases) {
        const auto found = findWorkspace(c.name, list);
        if (c.id) {
            // The placeholder makes a missing result fail as an ordinary mismatch, where reading
            // the empty optional would be undefined.
            EXPECT_EQ(found ? found->id : QStringLiteral("<nothing>"), QString::fromUtf8(c.id)) << c.name.toStdString();
        } else {
            EXPECT_FALSE(found) << c.name.toStdString();
        }
    }
}

TEST_F(WorkspacesTest, CurrentWorkspaceFollowsTheDefaultElseTheFirst)
{
    saveWorkspaceList(SaveContext::command(), dataDir(), ws({{"A", "Work"}, {"work", "Home"}}));
    struct Case { QStringList launch; const char *id; };
    // A name given at launch is looked up as findWorkspace does it, so "  WORK  " gives the id
    // "work" before the title "Work". A name that matches nothing, like no name at all, gives the
    // first entry.
    const Case cases[] = {
        {{QStringLiteral("-workspace"), QStringLiteral("  WORK  ")}, "work"},
        {{QStringLiteral("-workspace"), QStringLiteral("home")}, "work"},
        {{QStringLiteral("-workspace"), QStringLiteral("deleted")}, "A"},
        {{}, "A"},
    };
    for (const Case &c : cases) {
        setLaunchArguments(c.launch);
        EXPECT_EQ(currentWorkspace(SaveContext::command(), dataDir()).id, QString::fromUtf8(c.id)) << c.launch.join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(WorkspacesTest, WorkspaceOwningNeedsTheFolderAndASlash)
{
    // One name is the beginning of the other, so comparing paths without the slash would give
    // files in "Work 2" to "Work".
    const QList<Workspace> list = ws({{"Work", "Work"}, {"Work 2", "Work 2"}});
    struct Case { QString path; const char *id; };
    // The path is resolved before it is compared: "Work/../Work 2/note.json" belongs to "Work 2",
    // although its text begins with the folder of "Work". The folder itself has no owner; just
    // paths inside it do.
    const Case cases[] = {
        {path(QStringLiteral("Workspaces/Work 2/todos.json")), "Work 2"},
        {path(QStringLiteral("Workspaces/Work/todos.json")), "Work"},
        {path(QStringLiteral("Workspaces/Work/../Work 2/note.json")), "Work 2"},
        {path(QStringLiteral("Workspaces/Work")), nullptr},
        {path(QStringLiteral("Workspaces/Workshop/todos.json")), nullptr},
        {path(QStringLiteral("todos.json")), nullptr},
    };
    for (const Case &c : cases) {
        const auto owner = workspaceOwning(dataDir(), c.path, list);
        if (c.id) {
            EXPECT_EQ(owner ? owner->id : QStringLiteral("<nothing>"), QString::fromUtf8(c.id)) << c.path.toStdString();
        } else {
            EXPECT_FALSE(owner) << c.path.toStdString();
        }
    }
}

TEST_F(WorkspacesTest, MigrationMovesLegacyFilesIntoTheFirstWorkspaceOnce)
{
    // The list is saved first so that the files have a known target, its first entry "Work", in
    // place of the default Personal.
    saveWorkspaceList(SaveContext::command(), dataDir(), ws({{"Work", "Work"}, {"Home", "Home"}}));
    const QStringList legacy{QStringLiteral("note.json"), QStringLiteral("todos.json"), QStringLiteral("routines.json")};
    for (const QString &file : legacy)
        writeFile(file, "content of " + file.toUtf8());
    // Stays in the root and out of the backup, even though a workspace has a file of the same
    // name.
    writeFile(QStringLiteral("countdowns.json"), "[]");

    migrateIntoWorkspaces(SaveContext::command(), dataDir());
    // The name is the clock's UTC time to the second, with hyphens where the time would have
    // colons.
    const QString backup = QStringLiteral("Backups/before-workspaces-2025-03-04T09-15-00Z");
    EXPECT_EQ(entries(path(backup)), (QStringList{"note.json", "routines.json", "todos.json"}));
    for (const QString &file : legacy) {
        EXPECT_FALSE(exists(file)) << file.toStdString();
        EXPECT_EQ(readFile(QStringLiteral("Workspaces/Work/") + file), "content of " + file.toUtf8());
        EXPECT_EQ(readFile(backup + QLatin1Char('/') + file), "content of " + file.toUtf8());
    }
    EXPECT_TRUE(exists(QStringLiteral("countdowns.json")));
    EXPECT_FALSE(exists(QStringLiteral("Workspaces/Home/todos.json")));
    EXPECT_TRUE(logLines.isEmpty());

    // A second start finds nothing to move and makes no backup.
    clock.advance(60000);
    // The clock has moved a minute, so a second backup would get its own name and show up in the
    // listing below.
    migrateIntoWorkspaces(SaveContext::command(), dataDir());
    EXPECT_EQ(entries(path(QStringLiteral("Backups"))), QStringList{QStringLiteral("before-workspaces-2025-03-04T09-15-00Z")});
}

TEST_F(WorkspacesTest, MigrationKeepsARootFileWhenTheWorkspaceHasOne)
{
    writeFile(QStringLiteral("Workspaces/Personal/todos.json"), "workspace's own");
    writeFile(QStringLiteral("todos.json"), "legacy");
    writeFile(QStringLiteral("reminders.json"), "legacy reminders");

    migrateIntoWorkspaces(SaveContext::command(), dataDir());
    EXPECT_EQ(readFile(QStringLiteral("todos.json")), "legacy");
    EXPECT_EQ(readFile(QStringLiteral("Workspaces/Personal/todos.json")), "workspace's own");
    EXPECT_EQ(readFile(QStringLiteral("Workspaces/Personal/reminders.json")), "legacy reminders");
    EXPECT_FALSE(exists(QStringLiteral("reminders.json")));
    EXPECT_EQ(readFile(QStringLiteral("Backups/before-workspaces-2025-03-04T09-15-00Z/todos.json")), "legacy");

    // Backed up again at every start while it stays.
    clock.advance(1000);
    migrateIntoWorkspaces(SaveContext::command(), dataDir());
    // One second later the name ends in 01Z, so the new backup stands beside the first and does
    // not overwrite it.
    EXPECT_EQ(readFile(QStringLiteral("Backups/before-workspaces-2025-03-04T09-15-01Z/todos.json")), "legacy");
    EXPECT_EQ(entries(path(QStringLiteral("Backups"))).size(), 2);
}

TEST_F(WorkspacesTest, DataRoutesReloadsByExactFileNameAndFlushesEveryStore)
{
    const auto data = WorkspaceData::open(SaveContext::command(), dataDir(), Workspace{QStringLiteral("Work"), QStringLiteral("Work")});
    ASSERT_TRUE(data);
    EXPECT_EQ(data->workspace().title, QStringLiteral("Work"));
    const QString folder = path(QStringLiteral("Workspaces/Work"));
    // Opening creates the folder but none of the stores' files; those appear with the first save
    // of a change.
    for (const QString &name : {QStringLiteral("note.json"), QStringLiteral("todos.json"), QStringLiteral("routines.json"),
                                QStringLiteral("reminders.json"), QStringLiteral("countdowns.json")})
        EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + name));

    // Changes in all five, then one flush writes them all.
    data->note().setText(QStringLiteral("note"));
    data->todos().add(QStringLiteral("todo"));
    data->routines().add(QStringLiteral("routine"), 1);
    data->reminders().add(QStringLiteral("reminder"), clock.now().addSecs(3600));
    data->countdowns().add(QStringLiteral("countdown"), clock.now().addDays(3));
    data->flush();
    for (const QString &name : {QStringLiteral("note.json"), QStringLiteral("todos.json"), QStringLiteral("routines.json"),
                                QStringLiteral("reminders.json"), QStringLiteral("countdowns.json")})
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + name)) << name.toStdString();

    // Another process rewrites two files; only their exact names reach the stores.
    NoteStore otherNote(SaveContext::command(), folder);
    otherNote.setText(QStringLiteral("from elsewhere"));
    otherNote.flush();
    TodoStore otherTodos(SaveContext::command(), folder);
    otherTodos.add(QStringLiteral("second"));
    otherTodos.flush();
    const qint64 seconds = clock.now().toSecsSinceEpoch();
    // None of these is exactly a store's file name: a copy's name with a suffix, a different
    // capital, and the list that belongs to no single workspace. The old values checked next show
    // that nothing was read from disk.
    data->reload(QStringLiteral("todos.json.unreadable-%1").arg(seconds));
    data->reload(QStringLiteral("Todos.json"));
    data->reload(QStringLiteral("workspaces.json"));
    EXPECT_EQ(data->note().text(), QStringLiteral("note"));
    EXPECT_EQ(data->todos().items().size(), 1);
    // Nothing of ours is unsaved by now, so each store takes the file as it stands: the other
    // text, and both to-dos.
    data->reload(QStringLiteral("note.json"));
    data->reload(QStringLiteral("todos.json"));
    EXPECT_EQ(data->note().text(), QStringLiteral("from elsewhere"));
    EXPECT_EQ(data->todos().items().size(), 2);

    // An empty array is a valid list, so the countdown has to go. The routine still being there
    // shows that the reload reached just the store whose file was named.
    writeFile(QStringLiteral("Workspaces/Work/countdowns.json"), "[]");
    data->reload(QStringLiteral("countdowns.json"));
    EXPECT_TRUE(data->countdowns().list().items().isEmpty());
    EXPECT_EQ(data->routines().list().items().size(), 1);
}

} // namespace
