/*
 * Serves the team's tools to a Claude Code member as a small MCP server. A request enters through
 * handleTool, which answers the handshake, lists the tools or runs one, and the answer goes back
 * through the same member's replyTool. Calls to ask and start_chat are answered at once, whereas
 * wait_for, screen and browser calls leave handleTool without a reply and are answered later.
 * Those later answers need the request's two IDs, which are therefore passed along or captured.
 * toolList and handleTool must agree on tool and argument names, since nothing else ties them
 * together.
 */
#include "team/TeamTools.h"

#include "command/NotchToolServer.h"
#include "team/ClaudeMember.h"
#include "team/TeamHandoffs.h"
#include "team/TeamRoom.h"
#include "team/TeamWaits.h"

#include <QFile>

namespace {

// A missing argument and one of another type both come back as an empty string, so callers can't
// tell them apart from an empty text. The "required" lists in the schemas are not enforced here.
QString stringArgument(const QJsonObject &arguments, const char *key)
{
    const QJsonValue value = arguments.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

QJsonObject stringProperty(const QString &description)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}, {QStringLiteral("description"), description}};
}

// Builds the JSON Schema object that MCP expects as a tool's inputSchema. Each name in required
// should also be a key of properties.
QJsonObject schema(const QJsonObject &properties, const QStringList &required)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("object")},
                       {QStringLiteral("properties"), properties},
                       {QStringLiteral("required"), QJsonArray::fromStringList(required)}};
}

} // namespace

TeamTools::TeamTools(TeamRoomState &state, TeamRoomParts &parts)
    : m_state(state)
    , m_parts(parts)
{
}

// The list is built afresh on each request, because the names it offers depend on who is in the
// room and on who asks. An unknown member ID leaves nobody out.
QJsonArray TeamTools::toolList(const QString &memberID) const
{
    const QList<TeamMember> list = m_state.members();
    const bool known = std::any_of(list.begin(), list.end(), [&](const TeamMember &m) { return m.id == memberID; });
    QStringList others;
    for (const TeamMember &m : list) {
        if (!known || m.id != memberID)
            others.append(m.name);
    }
    // These two are offered like teammates, so the list of names is never empty. With one other
    // member "Ann" the text reads "Who, by name: Ann, new Claude Code, new Codex."
    others << QStringLiteral("new Claude Code") << QStringLiteral("new Codex");
    // The argument names in these schemas are the keys handleTool reads. Renaming one only here
    // would make it arrive there as an empty string.
    QJsonArray tools{
        QJsonObject{
            {QStringLiteral("name"), QStringLiteral("ask")},
            {QStringLiteral("description"),
             QStringLiteral("Hand a teammate (another coding agent in this same project) a task they're better at, or one "
                            "that can run alongside your work in other files. Returns at once; they work in parallel. Codex "
                            "agents can generate images and visual assets. Call wait_for when you need their result. When a "
                            "big job splits into independent parts and everyone is busy, bring someone new in: teammate "
                            "\"new Claude Code\" or \"new Codex\" adds one to the chat and hands them the task (at most ")
                 + QString::number(3) + QStringLiteral(" new people; the answer tells you their name).")},
            {QStringLiteral("inputSchema"),
             schema(QJsonObject{{QStringLiteral("teammate"), stringProperty(QStringLiteral("Who, by name: ") + others.join(QStringLiteral(", ")) + QLatin1Char('.'))},
                                {QStringLiteral("title"), stringProperty(QStringLiteral("A few words the person sees, e.g. \"App icon set\"."))},
                                {QStringLiteral("task"),
                                 stringProperty(QStringLiteral("The complete brief: the goal, the files or folders they own, sizes and "
                                                               "formats, what not to touch."))}},
                    {QStringLiteral("teammate"), QStringLiteral("title"), QStringLiteral("task")})}},
        QJsonObject{
            {QStringLiteral("name"), QStringLiteral("start_chat")},
            {QStringLiteral("description"),
             QStringLiteral("Open a new group chat in this same project for a separate part of the work, with new people (1 "
                            "to 3: \"Claude Code\" or \"Codex\" each), and give it the task. It works at the same time as this "
                            "chat; the person can watch it in the window's chat list. Its result comes back to you as a message "
                            "when they're done (don't wait_for them). Use it for a big, self-contained part (a whole screen, the "
                            "test suite, a set of images) that would crowd this chat; for a single task, ask a teammate instead. "
                            "Say in the task which files they own.")},
            {QStringLiteral("inputSchema"),
             schema(QJsonObject{{QStringLiteral("title"),
                                 stringProperty(QStringLiteral("What the chat is for, a few words the person sees, e.g. \"Onboarding screens\"."))},
                                {QStringLiteral("people"),
                                 QJsonObject{{QStringLiteral("type"), QStringLiteral("array")},
                                             {QStringLiteral("items"),
                                              QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                                                          {QStringLiteral("enum"), QJsonArray{QStringLiteral("Claude Code"), QStringLiteral("Codex")}}}},
                                             {QStringLiteral("description"), QStringLiteral("Who joins it, e.g. [\"Claude Code\", \"Codex\"].")}}},
                                {QStringLiteral("task"),
                                 stringProperty(QStringLiteral("The complete brief: the goal, the files or folders they own, what not "
                                                               "to touch, how to check it."))}},
                    {QStringLiteral("title"), QStringLiteral("people"), QStringLiteral("task")})}},
        QJsonObject{
            {QStringLiteral("name"), QStringLiteral("wait_for")},
            {QStringLiteral("description"),
             QStringLiteral("Wait for a teammate to finish what they're doing and get their result: what they did and the "
                            "files they created or changed. Waits up to 10 minutes; call again if it says they're still working.")},
            {QStringLiteral("inputSchema"),
             schema(QJsonObject{{QStringLiteral("teammate"), stringProperty(QStringLiteral("Who, by name (people who joined count too)."))}},
                    {QStringLiteral("teammate")})}}};
    // Tools of the hooks are listed as they come. handleTool finds them by the start of their
    // names, "browser_" and "screen_", so a tool named otherwise would be listed but answered with
    // "No such tool."
    for (const QJsonValue &tool : m_state.hooks.browserTools)
        tools.append(tool);
    for (const QJsonValue &tool : m_state.hooks.screenTools)
        tools.append(tool);
    return tools;
}

void TeamTools::handleTool(const QString &memberID, const QString &requestID, const QJsonObject &message)
{
    // Only a member with a Claude driver can be answered; for any other ID the message is dropped
    // without a reply.
    ClaudeMember *driver = m_state.claudeDriver(memberID);
    if (!driver)
        return;
    // JSON-RPC notifications carry no ID. Testing with contains keeps a missing ID apart from one
    // that is present but null. requestID belongs to the request around the message, and replyTool
    // takes both.
    const std::optional<QJsonValue> rpcID = message.contains(QStringLiteral("id")) ? std::optional(message.value(QStringLiteral("id")))
                                                                                   : std::nullopt;
    const QJsonObject params = message.value(QStringLiteral("params")).toObject();
    const QJsonValue methodValue = message.value(QStringLiteral("method"));
    const QString method = methodValue.isString() ? methodValue.toString() : QString();
    // Stays an empty object for a method not handled below, such as "ping", and is still sent at
    // the end.
    QJsonObject result;
    if (method == QLatin1String("initialize")) {
        const QJsonValue version = params.value(QStringLiteral("protocolVersion"));
        // Echoes the protocol version the client asks for and falls back to the server's own when
        // none is given as a string.
        result = QJsonObject{{QStringLiteral("protocolVersion"), version.isString() ? version.toString() : QString::fromLatin1(kNotchProtocolVersion)},
                             {QStringLiteral("capabilities"), QJsonObject{{QStringLiteral("tools"), QJsonObject{}}}},
                             {QStringLiteral("serverInfo"),
                              QJsonObject{{QStringLiteral("name"), QStringLiteral("team")}, {QStringLiteral("version"), QStringLiteral("1")}}}};
    } else if (method == QLatin1String("tools/list")) {
        result = QJsonObject{{QStringLiteral("tools"), toolList(memberID)}};
    } else if (method == QLatin1String("tools/call")) {
        const QJsonObject arguments = params.value(QStringLiteral("arguments")).toObject();
        const QString teammate = stringArgument(arguments, "teammate");
        const QJsonValue nameValue = params.value(QStringLiteral("name"));
        const QString name = nameValue.isString() ? nameValue.toString() : QString();
        const auto self = m_state.member(memberID);
        // The name under which the screen and browser tools see the caller, with a general one if
        // the member is not in the room's list.
        const QString display = self ? self->name : QStringLiteral("Claude");
        // Covers a call without params and one whose name is missing or not a string.
        if (params.isEmpty() || !nameValue.isString()) {
            result = mcpToolResult(QStringLiteral("No such tool."), true);
        } else if (name == QLatin1String("ask")) {
            // Only the outcome of handing over the task is returned here, so the asker can go on
            // working; the teammate's result is fetched with wait_for.
            const auto [text, error] = m_parts.handoffs->ask(memberID, teammate, stringArgument(arguments, "title"), stringArgument(arguments, "task"));
            result = mcpToolResult(text, error);
        } else if (name == QLatin1String("wait_for")) {
            // Both IDs go along so that the reply can be sent later. Returning here matters: going
            // on to the end would answer the request at once with an empty result.
            m_parts.waits->waitFor(memberID, teammate, requestID, rpcID);
            return;
        } else if (name == QLatin1String("start_chat")) {
            QStringList people;
            // Takes a single name as well as a list: "Codex" becomes one person, and ["Codex", 3]
            // keeps just "Codex". Anything else gives an empty list, which startChat receives as
            // it is.
            const QJsonValue given = arguments.value(QStringLiteral("people"));
            if (given.isString()) {
                people.append(given.toString());
            } else if (given.isArray()) {
                for (const QJsonValue &p : given.toArray()) {
                    if (p.isString())
                        people.append(p.toString());
                }
            }
            const auto [text, error] = m_parts.handoffs->startChat(memberID, stringArgument(arguments, "title"), people, stringArgument(arguments, "task"));
            result = mcpToolResult(text, error);
        } else if (name.startsWith(QStringLiteral("screen_")) && m_state.hooks.screenTool) {
            // Guarded pointers, because a screen action can finish after the room or the member is
            // gone. Within this branch self is the room and hides the member of the same name
            // above.
            QPointer<TeamRoom> self(&m_parts.room);
            QPointer<ClaudeMember> asker(driver);
            // Handed to the screen tools as their way to report a stop; it tells the room whose
            // action was stopped, by display name, and does nothing once the room is gone.
            auto stop = [self, display] {
                if (self)
                    self->screenEscaped(display);
            };
            m_state.hooks.screenTool(name, arguments, display, stop, [self, asker, requestID, rpcID, name](const QString &text, bool error) {
                // Without the asking member there is nobody to reply to. The room is checked
                // separately, as its loss costs only the picture and not the answer.
                if (!asker)
                    return;
                QJsonObject result = mcpToolResult(text, error);
                // None when the room is gone or has no such hook; the empty hook is tested first
                // because calling an empty std::function throws.
                const auto picture = self && self->lastScreenPicture ? self->lastScreenPicture() : std::nullopt;
                // Only a successful look carries a picture. If the file can't be opened, the plain
                // text result is sent, so the call is answered all the same.
                if (name.endsWith(QStringLiteral("screen_look")) && !error && picture) {
                    QFile file(*picture);
                    if (file.open(QIODevice::ReadOnly)) {
                        // Replaces the whole content entry, which is why the text is given again
                        // beside the image. MCP carries images as base64 text with their type.
                        result.insert(QStringLiteral("content"),
                                      QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}},
                                                 QJsonObject{{QStringLiteral("type"), QStringLiteral("image")},
                                                             {QStringLiteral("data"), QString::fromLatin1(file.readAll().toBase64())},
                                                             {QStringLiteral("mimeType"), QStringLiteral("image/png")}}});
                    }
                }
                asker->replyTool(requestID, rpcID, result);
            });
            // The callback above sends the reply, so the one at the end must be skipped.
            return;
        } else if (name.startsWith(QStringLiteral("browser_")) && m_state.hooks.browserTool) {
            // The member may be gone by the time the browser answers; the reply is then dropped.
            // The room is not needed here, so only the member is guarded.
            QPointer<ClaudeMember> asker(driver);
            m_state.hooks.browserTool(name, arguments, display, [asker, requestID, rpcID](const QString &text, bool error) {
                if (asker)
                    asker->replyTool(requestID, rpcID, mcpToolResult(text, error));
            });
            return;
        } else {
            // Also reached by screen and browser names when their hook is not set.
            result = mcpToolResult(QStringLiteral("No such tool."), true);
        }
    }
    // The shared reply for everything settled within this call. A branch that answers later has to
    // return before this point, or its request would get two replies.
    driver->replyTool(requestID, rpcID, result);
}
