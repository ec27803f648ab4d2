/*
 * Turns chats, their messages and handoffs, and the whole saved state into JSON and back. Writing
 * leaves out the key of an unset optional field, and reading leaves such a field unset. Reading
 * goes down through nested records: a failure inside one fails the record around it, with the key
 * put in front of the reason, so a single bad value makes the whole saved state fail to load. The
 * key names stand in both directions and must be changed together.
 */
#include "agents/ChatRecords.h"

#include "platform/Clock.h"
#include "store/Json.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

// Stored as a message's role and looked up by `readRequiredEnum`; a word it does not know fails
// the message.
QString ChatRole::rawValue() const
{
    switch (m_value) {
    case user: return QStringLiteral("user");
    case assistant: return QStringLiteral("assistant");
    case error: return QStringLiteral("error");
    case handoff: return QStringLiteral("handoff");
    }
    return {};
}

// Stored as a handoff's state, which is required on reading, so renaming a word here breaks
// handoffs already saved with it.
QString HandoffState::rawValue() const
{
    switch (m_value) {
    case queued: return QStringLiteral("queued");
    case working: return QStringLiteral("working");
    case done: return QStringLiteral("done");
    case failed: return QStringLiteral("failed");
    case interrupted: return QStringLiteral("interrupted");
    }
    return {};
}

// Gives the message a fresh id and the time of the app's clock. Other fields keep their defaults,
// for the caller to fill in.
ChatMessage ChatMessage::make(ChatRole role, const QString &text)
{
    ChatMessage message;
    message.id = QUuid::createUuid();
    message.role = role;
    message.text = text;
    message.at = Clock::instance().now();
    return message;
}

QList<TeamMember> ChatConversation::membersOrDefault() const
{
    // The default pair stands in only for an unset list; a list that is set but empty is returned
    // empty. The chat itself is not changed.
    return members ? *members : TeamMember::defaultPair();
}

// Newest first, chats without a time last. The sort is stable, so equal times and undated chats
// keep their order: none, 10:00, 12:00, none becomes 12:00, 10:00, then the two undated ones as
// they stood.
QList<ChatConversation> rankedByUpdate(const QList<ChatConversation> &chats)
{
    QList<ChatConversation> copy = chats;
    std::stable_sort(copy.begin(), copy.end(), [](const ChatConversation &a, const ChatConversation &b) {
        // With `b` undated, `a` goes first only if it has a time. Two undated chats thus count as
        // equal, which the sort needs for a consistent order.
        if (!b.updatedAt)
            return a.updatedAt.has_value();
        return a.updatedAt && *a.updatedAt > *b.updatedAt;
    });
    return copy;
}

namespace {

QJsonArray stringArray(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// Picks `toJson` by the item's type, so a new kind of record needs only its own overload. An empty
// list gives an empty array.
template<class T>
QJsonArray recordArray(const QList<T> &list)
{
    QJsonArray array;
    for (const T &item : list)
        array.append(toJson(item));
    return array;
}

// Unset writes no key, while a set but empty list writes []. Reading keeps the two apart.
void putList(QJsonObject &object, const char *key, const std::optional<QStringList> &list)
{
    if (list)
        object.insert(QLatin1String(key), stringArray(*list));
}

void putInteger(QJsonObject &object, const char *key, const std::optional<qint64> &value)
{
    // A double holds whole numbers exactly up to 2^53, about 9.007e15; `readInteger` refuses
    // anything beyond 9.0e15.
    if (value)
        object.insert(QLatin1String(key), double(*value));
}

template<class E>
void putEnum(QJsonObject &object, const char *key, const std::optional<E> &value)
{
    // The word is stored, not the enum's number, so the order of the cases may change without
    // touching saved data.
    if (value)
        object.insert(QLatin1String(key), value->rawValue());
}

// Fills `out` only after every item has proved to be text: ["a", 3] fails and leaves `out` as it
// was. A missing key is no failure.
void readStringList(JsonReader &reader, const char *key, std::optional<QStringList> &out)
{
    const auto raw = reader.raw(key);
    if (!raw)
        return;
    if (!raw->isArray()) {
        reader.fail(QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)));
        return;
    }
    QStringList list;
    for (const QJsonValue &item : raw->toArray()) {
        if (!item.isString()) {
            reader.fail(QStringLiteral("\"%1\" holds a non-text item").arg(QLatin1String(key)));
            return;
        }
        list.append(item.toString());
    }
    out = list;
}

void readInteger(JsonReader &reader, const char *key, std::optional<qint64> &out)
{
    const auto raw = reader.raw(key);
    if (!raw)
        return;
    const double d = raw->toDouble(std::nan(""));
    // 1500 passes, 1.5 fails because its floor is 1, and the text "12" fails because it is not a
    // number. The bound also keeps the cast below in range, where an overflow would be undefined.
    if (!raw->isDouble() || std::floor(d) != d || std::abs(d) > 9.0e15) {
        reader.fail(QStringLiteral("\"%1\" is not a whole number").arg(QLatin1String(key)));
        return;
    }
    out = static_cast<qint64>(d);
}

// A missing key leaves `out` alone, but a word that is present and unknown is a failure, not
// treated as unset.
template<class E>
void readEnum(JsonReader &reader, const char *key, std::optional<E> &out)
{
    std::optional<QString> text;
    reader.optional(key, text);
    if (!text)
        return;
    const auto value = E::fromRawValue(*text);
    if (!value) {
        reader.fail(QStringLiteral("\"%1\" is not a known value: %2").arg(QLatin1String(key), *text));
        return;
    }
    out = *value;
}

template<class E>
void readRequiredEnum(JsonReader &reader, const char *key, E &out)
{
    QString text;
    reader.required(key, text);
    // Stops before the lookup when this key or an earlier one has failed; otherwise a missing key
    // would be reported as an unknown empty value.
    if (!reader.ok())
        return;
    const auto value = E::fromRawValue(text);
    if (!value) {
        reader.fail(QStringLiteral("\"%1\" is not a known value: %2").arg(QLatin1String(key), text));
        return;
    }
    out = *value;
}

// Reads a nested record through its own `fromJson`. A missing key passes silently, so a caller
// that needs the record must check `out` itself, as the reading of `ChatSaved` does.
template<class T>
void readRecord(JsonReader &reader, const char *key, std::optional<T> &out, QString &error)
{
    const auto raw = reader.raw(key);
    if (!raw || !reader.ok())
        return;
    T record{};
    // The nested reason is gathered apart, so that the key can be put in front of it.
    QString inner;
    if (!fromJson(*raw, record, inner)) {
        reader.fail(QStringLiteral("%1: %2").arg(QLatin1String(key), inner));
        return;
    }
    Q_UNUSED(error);
    // Reached only by a complete record; a half-read one is thrown away with the local.
    out = std::move(record);
}

// Reads a list of records, all or nothing: the first bad item ends the reading and `out` stays
// unset or as it was. With `required`, a missing key is a failure too; an empty array is accepted
// either way.
template<class T>
void readRecordList(JsonReader &reader, const char *key, std::optional<QList<T>> &out, bool required)
{
    const auto raw = reader.raw(key);
    if (!reader.ok())
        return;
    if (!raw) {
        if (required)
            reader.fail(QStringLiteral("missing \"%1\"").arg(QLatin1String(key)));
        return;
    }
    if (!raw->isArray()) {
        reader.fail(QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)));
        return;
    }
    QList<T> list;
    const QJsonArray array = raw->toArray();
    list.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        T record{};
        QString inner;
        if (!fromJson(array.at(i), record, inner)) {
            // Names the place by its index from 0: a bad second item of "members" is reported as
            // "members[1]: " and its own reason.
            reader.fail(QStringLiteral("%1[%2]: %3").arg(QLatin1String(key)).arg(i).arg(inner));
            return;
        }
        list.append(std::move(record));
    }
    out = std::move(list);
}

} // namespace

QJsonObject toJson(const ChatHandoff &handoff)
{
    // These four keys are written even when empty, since reading requires them; the ones below
    // appear only when set.
    QJsonObject object{
        {QStringLiteral("title"), handoff.title},
        {QStringLiteral("task"), handoff.task},
        {QStringLiteral("state"), handoff.state.rawValue()},
        {QStringLiteral("files"), stringArray(handoff.files)},
    };
    putOptional(object, "report", handoff.report);
    putEnum(object, "from", handoff.from);
    putEnum(object, "to", handoff.to);
    putOptional(object, "fromID", handoff.fromID);
    putOptional(object, "toID", handoff.toID);
    putOptional(object, "isReview", handoff.isReview);
    putOptional(object, "chatID", handoff.chatID);
    putOptional(object, "fromName", handoff.fromName);
    putOptional(object, "toNames", handoff.toNames);
    return object;
}

// On false the handoff may be partly filled, so its fields are not to be used. `readRecord` reads
// into a local for that reason.
bool fromJson(const QJsonValue &value, ChatHandoff &handoff, QString &error)
{
    JsonReader reader(value, error);
    reader.required("title", handoff.title);
    reader.required("task", handoff.task);
    readRequiredEnum(reader, "state", handoff.state);
    reader.required("files", handoff.files);
    reader.optional("report", handoff.report);
    readEnum(reader, "from", handoff.from);
    readEnum(reader, "to", handoff.to);
    reader.optional("fromID", handoff.fromID);
    reader.optional("toID", handoff.toID);
    reader.optional("isReview", handoff.isReview);
    reader.optional("chatID", handoff.chatID);
    reader.optional("fromName", handoff.fromName);
    reader.optional("toNames", handoff.toNames);
    return reader.ok();
}

QJsonObject toJson(const ChatMessage &message)
{
    // The keys that reading requires. A field added later should be written as an optional one
    // below, or messages saved before it will not load.
    QJsonObject object{
        {QStringLiteral("id"), uuidText(message.id)},
        {QStringLiteral("role"), message.role.rawValue()},
        {QStringLiteral("text"), message.text},
    };
    if (message.handoff)
        object.insert(QStringLiteral("handoff"), toJson(*message.handoff));
    putEnum(object, "author", message.author);
    putList(object, "files", message.files);
    putList(object, "reactions", message.reactions);
    putOptional(object, "queued", message.queued);
    putOptional(object, "memberID", message.memberID);
    putOptional(object, "audio", message.audio);
    putOptional(object, "isNote", message.isNote);
    putInteger(object, "workedMs", message.workedMs);
    putOptional(object, "at", message.at);
    return object;
}

// Id, role and text must be there. The handoff may be missing, but a broken one fails the message.
bool fromJson(const QJsonValue &value, ChatMessage &message, QString &error)
{
    JsonReader reader(value, error);
    reader.required("id", message.id);
    readRequiredEnum(reader, "role", message.role);
    reader.required("text", message.text);
    readRecord(reader, "handoff", message.handoff, error);
    readEnum(reader, "author", message.author);
    readStringList(reader, "files", message.files);
    readStringList(reader, "reactions", message.reactions);
    reader.optional("queued", message.queued);
    reader.optional("memberID", message.memberID);
    reader.optional("audio", message.audio);
    reader.optional("isNote", message.isNote);
    readInteger(reader, "workedMs", message.workedMs);
    reader.optional("at", message.at);
    return reader.ok();
}

QJsonObject toJson(const ChatConversation &c)
{
    // Written even for a chat without messages, as [], because reading treats a missing "messages"
    // as a failure.
    QJsonObject object{{QStringLiteral("messages"), recordArray(c.messages)}};
    putOptional(object, "sessionID", c.sessionID);
    putOptional(object, "folder", c.folder);
    putOptional(object, "forkFrom", c.forkFrom);
    putOptional(object, "title", c.title);
    putOptional(object, "teammateID", c.teammateID);
    putOptional(object, "teammateForkFrom", c.teammateForkFrom);
    putOptional(object, "claudeContext", c.claudeContext);
    putOptional(object, "codexContext", c.codexContext);
    // An empty list is written as well, so that it does not turn into the default pair of
    // `membersOrDefault` after loading.
    if (c.members)
        object.insert(QStringLiteral("members"), recordArray(*c.members));
    putOptional(object, "crossCheck", c.crossCheck);
    putOptional(object, "id", c.id);
    putOptional(object, "updatedAt", c.updatedAt);
    putOptional(object, "subject", c.subject);
    putOptional(object, "parentID", c.parentID);
    putOptional(object, "parentCard", c.parentCard);
    putInteger(object, "tokens", c.tokens);
    putOptional(object, "model", c.model);
    putOptional(object, "pinned", c.pinned);
    return object;
}

bool fromJson(const QJsonValue &value, ChatConversation &c, QString &error)
{
    JsonReader reader(value, error);
    // The list reader fills an optional, while the chat holds a plain list, so the messages pass
    // through this local.
    std::optional<QList<ChatMessage>> messages;
    readRecordList(reader, "messages", messages, true);
    if (messages)
        c.messages = std::move(*messages);
    reader.optional("sessionID", c.sessionID);
    reader.optional("folder", c.folder);
    reader.optional("forkFrom", c.forkFrom);
    reader.optional("title", c.title);
    reader.optional("teammateID", c.teammateID);
    reader.optional("teammateForkFrom", c.teammateForkFrom);
    reader.optional("claudeContext", c.claudeContext);
    reader.optional("codexContext", c.codexContext);
    // Not required: a chat without the key keeps `members` unset and gets the default pair when
    // asked for its members.
    readRecordList(reader, "members", c.members, false);
    reader.optional("crossCheck", c.crossCheck);
    reader.optional("id", c.id);
    reader.optional("updatedAt", c.updatedAt);
    reader.optional("subject", c.subject);
    reader.optional("parentID", c.parentID);
    reader.optional("parentCard", c.parentCard);
    readInteger(reader, "tokens", c.tokens);
    reader.optional("model", c.model);
    reader.optional("pinned", c.pinned);
    return reader.ok();
}

QJsonObject toJson(const ChatSaved &saved)
{
    // The claude and chatGPT chats are written even when empty, as reading demands both. The
    // ombrel and team chats, the list of teams and the usage are left out when unset.
    QJsonObject object{
        {QStringLiteral("provider"), saved.provider.rawValue()},
        {QStringLiteral("claude"), toJson(saved.claude)},
        {QStringLiteral("chatGPT"), toJson(saved.chatGPT)},
        {QStringLiteral("recentFolders"), stringArray(saved.recentFolders)},
    };
    if (saved.ombrel)
        object.insert(QStringLiteral("ombrel"), toJson(*saved.ombrel));
    if (saved.team)
        object.insert(QStringLiteral("team"), toJson(*saved.team));
    if (saved.teams)
        object.insert(QStringLiteral("teams"), recordArray(*saved.teams));
    putOptional(object, "teamID", saved.teamID);
    if (saved.usage) {
        // Becomes one object with an entry for each key of the map, not a list.
        QJsonObject usage;
        for (auto it = saved.usage->cbegin(); it != saved.usage->cend(); ++it)
            usage.insert(it.key(), toJson(it.value()));
        object.insert(QStringLiteral("usage"), usage);
    }
    return object;
}

bool fromJson(const QJsonValue &value, ChatSaved &saved, QString &error)
{
    JsonReader reader(value, error);
    readRequiredEnum(reader, "provider", saved.provider);
    readRecord(reader, "ombrel", saved.ombrel, error);
    // Optional locals, because `readRecord` says nothing about a missing key; the check below can
    // then tell a missing chat from a loaded one.
    std::optional<ChatConversation> claude;
    std::optional<ChatConversation> chatGPT;
    readRecord(reader, "claude", claude, error);
    readRecord(reader, "chatGPT", chatGPT, error);
    // Only asked when nothing has failed so far, so a chat that is present but broken is reported
    // with its own reason, not as missing. When both are missing, "claude" is named.
    if (reader.ok() && (!claude || !chatGPT))
        reader.fail(QStringLiteral("missing \"%1\"").arg(claude ? QStringLiteral("chatGPT") : QStringLiteral("claude")));
    if (claude)
        saved.claude = std::move(*claude);
    if (chatGPT)
        saved.chatGPT = std::move(*chatGPT);
    readRecord(reader, "team", saved.team, error);
    readRecordList(reader, "teams", saved.teams, false);
    reader.optional("teamID", saved.teamID);
    reader.required("recentFolders", saved.recentFolders);
    // No "usage" key leaves the map unset, while an empty object gives a set, empty map.
    if (const auto usage = reader.raw("usage"); usage && reader.ok()) {
        if (!usage->isObject()) {
            reader.fail(QStringLiteral("\"usage\" is not an object"));
        } else {
            QMap<QString, AgentModels::Usage> map;
            const QJsonObject object = usage->toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                AgentModels::Usage entry;
                QString inner;
                if (!fromJson(it.value(), entry, inner)) {
                    // Both texts go in with one call, so a "%2" inside a key from the file is not
                    // taken for a placeholder.
                    reader.fail(QStringLiteral("usage.%1: %2").arg(it.key(), inner));
                    // Ends only the loop: the entries read before the bad one are still stored
                    // below, but the result is false.
                    break;
                }
                map.insert(it.key(), entry);
            }
            saved.usage = map;
        }
    }
    // False can leave `saved` partly filled, so a caller must go by this result before using any
    // of it.
    return reader.ok();
}
