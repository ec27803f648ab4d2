#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The `notch` command: the same executable as the app, started with a command word, reads and
// edits the data files and exits with a status (0 success, 1 every reported failure, 2 a first
// word that is no command word).

inline constexpr int kUsageErrorStatus = 2;

// The command words; matching is exact and case-sensitive.
const QSet<QString> &notchVerbs();

// Given the process arguments (index 0 is the executable), the words from the command word to
// the end, or nothing when this start is no command. Option pairs ("-key value") before the
// command word are skipped; "--help", "-h" and "--version" count as command words.
std::optional<QStringList> notchCommandWords(const QStringList &arguments);

// The first word after the option pairs when it is no command word (a mistyped verb), else
// nothing. Such a start is neither a command nor the app: it gets the usage error.
std::optional<QString> notchUnknownWord(const QStringList &arguments);
// Prints "Unknown: notch <word>. " and the usage text on standard error; answers
// kUsageErrorStatus.
int refuseUnknownWord(const QString &word);

// True when the words of a notch call (lower-cased, without "notch"; option pairs may lead) make
// one of the two commands that take a path: "tray add" puts files in the tray, "archive export"
// writes a spreadsheet to a folder.
bool callTakesPath(const QStringList &words);

// The option words that stood before the command word (the executable left out), given the
// process arguments and the words that notchCommandWords found.
QStringList notchOptionWords(const QStringList &arguments, const QStringList &words);

// What a start of the executable runs, chosen from the words notchCommandWords found (none: the
// app). The text-grab child, the media helper and the intents' service come from the app's
// library; the tool servers, the version, the confinement and the data commands run here.
enum class StartMode { app, textGrab, mediaHelper, intents, toolServer, teamToolServer, version, confine, command };
StartMode startModeOf(const std::optional<QStringList> &words);

// Routes the word of a data command (StartMode::command) to its handler and answers the exit
// status. `words` is never empty; the verbs work in `dataFolder`.
int runNotchCommand(const QStringList &words, const QString &dataFolder);

// 39 lines joined by line feeds, without a final line feed.
const QString &usageText();
