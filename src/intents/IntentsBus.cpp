/*
 * Answers intent calls and entity queries that arrive over D-Bus. An intent call is checked first;
 * a write that reaches the running app over the bus then joins the WritingIntents queue and is
 * answered later, while other calls that pass are performed at once. Both ways shape their bus
 * reply in the same helper, so callers see one form of result and error. Entity queries share one
 * function that asks for no lock.
 */
#include "intents/IntentsBus.h"

#include "intents/EntityQueries.h"
#include "intents/IntentModel.h"
#include "intents/Intents.h"
#include "intents/WritingIntents.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>

void registerIntentsBusTypes()
{
    qDBusRegisterMetaType<QList<QVariantMap>>();
}

IntentsBus::IntentsBus(const QString &dataFolder, QObject *parent)
    : QObject(parent)
    , m_dataFolder(dataFolder)
    , m_writes(new WritingIntents(dataFolder, this))
{
    // QtDBus can only send a list of maps once that type is registered, so this has to happen
    // before a query slot is called.
    registerIntentsBusTypes();
}

namespace {

QDBusMessage replyTo(const QDBusMessage &call, const IntentOutcome &outcome)
{
    switch (outcome.kind) {
    case IntentOutcome::Kind::Done:
        break;
    case IntentOutcome::Kind::Failed:
        return failedReply(call, outcome.message);
    case IntentOutcome::Kind::NeedsValue:
        return call.createErrorReply(QStringLiteral("com.velmor.tolvane.Error.NeedsValue"), outcome.message);
    case IntentOutcome::Kind::InvalidArgs:
        return call.createErrorReply(QDBusError::InvalidArgs, outcome.message);
    }
    // No value travels as the empty text, so the reply keeps its one signature.
    const QVariant value = outcome.value.isValid() ? outcome.value : QVariant(QString());
    // The QDBusVariant wrapper keeps the second argument a variant whatever it holds; unwrapped,
    // text, a map and a list would each change the signature.
    return call.createReply({outcome.dialog, QVariant::fromValue(QDBusVariant(value))});
}

} // namespace

QString IntentsBus::Perform(const QString &intent, const QVariantMap &parameters, QDBusVariant &value)
{
    if (onCall)
        onCall();
    std::optional<IntentOutcome> outcome = intentCallProblem(intent, parameters);
    // In the app neither the lock nor the disk is waited for on its thread: a change waits its
    // turn and is answered once saved, a read needs no lock.
    if (!outcome && runningModel() && intentWrites(intent) && calledFromDBus()) {
        // Stops QtDBus from sending the empty return value as the answer. The message is copied
        // now because the call's context ends with this slot, while the queued lambdas may run
        // later.
        setDelayedReply(true);
        const QDBusMessage call = message();
        m_writes->add(
            connection(), call,
            [call, intent, parameters](IntentData &data) { return replyTo(call, performCheckedIntent(intent, parameters, data)); },
            intentActsOnApp(intent), WritingIntents::itemOfIntent(intent),
            [call](const QString &sentence) { return replyTo(call, IntentOutcome::done(sentence)); });
        return {};
    }
    if (!outcome)
        outcome = performCheckedIntent(intent, parameters, m_dataFolder);
    if (!calledFromDBus()) {
        value = QDBusVariant(outcome->value.isValid() ? outcome->value : QVariant(QString()));
        return outcome->dialog;
    }
    setDelayedReply(true);
    connection().send(replyTo(message(), *outcome));
    return {};
}

QList<QVariantMap> IntentsBus::query(const QString &type, int request, const QStringList &ids, const QString &text)
{
    IntentData data(IntentRequest::here(), m_dataFolder, IntentData::Lock::None);
    const auto maps = queryEntityMaps(data, type, static_cast<EntityRequest>(request), ids, text);
    if (onCall)
        onCall();
    // An empty list is still a result and is returned as such; only a missing one becomes the
    // error.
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
