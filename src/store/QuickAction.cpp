/*
 * Turns quick actions into JSON objects and back; the kind travels as the text rawValue() gives,
 * which the inherited fromRawValue() compares with the cases in turn.
 */
#include "store/QuickAction.h"

#include "store/Json.h"

QString QuickActionKind::rawValue() const
{
    switch (m_value) {
    case shortcut:
        return QStringLiteral("shortcut");
    case link:
        return QStringLiteral("link");
    case app:
        return QStringLiteral("app");
    }
    return QString();
}

QJsonObject toJson(const QuickAction &action)
{
    return QJsonObject{
        {QStringLiteral("id"), uuidText(action.id)},
        {QStringLiteral("kind"), action.kind.rawValue()},
        {QStringLiteral("title"), action.title},
        {QStringLiteral("value"), action.value},
    };
}

bool fromJson(const QJsonValue &value, QuickAction &action, QString &error)
{
    JsonReader reader(value, error);
    QString kind;
    reader.required("id", action.id);
    reader.required("kind", kind);
    reader.required("title", action.title);
    reader.required("value", action.value);
    if (!reader.ok())
        return false;
    // The kind is read as plain text first, so "Link" gets as far as this exact match, fails it
    // and is named in the error; `action.kind` is assigned only after a match.
    const auto parsed = QuickActionKind::fromRawValue(kind);
    if (!parsed) {
        error = QStringLiteral("kind: unknown value %1").arg(kind);
        return false;
    }
    action.kind = *parsed;
    return true;
}
