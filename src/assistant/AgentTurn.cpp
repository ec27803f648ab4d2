/*
 * Runs one chat turn in a child agent process and turns its line-by-line JSON output into reply
 * text, status, token counts and approval questions in the shared chat state. The per-turn fields
 * must be reset before a launch, since streamed text finds its message by the reply id set there.
 * Claude-style chats keep the process's input open to answer permission requests, while Codex gets
 * its prompt and then end of input. The process's exit leads to the finishing step, which either
 * relaunches the same prompt with another model or settles the reply, reports an empty one and
 * saves.
 */
#include "assistant/AgentTurn.h"

#include "assistant/AgentCommandLines.h"
#include "assistant/AgentReadiness.h"
#include "assistant/AgentSignIn.h"
#include "agents/AgentExecutables.h"
#include "agents/AgentProcess.h"
#include "agents/AgentRun.h"
#include "agents/ClaudeStream.h"
#include "agents/CodexStream.h"
#include "agents/NotchCalls.h"
#include "agents/StreamLine.h"
#include "agents/ToolActivity.h"
#include "assistant/ChatFolder.h"
#include "assistant/ChatTranscripts.h"
#include "assistant/ClaudeSessions.h"
#include "assistant/OmbrelHelper.h"
#include "command/Confinement.h"
#include "platform/Paths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace {

constexpr int kErrorLinesKept = 6;

// A missing key and a value of another type both give nullopt, so callers can tell "not there"
// from an empty string.
std::optional<QString> jsonString(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

qint64 jsonIntSum(qint64 start, const QStringList &keys, const QJsonObject &object)
{
    for (const QString &key : keys) {
        const QJsonValue value = object.value(key);
        // Counts whole numbers and passes over missing keys, text and fractions: from 100, with 20
        // and 5 under the two keys, the sum is 125, and a 2.5 would add nothing.
        if (value.isDouble() && value.toDouble() == double(qint64(value.toDouble())))
            start += qint64(value.toDouble());
    }
    return start;
}

QByteArray compactJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The request id is echoed back so the agent can match the answer to its question; several can be
// waiting at once.
QJsonObject controlResponse(const QString &requestID, const QJsonObject &decision)
{
    return {{QStringLiteral("type"), QStringLiteral("control_response")},
            {QStringLiteral("response"),
             QJsonObject{{QStringLiteral("subtype"), QStringLiteral("success")},
                         {QStringLiteral("request_id"), requestID},
                         {QStringLiteral("response"), decision}}}};
}

// The agent carries out the input sent back here, not the one it asked with, which is what lets a
// confined command take the place of the original.
QJsonObject allowDecision(const QJsonObject &input)
{
    return {{QStringLiteral("behavior"), QStringLiteral("allow")}, {QStringLiteral("updatedInput"), input}};
}

} // namespace

AgentTurn::AgentTurn(ChatState &state, AgentReadiness &agents, ChatOwner owner, Listeners listeners)
    : m_state(state)
    , m_agents(agents)
    , m_owner(std::move(owner))
    , m_listeners(std::move(listeners))
{
}

// Call before launchTurn. The session id from before the turn is kept so that a refused model or a
// sign-in error can put the chat back to it. A relaunch within the turn doesn't come through here,
// so the models already tried stay remembered.
void AgentTurn::begin(const QUuid &replyID, const std::optional<QString> &sessionBefore, const QString &prompt)
{
    m_stoppedByPerson = false;
    m_replyID = replyID;
    m_sessionBefore = sessionBefore;
    m_streamed = false;
    m_toolSinceText = false;
    m_errorLines.clear();
    m_lastPrompt = prompt;
    m_triedModels.clear();
    m_nextModel.reset();
}

// Doesn't finish the turn itself: the process's exit handler calls finishTurn, which reads the
// flag set here to drop an empty reply without an error. Open questions go at once, as nobody is
// left to receive their answers.
void AgentTurn::stop(bool byPerson)
{
    clearApprovals();
    if (byPerson)
        m_stoppedByPerson = true;
    if (m_process)
        m_process->terminate();
}

void AgentTurn::launchTurn(const QString &executable, Provider provider, const QString &prompt)
{
    const Conversation c = m_state.conversation(provider);
    const QStringList arguments = AgentCommandLines::arguments(provider, c);
    // The ombrel chat works from the home folder whatever folder its conversation holds; the
    // others use their own, or the shared chat folder when none is set.
    const QString folder = provider == Provider::ombrel ? homeDir() : c.folder.value_or(chatFolder(m_owner.dataFolder));
    const bool helper = m_owner.isHelper;
    // The chat owns this turn: while it is there, so is the turn.
    QPointer<QObject> self(m_owner.object);
    QString error;
    AgentProcess *process = AgentRun::start(
        m_owner.object, executable, arguments, folder, AgentCommandLines::childEnvironmentList(),
        {{},
         [this, self, provider](const QByteArray &line) {
             // A line may end the chat: the rest of its batch is dropped.
             if (self)
                 handleLines({line}, provider);
         },
         [this](const QString &text) { handleErrorText(text); },
         [this, provider, helper](AgentProcess *ended) {
             // Undoes the insert made after the start. The system may give an ended process's id
             // to an unrelated one, so it mustn't linger in the set.
             if (helper)
                 ClaudeSessions::ownPIDs().remove(qint32(ended->pid()));
             // Deleted later, not here, since this handler runs on behalf of that very object. It
             // must come before finishTurn, which may already start the next process.
             ended->deleteLater();
             finishTurn(provider);
         }},
        &error);
    if (!process) {
        // Posted before finishTurn, which removes the empty reply, finds this error as the last
        // message and so adds no "didn't answer" of its own.
        postError(QStringLiteral("Couldn't start ") + provider.cliProvider().agentName() + QStringLiteral(": ") + error,
                  provider);
        finishTurn(provider);
        return;
    }
    // Set before any input is written, because writeInput drops messages while there is no
    // process.
    m_process = process;
    if (helper)
        ClaudeSessions::ownPIDs().insert(qint32(process->pid()));
    if (provider.runsClaude()) {
        // The handshake goes first, then the prompt as a user message. Input stays open
        // afterwards, as permission answers travel the same way; handleClaudeResult closes it.
        writeInput({{QStringLiteral("type"), QStringLiteral("control_request")},
                    {QStringLiteral("request_id"), QStringLiteral("init")},
                    {QStringLiteral("request"), QJsonObject{{QStringLiteral("subtype"), QStringLiteral("initialize")}}}});
        writeInput({{QStringLiteral("type"), QStringLiteral("user")},
                    {QStringLiteral("message"),
                     QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), prompt}}},
                    {QStringLiteral("parent_tool_use_id"), QJsonValue::Null},
                    {QStringLiteral("session_id"), QStringLiteral("default")}});
    } else {
        // The prompt is the whole input here, and closing it marks where the prompt ends.
        process->write(prompt.toUtf8());
        process->closeInput();
    }
}

// One message per line: compact JSON holds no raw line breaks, so the newline ends it. Once input
// is closed or the process is gone the message is dropped silently, so a late approval answer does
// nothing.
void AgentTurn::writeInput(const QJsonObject &message)
{
    if (!m_process || !m_process->inputOpen())
        return;
    m_process->write(compactJson(message) + '\n');
}

void AgentTurn::closeInput()
{
    if (m_process)
        m_process->closeInput();
}

void AgentTurn::handleLines(const QList<QByteArray> &lines, Provider provider)
{
    QPointer<QObject> self(m_owner.object);
    for (const QByteArray &line : lines) {
        // Checked before each line, not once per batch: handling a line may destroy the chat and
        // this turn with it, and the next step would then touch freed members.
        if (!self)
            return;
        const auto read = StreamLine::read(line);
        if (!read)
            continue;
        // Codex has its own event format; the other agent-backed chats, ombrel included, speak
        // Claude's. Lines for the plain assistant are ignored.
        if (provider == Provider::chatGPT)
            handleCodexEvent(read->type, read->object, provider);
        else if (provider != Provider::assistant)
            handleClaudeEvent(read->type, read->object, provider);
    }
}

// Keeps the newest lines for finishTurn to quote if no reply comes. With eight lines in, the first
// two are dropped and six stay.
void AgentTurn::handleErrorText(const QString &text)
{
    for (const QString &piece : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        m_errorLines.append(piece);
    while (m_errorLines.size() > kErrorLinesKept)
        m_errorLines.removeFirst();
}

const ChatMessage *AgentTurn::replyMessage(Provider provider) const
{
    return m_replyID ? m_state.message(provider, *m_replyID) : nullptr;
}

std::optional<QString> AgentTurn::replyText(Provider provider) const
{
    if (const Message *reply = replyMessage(provider))
        return reply->text;
    return std::nullopt;
}

// Nullopt removes the reply message, while an empty string keeps it in place to be filled again.
// finishTurn relies on the difference: a removed reply counts as already dealt with, an empty one
// as unanswered.
void AgentTurn::setReplyText(Provider provider, const std::optional<QString> &text)
{
    if (!m_replyID)
        return;
    Conversation c = m_state.conversation(provider);
    for (qsizetype i = 0; i < c.messages.size(); ++i) {
        if (c.messages.at(i).id != *m_replyID)
            continue;
        if (text)
            c.messages[i].text = *text;
        else
            c.messages.removeAt(i);
        m_state.setConversation(c, provider);
        return;
    }
}

void AgentTurn::appendReply(const QString &text, Provider provider)
{
    // In place: a long streamed reply must not be copied for every piece of it.
    if (m_replyID)
        m_state.appendToMessage(provider, *m_replyID, text);
}

// The listener hears of a question when it comes to the front, so a queued one is announced later,
// by answerApproval.
void AgentTurn::raiseApproval(const Approval &approval, Provider provider)
{
    m_state.setStatus(QStringLiteral("Waiting for you"));
    if (m_state.approval()) {
        // The first question stays in front; this one is shown once it is answered.
        m_state.queueApproval(approval);
        return;
    }
    m_state.setApproval(approval);
    if (m_listeners.approvalRaised)
        m_listeners.approvalRaised(provider);
}

void AgentTurn::clearApprovals()
{
    m_state.clearQueuedApprovals();
    m_state.setApproval(std::nullopt);
}

void AgentTurn::handleClaudeEvent(const QString &type, const QJsonObject &object, Provider provider)
{
    const ClaudeStream::Event event = ClaudeStream::read(type, object);
    if (const auto &session = event.sessionID) {
        // Nearly every event repeats the id: only a new one is checked and stored.
        const Conversation *stored = m_state.stored(provider);
        // An id that fails the check is ignored and the stored one stays. This comes before the
        // body is looked at, so whatever kind of event brings the id, it is kept.
        if (stored && stored->sessionID != session && ChatTranscripts::isSafeSessionID(*session)) {
            Conversation c = *stored;
            c.sessionID = session;
            m_state.setConversation(c, provider);
        }
    }
    if (const auto *system = std::get_if<ClaudeStream::System>(&event.body)) {
        if (system->subtype == QStringLiteral("init") && system->model) {
            Conversation c = m_state.conversation(provider);
            c.model = system->model;
            m_state.setConversation(c, provider);
        }
    } else if (const auto *limit = std::get_if<ClaudeStream::RateLimit>(&event.body)) {
        if (const auto &usage = limit->usage) {
            // Filed under Claude whichever chat is running, since the chats that run on Claude
            // share its limits.
            m_state.setUsage(Provider::claude, *usage);
        }
    } else if (const auto *partial = std::get_if<ClaudeStream::Partial>(&event.body)) {
        handleClaudePartial(*partial, provider);
    } else if (const auto *results = std::get_if<ClaudeStream::ToolResults>(&event.body)) {
        // While a question is open the status must go on saying "Waiting for you", so tool results
        // and tool calls leave it alone.
        if (!m_state.approval() && results->any)
            m_state.setStatus(QStringLiteral("Thinking"));
    } else if (const auto *assistant = std::get_if<ClaudeStream::Assistant>(&event.body)) {
        const QJsonArray &content = assistant->content;
        if (!m_state.approval() && !content.isEmpty()) {
            const QJsonObject last = content.last().toObject();
            if (last.value(QStringLiteral("type")).toString() == QStringLiteral("tool_use"))
                m_state.setStatus(ToolActivity::describeTool(jsonString(last, "name").value_or(QString()),
                                                     last.value(QStringLiteral("input")).toObject()));
        }
        // A complete message repeats what the deltas already delivered. It is added only if no
        // delta has arrived since the launch; otherwise the text would show twice.
        if (!m_streamed) {
            const QString text = assistant->texts.join(QStringLiteral("\n\n"));
            if (!text.isEmpty())
                appendReply(text, provider);
        }
    } else if (const auto *result = std::get_if<ClaudeStream::Result>(&event.body)) {
        handleClaudeResult(*result, provider);
    } else if (const auto *control = std::get_if<ClaudeStream::ControlRequest>(&event.body)) {
        if (control->subtype == QStringLiteral("can_use_tool"))
            handleToolRequest(control->requestID, control->request, provider);
    }
}

void AgentTurn::handleClaudePartial(const ClaudeStream::Partial &partial, Provider provider)
{
    if (const auto *start = std::get_if<ClaudeStream::BlockStart>(&partial.part)) {
        if (start->blockType == QStringLiteral("text")) {
            // The ombrel chat keeps just the text after its latest tool call: "Let me look", a
            // tool, then "Done" ends as "Done". Other chats keep both, parted by the blank line
            // added below, which an emptied reply doesn't get.
            if (provider == Provider::ombrel && m_toolSinceText)
                setReplyText(provider, QString());
            m_toolSinceText = false;
            if (const Message *reply = replyMessage(provider); reply && !reply->text.isEmpty())
                appendReply(QStringLiteral("\n\n"), provider);
            m_state.setStatus(std::nullopt);
        } else if (start->blockType == QStringLiteral("tool_use")) {
            // Remembered until the next text block, where the ombrel chat uses it to decide
            // whether the earlier text goes.
            m_toolSinceText = true;
            m_state.setStatus(AgentCommandLines::activityLabel(start->name));
        } else if (start->blockType == QStringLiteral("thinking")) {
            m_state.setStatus(QStringLiteral("Thinking"));
        }
    } else if (const auto *delta = std::get_if<ClaudeStream::TextDelta>(&partial.part)) {
        // From here on, complete messages are no longer appended to the reply.
        m_streamed = true;
        appendReply(delta->text, provider);
    }
}

void AgentTurn::handleClaudeResult(const ClaudeStream::Result &result, Provider provider)
{
    if (const auto &usage = result.usage) {
        Conversation c = m_state.conversation(provider);
        // Adds to the conversation's running total, cache tokens included: a chat at 1000 with a
        // turn of 10, 200, 300 and 90 goes to 1600. Failed results count as well when they report
        // usage.
        c.tokens = jsonIntSum(c.tokens.value_or(0),
                              {QStringLiteral("input_tokens"), QStringLiteral("cache_creation_input_tokens"),
                               QStringLiteral("cache_read_input_tokens"), QStringLiteral("output_tokens")},
                              *usage);
        m_state.setConversation(c, provider);
    }
    if (result.isError) {
        const QString chosen = m_state.chosenModel().value(Provider::claude);
        // A refused model is retried only if the person chose one, and the empty second name
        // stands for the agent's default. Nothing is shown yet: finishTurn sees the pair after the
        // process exits and relaunches.
        if (!chosen.isEmpty() && AgentModels::isModelError(result.text) && !m_nextModel) {
            m_nextModel = std::make_pair(chosen, QString());
        } else {
            // The reply is removed, not emptied, so finishTurn finds none and adds no second
            // error.
            setReplyText(provider, std::nullopt);
            postError(result.text.isEmpty() ? QStringLiteral("Claude couldn't answer.") : result.text, provider);
        }
    } else {
        const Message *reply = replyMessage(provider);
        // The result text is a last resort for a turn that delivered nothing else; after streamed
        // or complete messages it would repeat them.
        if ((!reply || reply->text.isEmpty()) && !result.text.isEmpty())
            appendReply(result.text, provider);
    }
    // No more permission answers will be needed, and the end of input lets the process exit, which
    // brings on finishTurn.
    closeInput();
}

// Answers at once when the call may run unasked; otherwise builds a question for the person. The
// agent waits on this request until a response with its id is written, so each path ends in a
// response or a raised approval.
void AgentTurn::handleToolRequest(const QString &requestID, const QJsonObject &request, Provider provider)
{
    const QString tool = jsonString(request, "tool_name").value_or(QStringLiteral("a tool"));
    const QJsonObject input = request.value(QStringLiteral("input")).toObject();
    if (provider == Provider::ombrel && OmbrelHelper::autoAllows(tool, input)) {
        // A command that runs unasked runs confined; the agent still reports (and the chat shows)
        // its own command.
        if (tool == QStringLiteral("Bash")) {
            // If no confined form can be made, the command isn't run unasked: control falls
            // through and the person is asked.
            if (const auto confined = Confinement::confinedInput(input)) {
                writeInput(controlResponse(requestID, allowDecision(*confined)));
                return;
            }
        } else {
            writeInput(controlResponse(requestID, allowDecision(input)));
            return;
        }
    }
    // Claude's notch tool runs unasked unless the call reaches a path.
    const bool notch = provider != Provider::ombrel && tool == QLatin1String(NotchCalls::kClaudeToolName);
    if (notch && !NotchCalls::takesPath(input)) {
        writeInput(controlResponse(requestID, allowDecision(input)));
        return;
    }
    Approval approval;
    approval.id = requestID;
    approval.tool = tool;
    // The first key that holds text wins, so the order is the priority: a call with both a command
    // and a file path shows the command.
    for (const char *key : {"command", "file_path", "url", "pattern", "query"}) {
        if (const auto value = jsonString(input, key)) {
            approval.detail = value;
            break;
        }
    }
    if (!approval.detail && tool.endsWith(QStringLiteral("__notch")))
        approval.detail = NotchCalls::callLine(input);
    // The request's own description comes first when there is one. Without it a notch call is
    // titled by the path it reaches, and a call with nothing better reads "Use " and the tool's
    // name.
    if (notch && !jsonString(request, "description"))
        approval.title = NotchCalls::pathTitle(input).value_or(QStringLiteral("Use ") + tool);
    else if (provider == Provider::ombrel)
        approval.title = OmbrelHelper::describe(tool, input, jsonString(request, "description"));
    else
        approval.title = jsonString(request, "description")
                             .value_or(jsonString(input, "description").value_or(QStringLiteral("Use ") + tool));
    // Kept whole because answerApproval must send the input back with an allow; the detail above
    // is just for show.
    approval.input = compactJson(input);
    raiseApproval(approval, provider);
}

// Answers the question in front, then brings up the next queued one. The response is written
// before the approval is replaced, and the answered one is copied first, since its id, input and
// tool are still needed.
void AgentTurn::answerApproval(bool allow)
{
    if (!m_state.approval())
        return;
    const Approval answered = *m_state.approval();
    const QJsonDocument doc = QJsonDocument::fromJson(answered.input);
    // Input that doesn't parse as an object is sent back as an empty object.
    const QJsonObject input = doc.isObject() ? doc.object() : QJsonObject();
    const QJsonObject decision = allow
        ? allowDecision(input)
        : QJsonObject{{QStringLiteral("behavior"), QStringLiteral("deny")},
                      {QStringLiteral("message"), QStringLiteral("The person tapped Deny on this in the notch, so it wasn't done.")}};
    writeInput(controlResponse(answered.id, decision));
    if (const std::optional<Approval> next = m_state.takeQueuedApproval()) {
        m_state.setApproval(next);
        m_state.setStatus(QStringLiteral("Waiting for you"));
        // Announced only while a turn is replying, as that is where the listener's provider comes
        // from.
        if (m_listeners.approvalRaised && m_state.replying())
            m_listeners.approvalRaised(*m_state.replying());
        return;
    }
    m_state.setApproval(std::nullopt);
    // An allowed tool is now running, so the status names its activity; after a denial the agent
    // has to think of another way.
    m_state.setStatus(allow ? AgentCommandLines::activityLabel(answered.tool) : QStringLiteral("Thinking"));
}

void AgentTurn::handleCodexEvent(const QString &type, const QJsonObject &object, Provider)
{
    const Provider provider = Provider::chatGPT;
    // The model in use: the person's choice, else the one in Codex's own configuration, else an
    // empty string. Both the chat's model label and the list of models tried depend on it.
    auto currentModel = [this] {
        const QString chosen = m_state.chosenModel().value(Provider::chatGPT);
        if (!chosen.isEmpty())
            return chosen;
        return AgentModels::codexConfigValue(QStringLiteral("model")).value_or(QString());
    };
    const CodexStream::Event event = CodexStream::read(type, object);
    if (const auto *thread = std::get_if<CodexStream::ThreadStarted>(&event.body)) {
        Conversation c = m_state.conversation(provider);
        // An id that fails the check leaves the earlier session in place, but the model is still
        // updated.
        if (thread->threadID && ChatTranscripts::isSafeSessionID(*thread->threadID))
            c.sessionID = thread->threadID;
        const QString model = currentModel();
        c.model = model.isEmpty() ? std::nullopt : std::optional<QString>(model);
        m_state.setConversation(c, provider);
    } else if (const auto *started = std::get_if<CodexStream::ItemStarted>(&event.body)) {
        if (const auto activity = CodexStream::itemActivity(started->item))
            m_state.setStatus(*activity);
    } else if (const auto *done = std::get_if<CodexStream::ItemCompleted>(&event.body)) {
        const auto text = jsonString(done->item.item, "text");
        // Commands, reasoning and other items complete too; only the agent's messages belong in
        // the reply. They arrive whole, so a second one is set off by a blank line.
        if (done->item.itemType != QStringLiteral("agent_message") || !text)
            return;
        if (const Message *reply = replyMessage(provider); reply && !reply->text.isEmpty())
            appendReply(QStringLiteral("\n\n"), provider);
        appendReply(*text, provider);
        m_state.setStatus(std::nullopt);
    } else if (const auto *completed = std::get_if<CodexStream::TurnCompleted>(&event.body)) {
        if (const auto &usage = completed->usage) {
            Conversation c = m_state.conversation(provider);
            // Sums just these two fields: a chat at 500 with 900 in and 100 out goes to 1500.
            c.tokens = jsonIntSum(c.tokens.value_or(0), {QStringLiteral("input_tokens"), QStringLiteral("output_tokens")},
                                  *usage);
            m_state.setConversation(c, provider);
        }
    } else if (const auto *failed = std::get_if<CodexStream::TurnFailed>(&event.body)) {
        const auto &text = failed->message;
        if (!text) {
            postError(QStringLiteral("ChatGPT couldn't answer."), provider);
            return;
        }
        // Each refusal marks the current model as tried and asks for one not yet in the set. The
        // set outlives relaunches, so once four different models have been refused, the next
        // refusal is posted as an error instead.
        if (AgentModels::isModelError(*text) && !m_nextModel && m_triedModels.size() < 4) {
            const QString current = currentModel();
            m_triedModels.insert(current);
            if (const auto next = AgentModels::nextCodexModel(m_triedModels)) {
                m_nextModel = std::make_pair(current, *next);
                return;
            }
        }
        postError(*text, provider);
    } else if (const auto *error = std::get_if<CodexStream::Error>(&event.body)) {
        // Not shown right away, since the turn may still succeed; finishTurn quotes it if the
        // reply stays empty.
        if (error->message)
            m_errorLines.append(*error->message);
    }
}

// Ends the turn once the process has exited or couldn't start. A call for a provider that is no
// longer replying does nothing, so finishing twice is harmless.
void AgentTurn::finishTurn(Provider provider)
{
    if (m_state.replying() != provider)
        return;
    const Provider cli = provider.cliProvider();
    if (m_nextModel && m_lastPrompt) {
        if (const auto executable = AgentExecutables::executable(cli)) {
            // Copied out before the reset, which destroys the pair. The reset also prevents a
            // loop: if the relaunch can't start, finishTurn runs again and takes the ordinary path
            // below.
            const auto [failed, next] = *m_nextModel;
            m_nextModel.reset();
            closeInput();
            m_process = nullptr;
            clearApprovals();
            m_agents.chooseModel(next, cli);
            Conversation c = m_state.conversation(provider);
            // The refused attempt may have stored a session of its own; going back makes the retry
            // continue the conversation as it stood before the turn.
            c.sessionID = m_sessionBefore;
            const QString failedName = failed.isEmpty() ? QStringLiteral("That model") : AgentModels::claudeModelName(failed);
            const QString nextName = next.isEmpty() ? cli.agentName() + QStringLiteral("'s default")
                                                    : AgentModels::claudeModelName(next);
            Message note = Message::make(ChatRole::error, failedName + QStringLiteral(" isn't available on your ")
                                                             + cli.title() + QStringLiteral(" plan here · using ")
                                                             + nextName);
            note.isNote = true;
            for (qsizetype i = 0; i < c.messages.size(); ++i) {
                if (m_replyID && c.messages.at(i).id == *m_replyID) {
                    // The same reply message is emptied and reused, with the note put in front of
                    // it, so the id set in begin still finds it and the new answer appears below
                    // the note.
                    c.messages[i].text.clear();
                    c.messages.insert(i, note);
                    break;
                }
            }
            m_state.setConversation(c, provider);
            // Left set, this would make the new run skip complete messages when it streams no
            // deltas, and the reply would stay empty.
            m_streamed = false;
            m_errorLines.clear();
            m_state.setStatus(QStringLiteral("Thinking"));
            // The chat stays marked as replying throughout, so the switch looks like one long
            // turn, and the exit of the new process passes the check at the top.
            launchTurn(*executable, provider, *m_lastPrompt);
            return;
        }
    }
    if (provider == Provider::chatGPT)
        m_agents.refreshCodexUsage(m_state.stored(Provider::chatGPT)->sessionID);
    closeInput();
    m_process = nullptr;
    m_state.setReplying(std::nullopt);
    m_state.setStatus(std::nullopt);
    clearApprovals();
    // Read and cleared together, so that a stop can't silence the next turn's error.
    const bool stopped = m_stoppedByPerson;
    m_stoppedByPerson = false;
    const auto reply = replyText(provider);
    // No reply means an error has already taken its place, and a reply with text is kept even if
    // the turn was stopped. Just the empty one is removed, and explained unless the person stopped
    // it.
    if (reply && reply->isEmpty()) {
        setReplyText(provider, std::nullopt);
        if (!stopped) {
            const Conversation c = m_state.conversation(provider);
            // Looked at after the empty reply is gone, so the last message is the error this turn
            // may have posted; a second one would hide its more exact words.
            if (c.messages.isEmpty() || c.messages.last().role != ChatRole::error) {
                QString error = provider.title() + QStringLiteral(" didn't answer.");
                // Quotes the newest useful line. With "stream closed", "ERROR rmcp failed" and a
                // blank line kept, in that order, the last two are passed over and "stream closed"
                // is shown.
                for (auto it = m_errorLines.crbegin(); it != m_errorLines.crend(); ++it) {
                    if (it->contains(QStringLiteral("ERROR rmcp")))
                        continue;
                    QString line = *it;
                    while (!line.isEmpty() && (line.front() == QLatin1Char(' ') || line.front() == QLatin1Char('\t')))
                        line.remove(0, 1);
                    while (!line.isEmpty() && (line.back() == QLatin1Char(' ') || line.back() == QLatin1Char('\t')))
                        line.chop(1);
                    if (line.isEmpty())
                        continue;
                    error = provider.title() + QStringLiteral(" didn't answer: ") + line;
                    break;
                }
                postError(error, provider);
            }
        }
    }
    // Cleared only now, because reading and removing the reply above need the id. The chat is
    // saved before the listener hears of the reply, so what it is told about is already stored.
    m_replyID.reset();
    m_owner.save();
    if (m_listeners.replied)
        m_listeners.replied(provider);
}

// Appends an error to the chat. Text that talks of signing in, such as "401 Unauthorized", is
// swapped for a plain request to sign in; the chat is flagged, its agent is marked signed out, and
// the session goes back to the one before the turn.
void AgentTurn::postError(const QString &text, Provider provider)
{
    QString shown = text;
    Conversation c = m_state.conversation(provider);
    if (provider != Provider::assistant && AgentSignIn::mentionsSignIn(text)) {
        m_state.addNeedsSignIn(provider);
        m_state.setReadiness(provider.cliProvider(), Readiness::signIn);
        shown = provider.cliProvider().agentName() + QStringLiteral(" on this computer needs you to sign in.");
        c.sessionID = m_sessionBefore;
    }
    // An error directly before this one is replaced, so repeated failures don't pile up in the
    // chat.
    if (!c.messages.isEmpty() && c.messages.last().role == ChatRole::error)
        c.messages.removeLast();
    c.messages.append(Message::make(ChatRole::error, shown.trimmed()));
    m_state.setConversation(c, provider);
}
