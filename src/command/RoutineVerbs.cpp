// `notch routine`: the current workspace's monthly routines in four week columns.

#include "command/RoutineVerbs.h"

#include "command/CommandListings.h"
#include "command/CommandOutput.h"
#include "command/CommandStores.h"
#include "command/CommandWords.h"
#include "store/RoutineStore.h"
#include "store/TextLimits.h"

namespace {

const QString kAddUsage = QStringLiteral("Usage: notch routine add <week 1-4> <text>");
const QString kRepeatUsage = QStringLiteral("Usage: notch routine repeat <week.position> monthly | 5,8,11 | may,aug,nov");
const QString kMoveUsage = QStringLiteral("Usage: notch routine move <week.position> <week 1-4> [position, 1 = top]");
const QString kEditUsage = QStringLiteral("Usage: notch routine edit <week.position> <new text>");
const QString kNoMatch = QStringLiteral("No routine matches. Use week.position, e.g. 2.3 (see `notch routine`).");

std::optional<int> weekNumber(const QString &word)
{
    // The range is checked before the cast, so a huge number is refused and not cut down to one
    // that fits: "4" gives 4, "5" gives nothing.
    const auto n = wholeNumber(word);
    if (!n || *n < 1 || *n > 4)
        return std::nullopt;
    return static_cast<int>(*n);
}

// "5,8,11", "may, aug", "August": the month numbers found, in order. A piece that names no
// month of the year is dropped.
QList<int> monthsFromText(const QString &text)
{
    // Lower case on both sides makes the match ignore case. The list starts at 0, so month 5 is
    // found at index 4.
    QStringList names;
    for (int month = 1; month <= 12; ++month)
        names.append(monthShortName(month).toLower());
    QList<int> months;
    for (const QString &rawPiece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString piece = rawPiece.trimmed().toLower();
        // SkipEmptyParts drops the gap in "5,,8" but not the blank in "5, ,8", which is empty only
        // once trimmed.
        if (piece.isEmpty())
            continue;
        if (const auto n = wholeNumber(piece)) {
            // "13" is no month: dropping it keeps a typo from making the routine monthly.
            if (*n >= 1 && *n <= 12)
                months.append(static_cast<int>(*n));
            continue;
        }
        for (int month = 1; month <= 12; ++month) {
            // Three letters are enough, so "aug" and "August" both give 8. Months are appended as
            // they come: "may,5" gives 5 twice.
            if (piece.startsWith(names.at(month - 1).left(3))) {
                months.append(month);
                break;
            }
        }
    }
    return months;
}

} // namespace

int routineCommand(const QString &dataFolder, const QStringList &words)
{
    const auto change = [](RoutineStore &routines, const QString &sub, const QStringList &args) {
        // Turns an empty reference into no match, without asking the store.
        const auto find = [&routines](const QString &reference) {
            return reference.isEmpty() ? std::nullopt : routines.find(reference);
        };

        if (sub == QLatin1String("add")) {
            // The week is one word and the title all that follow, so at least two words are needed
            // before the week is read.
            const auto week = args.size() >= 2 ? weekNumber(args.at(0)) : std::nullopt;
            const QString title = joinedFrom(args, 1);
            if (!week || title.trimmed().isEmpty())
                return printError(kAddUsage);
            if (const auto problem = titleLengthProblem(title, "routine title"))
                return printError(*problem);
            routines.add(title, *week);
        } else if (sub == QLatin1String("repeat")) {
            // Exactly two words, so a list with blanks has to be quoted: "may, aug" is one word,
            // while the same text unquoted makes three words in all and gets the usage line. An
            // unknown routine is answered with the usage line too.
            const auto routine = args.size() == 2 ? find(args.at(0)) : std::nullopt;
            if (!routine)
                return printError(kRepeatUsage);
            if (args.at(1).toLower() == QLatin1String("monthly")) {
                // No list at all stands for monthly. That differs from an empty list, which the
                // branch below refuses.
                routines.setMonths(routine->id, std::nullopt);
            } else {
                const QList<int> months = monthsFromText(args.at(1));
                // Reached when every piece was dropped, as with "13,foo". With "5,13" the 5
                // remains and is set.
                if (months.isEmpty())
                    return printError(QStringLiteral("Months like 5,8,11 or may,aug,nov"));
                routines.setMonths(routine->id, months);
            }
        } else if (isOneOf(sub, {"done", "check", "undo", "undone", "remove", "delete", "move", "edit"})) {
            // The lookup is shared by all the words of this branch, so each case below can rely on
            // a routine that exists and only has to check its own further words.
            const auto routine = args.isEmpty() ? std::nullopt : find(args.at(0));
            if (!routine)
                return printError(kNoMatch);
            if (isOneOf(sub, {"done", "check"})) {
                // Only ticking off asks whether the routine is due; undoing is let through in any
                // month. The "?" stands in when the store can name no next month.
                if (!routine->isDueThisMonth())
                    return printError(QLatin1Char('"') + routine->title
                                      + QStringLiteral("\" isn't due this month (next: ")
                                      + routine->nextDueMonth().value_or(QStringLiteral("?")) + QStringLiteral(")."));
                routines.setDone(routine->id, true);
            } else if (isOneOf(sub, {"undo", "undone"})) {
                routines.setDone(routine->id, false);
            } else if (isOneOf(sub, {"remove", "delete"})) {
                routines.remove(routine->id);
            } else if (sub == QLatin1String("edit")) {
                const QString title = joinedFrom(args, 1);
                // The store deletes a routine whose title is made blank; an edit never should.
                if (title.trimmed().isEmpty())
                    return printError(kEditUsage);
                if (const auto problem = titleLengthProblem(title, "routine title"))
                    return printError(*problem);
                routines.rename(routine->id, title);
            } else {
                // The final branch is "move", as every other word of the list has been dealt with.
                // Words are the reference, the week and perhaps a position.
                const auto week = args.size() >= 2 ? weekNumber(args.at(1)) : std::nullopt;
                if (!week)
                    return printError(kMoveUsage);
                std::optional<int> position;
                // People count from 1 and the store gets a place counted from 0, so a typed 3
                // becomes 2. The clamp comes before the cast so that a number beyond int can't
                // wrap: 5000000000 becomes 2147483646. Zero and anything below it become -1. A
                // third word that is missing or no whole number leaves the position unset.
                if (const auto n = args.size() >= 3 ? wholeNumber(args.at(2)) : std::nullopt)
                    position = static_cast<int>(std::clamp<qint64>(*n, 0, std::numeric_limits<int>::max()) - 1);
                routines.move(routine->id, *week, position);
            }
        } else {
            return printUnknown(QStringLiteral("Unknown: notch routine "), sub);
        }
        return 0;
    };
    // Hands over the change and the listing function together; the lambda's status is 0 only when
    // one of its store calls was reached.
    return changeWorkspaceStore<RoutineStore>(dataFolder, words, printRoutines, change);
}
