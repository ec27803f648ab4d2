#pragma once

#include "command/JsonRpcLine.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The notch tool server: JSON-RPC 2.0 over standard input and output, one JSON object per line,
// serving one tool, "notch", whose calls run the `notch` command as a child of this executable.

inline constexpr const char *kNotchProtocolVersion = "2025-06-18";
// The longest input line a tool server takes, as the protocol's reference clients and servers.
inline constexpr qsizetype kMaxToolLineBytes = 10 * 1024 * 1024;

// The version "initialize" answers: the client's when the server speaks it, the newest one it
// speaks when the client asks for another, kNotchProtocolVersion when the client names none.
QString negotiatedProtocolVersion(const QJsonObject &initializeParams);

// Serves until standard input ends, then answers 0. `arguments` are the process arguments
// (index 0 the executable); the option pairs before "mcp" reach every command the server runs.
// An empty list stands for this process's own arguments.
int runNotchToolServer(const QStringList &arguments);

// The reply line (compact JSON and "\n") to one request.
using ToolRequestAnswer = std::function<QByteArray(const JsonRpcRequest &request)>;

// The loop of a tool server: each input line (line break taken off, blank lines skipped) gets
// the reply toolLineReply gives, written at once; 0 when standard input ends. A line longer than
// kMaxToolLineBytes is answered an error and skipped to its end, never held whole.
int serveToolLines(const ToolRequestAnswer &answer);

// The reply to one input line as JSON-RPC 2.0 has it, or nothing for a line that gets none (a
// notification, a client's response): -32700 for what is no JSON, -32600 for JSON that is no
// request, each with the request's id when it can be read; a batch gets an array of replies.
std::optional<QByteArray> toolLineReply(const QByteArray &line, const ToolRequestAnswer &answer);

// The reply line to one request of the notch server. Runs the command for "tools/call".
QByteArray notchToolAnswer(const JsonRpcRequest &request, const QStringList &optionWords);

// One reply line: `id` is the request's id as it was written (JsonRpcRequest), "result" and
// "error" are each left out when not given.
QByteArray toolReplyLine(const QByteArray &id, const std::optional<QJsonObject> &result,
                         const std::optional<QJsonObject> &error);
// Writes that line to standard output in one unbuffered write.
void writeToolReply(const QByteArray &id, const std::optional<QJsonObject> &result,
                    const std::optional<QJsonObject> &error);

// {"content": [{"type": "text", "text": text}], "isError": isError}; the team tools use it too.
QJsonObject mcpToolResult(const QString &text, bool isError);

QJsonObject notchToolSchema();

// Checks the params of one "tools/call" and runs the command; a refusal is a result with
// "isError" true, never a protocol error.
// `waiting` hears the command's sentence while it waits for the data folder's lock.
QJsonObject callNotchTool(const QJsonObject &params, const QStringList &optionWords,
                          const std::function<void(const QString &)> &waiting = {});

struct NotchRunResult
{
    QString text;
    bool succeeded = false;
};

// Runs this executable with the option words and then the words; output and errors merged,
// trimmed, "Done." when empty. The words go on the child's standard input, not in its argument
// list (which takes no word over 128 KiB); the child reads none of the server's input.
// `waiting` gets, as soon as the command says it, the sentence it says while it waits for the
// data folder's lock (always its first line: the lock is taken before anything is done). A
// command that says a disk holds its change up is answered with that sentence at once, as
// having succeeded, and left running to finish the change.
NotchRunResult runNotchWords(const QStringList &words, const QStringList &optionWords,
                             const std::function<void(const QString &)> &waiting = {});

// The sentence a command says when a disk holds its change up, from the whole lines of its output
// so far; nothing when none says it yet.
std::optional<QString> heldUpLine(const QByteArray &seen);

// The sentence of a wait for the lock in a command's output as it comes: `seen` is all the output
// so far. Answers the sentence once its whole line is there; nothing while it may still come,
// and nothing once the first line is another one (then `done` is set). The line may come in
// pieces, its end being a write of its own.
std::optional<QString> waitingSentence(const QByteArray &seen, bool &done);

// A start of the executable by runNotchWords: the option pairs, then the option of
// LaunchHooks::wordsOnInputOption() and "YES".
bool takesWordsOnInput(const QStringList &arguments);
// The arguments of such a start as if the words had been given in it: the option pairs, then
// the words read from standard input to its end; nothing when they can't be read.
std::optional<QStringList> argumentsWithWordsFromInput(const QStringList &arguments);

struct NotchServerCommand
{
    QString command;
    QStringList arguments;
};

// The command line that starts this server for the agents the app drives, so they edit the
// same data folder with the same settings: executable, "-NotchDataDir" and the app's data folder,
// "-NotchDefaultsSuite" and its name when the app was started with one, then "mcp".
NotchServerCommand notchServerCommand();

// The running executable's full path (empty when it cannot be told).
QString runningExecutablePath();
