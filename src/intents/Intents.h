#pragma once

#include "intents/IntentData.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// How a parameter travels: text, an entity by its id, a whole number, a length in seconds, a
// date as ISO 8601 text, or a page by its raw value.
enum class ParameterType { Text, Entity, Integer, Length, Date, Page };

struct IntentParameter final
{
    QString name;
    QString title;
    ParameterType type = ParameterType::Text;
    bool optional = true;
    // Asked for a missing required value.
    QString prompt;
};

// The answer of one perform. `value` is a QString for text, a QVariantMap for an entity, a
// QList<QVariantMap> for a list, and invalid for none.
struct IntentOutcome final
{
    enum class Kind { Done, Failed, NeedsValue, InvalidArgs };
    Kind kind = Kind::Done;
    QString dialog;
    QVariant value;
    // The sentence of a failure, the prompt of a missing value, or what was wrong with the call.
    QString message;

    static IntentOutcome done(const QString &dialog, const QVariant &value = {}) { return {Kind::Done, dialog, value, {}}; }
    static IntentOutcome failed(const QString &message) { return {Kind::Failed, {}, {}, message}; }
};

// The checked parameters of one call, converted to their types.
class IntentArguments final
{
public:
    explicit IntentArguments(QVariantMap values)
        : m_values(std::move(values))
    {
    }
    std::optional<QString> text(const QString &name) const;
    std::optional<qint64> integer(const QString &name) const;
    std::optional<double> number(const QString &name) const;
    std::optional<QDateTime> date(const QString &name) const;

private:
    template<class Read>
    auto read(const QString &name, Read read) const -> std::optional<decltype(read(QVariant()))>;

    QVariantMap m_values;
};

struct IntentDefinition final
{
    QString name;
    QString title;
    QList<IntentParameter> parameters;
    IntentOutcome (*perform)(IntentData &data, const IntentArguments &arguments) = nullptr;
};

// Every intent, by its type name ("AddTodoIntent"), in a fixed order.
const QList<IntentDefinition> &intentDefinitions();
const IntentDefinition *findIntent(const QString &name);

// Checks the parameters against the intent (an unknown intent, parameter or type is InvalidArgs, a
// missing required value NeedsValue with its prompt), then performs it on the data of one request:
// the running app's, else the files of `dataFolder`.
IntentOutcome performIntent(const QString &name, const QVariantMap &parameters, const QString &dataFolder);
// The check of performIntent alone: nothing when the call can be performed.
std::optional<IntentOutcome> intentCallProblem(const QString &name, const QVariantMap &parameters);
// performIntent for a call intentCallProblem passed. Outside the app an intent that writes holds
// the data folder's lock for the whole request (waiting for it as bounded); on the app's stores it
// only tries it, and a request on the app's writer has it already.
IntentOutcome performCheckedIntent(const QString &name, const QVariantMap &parameters, const QString &dataFolder);
// The same on what `data` reaches, under the lock its caller holds.
IntentOutcome performCheckedIntent(const QString &name, const QVariantMap &parameters, IntentData &data);
// False for the intents that only read (they need no lock: files are replaced whole).
bool intentWrites(const QString &name);
// True for the intents that act on the running app itself (its focus loop, its workspace), not
// only on the files.
bool intentActsOnApp(const QString &name);

// The ten ready-made shortcuts: the intent each runs with no parameters, and its short title.
struct AppShortcut final
{
    QString intent;
    QString shortTitle;
    QStringList phrases;
    QString symbol;
};
const QList<AppShortcut> &appShortcuts();
