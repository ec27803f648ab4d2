#include "intents/AssistantBus.h"

#include "intents/AssistantSchema.h"
#include "intents/IntentData.h"

#include <QDBusArgument>
#include <QDBusMetaType>


namespace {

enum Request { ForIds, Matching, Suggested };
enum Intent { Create, Update, Note };

// Maps inside the parameters arrive still marshalled; the schema reads them as maps.
QVariantMap unmarshalled(const QVariantMap &parameters)
{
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

AssistantBus::AssistantBus(const QString &dataFolder, const QDBusConnection &connection, QObject *parent)
    : QDBusAbstractAdaptor(parent)
    , m_dataFolder(dataFolder)
    , m_connection(connection)
{
}

QList<QVariantMap> AssistantBus::query(int type, int request, const QStringList &ids, const QString &text)
{
    IntentData data(m_dataFolder, IntentData::Lock::None);
    AssistantSchema schema(data);
    const auto kind = static_cast<AssistantSchema::Type>(type);
    QList<QVariantMap> values = request == ForIds     ? schema.forIds(kind, ids)
                                : request == Matching ? schema.matching(kind, text)
                                                      : schema.suggested(kind);
    if (onCall)
        onCall();
    return values;
}

QVariantMap AssistantBus::perform(int intent, const QVariantMap &parameters, const QDBusMessage &message)
{
    IntentData data(m_dataFolder);
    AssistantSchema schema(data);
    const QVariantMap plain = unmarshalled(parameters);
    const AssistantSchema::Result result = intent == Create   ? schema.createReminder(plain)
                                           : intent == Update ? schema.updateReminder(plain)
                                                              : schema.createNote(plain);
    if (onCall)
        onCall();
    if (!result.failure.isEmpty()) {
        message.setDelayedReply(true);
        m_connection.send(message.createErrorReply(QStringLiteral("com.velmor.tolvane.Error.Failed"), result.failure));
        return {};
    }
    return result.value;
}

#define ASSISTANT_QUERIES(Name, Kind)                                                                                 \
    QList<QVariantMap> AssistantBus::Name##s(const QStringList &ids)                                                   \
    {                                                                                                                  \
        return query(static_cast<int>(AssistantSchema::Type::Kind), ForIds, ids, {});                                  \
    }                                                                                                                  \
    QList<QVariantMap> AssistantBus::Suggested##Name##s()                                                              \
    {                                                                                                                  \
        return query(static_cast<int>(AssistantSchema::Type::Kind), Suggested, {}, {});                                \
    }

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
    IntentData data(m_dataFolder);
    const QString failure = AssistantSchema(data).deleteReminders(ids);
    if (onCall)
        onCall();
    if (!failure.isEmpty()) {
        message.setDelayedReply(true);
        m_connection.send(message.createErrorReply(QStringLiteral("com.velmor.tolvane.Error.Failed"), failure));
    }
}
