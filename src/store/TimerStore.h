#pragma once

#include "store/CountdownTimer.h"
#include "store/DataFiles.h"
#include "store/StoredList.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The named countdown timers of the whole app (all workspaces), on timers.json in the data
// folder root. Every change goes through the list's commit, so an unchanged list saves nothing
// and calls no hook.
class TimerStore final
{
public:
    static inline const QString fileName = QStringLiteral("timers.json");
    // The longest timer: a year. Longer (or not finite) lengths are refused by start() and
    // clamped when a hand-edited file holds them, so the end time always stays representable.
    static constexpr double maxDuration = 365.0 * 24 * 3600;

    TimerStore(const SaveContext &saving, const QString &folder);

    StoredList<CountdownTimer> &list() { return m_list; }
    const StoredList<CountdownTimer> &list() const { return m_list; }
    // As every store: a pending save written now, and the file with its problem and last save.
    void flush() { m_list.flush(); }
    const StoredFile &storedFile() const { return m_list.storedFile(); }
    const QList<CountdownTimer> &items() const { return m_list.items(); }

    // Nothing (and no change) for a length below 1 s, not a number, or above maxDuration, or
    // when the end would lie past what the file can hold (isStorableDate).
    std::optional<QUuid> start(const QString &title, double duration);
    void togglePause(const QUuid &id);
    void stop(const QUuid &id);
    // A 1-based number within the list names that timer; any other text finds the first timer
    // whose title contains it, ignoring case.
    std::optional<CountdownTimer> find(const QString &reference) const;
    // Removes the running timers whose end has come and returns them, in list order.
    QList<CountdownTimer> takeFinished();

    // "m:ss" under an hour, else "h:mm:ss", of the seconds rounded up.
    static QString clockText(double seconds);
    // "45 s", "5 min", "5 min 30 s", "1 h", "1 h 30 min".
    static QString durationLabel(double seconds);
    // Typed lengths: "25" (minutes), "25m", "90s", "1h30", "1:30", "2 sa 15 dk" ...
    static std::optional<double> parseDuration(const QString &text);

private:
    StoredList<CountdownTimer> m_list;
};
