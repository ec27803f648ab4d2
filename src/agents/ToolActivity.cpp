/*
 * Turns an agent's tool calls into short lines for display. describeTool picks the wording by the
 * tool's name and fills in a detail from the JSON input, such as a file, pattern, command or host;
 * when the detail is missing or isn't a string, it uses a fixed phrase. Patterns, commands and
 * queries go through shorten first, since they can be long or span lines. Names it doesn't know go
 * on to activityLabel, which needs no input. unwrapShellCommand works apart from these, on a
 * command's text alone.
 */
#include "agents/ToolActivity.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

// "src/main.cpp" gives "main.cpp"; a path without a slash comes back whole.
QString fileName(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

// A missing key and a value of another type both give nothing, so callers have one fallback to
// handle. An empty string still counts as a value.
std::optional<QString> stringValue(const QJsonObject &input, const char *key)
{
    const QJsonValue value = input.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

// Compares the full name, case included, so the team tools are listed with their "mcp__team__"
// prefix. No name and an unknown name give the same label.
QString ToolActivity::activityLabel(const std::optional<QString> &tool)
{
    if (!tool)
        return QStringLiteral("Working");
    const QString &t = *tool;
    if (t == QStringLiteral("WebSearch"))
        return QStringLiteral("Searching the web");
    if (t == QStringLiteral("WebFetch"))
        return QStringLiteral("Reading a page");
    if (t == QStringLiteral("Read"))
        return QStringLiteral("Reading files");
    if (t == QStringLiteral("Edit") || t == QStringLiteral("Write") || t == QStringLiteral("MultiEdit")
        || t == QStringLiteral("NotebookEdit"))
        return QStringLiteral("Editing files");
    if (t == QStringLiteral("Bash"))
        return QStringLiteral("Running a command");
    if (t == QStringLiteral("Grep") || t == QStringLiteral("Glob"))
        return QStringLiteral("Searching files");
    if (t == QStringLiteral("Task") || t == QStringLiteral("Agent"))
        return QStringLiteral("Working on it");
    if (t == QStringLiteral("mcp__team__ask"))
        return QStringLiteral("Handing over a task");
    if (t == QStringLiteral("mcp__team__wait_for"))
        return QStringLiteral("Waiting for a teammate");
    return QStringLiteral("Working");
}

QString ToolActivity::shorten(const QString &text, int limit)
{
    // Skipping empty parts also drops white space at both ends, and line breaks become spaces, so
    // the result is a single line.
    const QString joined = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    if (joined.size() <= limit)
        return joined;
    // The limit doesn't count the "…": "a  b\nc" with a limit of 3 is first joined to "a b c",
    // then cut to "a b…", four characters.
    return joined.left(limit) + QStringLiteral("…");
}

QString ToolActivity::describeTool(const QString &tool, const QJsonObject &input)
{
    std::optional<QString> path;
    // The first key present decides, even when its value isn't a string; the path then stays empty
    // and the later keys aren't tried.
    for (const char *key : {"file_path", "notebook_path", "path"}) {
        if (input.contains(QLatin1String(key))) {
            path = stringValue(input, key);
            break;
        }
    }
    // Cuts a server prefix at the last "__": "mcp__team__ask" becomes "ask", while "Read" stays as
    // it is. The checks below therefore match a tool whatever prefix it came with.
    const qsizetype cut = tool.lastIndexOf(QStringLiteral("__"));
    const QString name = cut < 0 ? tool : tool.mid(cut + 2);
    const auto pattern = stringValue(input, "pattern");
    if (name == QStringLiteral("Read"))
        return path ? QStringLiteral("Reading ") + fileName(*path) : QStringLiteral("Reading files");
    if (name == QStringLiteral("Edit") || name == QStringLiteral("MultiEdit") || name == QStringLiteral("NotebookEdit"))
        return path ? QStringLiteral("Editing ") + fileName(*path) : QStringLiteral("Editing files");
    if (name == QStringLiteral("Write"))
        return path ? QStringLiteral("Writing ") + fileName(*path) : QStringLiteral("Writing a file");
    if (name == QStringLiteral("Grep"))
        return pattern ? QStringLiteral("Searching for “") + shorten(*pattern, 40) + QStringLiteral("”")
                       : QStringLiteral("Searching files");
    if (name == QStringLiteral("Glob"))
        return pattern ? QStringLiteral("Looking for ") + shorten(*pattern, 40) : QStringLiteral("Looking for files");
    if (name == QStringLiteral("Bash")) {
        const auto command = stringValue(input, "command");
        return command ? QStringLiteral("Running ") + shorten(*command, 60) : QStringLiteral("Running a command");
    }
    if (name == QStringLiteral("WebSearch")) {
        const auto query = stringValue(input, "query");
        return query ? QStringLiteral("Searching the web for “") + shorten(*query, 40) + QStringLiteral("”")
                     : QStringLiteral("Searching the web");
    }
    if (name == QStringLiteral("WebFetch")) {
        // Only the host is shown, which keeps long paths and queries out of the line. Text without
        // a scheme, such as "docs/page.html", has no host and gets the general phrase.
        if (const auto url = stringValue(input, "url")) {
            const QString host = QUrl(*url).host();
            if (!host.isEmpty())
                return QStringLiteral("Reading ") + host;
        }
        return QStringLiteral("Reading a page");
    }
    if (name == QStringLiteral("Task") || name == QStringLiteral("Agent"))
        return QStringLiteral("Working with a helper");
    if (name == QStringLiteral("TodoWrite"))
        return QStringLiteral("Planning");
    if (name == QStringLiteral("ask")) {
        const auto teammate = stringValue(input, "teammate");
        return teammate ? QStringLiteral("Handing a task to ") + *teammate : QStringLiteral("Handing over a task");
    }
    if (name == QStringLiteral("wait_for")) {
        const auto teammate = stringValue(input, "teammate");
        return teammate ? QStringLiteral("Waiting for ") + *teammate : QStringLiteral("Waiting for a teammate");
    }
    if (name == QStringLiteral("start_chat"))
        return QStringLiteral("Opening a side chat");
    if (name == QStringLiteral("notch"))
        return QStringLiteral("Using your notch");
    // Tested on the stripped name, so one prefix covers a whole family of tools and a new one in
    // it needs no entry here.
    if (name.startsWith(QStringLiteral("browser_")))
        return QStringLiteral("Using the browser");
    if (name.startsWith(QStringLiteral("screen_")))
        return QStringLiteral("Using your screen");
    // Each name activityLabel knows has been handled above, so what reaches this line comes out as
    // "Working".
    return activityLabel(tool);
}

QString unwrapShellCommand(const QString &command)
{
    static const QStringList wrappers{QStringLiteral("/bin/zsh -lc "), QStringLiteral("/bin/bash -lc "),
                                      QStringLiteral("bash -lc "), QStringLiteral("zsh -lc ")};
    // No wrapper is the start of another, so their order doesn't matter. The first match returns,
    // so just one layer is taken off: bash -lc 'git status' gives git status.
    for (const QString &wrapper : wrappers) {
        if (!command.startsWith(wrapper))
            continue;
        QString rest = command.mid(wrapper.size());
        // The size test comes first because front and back need a non-empty string, and it keeps a
        // lone quote from counting as both ends of a pair. Quotes and escapes inside the text are
        // left alone.
        if (rest.size() > 1 && rest.front() == rest.back()
            && (rest.front() == QLatin1Char('\'') || rest.front() == QLatin1Char('"')))
            rest = rest.mid(1, rest.size() - 2);
        return rest;
    }
    return command;
}
