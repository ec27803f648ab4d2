/*
 * Serves the assistant entities and intents over D-Bus by handing each call to an AssistantSchema
 * built for that call alone. Reads go through query, which takes no lock and answers at once.
 * Changes go through write, which marks the message for a delayed reply, packs the change as a
 * piece of work and either queues it with the writing intents of the running app or runs it here.
 * The reply is therefore sent as a message of its own, and what the changing slots return is only
 * a placeholder.
 */
#include "intents/AssistantBus.h"

#include "intents/AssistantSchema.h"
#include "intents/IntentData.h"
#include "intents/IntentModel.h"
#include "intents/WritingIntents.h"

#include <QDBusArgument>
#include <QDBusMetaType>


namespace {

// query treats a value that is neither ForIds nor Matching as Suggested, and perform treats one
// that is neither Create nor Update as Note, so a new value needs its own case there.
enum Request { ForIds, Matching, Suggested };
enum Intent { Create, Update, Note };

// Maps inside the parameters arrive still marshalled; the schema reads them as maps.
QVariantMap unmarshalled(const QVariantMap &parameters)
{
    // Qt unpacks only the outer map of a call; a nested one such as dueDate is still a
    // QDBusArgument, and toMap() on that would give an empty map. Each nested a{sv} is converted,
    // and the recursion reaches maps inside maps. Values of other signatures are kept as they are.
    QVariantMap plain;
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        QVariant value = it.value();
        if (value.userType() == qMetaTypeId<QDBusArgument>()
            && value.value<QDBusArgument>().currentSignature() == QLatin1String("a{sv}"))
            value = unmarshalled(qdbus_cast<QVariantMap>(value.value<QDBusArgument>()));
        plain.insert(it.key(), value);
    }
    return plain;
}

} // namespace

// `writes` is held by reference and must outlive this object; the connection is a handle that is
// cheap to copy.
AssistantBus::AssistantBus(const QString &dataFolder, const QDBusConnection &connection, WritingIntents &writes, QObject *parent)
    : QDBusAbstractAdaptor(parent)
    , m_dataFolder(dataFolder)
    , m_connection(connection)
    , m_writes(writes)
{
}

QList<QVariantMap> AssistantBus::query(int type, int request, const QStringList &ids, const QString &text)
{
    // The schema works on `data`, so both live until the values are built; the returned maps stand
    // on their own.
    IntentData data(IntentRequest::here(), m_dataFolder, IntentData::Lock::None);
    AssistantSchema schema(data);
    const auto kind = static_cast<AssistantSchema::Type>(type);
    QList<QVariantMap> values = request == ForIds     ? schema.forIds(kind, ids)
                                : request == Matching ? schema.matching(kind, text)
                                                      : schema.suggested(kind);
    // The hook is optional, and calling an empty std::function would throw.
    if (onCall)
        onCall();
    return values;
}

void AssistantBus::write(const QDBusMessage &message, std::function<QDBusMessage(AssistantSchema &)> change)
{
    if (onCall)
        onCall();
    // Tells QtDBus not to send the slot's return value as the reply. From here on each path has to
    // see that an answer is sent, or the caller waits until its call times out.
    message.setDelayedReply(true);
    // The schema is made when the work runs, not now, so a queued change sees the data it is
    // handed at its turn.
    WritingIntents::CallWork work = [change = std::move(change)](IntentData &data) {
        AssistantSchema schema(data);
        return change(schema);
    };
    if (runningModel()) {
        // Its caller waits for the new item's id, which a held-up change has none of yet: a
        // pending answer of its own, not a failure.
        m_writes.add(m_connection, message, std::move(work), false, QString(), [message](const QString &sentence) {
            return message.createErrorReply(QStringLiteral("com.velmor.tolvane.Error.Pending"), sentence);
        });
        return;
    }
    // Outside the running app there is no queue: the change is made before this returns and its
    // reply is sent by hand.
    IntentData data(IntentRequest::here(), m_dataFolder);
    m_connection.send(work(data));
}

QVariantMap AssistantBus::perform(int intent, const QVariantMap &parameters, const QDBusMessage &message)
{
    // Unmarshalled here: the change itself may run on the app's writer.
    const QVariantMap plain = unmarshalled(parameters);
    // `message` and the parameters are captured by value because the work may run after this call
    // has returned.
    write(message, [intent, plain, message](AssistantSchema &schema) {
        const AssistantSchema::Result result = intent == Create   ? schema.createReminder(plain)
                                               : intent == Update ? schema.updateReminder(plain)
                                                                  : schema.createNote(plain);
        // An empty failure is the only sign of success. The map is wrapped in a QVariant so that
        // the reply carries it as one argument.
        return result.failure.isEmpty() ? message.createReply(QVariant(result.value)) : failedReply(message, result.failure);
    });
    // Not sent to the caller: write has delayed the reply.
    return {};
}

// Defines two slots per entity: with Name Reminder these are Reminders(ids) and
// SuggestedReminders(). They must match the declarations in the class, which moc reads.
#define ASSISTANT_QUERIES(Name, Kind)                                                                                 \
    QList<QVariantMap> AssistantBus::Name##s(const QStringList &ids)                                                   \
    {                                                                                                                  \
        return query(static_cast<int>(AssistantSchema::Type::Kind), ForIds, ids, {});                                  \
    }                                                                                                                  \
    QList<QVariantMap> AssistantBus::Suggested##Name##s()                                                              \
    {                                                                                                                  \
        return query(static_cast<int>(AssistantSchema::Type::Kind), Suggested, {}, {});                                \
    }

// The matching slots are written out below, as accounts have none.
ASSISTANT_QUERIES(Reminder, Reminder)
ASSISTANT_QUERIES(List, List)
ASSISTANT_QUERIES(Note, Note)
ASSISTANT_QUERIES(Folder, Folder)
ASSISTANT_QUERIES(Account, Account)
#undef ASSISTANT_QUERIES

QList<QVariantMap> AssistantBus::RemindersMatching(const QString &text)
{
    return query(static_cast<int>(AssistantSchema::Type::Reminder), Matching, {}, text);
}

QList<QVariantMap> AssistantBus::ListsMatching(const QString &text)
{
    return query(static_cast<int>(AssistantSchema::Type::List), Matching, {}, text);
}

QList<QVariantMap> AssistantBus::NotesMatching(const QString &text)
{
    return query(static_cast<int>(AssistantSchema::Type::Note), Matching, {}, text);
}

QList<QVariantMap> AssistantBus::FoldersMatching(const QString &text)
{
    return query(static_cast<int>(AssistantSchema::Type::Folder), Matching, {}, text);
}

QVariantMap AssistantBus::CreateReminder(const QVariantMap &parameters, const QDBusMessage &message)
{
    return perform(Create, parameters, message);
}

QVariantMap AssistantBus::UpdateReminder(const QVariantMap &parameters, const QDBusMessage &message)
{
    return perform(Update, parameters, message);
}

QVariantMap AssistantBus::CreateNote(const QVariantMap &parameters, const QDBusMessage &message)
{
    return perform(Note, parameters, message);
}

void AssistantBus::DeleteReminders(const QStringList &ids, const QDBusMessage &message)
{
    // Success is a reply without arguments. A failure may still mean that some of the items were
    // removed, since the schema goes on after one that fails.
    write(message, [ids, message](AssistantSchema &schema) {
        const QString failure = schema.deleteReminders(ids);
        return failure.isEmpty() ? message.createReply() : failedReply(message, failure);
    });
}
