#include "intents/IntentsBus.h"

#include "intents/EntityQueries.h"
#include "intents/IntentModel.h"
#include "intents/Intents.h"
#include "store/DataFiles.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QTimer>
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

namespace {

QDBusMessage replyTo(const QDBusMessage &call, const IntentOutcome &outcome)
{
    switch (outcome.kind) {
    case IntentOutcome::Kind::Done:
        break;
    case IntentOutcome::Kind::Failed:
        return call.createErrorReply(QStringLiteral("com.velmor.tolvane.Error.Failed"), outcome.message);
    case IntentOutcome::Kind::NeedsValue:
        return call.createErrorReply(QStringLiteral("com.velmor.tolvane.Error.NeedsValue"), outcome.message);
    case IntentOutcome::Kind::InvalidArgs:
        return call.createErrorReply(QDBusError::InvalidArgs, outcome.message);
    }
    // No value travels as the empty text, so the reply keeps its one signature.
    const QVariant value = outcome.value.isValid() ? outcome.value : QVariant(QString());
    return call.createReply({outcome.dialog, QVariant::fromValue(QDBusVariant(value))});
}

} // namespace

QString IntentsBus::Perform(const QString &intent, const QVariantMap &parameters, QDBusVariant &value)
{
    if (onCall)
        onCall();
    std::optional<IntentOutcome> outcome = intentCallProblem(intent, parameters);
    // In the app the lock is waited for between events, never by blocking its thread: a
    // change waits for it, a read needs none.
    if (!outcome && runningModel() && intentWrites(intent) && calledFromDBus()) {
        setDelayedReply(true);
        performWhenLocked(connection(), message(), intent, parameters, std::chrono::steady_clock::now());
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

void IntentsBus::performWhenLocked(const QDBusConnection &connection, const QDBusMessage &call, const QString &intent, const QVariantMap &parameters,
                                   std::chrono::steady_clock::time_point since)
{
    using namespace std::chrono;
    std::optional<IntentOutcome> outcome;
    {
        const DataFolderLock lock;
        if (lock.held()) {
            outcome = performCheckedIntent(intent, parameters, m_dataFolder);
        } else if (!lock.busy()) {
            outcome = IntentOutcome::failed(QStringLiteral("Couldn't change anything: %1.").arg(lock.failure()));
        } else if (steady_clock::now() - since >= milliseconds(DataFolderLock::giveUpMs)) {
            outcome = IntentOutcome::failed(QStringLiteral("Couldn't change anything: the data folder has been in use by %1 "
                                                           "for over %2 seconds.")
                                                .arg(DataFolderLock::holder(m_dataFolder))
                                                .arg(DataFolderLock::giveUpMs / 1000));
        }
    }
    if (!outcome) {
        QTimer::singleShot(lockRetryMs, this, [this, connection, call, intent, parameters, since] {
            performWhenLocked(connection, call, intent, parameters, since);
        });
        return;
    }
    QDBusConnection(connection).send(replyTo(call, *outcome));
}

QList<QVariantMap> IntentsBus::query(const QString &type, int request, const QStringList &ids, const QString &text)
{
    IntentData data(m_dataFolder, IntentData::Lock::None);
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
