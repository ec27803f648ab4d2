#pragma once

#include "store/CountdownTimer.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// What the timers card shows, worked out apart from the widgets.

// The focus control's line: "Focus · 25 min + a break" while the loop is idle, else
// "Focus · 2 of 4", with " · break" while its break runs.
QString focusControlText(qint64 round, bool isOnBreak);
// "Start" while idle, "Stop" while the loop runs.
QString focusButtonTitle(qint64 round);
QString focusButtonHelp(qint64 round);

// The seconds a typed length reads as, as the card takes it: what TimerStore::parseDuration reads,
// but nothing for a length longer than the store would ever start (a year), so such a length
// keeps Start disabled instead of clearing the fields for nothing. Below 1 s still reads; the
// store refuses it.
std::optional<double> typedLength(const QString &text);

// The quick minute buttons that fit beside the length field and the Start button: 5, 15 and 30
// when all fit in `available` points, else 5 and 15.
QList<int> lengthPresetsFitting(double available, double startButtonWidth);
// "Start a 5 minute timer".
QString presetHelp(int minutes);

// One timer row's words and state at a moment.
struct TimerRowText final
{
    QString title;             // the title, or "Timer" for an empty one
    bool titleIsFallback = false;
    QString time;              // the clock text of the seconds left
    bool counting = false;     // running with its end still ahead: the live, primary-coloured count
    QString toggleSymbol;      // "pause.fill" while running, "play.fill" while paused
    QString toggleHelp;        // "Pause" or "Resume"
};
TimerRowText timerRowText(const CountdownTimer &timer, const QDateTime &now);

// The wave's seed for a timer: the low 32 bits of a hash of its id, the same all through a run.
quint32 timerWaveSeed(const QUuid &id);
