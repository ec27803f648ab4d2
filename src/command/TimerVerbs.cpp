// `notch timer`: the named timers of the data folder root, the same in every workspace.

#include "command/TimerVerbs.h"

#include "command/CommandListings.h"
#include "command/CommandOutput.h"
#include "command/CommandStores.h"
#include "command/CommandWords.h"
#include "store/DataFiles.h"
#include "store/TimerStore.h"
#include "store/TextLimits.h"

#include <cmath>

namespace {

const QString kTimerAddUsage =
    QStringLiteral("Usage: notch timer add <length> [name]   length: 25 (minutes), 25m, 90s, 1h30, 1:30");

} // namespace

int timerCommand(const QString &dataFolder, const QStringList &words)
{
    std::optional<DataFolderLock> lock;
    if (!words.isEmpty()) {
        lock.emplace();
        if (const int status = reportUnlocked(*lock))
            return status;
    }
    TimerStore timers(SaveContext::command(), dataFolder);
    if (const int status = reportUnreadable(timers.storedFile()))
        return status;
    if (words.isEmpty()) {
        printTimers(timers);
        return 0;
    }

    const QString &sub = words.first();
    if (isOneOf(sub, {"add", "start"})) {
        const auto seconds = words.size() > 1 ? TimerStore::parseDuration(words.at(1)) : std::nullopt;
        if (!seconds || std::isnan(*seconds))
            return printError(kTimerAddUsage);
        // The store refuses what it cannot run; a year is the longest, and saying so beats a
        // success that started nothing.
        if (*seconds > TimerStore::maxDuration)
            return printError(QStringLiteral("A timer can run for at most a year."));
        // Zero or a negative length would start nothing: say so rather than report a success.
        if (*seconds < 1)
            return printError(QStringLiteral("A timer must run for at least a second."));
        if (const auto problem = titleLengthProblem(joinedFrom(words, 2), "timer name"))
            return printError(*problem);
        // An end past what the file can hold starts nothing either.
        if (!timers.start(joinedFrom(words, 2), *seconds))
            return printError(QStringLiteral("That timer would end too far ahead: the last moment that can be kept is 31 December 9999."));
    } else if (isOneOf(sub, {"pause", "resume", "remove", "delete", "stop"})) {
        const QString reference = words.value(1);
        const auto timer = reference.isEmpty() ? std::nullopt : timers.find(reference);
        if (!timer)
            return printError(QStringLiteral("No timer matches. See `notch timer`."));
        if (sub == QLatin1String("pause")) {
            if (timer->isRunning())
                timers.togglePause(timer->id);
        } else if (sub == QLatin1String("resume")) {
            if (!timer->isRunning())
                timers.togglePause(timer->id);
        } else {
            timers.stop(timer->id);
        }
    } else {
        return printUnknown(QStringLiteral("Unknown: notch timer "), sub);
    }

    timers.flush();
    if (const int status = reportUnsaved(timers.storedFile()))
        return status;
    printTimers(timers);
    return 0;
}
