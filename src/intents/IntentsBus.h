#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class WritingIntents;

// The app's desktop id: the bus name scripts, launchers and the desktop's search call.
inline const QString kIntentsBusName = QStringLiteral("com.velmor.tolvane");
inline const QString kIntentsPath = QStringLiteral("/com/velmor/tolvane/Intents");

// com.velmor.tolvane.Intents1: every intent and entity query for scripts. A failed intent is the
// error "com.velmor.tolvane.Error.Failed" carrying its sentence, a missing value
// "com.velmor.tolvane.Error.NeedsValue" carrying its prompt, and a call the intent cannot take
// org.freedesktop.DBus.Error.InvalidArgs.
class IntentsBus final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.velmor.tolvane.Intents1")

public:
    explicit IntentsBus(const QString &dataFolder, QObject *parent = nullptr);

    // Runs after every call, for the idle timer of a headless service.
    std::function<void()> onCall;
    // The app's writing intents, one at a time, shared with the other interfaces of the object.
    WritingIntents &writes() { return *m_writes; }

public Q_SLOTS:
    QString Perform(const QString &intent, const QVariantMap &parameters, QDBusVariant &value);
    QList<QVariantMap> Entities(const QString &type, const QStringList &ids);
    QList<QVariantMap> EntitiesMatching(const QString &type, const QString &text);
    QList<QVariantMap> SuggestedEntities(const QString &type);

private:
    QList<QVariantMap> query(const QString &type, int request, const QStringList &ids, const QString &text);

    QString m_dataFolder;
    WritingIntents *m_writes;
};

// Registers the types the interfaces send (aa{sv}); safe to call more than once.
void registerIntentsBusTypes();
