/*
 * Decides what a start of the executable means from its arguments, and runs the data commands. One
 * scan steps over leading option pairs to the first other word; that word either opens a command
 * or is reported as unknown, and with neither the start is the app's. The command words then pick
 * a start mode, and those of a data command go on to the handler for their verb. The verb set, the
 * mode table and the handler chain have to agree: a word missing from the set is refused before
 * the other two are consulted.
 */
#include "command/NotchCommand.h"

#include "command/CommandOutput.h"
#include "command/ReminderVerbs.h"
#include "command/RoutineVerbs.h"
#include "command/ShowCommand.h"
#include "command/TimerVerbs.h"
#include "command/TodoVerbs.h"
#include "command/TrayArchiveVerbs.h"
#include "command/WorkspaceVerbs.h"

#include <QHash>


// A new verb has to be added here first, and then either to the table in startModeOf or as a
// branch in runNotchCommand. The spellings with leading dashes are here so that the scan for the
// command word stops at them instead of taking them for options.
const QSet<QString> &notchVerbs()
{
    static const QSet<QString> words{
        QStringLiteral("show"),      QStringLiteral("todo"),       QStringLiteral("todos"),
        QStringLiteral("note"),      QStringLiteral("tray"),       QStringLiteral("routine"),
        QStringLiteral("routines"),  QStringLiteral("reminder"),   QStringLiteral("reminders"),
        QStringLiteral("countdown"), QStringLiteral("countdowns"), QStringLiteral("timer"),
        QStringLiteral("timers"),    QStringLiteral("archive"),    QStringLiteral("workspace"),
        QStringLiteral("workspaces"), QStringLiteral("open"),      QStringLiteral("mcp"),
        QStringLiteral("team-mcp"),  QStringLiteral("text-grab"),  QStringLiteral("help"),
        QStringLiteral("--help"),    QStringLiteral("-h"),         QStringLiteral("intents"),
        // The app's own media helper and the confinement of agents' commands; not verbs for
        // people, so not in the usage text.
        QStringLiteral("media-helper"), QStringLiteral("confine"),
        QStringLiteral("--version"),
    };
    return words;
}

namespace {

// Where the first word that opens no option pair stands, or -1 when there is none (only option
// pairs, or an option word without its value).
qsizetype candidateIndex(const QStringList &arguments)
{
    // Index 0 is the executable, so callers that hold only the words have to put a placeholder in
    // front, as callTakesPath does.
    qsizetype index = 1;
    while (index < arguments.size()) {
        const QString &word = arguments.at(index);
        // The set is asked as well as the dash, because "-h", "--help" and "--version" begin like
        // options but stand alone.
        if (!word.startsWith(QLatin1Char('-')) || notchVerbs().contains(word))
            return index;
        index += 2;
    }
    return -1;
}

} // namespace

// This and notchUnknownWord share one scan and test the same word in opposite ways, so at most one
// of them has a value. Both are empty when there are only option pairs or no arguments at all.
std::optional<QStringList> notchCommandWords(const QStringList &arguments)
{
    const qsizetype index = candidateIndex(arguments);
    if (index < 0 || !notchVerbs().contains(arguments.at(index)))
        return std::nullopt;
    return arguments.mid(index);
}

std::optional<QString> notchUnknownWord(const QStringList &arguments)
{
    const qsizetype index = candidateIndex(arguments);
    if (index < 0 || notchVerbs().contains(arguments.at(index)))
        return std::nullopt;
    return arguments.at(index);
}

int refuseUnknownWord(const QString &word)
{
    // The status printUnknown returns is dropped here, since a mistyped first word has its own.
    printUnknown(QStringLiteral("Unknown: notch "), word);
    return kUsageErrorStatus;
}

QStringList notchOptionWords(const QStringList &arguments, const QStringList &words)
{
    const qsizetype end = arguments.size() - words.size();
    return end > 1 ? arguments.mid(1, end - 1) : QStringList{};
}

const QString &usageText()
{
    // Built on the first call and kept, so the returned reference stays valid. The tool server
    // puts the same text into its tool description and its refusals.
    static const QString text = [] {
        static const char *const lines[] = {
        "notch — the notch's quick note, this week's to-dos, routines, reminders, timers, file tray.",
        "Separate workspaces (e.g. Work, Personal), each with its own note, to-dos, routines and reminders:",
        "commands use the one the notch shows; put -workspace <name> first to pick another",
        "(e.g. notch -workspace personal todo add …). The file tray is shared.",
        "",
        "  notch workspace                list workspaces; * = the one commands use now",
        "  notch open                     open the notch",
        "",
        "  notch show [--json]            note, numbered to-dos, tray",
        "  notch todo                     list to-dos",
        "  notch todo add <text>",
        "  notch todo done <number|text>  mark done (undo: notch todo undo <number>)",
        "  notch todo edit <number> <text>",
        "  notch todo move <number> <position>   reorder open to-dos (1 = top)",
        "  notch todo remove <number|text>",
        "  notch note                     print the note",
        "  notch note append <text>       add a line to the note",
        "  notch note set <text>          replace the whole note",
        "  notch tray                     list tray files",
        "  notch tray add <path>…         put files in the tray",
        "  notch tray remove <number>     take a file off the tray (the file stays)",
        "  notch archive                  finished to-dos and reminders, by week",
        "  notch archive export [folder]  the whole archive as a spreadsheet (default: Downloads)",
        "  notch routine                  monthly routines, 4 week columns (refs like 2.3)",
        "  notch routine add <week 1-4> <text>",
        "  notch routine done <week.pos>  tick off for this month (undo: notch routine undo)",
        "  notch routine repeat <week.pos> monthly | 5,8,11   which months it applies in (default every month)",
        "  notch routine move <week.pos> <week 1-4> [position] · notch routine edit <week.pos> <text> · notch routine remove <week.pos>",
        "  notch reminder                 list reminders",
        "  notch reminder add \"<when>\" <text>   when: \"2026-10-20 14:00\", \"today 18:00\", \"tomorrow 9:30\", \"14:00\"",
        "  notch reminder done <number> · notch reminder move <number> \"<when>\" · notch reminder remove <number>",
        "  notch countdown                days left to dates (shown on Today and in Reminders; no alert)",
        "  notch countdown add \"<day>\" <text>   day: \"2026-12-12\", \"12.12\", \"dec 12\", \"friday\", \"in 3 days\"",
        "  notch countdown remove <number|text>",
        "  notch timer                    list timers (shared by all workspaces; on the Reminders page)",
        "  notch timer add <length> [name]   length: 25 (minutes), 25m, 90s, 1h30, 1:30",
        "  notch timer pause|resume|remove <number|name>",
        "",
        "Changes show in the notch right away.",
        };
        QStringList joined;
        // The lines hold characters outside ASCII, such as the dash and the ellipsis, so they have
        // to be decoded as UTF-8.
        for (const char *line : lines)
            joined.append(QString::fromUtf8(line));
        return joined.join(QLatin1Char('\n'));
    }();
    return text;
}

bool callTakesPath(const QStringList &words)
{
    const auto command = notchCommandWords(QStringList{QStringLiteral("notch")} + words);
    if (!command)
        return false;
    // value() gives an empty string for a missing word, so a bare "tray" compares unequal instead
    // of reading past the end.
    const QString verb = command->value(0);
    const QString sub = command->value(1);
    // The comparison is case-sensitive, hence the lower-cased input. "archive export" counts even
    // without a folder, because it still writes a file.
    return (verb == QLatin1String("tray") && sub == QLatin1String("add"))
        || (verb == QLatin1String("archive") && sub == QLatin1String("export"));
}

StartMode startModeOf(const std::optional<QStringList> &words)
{
    if (!words)
        return StartMode::app;
    static const QHash<QString, StartMode> modes{
        {QStringLiteral("text-grab"), StartMode::textGrab},
        {QStringLiteral("media-helper"), StartMode::mediaHelper},
        {QStringLiteral("intents"), StartMode::intents},
        {QStringLiteral("mcp"), StartMode::toolServer},
        {QStringLiteral("team-mcp"), StartMode::teamToolServer},
        {QStringLiteral("--version"), StartMode::version},
        {QStringLiteral("confine"), StartMode::confine},
    };
    // Verbs outside the table, "help" among them, fall through to the data commands.
    return modes.value(words->value(0), StartMode::command);
}

int runNotchCommand(const QStringList &words, const QString &dataFolder)
{
    const QString verb = words.value(0);
    const QStringList rest = words.mid(1);
    // `b` is an optional second spelling, mostly the plural; null means there is none.
    const auto is = [&verb](const char *a, const char *b = nullptr) {
        return verb == QLatin1String(a) || (b && verb == QLatin1String(b));
    };

    // "--json" is accepted at any position after the verb.
    if (is("show"))
        return showCommand(dataFolder, rest.contains(QStringLiteral("--json")));
    if (is("workspace", "workspaces"))
        return workspaceCommand(dataFolder, rest);
    if (is("open"))
        return openCommand();
    if (is("todo", "todos"))
        return todoCommand(dataFolder, rest);
    if (is("note"))
        return noteCommand(dataFolder, rest);
    if (is("tray"))
        return trayCommand(dataFolder, rest);
    if (is("routine", "routines"))
        return routineCommand(dataFolder, rest);
    if (is("reminder", "reminders"))
        return reminderCommand(dataFolder, rest);
    if (is("countdown", "countdowns"))
        return countdownCommand(dataFolder, rest);
    if (is("timer", "timers"))
        return timerCommand(dataFolder, rest);
    if (is("archive")) {
        // Without a folder the handler gets nullopt rather than an empty path. Only the first word
        // after "export" is passed on. Other words after "archive" are ignored and the archive is
        // listed.
        if (rest.value(0) == QLatin1String("export"))
            return archiveExportCommand(dataFolder, rest.size() > 1 ? std::optional<QString>(rest.at(1)) : std::nullopt);
        return archiveCommand(dataFolder);
    }
    if (is("help", "--help") || is("-h")) {
        printLine(usageText());
        return 0;
    }
    // Reached by a verb with no branch above, for example one that startModeOf gives a mode of its
    // own. Unlike refuseUnknownWord, this passes on the status from printUnknown.
    return printUnknown(QStringLiteral("Unknown: notch "), verb);
}
