#include "BlockedPaths.h"
#include "LockHolder.h"
#include "NotchRun.h"

#include "store/TodoItem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Control characters a stored title may carry: a screen clear, a clipboard write, a C1 CSI,
// DEL and a carriage return, around a tab that stays.
const QString kHostile = QStringLiteral("\x1b[2J\x1b]52;c;aGk=\x07 csi\u009b del\x7f cr\r end\ttab");
const QString kShown = QStringLiteral("\\x1B[2J\\x1B]52;c;aGk=\\x07 csi\\u009B del\\x7F cr\\x0D end\ttab");

bool hasRawControls(const QString &text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c < 0x20 && c != u'\t' && c != u'\n') || (c >= 0x7F && c <= 0x9F))
            return true;
    }
    return false;
}

class CommandStoresTest : public NotchCommandTest
{
protected:
    QString personal(const QString &file) const { return path(workspaceFile("Personal", file)); }

    // The command with every write to a file failing (as on a full or read-only disk); works
    // for root too.
    NotchResult runWithoutWrites(const QStringList &words) const
    {
        const QStringList arguments{QStringLiteral("-NotchDataDir"), dataDir(), QStringLiteral("-NotchDefaultsSuite"),
                                    QStringLiteral("OmbrelTests")};
        return runRaw(arguments + words, {},
                      {QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\"")});
    }
};

TEST_F(CommandStoresTest, AFileThatIsThereButCannotBeReadFailsTheVerbAndStays)
{
    struct Case
    {
        BlockedKind kind;
        const char *file; // inside the workspace folder, or at the root with a leading "/"
        QStringList words;
        const char *why;
    };
    const Case cases[] = {
        {BlockedKind::folder, "todos.json", {"todo", "add", "Call the bank"}, "it is not a regular file"},
        {BlockedKind::folder, "todos.json", {"show", "--json"}, "it is not a regular file"},
        {BlockedKind::pipe, "note.json", {"note"}, "it is not a regular file"},
        {BlockedKind::pipe, "note.json", {"note", "append", "a line"}, "it is not a regular file"},
        {BlockedKind::pipe, "note.json", {"show"}, "it is not a regular file"},
        {BlockedKind::pipe, "routines.json", {"routine", "add", "1", "Water"}, "it is not a regular file"},
        {BlockedKind::folder, "reminders.json", {"archive"}, "it is not a regular file"},
        {BlockedKind::pipe, "countdowns.json", {"countdown"}, "it is not a regular file"},
        {BlockedKind::pipe, "/timers.json", {"timer", "add", "5m"}, "it is not a regular file"},
        {BlockedKind::folder, "/tray.json", {"tray"}, "it is not a regular file"},
        {BlockedKind::huge, "todos.json", {"todo"}, "it is larger than 64 MiB"},
        {BlockedKind::huge, "todos.json", {"todo", "add", "x"}, "it is larger than 64 MiB"},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.file);
        const QString file = name.startsWith(QLatin1Char('/')) ? path(name.mid(1)) : personal(name);
        QDir().mkpath(path(workspaceFile("Personal", QString())));
        putBlocked(file, c.kind);
        const NotchResult r = run(c.words);
        EXPECT_EQ(r.status, 1) << c.words.join(' ').toStdString() << "\n" << r;
        EXPECT_TRUE(r.out.isEmpty()) << r;
        EXPECT_TRUE(r.err.contains(QStringLiteral("Couldn't read ") + file + QStringLiteral(": ")
                                   + QString::fromLatin1(c.why)))
            << r;
        EXPECT_TRUE(isStillBlocked(file, c.kind)) << c.file;
        // Nothing was read, so there is nothing to copy aside.
        EXPECT_TRUE(QDir(QFileInfo(file).path()).entryList({QStringLiteral("*.unreadable-*")}).isEmpty()) << c.file;
        removeBlocked(file);
    }
}

TEST_F(CommandStoresTest, ASaveThatFailsIsAFailureAndListsNothing)
{
    ASSERT_EQ(run({"reminder", "add", "tomorrow 9:30", "Old reminder"}).status, 0);
    QFile present(path(QStringLiteral("present.txt")));
    ASSERT_TRUE(present.open(QIODevice::WriteOnly));
    present.close();
    const QStringList verbs[] = {
        {"todo", "add", "Call the bank"},
        {"note", "append", "a line"},
        {"routine", "add", "2", "Water"},
        {"reminder", "add", "tomorrow 9:30", "Send it"},
        {"reminder", "done", "1"},
        {"countdown", "add", "dec 12", "Party"},
        {"timer", "add", "5m", "Tea"},
        {"tray", "add", present.fileName()},
    };
    for (const QStringList &words : verbs) {
        const auto before = snapshot();
        const NotchResult r = runWithoutWrites(words);
        EXPECT_EQ(r.status, 1) << words.join(' ').toStdString() << "\n" << r;
        EXPECT_TRUE(r.out.isEmpty()) << r;
        EXPECT_TRUE(r.err.contains(QStringLiteral("Couldn't save "))) << r;
        EXPECT_TRUE(r.err.contains(QStringLiteral("Nothing was changed."))) << r;
        EXPECT_SAME(snapshot(), before);
    }
}

TEST_F(CommandStoresTest, ADataFolderThatIsAFileIsAFailureForEveryReadAndWrite)
{
    const QString file = homeDir() + QStringLiteral("/data-is-a-file");
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a folder");
    plain.close();
    const QStringList verbs[] = {{"todo"}, {"note"}, {"show"}, {"show", "--json"}, {"todo", "add", "Call the bank"},
                                 {"note", "append", "a line"}};
    for (const QStringList &words : verbs) {
        const NotchResult r = runRaw(QStringList{"-NotchDataDir", file, "-NotchDefaultsSuite", "OmbrelTests"} + words);
        EXPECT_EQ(r.status, 1) << words.join(' ').toStdString() << "\n" << r;
        EXPECT_TRUE(r.out.isEmpty()) << r;
        EXPECT_TRUE(r.err.contains(file + QStringLiteral(" is a file, not a folder"))
                    || r.err.contains(QStringLiteral("Couldn't open the data folder ") + file + QStringLiteral(": it is a file, not a folder.")))
            << r;
    }
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "not a folder");
}

// Another process holding the lock (a command stopped with Ctrl+Z in its change): a read needs
// no lock; a change says who holds it once it has waited a moment, and either goes on when the
// lock is let go or gives up with a sentence after its bound.
TEST_F(CommandStoresTest, AChangeWaitsForAnotherProcesssLockSayingWhoHoldsItAndGivesUpAfterItsBound)
{
    ASSERT_EQ(run({"todo", "add", "Before"}).status, 0);
    LockHolder holder(dataDir());
    ASSERT_TRUE(holder.start()) << holder.error().toStdString();
    const QString waiting = QStringLiteral("Waiting for the data folder: process %1 (flock) is using it.").arg(holder.pid());

    const NotchResult listed = run({"todo"});
    EXPECT_EQ(listed.status, 0) << listed;
    EXPECT_TRUE(listed.out.contains("Before")) << listed;
    EXPECT_FALSE(listed.err.contains("Waiting")) << listed;

    const NotchResult refused = run({"todo", "add", "Never"});
    EXPECT_EQ(refused.status, 1) << refused;
    EXPECT_EQ(linesOf(refused.err),
              (QStringList{waiting, QStringLiteral("Couldn't change anything: the data folder has been in use by process %1 "
                                                   "(flock) for over 10 seconds. Nothing was changed.")
                                        .arg(holder.pid())}))
        << refused;

    // Let go a while after the change began waiting: it goes on.
    holder.release();
    LockHolder brief(dataDir());
    ASSERT_TRUE(brief.start(2.5)) << brief.error().toStdString();
    const NotchResult added = run({"todo", "add", "After"});
    EXPECT_EQ(added.status, 0) << added;
    EXPECT_EQ(linesOf(added.err),
              QStringList{QStringLiteral("Waiting for the data folder: process %1 (flock) is using it.").arg(brief.pid())})
        << added;
    const auto items = readList<TodoItem>(workspaceFile("Personal", "todos.json"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.last().title, "After");
}

TEST_F(CommandStoresTest, ControlCharactersAreShownAsEscapesInTextAndKeptExactInJson)
{
    writeWorkspaces({{QStringLiteral("Personal"), QStringLiteral("Personal")},
                     {QStringLiteral("Work"), QStringLiteral("Work ") + kHostile}});
    const QString hostileFile = path(QStringLiteral("tray ") + QStringLiteral("\x1b[2J.txt"));
    QFile file(hostileFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const QStringList verbs[] = {
        {"todo", "add", kHostile},
        {"note", "append", kHostile},
        {"routine", "add", "1", kHostile},
        {"reminder", "add", "tomorrow 9:30", kHostile},
        {"countdown", "add", "dec 12", kHostile},
        {"timer", "add", "5m", kHostile},
        {"tray", "add", hostileFile},
        {"todo", "done", "1"},
        {"show"},
        {"archive"},
        {"workspace"},
        {"todo", "done", kHostile + QStringLiteral(" nothing")},
    };
    for (const QStringList &words : verbs) {
        const NotchResult r = run(words);
        EXPECT_FALSE(hasRawControls(r.out)) << words.first().toStdString() << "\n" << r;
        EXPECT_FALSE(hasRawControls(r.err)) << r;
        if (words.first() != QLatin1String("archive"))
            EXPECT_TRUE(r.out.contains(kShown) || r.err.contains(kShown) || r.out.contains(QStringLiteral("tray \\x1B[2J.txt")))
                << r;
    }

    const NotchResult json = run({"show", "--json"});
    ASSERT_EQ(json.status, 0) << json;
    EXPECT_FALSE(hasRawControls(json.out)) << json;
    const QJsonObject shown = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(shown.value("todos").toArray().at(0).toObject().value("title").toString(), kHostile);
    EXPECT_EQ(shown.value("note").toString(), kHostile);
    EXPECT_EQ(shown.value("timers").toArray().at(0).toObject().value("title").toString(), kHostile);
    // The file keeps the exact text as well.
    EXPECT_TRUE(QString::fromUtf8(readFile(workspaceFile("Personal", "todos.json"))).contains(QStringLiteral("\\u001b[2J")));
}

} // namespace
