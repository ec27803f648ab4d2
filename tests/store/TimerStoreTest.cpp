/*
 * Runs countdown timers against a clock that the tests move by hand, and compares the list in
 * memory, the bytes of timers.json and the number of change hooks. A running timer carries the
 * moment it ends and a paused one the seconds it has left; toggling swaps one for the other, and
 * takeFinished() removes those whose end has come. The last tests need no store: they check how
 * seconds become text and typed text becomes seconds.
 */
#include "store/TimerStore.h"

#include "TestEnvironment.h"

#include <cmath>
#include <limits>

namespace {

class TimerStoreTest : public DataFolderTest
{
protected:
    QByteArray timersFile() const { return readFile(QStringLiteral("timers.json")); }
};

TEST_F(TimerStoreTest, FileFormIsSortedWithOptionalsOnlyInTheirState)
{
    TimerStore store(SaveContext::command(), dataDir());
    // The title is trimmed to "Tea". The clock starts at 09:15:00 UTC, so 300 s end at 09:20:00 in
    // the file below.
    const QUuid tea = *store.start(QStringLiteral("  Tea \n"), 300);
    const QUuid plain = *store.start(QString(), 90.5);
    clock.advance(100'000);
    // 100 s have passed and this timer had 90.5, but nothing has called takeFinished(), so it is
    // still listed. Pausing it now keeps 1 s, not -9.5, hence "remaining" is 1 in the file.
    store.togglePause(plain);
    store.list().flush();

    const QByteArray expected = "[\n"
                                "    {\n"
                                "        \"duration\": 300,\n"
                                "        \"endsAt\": \"2025-03-04T09:20:00Z\",\n"
                                "        \"id\": \"" + uuidText(tea).toLatin1() + "\",\n"
                                "        \"title\": \"Tea\"\n"
                                "    },\n"
                                "    {\n"
                                "        \"duration\": 90.5,\n"
                                "        \"id\": \"" + uuidText(plain).toLatin1() + "\",\n"
                                "        \"remaining\": 1,\n"
                                "        \"title\": \"\"\n"
                                "    }\n"
                                "]\n";
    EXPECT_EQ(timersFile(), expected);

    TimerStore again(SaveContext::command(), dataDir());
    EXPECT_EQ(again.items(), store.items());
}

TEST_F(TimerStoreTest, ReadsNullOptionalsAndIgnoresUnknownKeysButNeedsTheRequiredOnes)
{
    writeFile(QStringLiteral("timers.json"),
              R"([{"id":"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41","title":"Pasta","duration":600,)"
              R"("endsAt":null,"remaining":null,"colour":"red"}])");
    TimerStore store(SaveContext::command(), dataDir());
    ASSERT_EQ(store.items().size(), 1);
    const CountdownTimer &pasta = store.items().first();
    EXPECT_EQ(pasta.title, QStringLiteral("Pasta"));
    EXPECT_FALSE(pasta.isRunning());
    EXPECT_FALSE(pasta.remaining.has_value());
    EXPECT_EQ(pasta.timeLeft(), 600);

    // A missing duration is not filled in: the store comes up empty, the bytes are copied to a
    // name ending in the clock's seconds, and timers.json itself stays as it was.
    const QByteArray noDuration = R"([{"id":"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41","title":"Pasta"}])";
    writeFile(QStringLiteral("timers.json"), noDuration);
    TimerStore broken(SaveContext::command(), dataDir());
    EXPECT_TRUE(broken.items().isEmpty());
    EXPECT_EQ(readFile(QStringLiteral("timers.json.unreadable-%1").arg(clock.now().toSecsSinceEpoch())), noDuration);
    EXPECT_EQ(timersFile(), noDuration);
}

TEST_F(TimerStoreTest, StartRefusesLengthsTheCountdownCannotHold)
{
    TimerStore store(SaveContext::command(), dataDir());
    int hooks = 0;
    store.list().onChange = [&] { ++hooks; };
    // From just under the 1 s minimum to just over the maximum. NaN fails every ordered
    // comparison, so a check that looked only for too small or too large would let it in.
    const double refused[] = {0.99, 0, -5, -300, std::nan(""), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), TimerStore::maxDuration + 1, 1e300};
    for (double duration : refused)
        EXPECT_FALSE(store.start(QStringLiteral("x"), duration).has_value()) << duration;
    EXPECT_EQ(hooks, 0);
    store.list().flush();
    EXPECT_FALSE(exists(QStringLiteral("timers.json")));

    const auto one = store.start(QStringLiteral(" \n\t "), 1);
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(store.items().first().title, QString());
    EXPECT_EQ(*store.items().first().endsAt, clock.now().addSecs(1));
    EXPECT_TRUE(store.start(QStringLiteral("year"), TimerStore::maxDuration).has_value());
    EXPECT_EQ(hooks, 2);
}

TEST_F(TimerStoreTest, PauseResumeStopAndFinishFollowTheClock)
{
    TimerStore store(SaveContext::command(), dataDir());
    int hooks = 0;
    store.list().onChange = [&] { ++hooks; };
    const QUuid id = *store.start(QStringLiteral("Eggs"), 10);
    const QUuid other = *store.start(QStringLiteral("Other"), 70);

    clock.advance(9'700); // 0.3 s before the end
    store.togglePause(id);
    const CountdownTimer paused = store.items().first();
    EXPECT_FALSE(paused.isRunning());
    // 0.3 s were left, yet the pause holds 1.0, so a timer paused at the last moment does not
    // resume already over.
    EXPECT_EQ(paused.remaining, 1.0);
    EXPECT_EQ(paused.timeLeft(), 1.0);

    clock.advance(60'000); // paused timers never finish, however long they wait
    EXPECT_EQ(TimerStore::clockText(store.items().first().timeLeft()), QStringLiteral("0:01"));

    store.togglePause(id);
    EXPECT_EQ(store.items().first().id, id); // keeps its place
    EXPECT_EQ(*store.items().first().endsAt, clock.now().addSecs(1));
    EXPECT_FALSE(store.items().first().remaining.has_value());

    EXPECT_TRUE(store.takeFinished().isEmpty()); // 69.7 s in: "Other" ends at 70 s
    clock.advance(1'000);
    // Eggs resumed at 69.7 s with 1 s to go and ends at 70.7, exactly now; Other ended at 70. They
    // come in list order, not in the order they ended.
    const QList<CountdownTimer> finished = store.takeFinished();
    ASSERT_EQ(finished.size(), 2);
    EXPECT_EQ(finished[0].id, id);
    EXPECT_EQ(finished[1].id, other);
    EXPECT_TRUE(store.items().isEmpty());

    const QUuid later = *store.start(QStringLiteral("Later"), 30);
    const int before = hooks;
    store.stop(QUuid::createUuid());
    store.togglePause(QUuid::createUuid());
    EXPECT_EQ(hooks, before);
    store.stop(later);
    EXPECT_TRUE(store.items().isEmpty());
    EXPECT_EQ(hooks, before + 1);
}

TEST_F(TimerStoreTest, TakeFinishedWithNothingEndedTouchesNothing)
{
    writeFile(QStringLiteral("timers.json"),
              R"([{"id":"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41","title":"Old pause","duration":600,"remaining":30},)"
              R"({"id":"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B42","title":"Soon","duration":600,"endsAt":"2025-03-04T09:16:00Z"}])");
    TimerStore store(SaveContext::command(), dataDir());
    int hooks = 0;
    store.list().onChange = [&] { ++hooks; };
    // A look that finds nothing must not report a change or leave a save pending, so it can be
    // repeated without rewriting the file.
    EXPECT_TRUE(store.takeFinished().isEmpty());
    EXPECT_EQ(hooks, 0);
    EXPECT_FALSE(store.list().hasPendingSave());

    clock.advance(60'000); // "Soon" ends exactly now
    const auto finished = store.takeFinished();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().title, QStringLiteral("Soon"));
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(store.items().size(), 1);
}

TEST_F(TimerStoreTest, HandEditedRecordsResumeSafely)
{
    // Neither field: runs for its whole duration. Absurd remaining values: held to the longest timer.
    writeFile(QStringLiteral("timers.json"),
              R"([{"id":"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41","title":"Bare","duration":120},)"
              R"({"id":"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B42","title":"Huge","duration":60,"remaining":1e300},)"
              R"({"id":"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B43","title":"Negative","duration":-50}])");
    TimerStore store(SaveContext::command(), dataDir());
    ASSERT_EQ(store.items().size(), 3);
    // A copy: each toggle replaces the list that items() refers to.
    const QList<CountdownTimer> read = store.items();
    // None of the three has an end, so each toggle resumes: Bare with its 120 s, Huge with 1e300
    // cut to maxDuration rather than to its own 60 s, Negative with 0 s, which ends it at once.
    for (const CountdownTimer &timer : read)
        store.togglePause(timer.id);
    const QList<CountdownTimer> &items = store.items();
    EXPECT_EQ(*items[0].endsAt, clock.now().addSecs(120));
    ASSERT_TRUE(items[1].endsAt->isValid());
    EXPECT_EQ(*items[1].endsAt, clock.now().addSecs(qint64(TimerStore::maxDuration)));
    EXPECT_EQ(TimerStore::clockText(items[1].timeLeft()), QStringLiteral("8760:00:00"));
    EXPECT_EQ(*items[2].endsAt, clock.now());
    EXPECT_EQ(items[2].timeLeft(), 0);
}

TEST_F(TimerStoreTest, FindByNumberThenByTitle)
{
    TimerStore store(SaveContext::command(), dataDir());
    store.start(QStringLiteral("Tea"), 60);
    store.start(QStringLiteral("pasta 7"), 60);
    store.start(QStringLiteral("Laundry"), 60);
    struct Case { const char *reference; const char *title; };
    // A number is a position counted from 1; when no timer has it, the text is looked for inside
    // the titles, ignoring case. So "2" is the second timer, while "7" finds "pasta 7". "2 " with
    // its space matches nothing, and the long row of digits is no usable position and is in no
    // title.
    const Case cases[] = {
        {"2", "pasta 7"}, {"+3", "Laundry"}, {"7", "pasta 7"}, {"PASTA", "pasta 7"},
        {"-1", nullptr}, {"0", nullptr}, {"dry", "Laundry"}, {"2 ", nullptr}, {"coffee", nullptr},
        {"99999999999999999999999", nullptr},
    };
    for (const Case &c : cases) {
        const auto found = store.find(QString::fromUtf8(c.reference));
        if (!c.title)
            EXPECT_FALSE(found.has_value()) << c.reference;
        else
            EXPECT_EQ(found ? found->title : QString(), QString::fromUtf8(c.title)) << c.reference;
    }
}

TEST(TimerTexts, ClockTextRoundsUp)
{
    struct Case { double seconds; const char *text; };
    // Rounded up to whole seconds before being split, so 59.2 becomes 60 and shows as 1:00, and
    // 3599.5 becomes 3600 and gains the hours. Negative and NaN show as zero.
    const Case cases[] = {
        {0, "0:00"}, {59.2, "1:00"}, {61, "1:01"}, {600, "10:00"}, {3599.5, "1:00:00"}, {5400, "1:30:00"},
        {36005, "10:00:05"}, {-3, "0:00"}, {std::nan(""), "0:00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TimerStore::clockText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    EXPECT_FALSE(TimerStore::clockText(std::numeric_limits<double>::infinity()).startsWith(QLatin1Char('-')));
}

TEST(TimerTexts, DurationLabelRoundsHalfAway)
{
    struct Case { double seconds; const char *text; };
    // 59.5 rounds to 60 and becomes a minute, 59.4 does not. Parts that are zero are left out,
    // except for 0 itself, and seconds are dropped once there are hours: 3630 is "1 h".
    const Case cases[] = {
        {45, "45 s"}, {300, "5 min"}, {330, "5 min 30 s"}, {3600, "1 h"}, {3630, "1 h"}, {5400, "1 h 30 min"},
        {59.5, "1 min"}, {59.4, "59 s"}, {0, "0 s"}, {7260, "2 h 1 min"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TimerStore::durationLabel(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(TimerTexts, ParseDuration)
{
    struct Case { const char *text; std::optional<double> seconds; };
    // A bare number is minutes, also after a unit: "2m30" is 120 + 1800 = 1920. With colons the
    // last part is seconds and an empty part is skipped: "1::30" is 1 min 30 s, not 1 h 30 s. A
    // decimal comma needs a unit in the text, so "1,5" alone is refused. "0" and "-5" do parse; it
    // is start() that turns 0 and -300 away.
    const Case cases[] = {
        {"25", 1500}, {"25m", 1500}, {"25 min", 1500}, {"25 dk", 1500}, {"90s", 90}, {"1.5", 90},
        {"2m30", 1920}, {"1h30", 5400}, {"1h 30m", 5400}, {"2 sa 15 dk", 8100}, {"1,5h", 5400},
        {"1:30", 90}, {"1:30:00", 5400}, {"1::30", 90}, {"1h1,5", 3690}, {"2m30s", 150}, {"25M", 1500},
        {"0", 0}, {"-5", -300}, {"10sn", 10}, {"1:05:00", 3900},
        {"", std::nullopt}, {"   ", std::nullopt}, {":", std::nullopt}, {"1:2:3:4", std::nullopt},
        {"1,5", std::nullopt}, {"0m", std::nullopt}, {"5 mins", std::nullopt},
        {"1x", std::nullopt}, {"h", std::nullopt}, {"1.2.3m", std::nullopt}, {"a:b", std::nullopt},
        // Nothing that reads as infinite, not a number or exponent-sized.
        {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e400", std::nullopt}, {"inf:0", std::nullopt},
        {"nan:30", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TimerStore::parseDuration(QString::fromUtf8(c.text)), c.seconds) << c.text;

    // 400 digits go past the largest double, about 1.8e308. Each of the three forms, with a unit,
    // with a colon and bare, has to refuse it rather than answer infinity.
    const QString manyNines = QString(400, QLatin1Char('9'));
    EXPECT_EQ(TimerStore::parseDuration(manyNines + QLatin1Char('h')), std::nullopt);
    EXPECT_EQ(TimerStore::parseDuration(manyNines + QStringLiteral(":0")), std::nullopt);
    EXPECT_EQ(TimerStore::parseDuration(manyNines), std::nullopt);
}

} // namespace
