#pragma once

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

// Serves until standard input ends, then answers 0. `arguments` are the process arguments
// (index 0 the executable); the option pairs before "mcp" reach every command the server runs.
// An empty list stands for this process's own arguments.
int runNotchToolServer(const QStringList &arguments);
// The loop of a tool server: each input line (line break taken off, blank lines skipped) gets
// the reply the function gives, written at once; 0 when standard input ends.
int serveToolLines(const std::function<std::optional<QByteArray>(const QByteArray &line)> &reply);

// The reply line (compact JSON and "\n") for one input line, or nothing for a line that gets no
// reply (not a JSON object, or a notification). Runs the command for "tools/call".
std::optional<QByteArray> notchToolReply(const QByteArray &line, const QStringList &optionWords);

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
QJsonObject callNotchTool(const QJsonObject &params, const QStringList &optionWords);

struct NotchRunResult
{
    QString text;
    bool succeeded = false;
};

// Runs this executable with the option words and then the words; output and errors merged,
// trimmed, "Done." when empty. The child reads nothing: its standard input is the null device.
NotchRunResult runNotchWords(const QStringList &words, const QStringList &optionWords);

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
