// `notch reminder` and `notch countdown`: the current workspace's dated things.

#include "command/ReminderVerbs.h"

#include "command/CommandListings.h"
#include "command/CommandOutput.h"
#include "command/CommandStores.h"
#include "command/CommandWords.h"
#include "platform/Clock.h"
#include "store/CountdownStore.h"
#include "store/ReminderStore.h"
#include "store/TextLimits.h"
#include "store/TodoStore.h"

namespace {

const QString kReminderAddUsage = QStringLiteral(
    "Usage: notch reminder add \"2026-10-20 14:00\" <text>  (also \"today 18:00\", \"tomorrow 9:30\", \"14:00\")");
const QString kReminderMoveUsage = QStringLiteral("Usage: notch reminder move <number> \"2026-10-20 14:00\"");
const QString kCountdownAddUsage = QStringLiteral(
    "Usage: notch countdown add \"2026-12-12\" <text>  (also \"12.12\", \"12.12.2026\", \"dec 12\", \"friday\", \"in 3 days\")");
// The data files hold four-digit years.
const QString kTooFarAhead = QStringLiteral("That date is too far ahead: the last one that can be kept is 31 December 9999.");

} // namespace

int reminderCommand(const QString &dataFolder, const QStringList &words)
{
    // Answers the exit status of one change. Each refusal returns before the store is altered, so
    // a command that fails here leaves the reminders as they were.
    const auto change = [](ReminderStore &reminders, const QString &sub, const QStringList &args) {
        // Read once, so that the date words of an add or a move are measured against a single
        // moment.
        const QDateTime now = Clock::instance().now();
        if (sub == QLatin1String("add")) {
            // The whole date has to come as one word, which is why the usage puts it in quotes:
            // "today 18:00" is args 0 and the title starts at args 1. With fewer than two words
            // there can be no title, so the date isn't parsed.
            const auto due = args.size() >= 2 ? ReminderStore::parse(args.at(0), now) : std::nullopt;
            const QString title = joinedFrom(args, 1);
            if (!due || title.trimmed().isEmpty())
                return printError(kReminderAddUsage);
            // Must follow the test of due above, as it reads the value.
            if (!isStorableDate(*due))
                return printError(kTooFarAhead);
            if (const auto problem = titleLengthProblem(title, "reminder title"))
                return printError(*problem);
            reminders.add(title, *due);
        } else if (isOneOf(sub, {"done", "undo", "remove", "delete", "move"})) {
            // value(0) gives an empty string when no word was typed; that counts as no match, and
            // find isn't asked.
            const QString reference = args.value(0);
            const auto reminder = reference.isEmpty() ? std::nullopt : reminders.find(reference);
            if (!reminder)
                return printError(QStringLiteral("No reminder matches. See `notch reminder`."));
            if (sub == QLatin1String("done")) {
                reminders.setDone(reminder->id, true);
            } else if (sub == QLatin1String("undo")) {
                reminders.setDone(reminder->id, false);
            } else if (sub == QLatin1String("move")) {
                // The reference takes args 0 here, so the date is args 1, as in move 2 "tomorrow
                // 9:30". The reminder is looked up first, so a wrong number is reported even when
                // the date is wrong too.
                const auto due = args.size() >= 2 ? ReminderStore::parse(args.at(1), now) : std::nullopt;
                if (!due)
                    return printError(kReminderMoveUsage);
                if (!isStorableDate(*due))
                    return printError(kTooFarAhead);
                reminders.reschedule(reminder->id, *due);
            } else {
                // Reached by "remove" and "delete" only because the other words of the list above
                // have their own branches. A word added to that list without a branch would delete
                // the reminder.
                reminders.remove(reminder->id);
            }
        } else {
            return printUnknown(QStringLiteral("Unknown: notch reminder "), sub);
        }
        return 0;
    };
    return changeWorkspaceStore<ReminderStore>(dataFolder, words, printReminders, change);
}

int countdownCommand(const QString &dataFolder, const QStringList &words)
{
    // Follows the same order as reminderCommand: parse, check, and touch the store last.
    const auto change = [](CountdownStore &countdowns, const QString &sub, const QStringList &args) {
        if (sub == QLatin1String("add")) {
            // A day of several words, such as "in 3 days", must arrive as one quoted word; left
            // unquoted, only "in" would be parsed as the day.
            const auto day = args.size() >= 2 ? CountdownStore::parseDay(args.at(0), Clock::instance().now())
                                              : std::nullopt;
            const QString title = joinedFrom(args, 1);
            if (!day || title.trimmed().isEmpty())
                return printError(kCountdownAddUsage);
            // Compared with the start of today and not with the present moment, so a day that
            // equals today's start is still accepted in the afternoon.
            if (*day < TodoStore::startOfToday())
                return printError(QStringLiteral("That day has passed."));
            if (!isStorableDate(*day))
                return printError(kTooFarAhead);
            if (const auto problem = titleLengthProblem(title, "countdown title"))
                return printError(*problem);
            countdowns.add(title, *day);
        } else if (isOneOf(sub, {"remove", "delete"})) {
            // Only the first word is the reference; words after it are ignored.
            const QString reference = args.value(0);
            const auto countdown = reference.isEmpty() ? std::nullopt : countdowns.find(reference);
            if (!countdown)
                return printError(QStringLiteral("No countdown matches. See `notch countdown`."));
            // Removes by the id of the countdown found, not by the text typed.
            countdowns.remove(countdown->id);
        } else {
            return printUnknown(QStringLiteral("Unknown: notch countdown "), sub);
        }
        return 0;
    };
    return changeWorkspaceStore<CountdownStore>(dataFolder, words, printCountdowns, change);
}
