#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The `notch` command: the same executable as the app, started with a command word, reads and
// edits the data files and exits with a status (0 success, 1 every reported failure).

// The 23 command words; matching is exact and case-sensitive.
const QSet<QString> &notchVerbs();

// Given the process arguments (index 0 is the executable), the words from the command word to
// the end, or nothing when this start is no command. Option pairs ("-key value") before the
// command word are skipped; "--help" and "-h" count as command words.
std::optional<QStringList> notchCommandWords(const QStringList &arguments);

// The option words that stood before the command word (the executable left out), given the
// process arguments and the words that notchCommandWords found.
QStringList notchOptionWords(const QStringList &arguments, const QStringList &words);

// What a start of the executable runs, chosen from the words notchCommandWords found (none: the
// app). The text-grab child, the media helper and the intents' service come from the app's
// library; the tool servers and the data commands run here.
enum class StartMode { app, textGrab, mediaHelper, intents, toolServer, teamToolServer, confine, command };
StartMode startModeOf(const std::optional<QStringList> &words);

// Routes the word of a data command (StartMode::command) to its handler and answers the exit
// status. `words` is never empty; the verbs work in `dataFolder`.
int runNotchCommand(const QStringList &words, const QString &dataFolder);

// 39 lines joined by line feeds, without a final line feed.
const QString &usageText();
