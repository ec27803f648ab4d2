/*
 * Turns timer and focus values into the words, button states and preset choices of a card, keeping
 * no state of its own. A round below 1 means the focus loop is idle throughout.
 */
#include "planner/timers/TimersCardText.h"

#include "planner/timers/FocusLoop.h"
#include "store/TimerStore.h"

#include <QHash>

#include <cmath>

namespace {

constexpr double lengthFieldWidth = 52;
constexpr double presetWidth = 32;
constexpr double rowSpacing = 6;

} // namespace

QString focusControlText(qint64 round, bool isOnBreak)
{
    if (round < 1)
        return QStringLiteral("Focus \u00B7 ") + QString::number(qint64(FocusLoop::workSeconds) / 60)
            + QStringLiteral(" min + a break");
    QString text = FocusLoop::roundTitle(round);
    if (isOnBreak)
        text += QStringLiteral(" \u00B7 break");
    return text;
}

QString focusButtonTitle(qint64 round)
{
    return round < 1 ? QStringLiteral("Start") : QStringLiteral("Stop");
}

QString focusButtonHelp(qint64 round)
{
    if (round >= 1)
        return QStringLiteral("Stop the rounds");
    // The three numbers come from the constants and read 25, 5 and 15. The word "fourth" is fixed
    // text, so a change of roundsPerCycle needs a change here too.
    return QStringLiteral("%1 minutes of work, then a %2 minute Mind Break; every fourth break %3")
        .arg(qint64(FocusLoop::workSeconds) / 60)
        .arg(FocusLoop::shortBreakSeconds / 60)
        .arg(FocusLoop::longBreakSeconds / 60);
}

std::optional<double> typedLength(const QString &text)
{
    const auto seconds = TimerStore::parseDuration(text);
    if (!seconds || !std::isfinite(*seconds) || *seconds > TimerStore::maxDuration)
        return std::nullopt;
    return seconds;
}

QList<int> lengthPresetsFitting(double available, double startButtonWidth)
{
    // Field, three presets, the flexible space and Start: five gaps.
    const double wide = lengthFieldWidth + 3 * presetWidth + startButtonWidth + 5 * rowSpacing;
    // Field, presets and gaps take 52 + 96 + 30 = 178 points. With a Start button 60 wide, all
    // three presets fit from 238 points on, that width included.
    if (available >= wide)
        return {5, 15, 30};
    return {5, 15};
}

QString presetHelp(int minutes)
{
    return QStringLiteral("Start a %1 minute timer").arg(minutes);
}

TimerRowText timerRowText(const CountdownTimer &timer, const QDateTime &now)
{
    TimerRowText text;
    // Kept apart from the text because a timer may really be titled "Timer".
    text.titleIsFallback = timer.title.isEmpty();
    text.title = text.titleIsFallback ? QStringLiteral("Timer") : timer.title;
    // An end equal to now no longer counts. The toggle below goes by isRunning() alone and does
    // not look at the moment.
    text.counting = timer.endsAt && *timer.endsAt > now;
    text.time = TimerStore::clockText(timer.timeLeft(now));
    text.toggleSymbol = timer.isRunning() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
    text.toggleHelp = timer.isRunning() ? QStringLiteral("Pause") : QStringLiteral("Resume");
    return text;
}

quint32 timerWaveSeed(const QUuid &id)
{
    return quint32(qHash(id) & 0xFFFFFFFFu);
}
