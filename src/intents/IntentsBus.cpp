#include "intents/IntentsBus.h"

#include "intents/EntityQueries.h"
#include "intents/Intents.h"

#include <QDBusError>
#include <QDBusMetaType>

void registerIntentsBusTypes()
{
    qDBusRegisterMetaType<QList<QVariantMap>>();
}

IntentsBus::IntentsBus(const QString &dataFolder, QObject *parent)
    : QObject(parent)
    , m_dataFolder(dataFolder)
{
    registerIntentsBusTypes();
}

QString IntentsBus::Perform(const QString &intent, const QVariantMap &parameters, QDBusVariant &value)
{
    const IntentOutcome outcome = performIntent(intent, parameters, m_dataFolder);
    if (onCall)
        onCall();
    switch (outcome.kind) {
    case IntentOutcome::Kind::Done:
        break;
    case IntentOutcome::Kind::Failed:
        sendErrorReply(QStringLiteral("com.velmor.tolvane.Error.Failed"), outcome.message);
        return {};
    case IntentOutcome::Kind::NeedsValue:
        sendErrorReply(QStringLiteral("com.velmor.tolvane.Error.NeedsValue"), outcome.message);
        return {};
    case IntentOutcome::Kind::InvalidArgs:
        sendErrorReply(QDBusError::InvalidArgs, outcome.message);
        return {};
    }
    // No value travels as the empty text, so the reply keeps its one signature.
    value = QDBusVariant(outcome.value.isValid() ? outcome.value : QVariant(QString()));
    return outcome.dialog;
}

QList<QVariantMap> IntentsBus::query(const QString &type, int request, const QStringList &ids, const QString &text)
{
    IntentData data(m_dataFolder);
    const auto maps = queryEntityMaps(data, type, static_cast<EntityRequest>(request), ids, text);
    if (onCall)
        onCall();
    if (!maps) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("There's no entity type \"%1\".").arg(type));
        return {};
    }
    return *maps;
}

QList<QVariantMap> IntentsBus::Entities(const QString &type, const QStringList &ids)
{
    return query(type, static_cast<int>(EntityRequest::ForIds), ids, {});
}

QList<QVariantMap> IntentsBus::EntitiesMatching(const QString &type, const QString &text)
{
    return query(type, static_cast<int>(EntityRequest::Matching), {}, text);
}

QList<QVariantMap> IntentsBus::SuggestedEntities(const QString &type)
{
    return query(type, static_cast<int>(EntityRequest::Suggested), {}, {});
}
