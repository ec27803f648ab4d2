/*
 * Works out how an agent's process is to be started, without starting it: the argument words, the
 * environment and the label shown for a tool in use. arguments() chooses by provider and then by
 * the conversation's session, fork and folder. Claude and Codex both get the notch's tool server,
 * Claude as one JSON text from mcpConfig() and Codex as separate settings. The message itself is
 * not among the words, as both read it from standard input. Only the login shell and the label
 * table are kept between calls.
 */
#include "assistant/AgentCommandLines.h"

#include "agents/AgentExecutables.h"
#include "agents/AgentModels.h"
#include "assistant/OmbrelHelper.h"
#include "command/NotchToolServer.h"
#include "command/ProtectedPlaces.h"
#include "command/SecretPlaces.h"
#include "platform/LaunchHooks.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <pwd.h>
#include <unistd.h>

namespace AgentCommandLines {

namespace {

// A JSON document holds an array or an object at its top. Any other value would come out as {}, so
// a lone string has to be wrapped in an array first.
QString compact(const QJsonValue &value)
{
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// Looked up once and kept. A shell from the user database that is missing or can't be executed
// gives way to /bin/sh.
const QString &loginShell()
{
    static const QString shell = [] {
        if (const passwd *entry = ::getpwuid(::getuid()); entry && entry->pw_shell) {
            const QString path = QString::fromLocal8Bit(entry->pw_shell);
            const QFileInfo info(path);
            if (info.isFile() && info.isExecutable())
                return path;
        }
        return QStringLiteral("/bin/sh");
    }();
    return shell;
}

// The user database comes before USER, which may be unset or changed in this process's
// environment.
QString userName()
{
    if (const passwd *entry = ::getpwuid(::getuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace

QString notchSystemPrompt()
{
    return QStringLiteral(
        "The person is chatting with you from a small panel in their computer's notch. Keep answers short and "
        "plainly formatted. Their notch (Ombrel: quick note, this week's to-dos, monthly routines, reminders, "
        "timers, file tray) is yours to read and change with the Ombrel `notch` tool whenever they mention any of "
        "these; changes show in the notch at once.");
}

QString mcpConfig()
{
    const NotchServerCommand server = notchServerCommand();
    const QJsonObject config{
        {QStringLiteral("mcpServers"),
         QJsonObject{{QStringLiteral("Ombrel"),
                      QJsonObject{{QStringLiteral("command"), server.command},
                                  {QStringLiteral("args"), QJsonArray::fromStringList(server.arguments)}}}}}};
    return compact(config);
}

// Returns the words after the executable. A sessionID wins over forkFrom, so a conversation that
// has its own session resumes it and doesn't fork again. A team conversation gets Claude's words.
QStringList arguments(ChatProvider provider, const ChatConversation &conversation)
{
    switch (provider) {
    case ChatProvider::assistant:
        return {};
    case ChatProvider::ombrel:
        return OmbrelHelper::arguments(conversation, mcpConfig());
    case ChatProvider::claude:
    case ChatProvider::team: {
        // Messages go in and events come out as JSON lines, and permission questions travel over
        // the same pipes, so whoever runs this must keep standard input open to answer them.
        QStringList words{QStringLiteral("-p"), QStringLiteral("--output-format"), QStringLiteral("stream-json"),
                          QStringLiteral("--verbose"), QStringLiteral("--include-partial-messages"),
                          QStringLiteral("--input-format"), QStringLiteral("stream-json"),
                          QStringLiteral("--permission-prompt-tool"), QStringLiteral("stdio"),
                          QStringLiteral("--append-system-prompt"), notchSystemPrompt()};
        if (conversation.sessionID)
            words << QStringLiteral("--resume") << *conversation.sessionID;
        else if (conversation.forkFrom)
            words << QStringLiteral("--resume") << *conversation.forkFrom << QStringLiteral("--fork-session");
        words += AgentModels::modelArguments(ChatProvider::claude);
        words << QStringLiteral("--mcp-config") << mcpConfig();
        // Without a folder, Claude has the two web tools and the notch's server, and strict mode
        // leaves out servers from the person's own configuration.
        if (!conversation.folder)
            words << QStringLiteral("--strict-mcp-config") << QStringLiteral("--tools") << QStringLiteral("WebSearch,WebFetch")
                  << QStringLiteral("--allowedTools") << QStringLiteral("WebSearch,WebFetch");
        else
            // Its reading tools run in its folder without asking: the secret places stay closed.
            // Its editing tools ask for what makes a tool run something by itself later.
            words << QStringLiteral("--settings") << ProtectedPlaces::editSettings() << QStringLiteral("--disallowedTools") << SecretPlaces::readDenyRules().join(QLatin1Char(','))
                  << QStringLiteral("--permission-mode") << QStringLiteral("acceptEdits");
        return words;
    }
    case ChatProvider::chatGPT: {
        // Order matters here: the subcommand comes first, then the options, then the session id
        // and last the prompt.
        QStringList words{QStringLiteral("exec")};
        if (conversation.sessionID)
            words << QStringLiteral("resume");
        else if (conversation.forkFrom)
            words << QStringLiteral("fork");
        // A conversation with a folder may write in it; one without can only read.
        words << QStringLiteral("--json") << QStringLiteral("--skip-git-repo-check") << QStringLiteral("-c")
              << QStringLiteral("sandbox_mode=\"%1\"").arg(conversation.folder ? QStringLiteral("workspace-write")
                                                                              : QStringLiteral("read-only"));
        words += AgentModels::modelArguments(ChatProvider::chatGPT);
        const NotchServerCommand server = notchServerCommand();
        // Wrapping and unwrapping gives a quoted, escaped string: ["/opt/x"] becomes "/opt/x" with
        // its quotes, which the setting's value needs.
        const QString command = compact(QJsonArray{server.command});
        // Codex runs this server's calls without asking, so those that take a path are refused.
        QStringList serverArguments = server.arguments;
        // Both words go in before the server's last argument, which must stay last. From [a, b]
        // the first insert makes [a, option, b] and the second [a, option, YES, b]. The list must
        // hold at least one argument.
        serverArguments.insert(serverArguments.size() - 1, LaunchHooks::pathCallsRefusedOption());
        serverArguments.insert(serverArguments.size() - 1, QStringLiteral("YES"));
        const QString args = compact(QJsonArray::fromStringList(serverArguments));
        words << QStringLiteral("-c") << QStringLiteral("mcp_servers.Ombrel.command=") + command.mid(1, command.size() - 2)
              << QStringLiteral("-c") << QStringLiteral("mcp_servers.Ombrel.args=") + args
              << QStringLiteral("-c") << QStringLiteral("mcp_servers.Ombrel.default_tools_approval_mode=\"approve\"");
        if (conversation.sessionID)
            words << *conversation.sessionID;
        else if (conversation.forkFrom)
            words << *conversation.forkFrom;
        // The dash makes Codex read the prompt from standard input, so it doesn't show up in the
        // process list.
        words << QStringLiteral("-");
        return words;
    }
    }
    return {};
}

// Starts from an empty map, not from this process's environment, so a variable an agent needs has
// to be named here.
QMap<QString, QString> childEnvironment()
{
    const QString home = homeDir();
    const QString user = userName();
    QStringList path{home + QStringLiteral("/.local/bin")};
    for (const QString &agent : AgentExecutables::agentPaths())
        path << QFileInfo(agent).absolutePath();
    path << QStringLiteral("/home/linuxbrew/.linuxbrew/bin") << QStringLiteral("/usr/local/bin") << QStringLiteral("/usr/bin")
         << QStringLiteral("/bin") << QStringLiteral("/usr/sbin") << QStringLiteral("/sbin");
    // The first of two equal folders stays, so an agent's folder keeps its early place. With an
    // agent in /usr/local/bin, that folder comes before Homebrew's and its later entry is dropped.
    path.removeDuplicates();
    QMap<QString, QString> env{{QStringLiteral("HOME"), home},
                               {QStringLiteral("USER"), user},
                               {QStringLiteral("LOGNAME"), user},
                               {QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8")},
                               {QStringLiteral("PATH"), path.join(QLatin1Char(':'))},
                               {QStringLiteral("SHELL"), loginShell()}};
    // These are passed on only when set. TMPDIR keeps temporary files in the same place, and
    // SSH_AUTH_SOCK lets git and ssh reach the person's key agent.
    for (const char *name : {"TMPDIR", "SSH_AUTH_SOCK"}) {
        if (qEnvironmentVariableIsSet(name))
            env.insert(QLatin1String(name), qEnvironmentVariable(name));
    }
    return env;
}

// The same variables as NAME=value entries, sorted by name because the map is.
QStringList childEnvironmentList()
{
    QStringList list;
    const auto env = childEnvironment();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        list << it.key() + QLatin1Char('=') + it.value();
    return list;
}

// Tool names must match exactly, case included. No tool and an unknown tool both read "Working",
// so a new tool needs no entry to show something sensible.
QString activityLabel(const std::optional<QString> &tool)
{
    if (!tool)
        return QStringLiteral("Working");
    static const QHash<QString, QString> labels{
        {QStringLiteral("WebSearch"), QStringLiteral("Searching the web")},
        {QStringLiteral("WebFetch"), QStringLiteral("Reading a page")},
        {QStringLiteral("Read"), QStringLiteral("Reading files")},
        {QStringLiteral("Edit"), QStringLiteral("Editing files")},
        {QStringLiteral("Write"), QStringLiteral("Editing files")},
        {QStringLiteral("MultiEdit"), QStringLiteral("Editing files")},
        {QStringLiteral("NotebookEdit"), QStringLiteral("Editing files")},
        {QStringLiteral("Bash"), QStringLiteral("Running a command")},
        {QStringLiteral("Grep"), QStringLiteral("Searching files")},
        {QStringLiteral("Glob"), QStringLiteral("Searching files")},
        {QStringLiteral("Task"), QStringLiteral("Working on it")},
        {QStringLiteral("Agent"), QStringLiteral("Working on it")},
        {QStringLiteral("mcp__team__ask_codex"), QStringLiteral("Handing Codex a task")},
        {QStringLiteral("mcp__team__wait_for_codex"), QStringLiteral("Waiting for Codex")}};
    return labels.value(*tool, QStringLiteral("Working"));
}

} // namespace AgentCommandLines
