// The archive's week labels and spreadsheet, in this process with the test clock.

#include "store/ArchiveExport.h"
#include "store/DataFiles.h"
#include "store/Json.h"
#include "store/Reminder.h"
#include "store/ReminderStore.h"
#include "store/TodoItem.h"
#include "store/TodoStore.h"
#include "store/Workspace.h"

#include "BerlinTime.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The test process runs in Europe/Berlin with the C locale (weeks start on Monday).
class ArchiveExportTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // All the expected labels and file names hang on this date: the current week runs from
        // Monday 3 to Sunday 9 March 2025.
        clock.set(berlin(2025, 3, 5, 12, 0)); // a Wednesday
        // The same folder writeTodos and writeReminders fill, so the stores opened in exported()
        // find those records.
        folder = path(QStringLiteral("Workspaces/Personal"));
        QDir().mkpath(folder);
        exportDir = homeDir() + QStringLiteral("/out");
        QDir().mkpath(exportDir);
    }

    QByteArray exported(const Workspace &workspace = {"Personal", "Personal"})
    {
        // The stores are built anew on each call, so a test has to write its records before it
        // calls exported().
        const TodoStore todos(SaveContext::command(), folder);
        const ReminderStore reminders(SaveContext::command(), folder);
        QString error;
        const auto file = exportArchive(todos, reminders, workspace, exportDir, error);
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and an empty array returned; lastFile then keeps its former value.
        EXPECT_TRUE(file.has_value()) << error.toStdString();
        if (!file)
            return {};
        lastFile = *file;
        QFile f(*file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    void writeTodos(const QList<TodoItem> &items) { writeFile("Workspaces/Personal/todos.json", encodeRecordList(items)); }
    void writeReminders(const QList<Reminder> &items)
    {
        writeFile("Workspaces/Personal/reminders.json", encodeRecordList(items));
    }

    QString folder;
    QString exportDir;
    QString lastFile;
};

TEST_F(ArchiveExportTest, WeekLabelsNameThisWeekLastWeekOrTheDays)
{
    // The pairs sit on the edges of the weeks: Sunday 2 March 23:59 is last week, one minute later
    // is this week. Older weeks show their days, with the month once if both ends share it (17 –
    // 23 Feb) and twice if not (27 Jan – 2 Feb). An invalid date has no label.
    const struct
    {
        QDateTime date;
        const char *label;
    } cases[] = {
        {berlin(2025, 3, 3, 0, 0), "This week"},
        {berlin(2025, 3, 9, 23, 59), "This week"},
        {berlin(2025, 3, 2, 23, 59), "Last week"},
        {berlin(2025, 2, 24, 0, 0), "Last week"},
        {berlin(2025, 2, 23, 23, 59), "17 – 23 Feb"},
        {berlin(2025, 1, 29), "27 Jan – 2 Feb"},
        {berlin(2024, 12, 31), "30 Dec – 5 Jan"},
        {QDateTime(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(weekLabel(c.date).toStdString(), c.label) << c.date.toString(Qt::ISODate).toStdString();
}

TEST_F(ArchiveExportTest, CellsAreQuotedAndFormulasDefused)
{
    // Two rules combine here. A leading =, +, -, @, tab or carriage return gets an apostrophe in
    // front, so a spreadsheet takes the cell as text; an = further in, as in "a=b", is left alone.
    // Then a cell with the separator in use, a quote or a line break is put in quotes, inner
    // quotes doubled. So "=1,2" first becomes '=1,2 and is then quoted because of its comma.
    const struct
    {
        const char *text;
        char separator;
        const char *cell;
    } cases[] = {
        {"plain", ',', "plain"},
        {"", ',', ""},
        {"a,b", ',', "\"a,b\""},
        {"a,b", ';', "a,b"},
        {"a;b", ';', "\"a;b\""},
        {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
        {"two\nlines", ',', "\"two\nlines\""},
        {"carriage\rreturn", ',', "\"carriage\rreturn\""},
        {"=SUM(A1:A9)", ',', "'=SUM(A1:A9)"},
        {"+1", ',', "'+1"},
        {"-1", ',', "'-1"},
        {"@cmd", ',', "'@cmd"},
        {"\tTab", ',', "'\tTab"},
        {"\rCR", ',', "\"'\rCR\""},
        {"=1,2", ',', "\"'=1,2\""},
        {"a=b", ',', "a=b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(archiveCell(QString::fromUtf8(c.text), QLatin1Char(c.separator)).toStdString(), c.cell) << c.text;
}

TEST_F(ArchiveExportTest, FileNamesStayOneSafeNameInTheFolder)
{
    const QDate day(2025, 3, 14);
    // Slashes and control characters become "-" and a run of dots shrinks to one:
    // "../../etc/passwd" turns into ".-.-etc-passwd". The null character is added as a QChar
    // because a string literal would end at it.
    const struct
    {
        QString title;
        QString name;
    } cases[] = {
        {"Personal", "Ombrel Archive Personal 2025-03-14.csv"},
        {"Work / Home", "Ombrel Archive Work - Home 2025-03-14.csv"},
        {"../../etc/passwd", "Ombrel Archive .-.-etc-passwd 2025-03-14.csv"},
        {"..", "Ombrel Archive . 2025-03-14.csv"},
        {QString("a") + QChar(0) + "b\nc", "Ombrel Archive a-b-c 2025-03-14.csv"},
        {"", "Ombrel Archive  2025-03-14.csv"},
    };
    for (const auto &c : cases) {
        const QString name = archiveFileName(c.title, day);
        EXPECT_EQ(name.toStdString(), c.name.toStdString());
        EXPECT_FALSE(name.contains('/'));
        EXPECT_FALSE(name.contains(QLatin1String("..")));
        EXPECT_FALSE(name.startsWith('.'));
    }
    // A very long title is cut so the name still fits a file system's 255 bytes (with room for
    // " 2", " 3" ...), and never in the middle of a character.
    const QString longName = archiveFileName(QString(300, QChar(0x00E9)), day);
    // Each é takes two bytes in UTF-8, so the title alone would be 600 bytes. Only the title may
    // be shortened; the date and extension must survive. A cut between the two bytes of a
    // character would show up as a replacement character.
    EXPECT_LE(longName.toUtf8().size(), 250);
    EXPECT_TRUE(longName.endsWith(QLatin1String(" 2025-03-14.csv")));
    EXPECT_FALSE(longName.contains(QChar::ReplacementCharacter));
}

TEST_F(ArchiveExportTest, OneTodoFinishedYesterdayGivesTheHeaderAndOneRow)
{
    writeTodos({{QUuid::createUuid(), "File taxes", true, berlin(2025, 3, 1), berlin(2025, 3, 4, 14, 5)}});
    // The file opens with the UTF-8 byte order mark and ends its lines with CRLF. A to-do has no
    // due time, so its row ends in a comma with an empty last cell.
    EXPECT_EQ(exported(), QByteArray("\xEF\xBB\xBF"
                                     "Type,Title,Finished,Week,Was due\r\n"
                                     "To-do,File taxes,2025-03-04 14:05,This week,\r\n"));
    EXPECT_EQ(QFileInfo(lastFile).fileName(), QStringLiteral("Ombrel Archive Personal 2025-03-05.csv"));
    EXPECT_EQ(QFileInfo(lastFile).absolutePath(), exportDir);
}

TEST_F(ArchiveExportTest, AnEmptyArchiveStillWritesTheHeaderRow)
{
    EXPECT_EQ(exported(), QByteArray("\xEF\xBB\xBFType,Title,Finished,Week,Was due\r\n"));
}

TEST_F(ArchiveExportTest, RowsAreNewestFirstWithTodosBeforeRemindersOfTheSameMoment)
{
    // One shared done time for a to-do and a reminder leaves only the kind of record to decide
    // their order.
    const QDateTime tie = berlin(2025, 2, 27, 9, 0);
    writeTodos({
        {QUuid::createUuid(), "Ancient", true, berlin(2020, 1, 1), std::nullopt},
        {QUuid::createUuid(), "Tied todo", true, berlin(2025, 2, 1), tie},
        {QUuid::createUuid(), "Today's", true, berlin(2025, 3, 1), berlin(2025, 3, 5, 8, 0)},
        {QUuid::createUuid(), "=cmd|' /C calc'!A0", true, berlin(2025, 2, 1), berlin(2025, 2, 10, 18, 30)},
    });
    writeReminders({
        {QUuid::createUuid(), "Tied reminder", berlin(2025, 2, 26, 9, 0), true, tie},
        {QUuid::createUuid(), "No done time", berlin(2025, 2, 20, 9, 0), true, std::nullopt},
        {QUuid::createUuid(), "Still open", berlin(2025, 2, 1, 9, 0), false, std::nullopt},
    });
    // mid(3) drops the three bytes of the byte order mark, which would otherwise stick to the
    // header.
    const QStringList lines = QString::fromUtf8(exported().mid(3)).split(QStringLiteral("\r\n"));
    // Seven records give five rows: the open reminder is not archived, and neither is "Today's",
    // finished on the clock's current day. The header and the empty piece after the last CRLF
    // bring the count to seven.
    ASSERT_EQ(lines.size(), 7) << lines.join('|').toStdString();
    EXPECT_EQ(lines.at(1), QStringLiteral("To-do,Tied todo,2025-02-27 09:00,Last week,"));
    // The done time decides the third column, the week and the order; the due time of the day
    // before appears only in the last column.
    EXPECT_EQ(lines.at(2), QStringLiteral("Reminder,Tied reminder,2025-02-27 09:00,Last week,2025-02-26 09:00"));
    // A reminder without a done time is dated by its due time in both columns.
    EXPECT_EQ(lines.at(3), QStringLiteral("Reminder,No done time,2025-02-20 09:00,17 – 23 Feb,2025-02-20 09:00"));
    EXPECT_EQ(lines.at(4), QStringLiteral("To-do,'=cmd|' /C calc'!A0,2025-02-10 18:30,10 – 16 Feb,"));
    // A done to-do without a done time sorts after every real date.
    EXPECT_TRUE(lines.at(5).startsWith(QLatin1String("To-do,Ancient,0001-01-01 "))) << lines.at(5).toStdString();
    EXPECT_EQ(lines.at(6), QString());
}

TEST_F(ArchiveExportTest, ASecondExportTheSameDayGetsTheNextFreeName)
{
    exported();
    const QString first = lastFile;
    // Same title, folder and day, so the plain name is taken. The first file is kept and the new
    // one gets " 2" before its extension.
    exported();
    EXPECT_NE(lastFile, first);
    EXPECT_EQ(QFileInfo(lastFile).fileName(), QStringLiteral("Ombrel Archive Personal 2025-03-05 2.csv"));
}

TEST_F(ArchiveExportTest, AFolderThatIsMissingOrAFileIsAnError)
{
    const TodoStore todos(SaveContext::command(), folder);
    const ReminderStore reminders(SaveContext::command(), folder);
    QString error;
    // A refused export returns no value and explains itself through the error argument. A missing
    // folder and a path that is a plain file have separate messages.
    EXPECT_FALSE(exportArchive(todos, reminders, {"Personal", "Personal"}, homeDir() + "/nope", error));
    EXPECT_EQ(error, "The folder \"" + homeDir() + "/nope\" doesn't exist.");
    writeFile("plain-file", "x");
    EXPECT_FALSE(exportArchive(todos, reminders, {"Personal", "Personal"}, path("plain-file"), error));
    EXPECT_EQ(error, "\"" + path("plain-file") + "\" is not a folder.");
}

} // namespace
