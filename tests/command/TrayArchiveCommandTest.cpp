/*
 * Runs the notch command with the words a user would type for its tray, archive, workspace and
 * open verbs, and checks exit status, output, error text and what ends up on disk. Three fixtures
 * on NotchCommandTest share its helpers: a test seeds files under the home or data folder, calls
 * run(), then compares the printed lines or reads the stored lists back. Tests of refusals take
 * snapshot() before and after the call, so a change made on the way to an error shows up. Archive
 * dates hang on the real current day, so expected labels are worked out at run time.
 */
#include "NotchRun.h"

#include "store/Reminder.h"
#include "store/TodoItem.h"
#include "store/TrayItem.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kTodos = workspaceFile("Personal", "todos.json");
const QString kReminders = workspaceFile("Personal", "reminders.json");

// Puts two files and a folder in the home folder for the tray tests to add. The tray itself starts
// empty; a test adds what it needs.
class TrayCommandTest : public NotchCommandTest
{
protected:
    void SetUp() override
    {
        NotchCommandTest::SetUp();
        for (const char *name : {"a.txt", "b.txt"}) {
            QFile f(homeDir() + QLatin1Char('/') + QLatin1String(name));
            // A fatal failure in SetUp keeps the test body from running, so a missing file here
            // isn't mistaken for a tray failure. f closes at the end of each turn, which puts its
            // bytes on disk.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(name);
        }
        QDir().mkpath(homeDir() + QStringLiteral("/folder"));
    }

    QString home(const char *name) const { return homeDir() + QLatin1Char('/') + QLatin1String(name); }

    // Reads tray.json back, so a test can tell what was stored from what was printed. The order is
    // the file's, which the listing's numbers follow.
    QStringList trayPaths() const
    {
        QStringList paths;
        for (const TrayItem &item : readList<TrayItem>(QStringLiteral("tray.json")))
            paths.append(item.path);
        return paths;
    }
};

TEST_F(TrayCommandTest, AddTakesRelativeTildeAndFolderPathsOnce)
{
    EXPECT_SAME(linesOf(run({"tray"}).out), QStringList{"(empty)"});

    // Three spellings, one outcome: full paths under the home folder. The dot-dot in the last one
    // must collapse to home("folder"), or the same folder could be added twice under two names.
    NotchResult r = run({"tray", "add", "a.txt", "~/b.txt", "folder/../folder"});
    ASSERT_SAME(r.status, 0);
    EXPECT_SAME(linesOf(r.out), (QStringList{"1. " + home("a.txt"), "2. " + home("b.txt"), "3. " + home("folder")}));
    EXPECT_SAME(trayPaths(), (QStringList{home("a.txt"), home("b.txt"), home("folder")}));
    // The entries point at the user's own files, so none may be marked as a copy the tray owns.
    for (const TrayItem &item : readList<TrayItem>(QStringLiteral("tray.json")))
        EXPECT_FALSE(item.isOwnedCopy);

    // Already on the tray: nothing new.
    r = run({"tray", "add", home("a.txt")});
    EXPECT_SAME(r.status, 0);
    EXPECT_SAME(trayPaths().size(), 3);

    // No path: the listing.
    r = run({"tray", "add"});
    EXPECT_SAME(r.status, 0);
    EXPECT_SAME(linesOf(r.out).size(), 3);
}

TEST_F(TrayCommandTest, RemoveTakesTheItemOffAndLeavesTheFile)
{
    ASSERT_SAME(run({"tray", "add", "a.txt", "b.txt"}).status, 0);
    const NotchResult r = run({"tray", "remove", "1"});
    ASSERT_SAME(r.status, 0);
    // Numbers are positions, not fixed names: with item 1 gone, b.txt moves up from 2 to 1.
    EXPECT_SAME(linesOf(r.out), QStringList{"1. " + home("b.txt")});
    EXPECT_TRUE(QFileInfo::exists(home("a.txt")));
}

TEST_F(TrayCommandTest, MissingFilesAreListedAndMarkedInShow)
{
    ASSERT_SAME(run({"tray", "add", "a.txt", "b.txt"}).status, 0);
    // Deleted only after the add, since adding a path that doesn't exist is refused.
    QFile::remove(home("a.txt"));
    EXPECT_SAME(linesOf(run({"tray"}).out), (QStringList{"1. " + home("a.txt"), "2. " + home("b.txt")}));
    // The comparison runs from the TRAY heading to the end, so it also needs the tray to be the
    // last section. Without the heading indexOf() gives -1, mid() returns the whole list and the
    // check fails.
    const QStringList showLines = linesOf(run({"show"}).out);
    EXPECT_SAME(showLines.mid(showLines.indexOf("TRAY")),
                (QStringList{"TRAY", "1. " + home("a.txt") + "  (moved or deleted)", "2. " + home("b.txt")}));
}

TEST_F(TrayCommandTest, FailuresSayWhyAndChangeNothing)
{
    ASSERT_SAME(run({"tray", "add", "a.txt"}).status, 0);
    const QString removeUsage = QStringLiteral("Usage: notch tray remove <number>");
    // The tray holds one item here, so 0 and 2 lie just outside the valid numbers on either side.
    // Missing paths are named in full, with the tilde already expanded.
    const struct
    {
        QStringList words;
        QString message;
    } cases[] = {
        // One missing path among several adds none of them and names only the missing.
        {{"add", "b.txt", "gone.txt", "~/also-gone"}, "Not found: " + home("gone.txt") + ", " + home("also-gone")},
        {{"add", ""}, "Not found: \"\""},
        {{"remove"}, removeUsage},
        {{"remove", "0"}, removeUsage},
        {{"remove", "2"}, removeUsage},
        {{"remove", "first"}, removeUsage},
        {{"clear"}, "Unknown: notch tray clear. " + usageText()},
    };
    for (const auto &c : cases) {
        const auto before = snapshot();
        const NotchResult r = run(QStringList{"tray"} + c.words);
        EXPECT_SAME(r.status, 1);
        EXPECT_SAME(r.err, c.message + QLatin1Char('\n'));
        EXPECT_TRUE(r.out.isEmpty()) << r;
        EXPECT_SAME(snapshot(), before);
    }
}

// Monday-first weeks, as the test locale (C) has them.
QDate weekStart(const QDate &day)
{
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday: a Wednesday goes back two days, a Monday
    // stays where it is.
    return day.addDays(-(day.dayOfWeek() - 1));
}

class ArchiveCommandTest : public NotchCommandTest
{
protected:
    // Of the four to-dos only two belong in the archive: "Open" isn't finished, and "Done today"
    // was finished one second after midnight, just on today's side of the line. Called by the
    // tests that need it and not from SetUp, because the empty archive is tested too.
    void writeArchive()
    {
        const QDate today = QDate::currentDate();
        writeList(kTodos, QList<TodoItem>{
                              {QUuid::createUuid(), "Open", false, realNow(), std::nullopt},
                              {QUuid::createUuid(), "Done today", true, realNow(), realStartOfToday().addSecs(1)},
                              {QUuid::createUuid(), "Filed taxes", true, realNow(),
                               QDateTime(today.addDays(-1), QTime(14, 5)).toUTC()},
                              {QUuid::createUuid(), "Long ago", true, realNow(),
                               QDateTime(today.addDays(-30), QTime(9, 0)).toUTC()},
                          });
        // The due time is the only date this reminder has, so the listing must file it under today
        // minus 20 days.
        writeList(kReminders, QList<Reminder>{
                                  {QUuid::createUuid(), "Dentist", QDateTime(today.addDays(-20), QTime(9, 0)).toUTC(),
                                   true, std::nullopt},
                              });
    }
};

TEST_F(ArchiveCommandTest, NothingArchivedPrintsBothHeadingsWithNone)
{
    // A further word after "list" is ignored, so both forms must print the same text to the last
    // blank line.
    for (const QStringList &words : {QStringList{"archive"}, QStringList{"archive", "list", "everything"}}) {
        const NotchResult r = run(words);
        EXPECT_SAME(r.status, 0);
        EXPECT_SAME(r.out, QStringLiteral("ARCHIVED TO-DOS\n(none)\n\nARCHIVED REMINDERS\n(none)\n\n"));
    }
}

TEST_F(ArchiveCommandTest, ListsFinishedItemsByWeekNewestFirst)
{
    writeArchive();
    const QDate today = QDate::currentDate();
    const QDate yesterday = today.addDays(-1);
    // On a Monday yesterday belongs to the week before, so the label depends on the day the test
    // runs.
    const QString yesterdayLabel = weekStart(yesterday) == weekStart(today) ? "This week" : "Last week";
    // Builds an item line such as "    Wed, 5 Mar — Filed taxes". The day is formatted with the
    // system locale, so this process and the command must run under the same one.
    const auto dated = [](const QDate &d, const char *title) {
        return "    " + QLocale::system().toString(d, "ddd, d MMM") + " — " + QString::fromUtf8(title);
    };
    const NotchResult r = run({"archive"});
    ASSERT_SAME(r.status, 0);
    const QStringList lines = linesOf(r.out);
    // Fatal, because at() below must not go past the end. The ten lines are heading, week, item,
    // week, item, blank, then heading, week, item, blank. An older week reads like "3 – 9 Feb", or
    // "24 Feb – 2 Mar" when it spans two months.
    ASSERT_SAME(lines.size(), 10);
    EXPECT_SAME(lines.at(0), "ARCHIVED TO-DOS");
    EXPECT_SAME(lines.at(1), "  " + yesterdayLabel);
    EXPECT_SAME(lines.at(2), dated(yesterday, "Filed taxes"));
    // Older weeks are named by their first and last day.
    EXPECT_TRUE(QRegularExpression("^  \\d+ (\\w+ )?– \\d+ \\w+$").match(lines.at(3)).hasMatch()) << r;
    EXPECT_SAME(lines.at(4), dated(today.addDays(-30), "Long ago"));
    EXPECT_SAME(lines.at(5), "");
    EXPECT_SAME(lines.at(6), "ARCHIVED REMINDERS");
    EXPECT_SAME(lines.at(8), dated(today.addDays(-20), "Dentist"));
    EXPECT_SAME(lines.at(9), "");
}

TEST_F(ArchiveCommandTest, ExportWritesTheSpreadsheetIntoTheFolderOrDownloads)
{
    writeArchive();
    const QString stamp = QLocale::c().toString(QDate::currentDate(), "yyyy-MM-dd");
    // Export doesn't create the folder it is given, so it has to be there first.
    QDir().mkpath(homeDir() + "/out");

    NotchResult r = run({"archive", "export", "~/out"});
    ASSERT_SAME(r.status, 0);
    const QString first = homeDir() + "/out/Ombrel Archive Personal " + stamp + ".csv";
    EXPECT_SAME(r.out, first + "\n");
    QFile file(first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file opens with the UTF-8 byte order mark. The last escape ends before the T of Type, as
    // T is no hex digit.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFType,Title,Finished,Week,Was due\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nTo-do,Filed taxes,"));
    EXPECT_FALSE(bytes.contains("Done today"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));

    // A second export on the same day must not reuse the name: " 2" goes in before the extension.
    r = run({"archive", "export", "~/out"});
    EXPECT_SAME(r.out, homeDir() + "/out/Ombrel Archive Personal " + stamp + " 2.csv\n");

    // Names are counted per folder, so the first export into Downloads carries no number.
    r = run({"archive", "export"});
    ASSERT_SAME(r.status, 0);
    EXPECT_SAME(r.out, homeDir() + "/Downloads/Ombrel Archive Personal " + stamp + ".csv\n");
}

TEST_F(ArchiveCommandTest, ExportUsesSemicolonsWhereDecimalsHaveACommaAndDefusesFormulas)
{
    // One title with all that needs care: a leading equals sign, double quotes, the semicolon that
    // separates columns here and a decimal comma.
    writeList(kTodos, QList<TodoItem>{{QUuid::createUuid(), "=HYPERLINK(\"x\");1,5", true, realNow(),
                                       QDateTime(QDate::currentDate().addDays(-1), QTime(8, 0)).toUTC()}});
    const NotchResult r = run({"archive", "export"}, {}, {{"LC_ALL", "de_DE.UTF-8"}});
    ASSERT_SAME(r.status, 0);
    QFile file(linesOf(r.out).value(0));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Skips the three bytes of the byte order mark, which would otherwise stick to "Type".
    const QStringList lines = QString::fromUtf8(file.readAll().mid(3)).split("\r\n");
    EXPECT_SAME(lines.value(0), "Type;Title;Finished;Week;Was due");
    // The apostrophe makes a spreadsheet take the cell as text, the field is quoted because of its
    // semicolon, and the inner quotes are doubled. Only the start is compared, since the finish
    // date changes with the day.
    EXPECT_TRUE(lines.value(1).startsWith("To-do;\"'=HYPERLINK(\"\"x\"\");1,5\";")) << lines.value(1).toStdString();
}

TEST_F(ArchiveCommandTest, ExportKeepsAnUnsafeWorkspaceTitleInsideTheFolder)
{
    writeWorkspaces({{"W1", "../../escape/me"}});
    // Two folders deep, so that one step up ends in out and two steps up in the home folder: the
    // places the last two checks look at.
    QDir().mkpath(homeDir() + "/out/inner");
    const NotchResult r = run({"archive", "export", "~/out/inner"});
    ASSERT_SAME(r.status, 0);
    const QString written = linesOf(r.out).value(0);
    EXPECT_SAME(QFileInfo(written).absolutePath(), homeDir() + "/out/inner");
    EXPECT_TRUE(QFileInfo::exists(written));
    EXPECT_FALSE(QFileInfo::exists(homeDir() + "/escape"));
    EXPECT_FALSE(QFileInfo::exists(homeDir() + "/out/escape"));
}

TEST_F(ArchiveCommandTest, AFailedExportSaysWhyAndWritesNothing)
{
    writeArchive();
    writeFile("not-a-folder", "x");
    const struct
    {
        QString folder;
        QString message;
    } cases[] = {
        {homeDir() + "/missing", "Couldn't save the archive: The folder \"" + homeDir() + "/missing\" doesn't exist."},
        {path("not-a-folder"), "Couldn't save the archive: \"" + path("not-a-folder") + "\" is not a folder."},
    };
    for (const auto &c : cases) {
        const auto before = snapshot();
        const NotchResult r = run({"archive", "export", c.folder});
        EXPECT_SAME(r.status, 1);
        EXPECT_SAME(r.err, c.message + "\n");
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_SAME(snapshot(), before);
    }
    // A refused export must not create the folder it was asked for.
    EXPECT_FALSE(QFileInfo::exists(homeDir() + "/missing"));
}

class WorkspaceCommandTest : public NotchCommandTest
{
};

TEST_F(WorkspaceCommandTest, ListsWorkspacesAndMarksTheOneCommandsUse)
{
    writeWorkspaces({{"P", "Personal"}, {"W", "Work"}});
    const QString footer = QStringLiteral("(* = the one commands use; pick another with notch -workspace \"<name>\" …)");
    // The name after -workspace is matched without regard to case, and a part is enough: "w" finds
    // Work, as Personal has no such letter.
    const struct
    {
        QStringList options;
        QStringList lines;
    } cases[] = {
        {{}, {"* Personal", "  Work", footer}},
        {{"-workspace", "wORK"}, {"  Personal", "* Work", footer}},
        {{"-workspace", "w"}, {"  Personal", "* Work", footer}},
    };
    for (const auto &c : cases) {
        for (const char *word : {"workspace", "workspaces"}) {
            const NotchResult r = run({QString::fromLatin1(word)}, c.options);
            EXPECT_SAME(r.status, 0);
            EXPECT_SAME(linesOf(r.out), c.lines);
        }
    }
}

TEST_F(WorkspaceCommandTest, ANameThatMatchesNothingFailsButDataVerbsUseTheFirst)
{
    writeWorkspaces({{"P", "Personal"}, {"W", "Work"}});
    const auto before = snapshot();
    const NotchResult r = run({"workspace"}, {"-workspace", "Holiday"});
    EXPECT_SAME(r.status, 1);
    EXPECT_SAME(r.err, "No workspace called Holiday.\n");
    EXPECT_SAME(snapshot(), before);

    // The same unknown name is no error for show, which falls back to the first workspace and says
    // so in its heading.
    const NotchResult showResult = run({"show"}, {"-workspace", "Holiday"});
    EXPECT_SAME(linesOf(showResult.out).value(0), "WORKSPACE: Personal  (others: Work; notch -workspace \"<name>\" show)");
}

TEST_F(WorkspaceCommandTest, WordsAfterTheVerbChangeNothingAndSayWhy)
{
    writeWorkspaces({{"P", "Personal"}});
    const QString why = QStringLiteral(
        "notch workspace only lists the workspaces; nothing was changed. Create, rename or delete a workspace in "
        "the app's settings (New Workspace).\n");
    // Even a lone workspace name is refused: picking one is the job of the -workspace option, not
    // of a word after the verb.
    const QStringList cases[] = {{"add", "Work"}, {"add"}, {"rename", "Personal", "Home"}, {"delete", "Personal"}, {"Work"}};
    for (const QStringList &words : cases) {
        for (const char *verb : {"workspace", "workspaces"}) {
            SCOPED_TRACE((QString::fromLatin1(verb) + QLatin1Char(' ') + words.join(QLatin1Char(' '))).toStdString());
            const auto before = snapshot();
            const NotchResult r = run(QStringList{QString::fromLatin1(verb)} + words);
            EXPECT_SAME(r.status, 1);
            EXPECT_SAME(r.err, why);
            EXPECT_TRUE(r.out.isEmpty());
            EXPECT_SAME(snapshot(), before);
        }
    }
}

TEST_F(WorkspaceCommandTest, WithoutAListTheFoldersAreListed)
{
    QFile::remove(path("workspaces.json"));
    QDir().mkpath(path("Workspaces/b"));
    // Made after b but expected before it, so the listing can't simply follow the order of
    // creation. The first folder gets the star.
    QDir().mkpath(path("Workspaces/A"));
    writeFile("Workspaces/c.txt", "not a folder");
    const NotchResult r = run({"workspace"});
    EXPECT_SAME(r.status, 0);
    EXPECT_SAME(linesOf(r.out).mid(0, 2), (QStringList{"* A", "  b"}));
}

TEST_F(WorkspaceCommandTest, OpenSucceedsWhateverTheAppAnswers)
{
    const NotchResult r = run({"open"});
    EXPECT_SAME(r.status, 0);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.isEmpty());
}

} // namespace
