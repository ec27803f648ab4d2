/*
 * Checks how one set of inputs becomes the label, value, colour and animation of the dock tile.
 * The helpers build timers and inputs around a fixed moment, so countdowns and dates come out the
 * same on each run. The tests cover the order of precedence between timer, meeting, media and
 * date, and then the key and frame rate that follow from the chosen content.
 */
#include "ambient/DockContent.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2025, 1, 6), QTime(9, 0), QTimeZone::utc()); // a Monday

CountdownTimer timer(const QString &title, double secondsLeft, double duration = 600)
{
    CountdownTimer t;
    t.id = QUuid::createUuid();
    t.title = title;
    t.duration = duration;
    // Converted to milliseconds so that fractions such as 3599.2 seconds survive. A negative value
    // gives a timer that has already ended.
    t.endsAt = kNow.addMSecs(qint64(secondsLeft * 1000));
    return t;
}

DockInputs at(QList<CountdownTimer> timers = {})
{
    DockInputs inputs;
    inputs.now = kNow;
    inputs.timers = std::move(timers);
    return inputs;
}

TEST(DockContentTest, ARunningTimerCountsDownInMinutesThenHours)
{
    struct Case
    {
        double left;
        const char *value;
    };
    // Seconds are rounded up before formatting: 3599.2 becomes 3600 and shows as "1:00", now hours
    // and minutes, while 0.2 still shows "0:01". A timer 30 seconds past its end stays at "0:00".
    for (const Case c : {Case{3599, "59:59"}, Case{3599.2, "1:00"}, Case{3600, "1:00"}, Case{7260, "2:01"},
                         Case{0.2, "0:01"}, Case{-30, "0:00"}}) {
        const DockContent content = dockContent(at({timer("Tea", c.left, 7200)}));
        EXPECT_EQ(content.value, QLatin1String(c.value)) << c.left;
        EXPECT_EQ(content.animation, DockContent::Animation::countdown);
        // The fraction stops at 0 but not at 1: with 7260 seconds left of 7200 it is about 1.008.
        EXPECT_DOUBLE_EQ(content.left, std::max(0.0, c.left) / 7200) << "an ended timer's bar is empty";
    }
}

TEST(DockContentTest, TheTimerEndingFirstLabelledByItsTitle)
{
    CountdownTimer paused = timer("Paused", 5);
    // A paused timer has no end, only a remaining time. Its 5 seconds would win over the other
    // timers' 120 if it were considered.
    paused.endsAt.reset();
    paused.remaining = 5;
    const DockContent first = dockContent(at({timer("Bread", 900), paused, timer("Tea", 120), timer("", 120)}));
    EXPECT_EQ(first.label, "TEA") << "on equal ends the one listed first; a paused timer never shows";
    EXPECT_EQ(dockContent(at({timer("", 60)})).label, "TIMER");
    EXPECT_EQ(first.color, QColor::fromRgbF(1.0f, 0.58f, 0.24f));
}

TEST(DockContentTest, TimerBeforeMeetingBeforeMediaBeforeTheDate)
{
    Meeting meeting;
    meeting.title = QStringLiteral("Standup");
    // Meeting and playing track are both present from the start. The test then adds a timer on a
    // copy, or takes the meeting away, to uncover the next in line.
    DockInputs inputs = at();
    inputs.meeting = meeting;
    inputs.meetingCountdown = QStringLiteral("5m");
    inputs.mediaOn = true;
    inputs.track = DockTrack{QStringLiteral("Blue"), QStringLiteral("Ada"), true};

    DockInputs withTimer = inputs;
    withTimer.timers = {timer("Tea", 60)};
    EXPECT_EQ(dockContent(withTimer).label, "TEA");

    const DockContent live = dockContent(inputs);
    EXPECT_EQ(live.label, "MEETING");
    EXPECT_EQ(live.value, "5M");
    EXPECT_EQ(live.animation, DockContent::Animation::pulse);

    inputs.meeting.reset();
    const DockContent playing = dockContent(inputs);
    EXPECT_EQ(playing.label, "PLAYING");
    EXPECT_EQ(playing.value, "BLUE \u00B7 ADA");
    EXPECT_EQ(playing.color, QColor::fromRgbF(1.0f, 0.58f, 0.24f)) << "orange without a tint";
    inputs.tint = QColor(Qt::green);
    EXPECT_EQ(dockContent(inputs).color, QColor(Qt::green));

    // With no artist the separating dot goes too.
    inputs.track->artist.clear();
    EXPECT_EQ(dockContent(inputs).value, "BLUE");
    inputs.track->title.clear();
    EXPECT_EQ(dockContent(inputs).value, "");

    // Each pair switches off one of the two conditions, showing that media needs both the setting
    // and a playing track.
    for (const auto &[mediaOn, playingNow] : {std::pair{false, true}, std::pair{true, false}}) {
        DockInputs off = inputs;
        off.mediaOn = mediaOn;
        off.track->isPlaying = playingNow;
        const DockContent date = dockContent(off);
        EXPECT_EQ(date.animation, DockContent::Animation::still) << "media off, or a paused track: the date";
    }
}

TEST(DockContentTest, TheDateIsInEnglishWhateverTheLanguage)
{
    // A default-constructed QLocale is a copy of the current default. It is put back right after
    // the call, so that later tests in this process don't run in German.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const DockContent date = dockContent(at());
    QLocale::setDefault(before);
    EXPECT_EQ(date.label, "MONDAY");
    EXPECT_EQ(date.value, "JAN 6");
}

TEST(DockContentTest, KeysAndRates)
{
    struct Case
    {
        DockContent content;
        const char *key;
        double rate;
    };
    // The key is made of label, rate and, for a playing track only, the value. A new song
    // therefore changes the key, but a countdown from 4:59 to 4:58 does not.
    const Case cases[] = {
        {{QStringLiteral("TIMER"), QStringLiteral("4:59"), Qt::red, DockContent::Animation::countdown, 0.5}, "TIMER|2.0|", 2},
        {{QStringLiteral("MEETING"), QStringLiteral("5M"), Qt::blue, DockContent::Animation::pulse, 0}, "MEETING|8.0|", 8},
        {{QStringLiteral("MONDAY"), QStringLiteral("JAN 6"), Qt::red, DockContent::Animation::still, 0}, "MONDAY|0.0|", 0},
        {{QStringLiteral("PLAYING"), QStringLiteral("BLUE"), Qt::red, DockContent::Animation::playing, 0},
         "PLAYING|8.0|BLUE", 8},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.content.key(), QLatin1String(c.key));
        EXPECT_EQ(c.content.rate(), c.rate);
    }
    DockContent a = cases[0].content;
    DockContent b = a;
    b.value = QStringLiteral("4:58");
    EXPECT_EQ(a.key(), b.key()) << "the digits change without a new identity";
    b = a;
    b.left = 0.4;
    // Equality is stricter than the key: it also sees the time left, which moves the bar while the
    // label and digits may stay the same.
    EXPECT_NE(a, b) << "two countdowns are equal only with equal time left";
}

} // namespace
