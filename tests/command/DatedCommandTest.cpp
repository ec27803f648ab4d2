#include "NotchRun.h"

#include "store/Countdown.h"
#include "store/CountdownTimer.h"
#include "store/Reminder.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

const QString kReminders = workspaceFile("Personal", "reminders.json");
const QString kCountdowns = workspaceFile("Personal", "countdowns.json");
const QString kTimers = QStringLiteral("timers.json");

QDateTime localAt(int daysFromToday, int hour, int minute)
{
    return QDateTime(QDate::currentDate().addDays(daysFromToday), QTime(hour, minute)).toUTC();
}

QString shortTime(int hour, int minute)
{
    // The test locale (C) writes 24-hour times.
    return QTime(hour, minute).toString(QStringLiteral("HH:mm"));
}

Reminder reminder(const char *title, const QDateTime &due, bool done = false, std::optional<QDateTime> doneAt = {})
{
    return Reminder{QUuid::createUuid(), QString::fromUtf8(title), due, done, doneAt};
}

class DatedCommandTest : public NotchCommandTest
{
protected:
    void SetUp() override
    {
        NotchCommandTest::SetUp();
        // Visible: 1 Call mom (overdue), 2 Dentist, 3 [x] Pay bill.
        writeList(kReminders, QList<Reminder>{
                                  reminder("Dentist", localAt(1, 9, 30)),
                                  reminder("Old", localAt(-2, 9, 0), true, localAt(-1, 8, 0)),
                                  reminder("Pay bill", localAt(0, 2, 0), true, realStartOfToday().addSecs(60)),
                                  reminder("Call mom", localAt(-1, 10, 0)),
                              });
        // Upcoming: 1 Today thing, 2 Trip, 3 Later.
        writeList(kCountdowns, QList<Countdown>{
                                   {QUuid::createUuid(), "Trip", QDate::currentDate().addDays(3).startOfDay().toUTC()},
                                   {QUuid::createUuid(), "Past", QDate::currentDate().addDays(-1).startOfDay().toUTC()},
                                   {QUuid::createUuid(), "Later", QDate::currentDate().addDays(10).startOfDay().toUTC()},
                                   {QUuid::createUuid(), "Today thing", QDate::currentDate().startOfDay().toUTC()},
                               });
        const QDateTime wholeNow = QDateTime::fromSecsSinceEpoch(realNow().toSecsSinceEpoch(), Qt::UTC);
        writeList(kTimers, QList<CountdownTimer>{
                               {QUuid::createUuid(), "Focus", 1500, wholeNow.addSecs(600), std::nullopt},
                               {QUuid::createUuid(), "", 300, std::nullopt, 90.0},
                               {QUuid::createUuid(), "Tea", 180, wholeNow.addSecs(-60), std::nullopt},
                           });
    }

    void expectRefused(const QString &verb, const QStringList &words, const QString &message)
    {
        const auto before = snapshot();
        const NotchResult r = run(QStringList{verb} + words);
        EXPECT_SAME(r.status, 1) << r;
        EXPECT_SAME(r.err, message + QLatin1Char('\n')) << (QStringList{verb} + words).join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r;
        EXPECT_SAME(snapshot(), before) << (QStringList{verb} + words).join(' ').toStdString();
    }

    Reminder storedReminder(const char *title) const
    {
        for (const Reminder &r : readList<Reminder>(kReminders)) {
            if (r.title == QLatin1String(title))
                return r;
        }
        return {};
    }

    CountdownTimer storedTimer(const char *title) const
    {
        for (const CountdownTimer &t : readList<CountdownTimer>(kTimers)) {
            if (t.title == QLatin1String(title))
                return t;
        }
        return {};
    }
};

TEST_F(DatedCommandTest, RemindersListOpenByDueTimeThenDoneToday)
{
    const NotchResult r = run({"reminders"});
    ASSERT_SAME(r.status, 0) << r;
    EXPECT_SAME(linesOf(r.out), (QStringList{
                                  "REMINDERS",
                                  "1. [ ] Yesterday " + shortTime(10, 0) + " — Call mom  (overdue)",
                                  "2. [ ] Tomorrow " + shortTime(9, 30) + " — Dentist",
                                  "3. [x] Today " + shortTime(2, 0) + " — Pay bill",
                              }));
    writeList(kReminders, QList<Reminder>{});
    EXPECT_SAME(linesOf(run({"reminder"}).out), (QStringList{"REMINDERS", "(none)"}));
}

TEST_F(DatedCommandTest, ReminderVerbsEditTheList)
{
    const QByteArray original = readFile(kReminders);

    ASSERT_SAME(run({"reminder", "add", "tomorrow 8:15", "Buy", "cake"}).status, 0);
    EXPECT_SAME(storedReminder("Buy cake").dueAt, localAt(1, 8, 15));
    EXPECT_FALSE(storedReminder("Buy cake").isDone);

    writeFile(kReminders, original);
    NotchResult r = run({"reminder", "done", "2"});
    ASSERT_SAME(r.status, 0) << r;
    EXPECT_TRUE(storedReminder("Dentist").isDone);
    EXPECT_TRUE(storedReminder("Dentist").doneAt.has_value());
    // Done today, latest first: it now leads the done part.
    EXPECT_SAME(linesOf(r.out).value(2), "2. [x] Tomorrow 09:30 — Dentist");

    writeFile(kReminders, original);
    ASSERT_SAME(run({"reminder", "undo", "Pay"}).status, 0);
    EXPECT_FALSE(storedReminder("Pay bill").isDone);
    EXPECT_FALSE(storedReminder("Pay bill").doneAt.has_value());

    // Moving a done reminder opens it again at the new time.
    writeFile(kReminders, original);
    ASSERT_SAME(run({"reminder", "move", "3", "tomorrow 7:00"}).status, 0);
    EXPECT_SAME(storedReminder("Pay bill").dueAt, localAt(1, 7, 0));
    EXPECT_FALSE(storedReminder("Pay bill").isDone);

    for (const QStringList &words : {QStringList{"remove", "1"}, QStringList{"delete", "MOM"}}) {
        writeFile(kReminders, original);
        ASSERT_SAME(run(QStringList{"reminder"} + words).status, 0);
        EXPECT_SAME(readList<Reminder>(kReminders).size(), 3);
        EXPECT_TRUE(storedReminder("Call mom").title.isEmpty());
    }

    // Done again: nothing changes, nothing is written.
    writeFile(kReminders, original);
    ASSERT_SAME(run({"reminder", "done", "3"}).status, 0);
    EXPECT_SAME(readFile(kReminders), original);
}

TEST_F(DatedCommandTest, ReminderFailuresSayWhyAndChangeNothing)
{
    const QString addUsage = QStringLiteral(
        "Usage: notch reminder add \"2026-10-20 14:00\" <text>  (also \"today 18:00\", \"tomorrow 9:30\", \"14:00\")");
    const QString moveUsage = QStringLiteral("Usage: notch reminder move <number> \"2026-10-20 14:00\"");
    const QString noMatch = QStringLiteral("No reminder matches. See `notch reminder`.");
    const struct
    {
        QStringList words;
        QString message;
    } cases[] = {
        {{"add"}, addUsage},
        {{"add", "tomorrow 9:30"}, addUsage},
        {{"add", "tomorrow 9:30", "  "}, addUsage},
        {{"add", "whenever", "Thing"}, addUsage},
        {{"done"}, noMatch},
        {{"done", "9"}, noMatch},
        // Done before today: archived, not found.
        {{"undo", "Old"}, noMatch},
        {{"move", "1"}, moveUsage},
        {{"move", "1", "someday"}, moveUsage},
        {{"move", "9", "tomorrow 8:00"}, noMatch},
        {{"check", "1"}, "Unknown: notch reminder check. " + usageText()},
        {{"undone", "1"}, "Unknown: notch reminder undone. " + usageText()},
    };
    for (const auto &c : cases)
        expectRefused(QStringLiteral("reminder"), c.words, c.message);
}

TEST_F(DatedCommandTest, CountdownsListTodayAndLaterByDate)
{
    const auto day = [](int days) { return QLocale::system().toString(QDate::currentDate().addDays(days), "ddd, d MMM yyyy"); };
    const NotchResult r = run({"countdowns"});
    ASSERT_SAME(r.status, 0) << r;
    EXPECT_SAME(linesOf(r.out), (QStringList{
                                  "COUNTDOWNS",
                                  "1. Today thing — Today (" + day(0) + ")",
                                  "2. Trip — 3 days (" + day(3) + ")",
                                  "3. Later — 10 days (" + day(10) + ")",
                              }));
}

TEST_F(DatedCommandTest, CountdownVerbsEditTheList)
{
    const QByteArray original = readFile(kCountdowns);
    const QString today = QLocale::c().toString(QDate::currentDate(), "yyyy-MM-dd");

    NotchResult r = run({"countdown", "add", today, "Party", "time"});
    ASSERT_SAME(r.status, 0) << r;
    EXPECT_TRUE(linesOf(r.out).contains(QString("2. Party time — Today (")
                                        + QLocale::system().toString(QDate::currentDate(), "ddd, d MMM yyyy") + ")"))
        << r;

    writeFile(kCountdowns, original);
    r = run({"countdown", "add", "in 1 day", "Tomorrow's"});
    ASSERT_SAME(r.status, 0) << r;
    EXPECT_TRUE(linesOf(r.out).value(2).startsWith(QStringLiteral("2. Tomorrow's — Tomorrow ("))) << r;

    for (const QStringList &words : {QStringList{"remove", "1"}, QStringList{"delete", "today"}}) {
        writeFile(kCountdowns, original);
        r = run(QStringList{"countdown"} + words);
        ASSERT_SAME(r.status, 0) << r;
        EXPECT_SAME(linesOf(r.out).mid(1, 1), QStringList{"1. Trip — 3 days ("
                                                        + QLocale::system().toString(QDate::currentDate().addDays(3), "ddd, d MMM yyyy")
                                                        + ")"});
    }
}

TEST_F(DatedCommandTest, CountdownFailuresSayWhyAndChangeNothing)
{
    const QString addUsage = QStringLiteral(
        "Usage: notch countdown add \"2026-12-12\" <text>  (also \"12.12\", \"12.12.2026\", \"dec 12\", \"friday\", \"in 3 days\")");
    const QString noMatch = QStringLiteral("No countdown matches. See `notch countdown`.");
    const QString yesterday = QLocale::c().toString(QDate::currentDate().addDays(-1), "yyyy-MM-dd");
    const struct
    {
        QStringList words;
        QString message;
    } cases[] = {
        {{"add"}, addUsage},
        {{"add", "in 3 days"}, addUsage},
        {{"add", "dec 12", " "}, addUsage},
        // A day past what the file can hold would make the whole list unreadable.
        {{"add", "in 3000000 days", "Far"}, QStringLiteral("That date is too far ahead: the last one that can be kept is 31 December 9999.")},
        {{"add", "next week", "Thing"}, addUsage},
        {{"add", yesterday, "Thing"}, "That day has passed."},
        {{"remove"}, noMatch},
        // Passed countdowns are not listed and cannot be named.
        {{"remove", "Past"}, noMatch},
        {{"remove", "7"}, noMatch},
        {{"done", "1"}, "Unknown: notch countdown done. " + usageText()},
    };
    for (const auto &c : cases)
        expectRefused(QStringLiteral("countdown"), c.words, c.message);
}

TEST_F(DatedCommandTest, TimersListTimeLeftStateAndLength)
{
    for (const QStringList &options : {QStringList{}, QStringList{"-workspace", "Elsewhere"}}) {
        const NotchResult r = run({"timers"}, options);
        ASSERT_SAME(r.status, 0) << r;
        const QStringList lines = linesOf(r.out);
        ASSERT_SAME(lines.size(), 4) << r;
        EXPECT_SAME(lines.at(0), QStringLiteral("TIMERS (shared by all workspaces)"));
        EXPECT_TRUE(QRegularExpression("^1\\. (9:5\\d|10:00) left — Focus \\(25 min\\)$").match(lines.at(1)).hasMatch())
            << lines.at(1).toStdString();
        // Paused: its remaining time; untitled: "Timer"; ended: zero, still "left".
        EXPECT_SAME(lines.at(2), QStringLiteral("2. 1:30 paused — Timer (5 min)"));
        EXPECT_SAME(lines.at(3), QStringLiteral("3. 0:00 left — Tea (3 min)"));
    }
    writeList(kTimers, QList<CountdownTimer>{});
    EXPECT_SAME(linesOf(run({"timer"}).out), (QStringList{"TIMERS (shared by all workspaces)", "(none)"}));
}

TEST_F(DatedCommandTest, TimerVerbsStartPauseResumeAndStop)
{
    const QByteArray original = readFile(kTimers);

    NotchResult r = run({"timer", "start", "90s", "Tea", "break"});
    ASSERT_SAME(r.status, 0) << r;
    EXPECT_SAME(storedTimer("Tea break").duration, 90);
    EXPECT_TRUE(storedTimer("Tea break").endsAt.has_value());

    writeFile(kTimers, original);
    r = run({"timer", "add", "25"});
    ASSERT_SAME(r.status, 0) << r;
    EXPECT_TRUE(linesOf(r.out).value(4).endsWith(QStringLiteral(" left — Timer (25 min)"))) << r;

    writeFile(kTimers, original);
    ASSERT_SAME(run({"timer", "pause", "focus"}).status, 0);
    EXPECT_FALSE(storedTimer("Focus").endsAt.has_value());
    EXPECT_GE(storedTimer("Focus").remaining.value_or(0), 590);

    writeFile(kTimers, original);
    ASSERT_SAME(run({"timer", "resume", "2"}).status, 0);
    EXPECT_TRUE(storedTimer("").endsAt.has_value());
    EXPECT_FALSE(storedTimer("").remaining.has_value());

    // Pausing a paused timer or resuming a running one changes nothing and still succeeds.
    for (const QStringList &words : {QStringList{"timer", "pause", "2"}, QStringList{"timer", "resume", "1"}}) {
        writeFile(kTimers, original);
        r = run(words);
        EXPECT_SAME(r.status, 0) << r;
        EXPECT_SAME(linesOf(r.out).size(), 4) << r;
        EXPECT_SAME(readFile(kTimers), original);
    }

    for (const char *sub : {"remove", "delete", "stop"}) {
        writeFile(kTimers, original);
        ASSERT_SAME(run({"timer", QString::fromLatin1(sub), "Tea"}).status, 0);
        EXPECT_SAME(readList<CountdownTimer>(kTimers).size(), 2) << sub;
        EXPECT_TRUE(storedTimer("Tea").title.isEmpty()) << sub;
    }
}

TEST_F(DatedCommandTest, TimerFailuresSayWhyAndChangeNothing)
{
    const QString addUsage =
        QStringLiteral("Usage: notch timer add <length> [name]   length: 25 (minutes), 25m, 90s, 1h30, 1:30");
    const QString noMatch = QStringLiteral("No timer matches. See `notch timer`.");
    const struct
    {
        QStringList words;
        QString message;
    } cases[] = {
        {{"add"}, addUsage},
        {{"start", "soon"}, addUsage},
        {{"add", "1:2:3:4"}, addUsage},
        {{"add", "9000h", "Long"}, "A timer can run for at most a year."},
        // A length that would start nothing is a failure, not a quiet success.
        {{"add", "0"}, "A timer must run for at least a second."},
        {{"add", "-5", "Tea"}, "A timer must run for at least a second."},
        {{"start", "0.5s"}, "A timer must run for at least a second."},
        {{"add", "0:00"}, "A timer must run for at least a second."},
        {{"pause"}, noMatch},
        {{"pause", "9"}, noMatch},
        {{"resume", "nothing"}, noMatch},
        {{"reset", "1"}, "Unknown: notch timer reset. " + usageText()},
    };
    for (const auto &c : cases)
        expectRefused(QStringLiteral("timer"), c.words, c.message);
}

} // namespace
