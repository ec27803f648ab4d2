#pragma once

#include "store/RawEnum.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

// What a quick action does, stored as its raw value.
class QuickActionKind final : public RawEnum<QuickActionKind>
{
public:
    enum Value : quint8 { shortcut, link, app };
    static constexpr int count = 3;

    constexpr QuickActionKind() = default;
    constexpr QuickActionKind(Value value) : m_value(value) {} // NOLINT: a case is a kind
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;

private:
    Value m_value = shortcut;
};

// One tile of quick-actions.json. `value` is a shortcut's name, a link's absolute address, or
// an app's desktop-file id ("firefox.desktop").
struct QuickAction final
{
    QUuid id;
    QuickActionKind kind;
    QString title;
    QString value;

    friend bool operator==(const QuickAction &, const QuickAction &) = default;
};

QJsonObject toJson(const QuickAction &action);
bool fromJson(const QJsonValue &value, QuickAction &action, QString &error);
