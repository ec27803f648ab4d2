/*
 * Runs the `show` command on data files written beforehand and compares its output, as text and as
 * JSON, with what those files should give. A test seeds the workspaces with writeData, or leaves
 * the folder fresh, then calls run and reads the status and output from its result. The text form
 * is checked mostly by line position, the JSON form by parsing it again. Expected dates are
 * computed from the current day, so they move with the day the tests run.
 */
#include "NotchRun.h"

#include "store/Countdown.h"
#include "store/CountdownTimer.h"
#include "store/NoteStore.h"
#include "store/Reminder.h"
#include "store/RoutineItem.h"
#include "store/TodoItem.h"
#include "platform/TerminalText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class ShowCommandTest : public NotchCommandTest
{
protected:
    // Must come before run, which reads these files. Personal is listed first and is the workspace
    // `show` picks when no -workspace is given. Some records are there to be left out or changed
    // on output, so an edit here shifts the positions and numbers the tests expect.
    void writeData()
    {
        const QDate today = QDate::currentDate();
        writeWorkspaces({{"P", "Personal"}, {"W", "Work"}, {"H", "Home"}});
        writeFile(workspaceFile("P", "note.json"), encodeRecord(NoteStore::Payload{"line one\nline two", realNow()}));
        // Two of the three are listed: the second was done five seconds into today and still
        // counts, the third was done a day earlier and does not.
        writeList(workspaceFile("P", "todos.json"),
                  QList<TodoItem>{{QUuid::createUuid(), "Open one", false, realNow(), std::nullopt},
                                  {QUuid::createUuid(), "Done today", true, realNow(), realStartOfToday().addSecs(5)},
                                  {QUuid::createUuid(), "Done before", true, realNow(), realStartOfToday().addDays(-1)}});
        // A month that is never the current one: March gives 3 % 12 + 1 = 4, December 12 % 12 + 1
        // = 1. The routine must then show as not done this month.
        const int otherMonth = today.month() % 12 + 1;
        writeList(workspaceFile("P", "routines.json"),
                  QList<RoutineItem>{{QUuid::createUuid(), "Quarterly", 2, {}, QList<int>{otherMonth}}});
        writeList(workspaceFile("P", "reminders.json"),
                  QList<Reminder>{{QUuid::createUuid(), "Dentist",
                                   QDateTime(today.addDays(1), QTime(9, 30)).toUTC(), false, std::nullopt}});
        // The countdown that ended yesterday is not shown, so Trip, second in the file, gets
        // number 1.
        writeList(workspaceFile("P", "countdowns.json"),
                  QList<Countdown>{{QUuid::createUuid(), "Yesterday's", today.addDays(-1).startOfDay().toUTC()},
                                   {QUuid::createUuid(), "Trip", today.addDays(5).startOfDay().toUTC()}});
        // Written outside the workspace folders, as all workspaces share the timers. This one is
        // untitled and paused, with 89.2 of its 300 seconds left.
        writeList(QStringLiteral("timers.json"),
                  QList<CountdownTimer>{{QUuid::createUuid(), "", 300, std::nullopt, 89.2}});
    }
};

TEST_F(ShowCommandTest, AFreshWorkspaceShowsEveryBlockEmpty)
{
    const NotchResult r = run({"show"});
    ASSERT_SAME(r.status, 0);
    const QStringList lines = linesOf(r.out);
    ASSERT_SAME(lines.size(), 25);
    EXPECT_SAME(lines.mid(0, 4), (QStringList{"WORKSPACE: Personal", "", "NOTE", "(empty)"}));
    EXPECT_SAME(lines.at(4), "");
    EXPECT_TRUE(lines.at(5).startsWith(QStringLiteral("THIS WEEK (")));
    EXPECT_SAME(lines.mid(6, 3), (QStringList{"(no to-dos)", "", lines.at(8)}));
    EXPECT_TRUE(lines.at(8).startsWith(QStringLiteral("MONTHLY ROUTINES (now: week ")));
    EXPECT_SAME(lines.mid(9, 3), (QStringList{"Week 1 (1–7): (empty)", "Week 2 (8–14): (empty)", "Week 3 (15–21): (empty)"}));
    EXPECT_SAME(lines.mid(13), (QStringList{"", "REMINDERS", "(none)", "", "COUNTDOWNS", "(none)", "",
                                            "TIMERS (shared by all workspaces)", "(none)", "", "TRAY", "(empty)"}));
}

TEST_F(ShowCommandTest, TextNamesTheOtherWorkspacesAndListsTheBlocks)
{
    writeData();
    const NotchResult r = run({"show"});
    ASSERT_SAME(r.status, 0);
    const QStringList lines = linesOf(r.out);
    EXPECT_SAME(lines.at(0), "WORKSPACE: Personal  (others: Work, Home; notch -workspace \"<name>\" show)");
    EXPECT_SAME(lines.mid(2, 3), (QStringList{"NOTE", "line one", "line two"}));
    // The note's two lines move the to-dos down: NOTE is at 2, its text at 3 and 4, a blank at 5
    // and the week's heading at 6, so the list starts at 7.
    EXPECT_SAME(lines.mid(7, 2), (QStringList{"1. [ ] Open one", "2. [x] Done today"}));
    EXPECT_TRUE(lines.contains("1. Trip — 5 days (" + QLocale::system().toString(QDate::currentDate().addDays(5), "ddd, d MMM yyyy") + ")"));
    // 89.2 seconds round up to 90, shown as 1:30; the length of 300 seconds becomes 5 min, and
    // Timer fills in for the empty title.
    EXPECT_TRUE(lines.contains("1. 1:30 paused — Timer (5 min)"));

    const NotchResult work = run({"show"}, {"-workspace", "Work"});
    EXPECT_SAME(linesOf(work.out).value(0), "WORKSPACE: Work  (others: Personal, Home; notch -workspace \"<name>\" show)");
}

TEST_F(ShowCommandTest, JsonHoldsTheSameListsWithSortedKeys)
{
    writeData();
    QFile someFile(homeDir() + "/f.txt");
    ASSERT_TRUE(someFile.open(QIODevice::WriteOnly));
    someFile.close();
    ASSERT_SAME(run({"tray", "add", homeDir() + "/f.txt"}).status, 0);

    // "--json" counts anywhere after "show", also after other dash words.
    const NotchResult r = run({"show", "-x", "--json"});
    ASSERT_SAME(r.status, 0);
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("}\n")));
    QJsonParseError error{};
    // A failed parse leaves an empty object, so the error is asserted before a key is read.
    const QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
    ASSERT_SAME(error.error, QJsonParseError::NoError);
    EXPECT_SAME(root.keys(), (QStringList{"countdowns", "note", "reminders", "routines", "timers", "todos", "tray", "workspace"}));
    // Sorted in the text itself, not only in the parsed object.
    EXPECT_LT(r.out.indexOf("\"countdowns\""), r.out.indexOf("\"workspace\""));
    EXPECT_LT(r.out.indexOf("\"daysLeft\""), r.out.indexOf("\"title\": \"Trip\""));

    EXPECT_SAME(root["workspace"].toString(), "Personal");
    EXPECT_SAME(root["note"].toString(), "line one\nline two");

    const QJsonArray todos = root["todos"].toArray();
    ASSERT_SAME(todos.size(), 2);
    // Comparing the whole object makes an added or missing key fail too, not only a wrong value.
    EXPECT_SAME(todos.at(1).toObject(), (QJsonObject{{"number", 2}, {"title", "Done today"}, {"done", true}}));

    const QJsonArray routines = root["routines"].toArray();
    ASSERT_SAME(routines.size(), 4);
    // Day 15 gives 14 / 7 + 1 = 3. Day 29 would give 5, so the cap keeps the days after the 28th
    // in week 4.
    const int week = std::min((QDate::currentDate().day() - 1) / 7 + 1, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_SAME(routines.at(i)["week"].toInt(), i + 1);
        EXPECT_SAME(routines.at(i)["isCurrentWeek"].toBool(), i + 1 == week);
    }
    EXPECT_SAME(routines.at(1)["days"].toString(), "8–14");
    // The ref joins the week and the position within it: 2.1 is the first routine of week 2.
    EXPECT_SAME(routines.at(1)["items"].toArray().at(0).toObject(),
                (QJsonObject{{"ref", "2.1"}, {"title", "Quarterly"}, {"doneThisMonth", false}}));

    const QJsonObject reminder = root["reminders"].toArray().at(0).toObject();
    // The reminder is set for 9:30 local time but written in UTC, so two hours east of UTC it
    // reads 07:30:00Z.
    EXPECT_SAME(reminder["due"].toString(),
                QDateTime(QDate::currentDate().addDays(1), QTime(9, 30)).toUTC().toString("yyyy-MM-ddTHH:mm:ssZ"));
    EXPECT_SAME(reminder["number"].toInt(), 1);
    EXPECT_FALSE(reminder["done"].toBool());

    const QJsonArray countdowns = root["countdowns"].toArray();
    ASSERT_SAME(countdowns.size(), 1);
    // The JSON date has one fixed form in the C locale, while the text form follows the system's
    // locale.
    EXPECT_SAME(countdowns.at(0)["date"].toString(), QLocale::c().toString(QDate::currentDate().addDays(5), "yyyy-MM-dd"));
    EXPECT_SAME(countdowns.at(0)["daysLeft"].toInt(), 5);

    // An untitled paused timer: empty title, time left rounded up.
    EXPECT_SAME(root["timers"].toArray().at(0).toObject(),
                (QJsonObject{{"number", 1}, {"title", ""}, {"secondsLeft", 90}, {"running", false}}));
    EXPECT_SAME(root["tray"].toArray(), QJsonArray{homeDir() + "/f.txt"});
}

// The JSON is written directly; its bytes are the general encoder's for the same document, with
// DEL and the C1 controls escaped after, whatever the titles hold.
TEST_F(ShowCommandTest, JsonIsTheGeneralEncodersFormForHostileTexts)
{
    writeData();
    // The NUL is added as a QChar because a plain string literal would end at it. The lone
    // surrogates are halves of a pair without their partner, which is not valid Unicode text.
    const QStringList titles{"\"quoted\" and back\\slash", "tab\tline\nfeed", QString(QChar(0)) + "nul\u0001\u001f",
                             QString::fromUtf16(u"del \u007f and next line \u0085 and \u009f"),
                             QString::fromUtf16(u"émoji 😀 \u2028"), QString(QChar(0xD83D)) + "lone high",
                             "lone low " + QString(QChar(0xDE00)), "</script>"};
    QList<TodoItem> todos;
    for (const QString &title : titles)
        todos.append({QUuid::createUuid(), title, false, realNow(), std::nullopt});
    writeList(workspaceFile("P", "todos.json"), todos);
    writeFile(workspaceFile("P", "note.json"), encodeRecord(NoteStore::Payload{titles.join("\n"), realNow()}));

    const NotchResult r = run({"show", "--json"});
    ASSERT_SAME(r.status, 0);
    const QJsonDocument parsed = QJsonDocument::fromJson(r.out.toUtf8());
    ASSERT_TRUE(parsed.isObject());
    ASSERT_SAME(parsed["todos"].toArray().size(), titles.size());
    for (qsizetype i = 0; i < titles.size(); ++i)
        EXPECT_SAME(parsed["todos"].toArray().at(i)["title"].toString(), titles.at(i));
    // The indented form ends with a newline. It is taken off here and put back after the escaping,
    // so the comparison covers key order, indentation and the single final newline.
    QByteArray general = parsed.toJson(QJsonDocument::Indented);
    general.chop(1);
    EXPECT_SAME(r.out, escapedJsonControls(QString::fromUtf8(general)) + "\n");
    EXPECT_TRUE(r.out.contains(QStringLiteral("del \\u007F and next line \\u0085"))) << "DEL and C1 are escaped";
}

TEST_F(ShowCommandTest, ShowChangesNothing)
{
    writeData();
    const auto before = snapshot();
    ASSERT_SAME(run({"show"}).status, 0);
    ASSERT_SAME(run({"show", "--json"}).status, 0);
    // The data includes a to-do and a countdown that `show` leaves out, so they must be skipped on
    // output and not removed from the files.
    EXPECT_SAME(snapshot(), before);
}

} // namespace
