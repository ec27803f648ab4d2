/*
 * Runs one claude process as a chat member and talks to it in JSON lines. launch() starts the
 * process, sends the initialize request and then the first prompt; handleLine() turns what comes
 * back into status changes, callbacks or answers to requests. A permission request is answered at
 * once or queued, shown one at a time and settled by answer(). m_working spans a turn, from
 * beginTurn() to the result line or the end of the process, and both of these clear the status,
 * the approvals and the times.
 */
#include "team/ClaudeMember.h"

#include "agents/AgentExecutables.h"
#include "agents/AgentProcess.h"
#include "agents/ClaudeStream.h"
#include "agents/NotchCalls.h"
#include "agents/SafeCommands.h"
#include "agents/ToolActivity.h"
#include "command/Confinement.h"
#include "command/NotchToolServer.h"
#include "command/ProtectedPlaces.h"
#include "command/SecretPlaces.h"
#include "platform/Clock.h"
#include "team/ScreenTools.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

QString ClaudeMember::activityLabel(const std::optional<QString> &tool)
{
    return ToolActivity::activityLabel(tool);
}

QString ClaudeMember::describeTool(const QString &tool, const QJsonObject &input)
{
    return ToolActivity::describeTool(tool, input);
}

QString ClaudeMember::shorten(const QString &text, int limit)
{
    return ToolActivity::shorten(text, limit);
}

bool ClaudeMember::isSafeCommand(const QString &command, const QStringList &extraPrefixes, bool allowsBuildAndTest,
                                 const QString &folder)
{
    return SafeCommands::isSafeCommand(command, extraPrefixes, allowsBuildAndTest, folder);
}

bool ClaudeMember::namesSecretPlace(const QString &path, const QString &folder)
{
    return SafeCommands::namesSecretPlace(path, folder);
}

// --- The driver -------------------------------------------------------------------------------

namespace {

// A missing key and a value of another type both give nothing, so the caller can supply its own
// fallback. An empty string counts as a value.
std::optional<QString> stringValue(const QJsonObject &input, const char *key)
{
    const QJsonValue value = input.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QString compactJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The order of the keys is the order of preference. The first key that holds a string wins even
// when that string is empty: asked for "command" then "url", an input with an empty command gives
// the empty string and not the url.
std::optional<QString> firstString(const QJsonObject &input, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QJsonValue value = input.value(QLatin1String(key));
        if (value.isString())
            return value.toString();
    }
    return std::nullopt;
}

} // namespace

// Turns a message that ends with an attachment note into a content array: the whole text first,
// note included, then each picture as a base64 block. Without a complete note, or when none of the
// paths gives a usable picture, the text itself is returned as a plain string, which the protocol
// accepts as well.
QJsonValue ClaudeMember::messageContent(const QString &text)
{
    static const QString opening = QStringLiteral("[The person attached: ");
    static const QString closing = QStringLiteral(" — open them to see.]");
    // The last note is the one taken, so an earlier one quoted in the text is passed over.
    const qsizetype start = text.lastIndexOf(opening);
    if (start < 0)
        return text;
    const qsizetype end = text.indexOf(closing, start + opening.size());
    if (end < 0)
        return text;
    // Splitting at ", /" rather than at ", " keeps a comma inside a file name whole, but it eats
    // the slash of each path after the first. "/a/x, 1.png, /b/y.jpg" gives "/a/x, 1.png" and
    // "b/y.jpg", and the loop below puts the slash back on the second.
    const QStringList pieces = text.mid(start + opening.size(), end - start - opening.size()).split(QStringLiteral(", /"));
    QStringList paths;
    for (qsizetype i = 0; i < pieces.size(); ++i)
        paths.append(i == 0 ? pieces.at(i) : QLatin1Char('/') + pieces.at(i));
    static const QMap<QString, QString> types{{QStringLiteral("png"), QStringLiteral("image/png")},
                                              {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
                                              {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
                                              {QStringLiteral("gif"), QStringLiteral("image/gif")},
                                              {QStringLiteral("webp"), QStringLiteral("image/webp")}};
    QJsonArray images;
    for (const QString &path : paths) {
        // Checked before a picture is added, so a sixth still goes in and a seventh does not.
        // Files that are skipped do not count.
        if (images.size() > 5)
            break;
        const QString type = types.value(QFileInfo(path).suffix().toLower());
        // An unknown ending gives an empty type. Such a file is not sent as a picture, but its
        // path stays in the text, where the agent can still open it.
        if (type.isEmpty())
            continue;
        QFile file(path);
        // The limit is on the raw bytes: a file of 4999999 bytes is sent, one of 5000000 is not.
        // Base64 makes what is sent about a third larger.
        if (!file.open(QIODevice::ReadOnly) || file.size() > 4999999)
            continue;
        const QByteArray bytes = file.readAll();
        images.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("image")},
                                  {QStringLiteral("source"),
                                   QJsonObject{{QStringLiteral("type"), QStringLiteral("base64")},
                                               {QStringLiteral("media_type"), type},
                                               {QStringLiteral("data"), QString::fromLatin1(bytes.toBase64())}}}});
    }
    if (images.isEmpty())
        return text;
    QJsonArray content{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}}};
    for (const QJsonValue &image : images)
        content.append(image);
    return content;
}

// Names two tool servers. The first is a command that the agent starts by itself; "team" has the
// type "sdk", so its calls come back over this process's own stream as mcp_message requests, which
// handleLine() passes to onTool. The name must match the one in launch()'s initialize request and
// the mcp__team__ prefix of the allowed tools.
QString ClaudeMember::mcpConfig()
{
    const NotchServerCommand server = notchServerCommand();
    return compactJson(QJsonObject{
        {QStringLiteral("mcpServers"),
         QJsonObject{{QStringLiteral("Ombrel"),
                      QJsonObject{{QStringLiteral("command"), server.command},
                                  {QStringLiteral("args"), QJsonArray::fromStringList(server.arguments)}}},
                     {QStringLiteral("team"),
                      QJsonObject{{QStringLiteral("type"), QStringLiteral("sdk")}, {QStringLiteral("name"), QStringLiteral("team")}}}}}});
}

// Both directions use stream-json, which handleLine() and writeLine() rely on. The permission
// prompt tool "stdio" makes the agent put its permission questions on the same stream, where they
// arrive as can_use_tool requests; without it permissionRequest() would have nothing to answer.
QStringList ClaudeMember::launchArguments(const QString &systemPrompt, const std::optional<QString> &sessionID,
                                          const std::optional<QString> &forkFrom)
{
    QStringList words{QStringLiteral("-p"), QStringLiteral("--output-format"), QStringLiteral("stream-json"),
                      QStringLiteral("--verbose"), QStringLiteral("--include-partial-messages"),
                      QStringLiteral("--input-format"), QStringLiteral("stream-json"),
                      QStringLiteral("--permission-prompt-tool"), QStringLiteral("stdio"),
                      QStringLiteral("--append-system-prompt"), systemPrompt};
    // A session of its own wins over a fork. With --fork-session the agent starts from the other
    // conversation's history under a new session id, so the original is not added to; onSession
    // then reports the id to keep.
    if (sessionID)
        words << QStringLiteral("--resume") << *sessionID;
    else if (forkFrom)
        words << QStringLiteral("--resume") << *forkFrom << QStringLiteral("--fork-session");
    words += AgentModels::modelArguments(ChatProvider::claude);
    words << QStringLiteral("--autocompact") << QStringLiteral("200k");
    words << QStringLiteral("--mcp-config") << mcpConfig() << QStringLiteral("--strict-mcp-config")
          << QStringLiteral("--disable-slash-commands")
          // Its reading tools run without asking: the secret places are closed to them by the agent itself.
          << QStringLiteral("--disallowedTools") << SecretPlaces::readDenyRules().join(QLatin1Char(','))
          // Its editing tools run without asking, but never in what makes a tool run something
          // by itself later (git's folder, hooks, the editors' and agents' project settings).
          << QStringLiteral("--settings") << ProtectedPlaces::editSettings()
          << QStringLiteral("--permission-mode") << QStringLiteral("acceptEdits")
          << QStringLiteral("--allowedTools")
          << QStringLiteral("mcp__team__ask,mcp__team__wait_for,mcp__team__start_chat");
    return words;
}

// Answers the agent's question before an edit. An empty object means no opinion, and the agent
// goes on by its own permission mode, which accepts edits. "ask" overrides that for a protected
// path and brings the edit back as a permission request. The editor names here must agree with the
// matcher registered in launch(), or the hook would be called for a tool that it then ignores.
QJsonObject ClaudeMember::editHookAnswer(const QJsonObject &hookInput, const QString &folder)
{
    static const QStringList editors{QStringLiteral("Edit"), QStringLiteral("Write"), QStringLiteral("MultiEdit"),
                                     QStringLiteral("NotebookEdit")};
    const QJsonObject input = hookInput.value(QStringLiteral("tool_input")).toObject();
    const QString path = firstString(input, {"file_path", "notebook_path", "path"}).value_or(QString());
    if (!editors.contains(hookInput.value(QStringLiteral("tool_name")).toString()) || !ProtectedPlaces::holds(path, folder))
        return {};
    return QJsonObject{{QStringLiteral("hookSpecificOutput"),
                        QJsonObject{{QStringLiteral("hookEventName"), QStringLiteral("PreToolUse")},
                                    {QStringLiteral("permissionDecision"), QStringLiteral("ask")},
                                    {QStringLiteral("permissionDecisionReason"),
                                     QStringLiteral("This file makes a tool run something by itself later, so the person decides.")}}}};
}

// Gives the input to run in place of the original, or nothing when the person must be asked. The
// command has to pass the check that permits builds and tests, and confinement must be available.
std::optional<QJsonObject> ClaudeMember::unaskedCommand(const QJsonObject &input, const QString &folder)
{
    const QJsonValue command = input.value(QStringLiteral("command"));
    if (!command.isString() || !isSafeCommand(command.toString(), {}, true, folder) || !Confinement::available())
        return std::nullopt;
    // The second, narrower check separates reading from building. A command that passes both is
    // confined with an empty folder; one that passes only the first, as a build does, gets the
    // member's folder.
    const bool onlyReads = isSafeCommand(command.toString(), {}, false, folder);
    return Confinement::confinedInput(input, onlyReads ? QString() : folder);
}

ClaudeMember::ClaudeMember(const QString &id, QObject *parent)
    : QObject(parent)
    , m_id(id)
{
}

// Disconnects before deleting, so that nothing the process emits while it goes away reaches an
// object already being destroyed.
ClaudeMember::~ClaudeMember()
{
    if (m_process) {
        m_process->disconnect(this);
        delete m_process.data();
    }
}

// Emits changed() only on a real change, since a stream of partial lines can ask for the same
// status many times over. Code that sets m_status directly emits the signal itself, along with its
// other changes.
void ClaudeMember::setStatus(const std::optional<QString> &status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT changed();
}

bool ClaudeMember::inputOpen() const
{
    return m_process && m_process->inputOpen();
}

// Returns false, with no turn begun, when a process is still held, when no executable is found or
// when the start fails. processEnded() lets go of the process, so a new launch can follow from
// then on.
bool ClaudeMember::launch(const QString &prompt, const QString &folder, const std::optional<QString> &sessionID,
                          const std::optional<QString> &forkFrom, const QString &systemPrompt,
                          const QMap<QString, QString> &environment)
{
    if (m_process)
        return false;
    const auto executable = AgentExecutables::executable(ChatProvider::claude);
    if (!executable)
        return false;
    m_folder = folder;
    QMap<QString, QString> env = environment;
    // Inserted after the caller's environment is copied, so it replaces a value given there. The
    // agent reads it in milliseconds, which makes 15 minutes: a team tool that waits for someone
    // may take that long to reply.
    env.insert(QStringLiteral("MCP_TOOL_TIMEOUT"), QStringLiteral("900000"));
    AgentProcess *process = startRun(this, *executable, launchArguments(systemPrompt, sessionID, forkFrom), folder, env,
                                     {[this] { return m_process.data(); }, [this](const QByteArray &line) { handleLine(line); },
                                      [this](const QString &text) { errorText(text); },
                                      [this](AgentProcess *ended) { processEnded(ended); }});
    if (!process)
        return false;
    // Has to be set before the first writeLine(), which drops its object when there is no process.
    m_process = process;
    // The initialize request goes ahead of the first user message, so the team server and the edit
    // hook are registered before the agent starts to work.
    writeLine(QJsonObject{{QStringLiteral("type"), QStringLiteral("control_request")},
                          {QStringLiteral("request_id"), QStringLiteral("init")},
                          {QStringLiteral("request"),
                           QJsonObject{{QStringLiteral("subtype"), QStringLiteral("initialize")},
                                       {QStringLiteral("sdkMcpServers"), QJsonArray{QStringLiteral("team")}},
                                       {QStringLiteral("hooks"),
                                        QJsonObject{{QStringLiteral("PreToolUse"),
                                                     QJsonArray{QJsonObject{
                                                         {QStringLiteral("matcher"), QStringLiteral("Write|Edit|MultiEdit|NotebookEdit")},
                                                         {QStringLiteral("hookCallbackIds"), QJsonArray{QLatin1String(editHookID)}}}}}}}}}});
    // Begun here, so send() finds m_working set and does not begin the turn a second time.
    beginTurn();
    send(prompt);
    return true;
}

// One object per line is the framing the agent reads by. Compact JSON escapes line breaks inside
// strings, so the one added here is the only one.
void ClaudeMember::writeLine(const QJsonObject &object)
{
    if (!m_process)
        return;
    m_process->write(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
}

void ClaudeMember::beginTurn()
{
    m_working = true;
    m_streamed = false;
    m_status = QStringLiteral("Thinking");
    const QDateTime now = Clock::instance().now();
    m_heardAt = now;
    if (!m_startedAt)
        m_startedAt = now;
    Q_EMIT changed();
    if (onTurnBegin)
        onTurnBegin();
}

// While a turn is running, the message joins it without resetting its state. Between turns it
// begins a new one first, so the status and onTurnBegin come before the message is written. With
// the input closed, the text is dropped.
void ClaudeMember::send(const QString &text)
{
    if (!inputOpen())
        return;
    if (!m_working)
        beginTurn();
    writeLine(QJsonObject{{QStringLiteral("type"), QStringLiteral("user")},
                          {QStringLiteral("message"),
                           QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                       {QStringLiteral("content"), messageContent(text)}}},
                          {QStringLiteral("parent_tool_use_id"), QJsonValue::Null},
                          {QStringLiteral("session_id"), QStringLiteral("default")}});
}

// The agent runs the tool with updatedInput and not with what it asked for. That is how a confined
// command takes the place of the original, so an input that is to stay as it was must be passed
// back whole.
void ClaudeMember::allow(const QString &requestID, const QJsonObject &input)
{
    writeLine(QJsonObject{
        {QStringLiteral("type"), QStringLiteral("control_response")},
        {QStringLiteral("response"),
         QJsonObject{{QStringLiteral("subtype"), QStringLiteral("success")},
                     {QStringLiteral("request_id"), requestID},
                     {QStringLiteral("response"),
                      QJsonObject{{QStringLiteral("behavior"), QStringLiteral("allow")}, {QStringLiteral("updatedInput"), input}}}}}});
}

// Settles the approval on show and does nothing when there is none, for instance when the turn
// ended before the person chose.
void ClaudeMember::answer(bool allowed)
{
    if (!m_approval)
        return;
    // A copy, because m_approval is reset below while the tool name is still needed for the
    // status.
    const ChatApproval approval = *m_approval;
    const QJsonObject input = QJsonDocument::fromJson(approval.input).object();
    if (allowed) {
        if (browserAllowed && approval.tool.startsWith(QStringLiteral("mcp__")) && approval.tool.contains(QStringLiteral("browser_")))
            browserAllowed(approval.tool, input);
        allow(approval.id, input);
    } else {
        writeLine(QJsonObject{
            {QStringLiteral("type"), QStringLiteral("control_response")},
            {QStringLiteral("response"),
             QJsonObject{{QStringLiteral("subtype"), QStringLiteral("success")},
                         {QStringLiteral("request_id"), approval.id},
                         {QStringLiteral("response"),
                          QJsonObject{{QStringLiteral("behavior"), QStringLiteral("deny")},
                                      {QStringLiteral("message"), QStringLiteral("The person said no.")}}}}}});
    }
    // Must be cleared before showNextApproval(), which returns at once while an approval is on
    // show. If another one waits, its "Waiting for you" replaces the status set here.
    m_approval.reset();
    m_status = allowed ? activityLabel(approval.tool) : QStringLiteral("Thinking");
    Q_EMIT changed();
    showNextApproval();
}

// Moves the oldest waiting request into m_approval, and only when that is free. It is called both
// when a request is queued and when one is settled, so the queue keeps moving without a timer.
void ClaudeMember::showNextApproval()
{
    if (m_approval || m_waitingApprovals.isEmpty())
        return;
    m_approval = m_waitingApprovals.takeFirst();
    m_status = QStringLiteral("Waiting for you");
    Q_EMIT changed();
    if (onApproval)
        onApproval();
}

// Answers a call that came through onTool. Two ids are involved: requestID pairs the control
// response with its request, and id belongs to the JSON-RPC message inside it, with 0 standing in
// when the message had none.
void ClaudeMember::replyTool(const QString &requestID, const std::optional<QJsonValue> &id, const QJsonObject &result)
{
    writeLine(QJsonObject{
        {QStringLiteral("type"), QStringLiteral("control_response")},
        {QStringLiteral("response"),
         QJsonObject{{QStringLiteral("subtype"), QStringLiteral("success")},
                     {QStringLiteral("request_id"), requestID},
                     {QStringLiteral("response"),
                      QJsonObject{{QStringLiteral("mcp_response"),
                                   QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                               {QStringLiteral("id"), id.value_or(QJsonValue(0))},
                                               {QStringLiteral("result"), result}}}}}}}});
}

void ClaudeMember::closeInput()
{
    if (m_process)
        m_process->closeInput();
}

// Ends the given process only if it is still the current one, is running and is between turns. A
// caller that decided earlier can thus not cut off a new turn or a later process; terminate()
// makes none of these checks.
void ClaudeMember::stop(AgentProcess *process)
{
    if (!process || process != m_process || !process->isRunning() || m_working)
        return;
    process->terminate();
}

void ClaudeMember::terminate()
{
    if (m_process)
        m_process->terminate();
}

// Keeps the last six lines as material for processEnded(). SkipEmptyParts drops empty lines but
// not those made of spaces, which are passed over there.
void ClaudeMember::errorText(const QString &text)
{
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        m_errorLines.append(line);
    while (m_errorLines.size() > 6)
        m_errorLines.removeFirst();
}

// Decides whether a tool may run unasked, and otherwise queues a question for the person. Each
// kind of tool has its own test; a tool of no known kind keeps allowed at false and is asked
// about.
void ClaudeMember::permissionRequest(const QString &requestID, const QJsonObject &request)
{
    const QString tool = stringValue(request, "tool_name").value_or(QStringLiteral("a tool"));
    const QJsonObject input = request.value(QStringLiteral("input")).toObject();
    const bool browser = tool.startsWith(QStringLiteral("mcp__")) && tool.contains(QStringLiteral("browser_"));
    const auto screen = screenToolName(tool);
    const bool notch = tool == QLatin1String(NotchCalls::kClaudeToolName);
    bool allowed = false;
    if (tool == QStringLiteral("Bash")) {
        // A command that runs unasked runs confined (where no confinement can be made, it asks).
        // Only a build or a test may write, and only in the member's folder.
        if (const auto confined = unaskedCommand(input, m_folder)) {
            allow(requestID, *confined);
            return;
        }
    } else if (browser) {
        // With no callback set this is false, so the person is asked. The same holds for autoAllow
        // below.
        allowed = browserCanRun && browserCanRun(tool, input, m_folder);
    } else if (screen) {
        allowed = autoAllow && autoAllow(tool);
    } else if (notch) {
        // The notch tool runs unasked unless the call reaches a path.
        allowed = !NotchCalls::takesPath(input);
    }
    if (allowed) {
        allow(requestID, input);
        return;
    }
    ChatApproval approval;
    approval.id = requestID;
    approval.tool = tool;
    approval.detail = firstString(input, {"command", "file_path", "url", "pattern", "query", "code", "text", "keys", "target"});
    // The request's own description comes first, then the one in the tool's input, then the tool's
    // name: a WebFetch call without either is titled "Use WebFetch". The notch, screen and browser
    // cases below can replace it.
    approval.title = stringValue(request, "description")
                         .value_or(stringValue(input, "description").value_or(QStringLiteral("Use ") + tool));
    if (notch) {
        approval.detail = NotchCalls::callLine(input);
        if (!stringValue(request, "description"))
            approval.title = NotchCalls::pathTitle(input).value_or(approval.title);
    }
    if (screen)
        approval.title = screenApprovalText(tool, input);
    if (browser && browserQuestion)
        approval.title = browserQuestion(tool, input);
    // Kept as JSON so that answer() can parse it and hand the same input back to the agent.
    approval.input = QJsonDocument(input).toJson(QJsonDocument::Compact);
    // One question at a time: a later request waits behind the one the person sees.
    m_waitingApprovals.append(approval);
    showNextApproval();
}

// Reads one line and handles it by its kind; a line that cannot be read is ignored. Each branch
// but the last returns, so a line is handled as one kind only. The session id is reported before
// that, whatever the kind.
void ClaudeMember::handleLine(const QByteArray &line)
{
    const auto event = ClaudeStream::read(line);
    if (!event)
        return;
    if (event->sessionID && onSession)
        onSession(*event->sessionID);
    if (m_working) {
        m_heardAt = Clock::instance().now();
        Q_EMIT heard();
    }
    if (const auto *partial = std::get_if<ClaudeStream::Partial>(&event->body)) {
        // The agent can start to speak without a new message from send(), so text that arrives
        // between turns begins one.
        if (!m_working)
            beginTurn();
        if (const auto *delta = std::get_if<ClaudeStream::TextDelta>(&partial->part)) {
            // Remembers that the text has already gone out piece by piece, so the complete
            // assistant message does not deliver it again. beginTurn() resets it.
            m_streamed = true;
            if (onText)
                onText(delta->text, false);
        } else if (const auto *start = std::get_if<ClaudeStream::BlockStart>(&partial->part)) {
            if (start->blockType == QLatin1String("text")) {
                // No status while text is being written. The empty string with true announces a
                // new block of text, and the pieces follow with false.
                setStatus(std::nullopt);
                if (onText)
                    onText(QString(), true);
            } else if (start->blockType == QLatin1String("tool_use")) {
                setStatus(activityLabel(start->name));
            } else if (start->blockType == QLatin1String("thinking")) {
                setStatus(QStringLiteral("Thinking"));
            }
        }
        return;
    }
    if (const auto *control = std::get_if<ClaudeStream::ControlRequest>(&event->body)) {
        const QJsonObject &request = control->request;
        if (control->subtype == QStringLiteral("mcp_message")) {
            const QJsonValue message = request.value(QStringLiteral("message"));
            // Passed on without a reply from here: whoever takes onTool answers through
            // replyTool() with the same request id.
            if (stringValue(request, "server_name") == QStringLiteral("team") && message.isObject() && onTool)
                onTool(control->requestID, message.toObject());
        } else if (control->subtype == QStringLiteral("can_use_tool")) {
            permissionRequest(control->requestID, request);
        } else if (control->subtype == QStringLiteral("hook_callback")) {
            // Every callback is answered, so that the agent never waits; only ours has a say.
            const bool ours = stringValue(request, "callback_id") == QLatin1String(editHookID);
            writeLine(QJsonObject{
                {QStringLiteral("type"), QStringLiteral("control_response")},
                {QStringLiteral("response"),
                 QJsonObject{{QStringLiteral("subtype"), QStringLiteral("success")},
                             {QStringLiteral("request_id"), control->requestID},
                             {QStringLiteral("response"),
                              ours ? editHookAnswer(request.value(QStringLiteral("input")).toObject(), m_folder) : QJsonObject()}}}});
        }
        return;
    }
    if (const auto *limit = std::get_if<ClaudeStream::RateLimit>(&event->body)) {
        if (limit->usage && onUsage)
            onUsage(*limit->usage);
        return;
    }
    if (const auto *system = std::get_if<ClaudeStream::System>(&event->body)) {
        if (!system->subtype)
            return;
        // Either field can tell of it: a subtype such as "compact_boundary" matches, and so does a
        // status such as "compacting".
        if (system->subtype->contains(QStringLiteral("compact"))
            || system->status.value_or(QString()).contains(QStringLiteral("compact")))
            setStatus(QStringLiteral("Tidying up its memory"));
        return;
    }
    if (const auto *assistant = std::get_if<ClaudeStream::Assistant>(&event->body)) {
        const QJsonObject &message = assistant->message;
        if (message.value(QStringLiteral("usage")).isObject()) {
            const QJsonObject usage = message.value(QStringLiteral("usage")).toObject();
            // Input read from or written to the cache fills the context too, so all three are
            // added: 10 new tokens, 150000 read and 2000 written make 152010. A message whose sum
            // is zero leaves the last figure in place.
            const qint64 sum = usage.value(QStringLiteral("input_tokens")).toInteger()
                + usage.value(QStringLiteral("cache_read_input_tokens")).toInteger()
                + usage.value(QStringLiteral("cache_creation_input_tokens")).toInteger();
            if (sum >= 1)
                m_lastContext = int(sum);
        }
        QList<QJsonObject> content;
        for (const QJsonValue &item : assistant->content) {
            if (item.isObject())
                content.append(item.toObject());
        }
        // Only the last item counts, since that is what the agent is doing now. While an approval
        // is on show, "Waiting for you" is left standing.
        if (!m_approval && !content.isEmpty() && stringValue(content.last(), "type") == QStringLiteral("tool_use"))
            setStatus(describeTool(stringValue(content.last(), "name").value_or(QString()),
                                   content.last().value(QStringLiteral("input")).toObject()));
        static const QStringList editors{QStringLiteral("Edit"), QStringLiteral("Write"), QStringLiteral("MultiEdit"),
                                         QStringLiteral("NotebookEdit")};
        for (const QJsonObject &item : content) {
            if (stringValue(item, "type") == QStringLiteral("tool_use")
                && editors.contains(stringValue(item, "name").value_or(QString()))) {
                const QJsonObject input = item.value(QStringLiteral("input")).toObject();
                // A notebook edit carries its path under another key. The call is reported when
                // the agent asks for it, before its outcome is known.
                const QJsonValue path = input.contains(QStringLiteral("file_path")) ? input.value(QStringLiteral("file_path"))
                                                                                     : input.value(QStringLiteral("notebook_path"));
                if (path.isString() && onEdit)
                    onEdit(path.toString());
            }
        }
        // Without partial text in this turn, the message is the only source of it, so its texts
        // are handed over as one new block, joined by blank lines.
        if (!m_streamed) {
            const QString joined = assistant->texts.join(QStringLiteral("\n\n"));
            if (!joined.isEmpty() && onText) {
                onText(QString(), true);
                onText(joined, false);
            }
        }
        return;
    }
    if (const auto *results = std::get_if<ClaudeStream::ToolResults>(&event->body)) {
        if (!m_approval && results->any)
            setStatus(QStringLiteral("Thinking"));
        return;
    }
    if (const auto *result = std::get_if<ClaudeStream::Result>(&event->body)) {
        // The turn's state is cleared before the callbacks run, so an onTurnEnd that calls send()
        // begins a fresh turn whose state is not wiped afterwards. Questions still open are
        // dropped with it.
        m_working = false;
        m_status.reset();
        m_approval.reset();
        m_waitingApprovals.clear();
        m_startedAt.reset();
        m_heardAt.reset();
        Q_EMIT changed();
        if (m_lastContext > 0 && onContext) {
            // The fill is measured against 200000 tokens at most, in line with the --autocompact
            // value in launchArguments(). With 50000 tokens used, a window of 1000000 gives 0.25
            // and one of 100000 gives 0.5; the result is capped at 1.0.
            qint64 window = 200000;
            const QJsonObject &models = result->modelUsage;
            if (!models.isEmpty()) {
                const QJsonValue context = models.begin().value().toObject().value(QStringLiteral("contextWindow"));
                if (context.isDouble() && context.toInteger() > 0)
                    window = context.toInteger();
            }
            onContext(std::min(1.0, double(m_lastContext) / double(std::min<qint64>(window, 200000))));
        }
        if (onTurnEnd)
            onTurnEnd(result->text, result->isError);
    }
}

// The comparison ignores an end reported by a process that is no longer the current one, so it
// cannot clear the state of a later run.
void ClaudeMember::processEnded(AgentProcess *process)
{
    if (!m_process || m_process != process)
        return;
    const bool wasWorking = m_working;
    // Let go of before the callbacks, so onExit can launch again. deleteLater() is used because
    // this can be running inside a call made by that same process object.
    m_process = nullptr;
    process->deleteLater();
    m_working = false;
    m_status.reset();
    m_approval.reset();
    m_waitingApprovals.clear();
    m_startedAt.reset();
    m_heardAt.reset();
    Q_EMIT changed();
    std::optional<QString> lastError;
    // Searched from the newest line back, so onExit gets the last line that is not blank, or
    // nothing if there is none. wasWorking tells it whether the end came in the middle of a turn.
    for (auto it = m_errorLines.crbegin(); it != m_errorLines.crend(); ++it) {
        if (!it->trimmed().isEmpty()) {
            lastError = *it;
            break;
        }
    }
    if (onExit)
        onExit(wasWorking, lastError);
}
